// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/card.h"
#include "core/onebased.h"

#include <array>
#include <bit>
#include <cstdint>

namespace moravel {

// One place of the deck, a hand or the table: the card with its rank value and
// card mark (the mark is 0 for every card and travels only in the LAN deal message).
struct Slot {
    Card card;
    std::uint8_t value = NoRank;
    std::uint8_t mark = NoRank;

    bool isEmpty() const { return card.isEmpty(); }
    friend bool operator==(const Slot &, const Slot &) = default;
};

using Hand = OneBased<Slot, 9>;
using Deck = OneBased<Slot, 36>;

// A uniform source of integers; tests inject fixed sequences.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniformly distributed integer in [lo, hi].
    virtual int uniform(int lo, int hi) = 0;
};

// The program's generator: seeded once, from std::random_device unless a seed is
// given for a reproducible run (never reseeded from the clock, which would repeat
// deals started within one tick).
class SeededRandom final : public RandomSource {
public:
    SeededRandom();
    explicit SeededRandom(std::uint64_t seed);
    int uniform(int lo, int hi) override;

    // Hands the generator's 32-bit outputs, in the order uniform() reads them, to
    // `take` until it returns true; a caller that needs many draws maps them
    // itself without a call per draw and leaves the generator where uniform()
    // would have left it.
    template <typename Take> void feed32(Take take)
    {
        if (m_hasSpare) {
            m_hasSpare = false;
            if (take(m_spare)) {
                return;
            }
        }
        // A local copy keeps the state in registers across the loop.
        std::array<std::uint64_t, 4> state = m_state;
        for (;;) {
            const std::uint64_t word = step(state);
            if (take(static_cast<std::uint32_t>(word >> 32))) {
                m_spare = static_cast<std::uint32_t>(word);
                m_hasSpare = true;
                break;
            }
            if (take(static_cast<std::uint32_t>(word))) {
                break;
            }
        }
        m_state = state;
    }

    // The same stream two outputs at a time, for a caller that tests for its end
    // once per pair: `takeOne` gets a half left over from before (true: done),
    // `takePair` the high and low halves of each word and answers 0 to go on, 1
    // when it used only the high half (the low one is left for the next draw), 2
    // when it used both and is done.
    template <typename TakeOne, typename TakePair>
    void feed32Pairs(TakeOne takeOne, TakePair takePair)
    {
        if (m_hasSpare) {
            m_hasSpare = false;
            if (takeOne(m_spare)) {
                return;
            }
        }
        std::array<std::uint64_t, 4> state = m_state;
        for (;;) {
            const std::uint64_t word = step(state);
            const int used =
                takePair(static_cast<std::uint32_t>(word >> 32), static_cast<std::uint32_t>(word));
            if (used == 1) {
                m_spare = static_cast<std::uint32_t>(word);
                m_hasSpare = true;
                break;
            }
            if (used == 2) {
                break;
            }
        }
        m_state = state;
    }

private:
    // xoshiro256++: fast, well tested, and fully specified, so a seed replays
    // the same deals everywhere.
    static std::uint64_t step(std::array<std::uint64_t, 4> &s)
    {
        const std::uint64_t result = std::rotl(s[0] + s[3], 23) + s[0];
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = std::rotl(s[3], 45);
        return result;
    }
    std::uint64_t next() { return step(m_state); }
    std::uint32_t next32();
    std::array<std::uint64_t, 4> m_state{};
    std::uint32_t m_spare = 0;
    bool m_hasSpare = false;
};

// A fresh permutation by draw-and-reject: each position draws 1..36 until it gets
// an index not yet placed. The cards carry plain rank values and mark 0.
Deck shuffledDeck(RandomSource &random);

// The deck in index order 1..36 ("6ч", "6б", ... "Тп").
Deck orderedDeck();

// Suit order left to right of a sorted hand, by trump; the trump is always the
// last group. Constant so that tables keyed by it are built at compile time.
inline constexpr std::array<std::array<Suit, 4>, 5> DisplaySuitOrders{{
    {Suit::Hearts, Suit::Clubs, Suit::Diamonds, Suit::Spades}, // no trump
    {Suit::Clubs, Suit::Diamonds, Suit::Spades, Suit::Hearts}, // hearts
    {Suit::Clubs, Suit::Hearts, Suit::Spades, Suit::Diamonds}, // diamonds
    {Suit::Hearts, Suit::Spades, Suit::Diamonds, Suit::Clubs}, // clubs
    {Suit::Hearts, Suit::Clubs, Suit::Diamonds, Suit::Spades}, // spades
}};
constexpr const std::array<Suit, 4> &displaySuitOrder(Suit trump)
{
    return DisplaySuitOrders[static_cast<std::size_t>(trump)];
}

// Rewrites the hand into display order, empties the slots after the last card and
// returns the card count.
int sortHand(Hand &hand, Suit trump);

} // namespace moravel
