// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/queries.h"

#include "core/rules.h"

#include <algorithm>
#include <initializer_list>

namespace moravel::ai {

namespace {

constexpr std::uint16_t rankBits(std::initializer_list<Rank> list)
{
    std::uint16_t out = 0;
    for (Rank r : list) {
        out = static_cast<std::uint16_t>(out | (1u << static_cast<int>(r)));
    }
    return out;
}

} // namespace

namespace {

constexpr int suitShift(int index)
{
    return 12 * static_cast<int>(Card::fromIndex(index).suit());
}

// Per deck index: the card's rank bit in its suit's group, and where that group
// starts (index 0, the empty card, adds nothing).
constexpr auto RankBits = [] {
    std::array<std::uint64_t, 37> bits{};
    for (int i = 1; i <= 36; ++i) {
        bits[static_cast<std::size_t>(i)] =
            std::uint64_t{1} << (suitShift(i) + static_cast<int>(Card::fromIndex(i).rank()));
    }
    return bits;
}();
constexpr auto SuitShifts = [] {
    std::array<std::uint8_t, 37> shifts{};
    for (int i = 1; i <= 36; ++i) {
        shifts[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(suitShift(i));
    }
    return shifts;
}();
// Bit v for the rank values 1..9 a card can carry; nothing for any other byte.
constexpr auto ValueBits = [] {
    std::array<std::uint16_t, 256> bits{};
    for (int v = 1; v <= 9; ++v) {
        bits[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(1u << v);
    }
    return bits;
}();

} // namespace

HandView::HandView(const Hand &hand) : m_hand(hand)
{
    for (const Slot &s : hand) {
        const auto i = static_cast<std::size_t>(s.card.index());
        m_ranks |= RankBits[i];
        m_values |= std::uint64_t{ValueBits[s.value]} << SuitShifts[i];
    }
    // An empty slot's value would land in the group of no suit.
    m_values &= ~std::uint64_t{0xfff};
}

int CheapestTrump(const HandView &hand, Suit trump)
{
    // The low cards first, then queen, king, ace, then the ten; never the jack.
    using enum Rank;
    static constexpr std::array<std::uint16_t, 3> Groups{
        rankBits({Six, Seven, Eight, Nine}), rankBits({Queen, King, Ace}), rankBits({Ten})};
    const std::uint16_t held = hand.ranks(trump);
    for (const std::uint16_t group : Groups) {
        if (const std::uint16_t inGroup = held & group; inGroup != 0) {
            return hand.slotOf(Card(static_cast<Rank>(std::countr_zero(inGroup)), trump));
        }
    }
    return 0;
}

int LowestRankSlot(const HandView &view)
{
    const Hand &hand = view.hand();
    int slot = 0;
    int best = 100;
    for (int k = 1; k <= 9; ++k) {
        const int v = hand[k].value;
        if (!hand[k].isEmpty() && v >= 1 && v <= 9 && v <= best) {
            best = v;
            slot = k;
        }
    }
    return slot;
}

int ChooseTrump(const HandView &hand, Suit suit, int b, const CardSet &played)
{
    const std::uint16_t held = hand.ranks(suit);
    const std::uint16_t known = held | played.ranksOf(suit);
    const auto holds = [held](Rank r) {
        return ((held >> static_cast<int>(r)) & 1u) != 0;
    };
    const auto unseen = [known](Rank r) {
        return ((known >> static_cast<int>(r)) & 1u) == 0;
    };
    const auto slotOf = [&](Rank r) {
        return hand.slotOf(Card(r, suit));
    };

    if (holds(Rank::Ten) && b < 5) {
        return slotOf(Rank::Ten);
    }
    if (holds(Rank::Ace) && b < 8 && unseen(Rank::Jack)) {
        return slotOf(Rank::Ace);
    }
    if (holds(Rank::King) && b < 7 && (unseen(Rank::Jack) || unseen(Rank::Ace))) {
        return slotOf(Rank::King);
    }
    if (holds(Rank::Queen) && b < 6 &&
        (unseen(Rank::Jack) || unseen(Rank::Ace) || unseen(Rank::King))) {
        return slotOf(Rank::Queen);
    }
    // The card of the suit with the smallest rank value above b (values run 1..9,
    // so b below 0 asks the same as 0); the left-most slot among equals.
    const int above = std::max(b, 0);
    if (above >= 9) {
        return 0;
    }
    const auto candidates = static_cast<std::uint16_t>(hand.values(suit) & ~((2u << above) - 1u));
    if (candidates == 0) {
        return 0;
    }
    const int value = std::countr_zero(candidates);
    const Hand &h = hand.hand();
    for (int k = 1; k <= 9; ++k) {
        if (h[k].value == value && h[k].card.suit() == suit) {
            return k;
        }
    }
    return 0;
}

int WinningPosition(const OneBased<Card, 4> &table, const OneBased<std::uint8_t, 4> &values,
                    Suit trump, Suit lead)
{
    return winningPosition(table, values, trump, lead);
}

} // namespace moravel::ai
