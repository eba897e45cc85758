// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"

#include "core/rules.h"

#include <algorithm>

namespace moravel::ai {

namespace {

// Rank bits of the trump (natural rank r at bit r) moved to its rank values:
// the jack goes to the top, queen, king and ace one place down.
constexpr std::uint16_t trumpValuesOfRanks(std::uint16_t r)
{
    return static_cast<std::uint16_t>((r & 0x3eu) | ((r & 0x380u) >> 1) | ((r & 0x40u) << 3));
}

// The right-most slot holding the card of `key`, 0 for none.
int slotOfKey(const MatchState &state, int seat, int key)
{
    if (key == classic::NoKey) {
        return 0;
    }
    const Card c = classic::cardOfKey(key, state.Trump);
    const Hand &hand = state.Hands[seat];
    for (int k = 9; k >= 1; --k) {
        if (hand[k].card == c) {
            return k;
        }
    }
    return 0;
}

// The players order the suits around the trump; a state without one (no deal
// leaves it so) gets no decision, and computerChoice its first legal card.
int decidedSlot(const MatchState &state, int seat, int (*player)(const classic::View &))
{
    if (state.Trump == Suit::None) {
        return 0;
    }
    return slotOfKey(state, seat, player(classicView(state, seat)));
}

} // namespace

classic::View classicView(const MatchState &state, int seat)
{
    classic::View view;
    view.trump = state.Trump;
    const auto &keys = classic::Keys.keyOf[static_cast<std::size_t>(state.Trump)];
    for (const Slot &slot : state.Hands[seat]) {
        view.hand |= classic::keyBit(keys[static_cast<std::size_t>(slot.card.index())]);
    }
    view.hand &= ~std::uint64_t{1}; // where the empty slots landed
    const auto &order = displaySuitOrder(state.Trump);
    for (unsigned g = 0; g < 4; ++g) {
        const Suit s = order[g];
        std::uint16_t ranks = state.PlayedSet.ranksOf(s);
        if (s == state.Trump) {
            ranks = trumpValuesOfRanks(ranks);
        }
        view.played |= std::uint64_t{ranks} << (16 * g);
    }
    view.position = std::clamp<int>(state.TrickPos, 1, 4);
    for (int p = 1; p <= 3; ++p) {
        view.table[static_cast<std::size_t>(p - 1)] =
            keys[static_cast<std::size_t>(state.Table[p].index())];
    }
    return view;
}

int ComputerLead(const MatchState &state, int seat, RandomSource &random)
{
    if (const int slot = decidedSlot(state, seat, classic::leadKey); slot != 0) {
        return slot;
    }
    return random.uniform(0, state.HandCount[seat] - 1) + 1;
}

int ComputerSecond(const MatchState &state, int seat)
{
    return decidedSlot(state, seat, classic::secondKey);
}

int ComputerThird(const MatchState &state, int seat)
{
    return decidedSlot(state, seat, classic::thirdKey);
}

int ComputerFourth(const MatchState &state, int seat)
{
    return decidedSlot(state, seat, classic::fourthKey);
}

int computerChoice(const MatchState &state, int seat, RandomSource &random)
{
    int slot = 0;
    switch (state.TrickPos) {
    case 1:
        slot = ComputerLead(state, seat, random);
        break;
    case 2:
        slot = ComputerSecond(state, seat);
        break;
    case 3:
        slot = ComputerThird(state, seat);
        break;
    default:
        slot = ComputerFourth(state, seat);
        break;
    }
    if (!isLegal(state, seat, slot)) {
        // The players cover every hand of distinct cards; a state that is not one
        // (a corrupted copy) still gets a legal card rather than a stuck table.
        for (slot = 1; slot <= 9 && !isLegal(state, seat, slot); ++slot) {
        }
    }
    return slot;
}

} // namespace moravel::ai
