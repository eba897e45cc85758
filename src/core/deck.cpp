// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "core/deck.h"

#include <algorithm>
#include <bit>
#include <random>

namespace moravel {

namespace {

std::uint64_t splitMix64(std::uint64_t &x)
{
    std::uint64_t z = (x += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

std::uint64_t deviceSeed()
{
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
}

} // namespace

SeededRandom::SeededRandom() : SeededRandom(deviceSeed()) {}

SeededRandom::SeededRandom(std::uint64_t seed)
{
    for (auto &word : m_state) {
        word = splitMix64(seed);
    }
}

std::uint32_t SeededRandom::next32()
{
    // Both halves of each output serve, high half first.
    if (m_hasSpare) {
        m_hasSpare = false;
        return m_spare;
    }
    const std::uint64_t word = next();
    m_spare = static_cast<std::uint32_t>(word);
    m_hasSpare = true;
    return static_cast<std::uint32_t>(word >> 32);
}

int SeededRandom::uniform(int lo, int hi)
{
    // Lemire's multiply-and-reject on the top 32 bits: unbiased and portable.
    const auto range = static_cast<std::uint32_t>(hi - lo) + 1;
    std::uint64_t m = std::uint64_t{next32()} * range;
    auto low = static_cast<std::uint32_t>(m);
    if (low < range) {
        const std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            m = std::uint64_t{next32()} * range;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return lo + static_cast<int>(m >> 32);
}

namespace {

Slot plainSlot(int index)
{
    const Card c = Card::fromIndex(index);
    return {c, static_cast<std::uint8_t>(c.rank()), 0};
}

} // namespace

namespace {

// Draw-and-reject: each position draws 1..36 until it gets an index not yet placed.
template <typename Draw> Deck drawAndReject(Draw draw)
{
    Deck deck;
    std::uint64_t placed = 0; // bit v: index v is already in the deck
    for (int p = 1; p <= 36; ++p) {
        int v = draw();
        while ((placed >> v) & 1u) {
            v = draw();
        }
        placed |= std::uint64_t{1} << v;
        deck[p] = plainSlot(v);
    }
    return deck;
}

// The same procedure on the program's generator, read as a stream of 32-bit
// outputs: each maps to a draw of 1..36 as uniform(1, 36) maps it (or is refused
// by its rejection step), and each draw places its index or is rejected here.
// A deck takes about 150 draws, so this loop is the cost of a deal's shuffle.
Deck streamedDrawAndReject(SeededRandom &random)
{
    constexpr std::uint32_t Range = 36;
    constexpr std::uint32_t Threshold = (0u - Range) % Range;
    Deck deck;
    std::uint64_t placed = 0;
    int p = 1;
    random.feed32([&](std::uint32_t bits) {
        const std::uint64_t m = std::uint64_t{bits} * Range;
        if (static_cast<std::uint32_t>(m) < Threshold) {
            return false;
        }
        const int v = 1 + static_cast<int>(m >> 32);
        if ((placed >> v) & 1u) {
            return false;
        }
        placed |= std::uint64_t{1} << v;
        deck[p] = plainSlot(v);
        return ++p > 36;
    });
    return deck;
}

} // namespace

Deck shuffledDeck(RandomSource &random)
{
    if (auto *seeded = dynamic_cast<SeededRandom *>(&random)) {
        return streamedDrawAndReject(*seeded);
    }
    return drawAndReject([&random] { return random.uniform(1, 36); });
}

Deck orderedDeck()
{
    Deck deck;
    for (int p = 1; p <= 36; ++p) {
        deck[p] = plainSlot(p);
    }
    return deck;
}

int sortHand(Hand &hand, Suit trump)
{
    const auto &order = displaySuitOrder(trump);
    int groupOf[5] = {};
    for (int i = 0; i < 4; ++i) {
        groupOf[static_cast<int>(order[static_cast<std::size_t>(i)])] = i;
    }
    // Each card goes to the bucket of its (suit group, rank value); reading the
    // buckets in order is the suit-by-suit, value-by-value collection of the rules.
    const Hand before = hand;
    std::uint8_t slotOfKey[64]; // only the keys marked in `used` are read
    std::uint64_t used = 0;
    for (int k = 1; k <= 9; ++k) {
        const Slot &s = before[k];
        if (!s.isEmpty()) {
            const int key = groupOf[static_cast<int>(s.card.suit())] * 16 + (s.value & 15);
            slotOfKey[key] = static_cast<std::uint8_t>(k);
            used |= std::uint64_t{1} << key;
        }
    }
    int count = 0;
    while (used != 0) {
        const int key = std::countr_zero(used);
        used &= used - 1;
        hand[++count] = before[slotOfKey[key]];
    }
    for (int k = count + 1; k <= 9; ++k) {
        hand[k] = Slot{};
    }
    return count;
}

} // namespace moravel
