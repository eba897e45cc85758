// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "core/matchstate.h"

#include "core/cardset.h"

#include <algorithm>
#include <array>

namespace moravel {

void dealHands(MatchState &state, const Deck &deck)
{
    // Block b of nine deck positions goes to seat BlockSeat[b]; for example, b = 2 copies deck
    // positions 19..27 into slots 1..9 of seat 1.
    static constexpr int BlockSeat[4] = {4, 2, 1, 3};
    // The deck is kept as dealt so that setTrumpFromDeal can rewrite its rank values alongside the
    // hands'.
    state.DealtDeck = deck;
    for (int b = 0; b < 4; ++b) {
        Hand &hand = state.Hands[BlockSeat[b]];
        for (int k = 1; k <= 9; ++k) {
            hand[k] = deck[b * 9 + k];
        }
        state.HandCount[BlockSeat[b]] = 9;
    }
}

namespace {

// Rank values of every deck index under every trump suit, so the rewrite of a
// deal's 72 slots is one look-up each.
constexpr auto RankValues = [] {
    // One row for each Suit value 0..4 and one entry for each card index 0..36, so any trump and
    // any card index read inside the table.
    std::array<std::array<std::uint8_t, 37>, 5> table{};
    for (std::size_t trump = 0; trump < table.size(); ++trump) {
        for (int index = 0; index <= 36; ++index) {
            table[trump][static_cast<std::size_t>(index)] =
                rankValue(Card::fromIndex(index), static_cast<Suit>(trump));
        }
    }
    return table;
}();

template <typename Slots>
void rewriteRankValues(Slots &slots, const std::array<std::uint8_t, 37> &values)
{
    // Empty slots keep their value untouched; only cards present get the trump-dependent rank
    // value.
    for (Slot &s : slots) {
        if (!s.isEmpty()) {
            s.value = values[static_cast<std::size_t>(s.card.index())];
        }
    }
}

} // namespace

void setTrumpFromDeal(MatchState &state, int firstLeader)
{
    state.FirstLeader = firstLeader;
    // Slot 9 is read straight after dealHands, before any sortHand call reorders the hand; later
    // it would name a different card.
    state.TrumpCard = state.Hands[firstLeader][9].card;
    state.Trump = state.TrumpCard.suit();
    const auto &values = RankValues[static_cast<std::size_t>(state.Trump)];
    // Deck and hands get the same values, so a card compares equal as a Slot wherever it lies.
    rewriteRankValues(state.DealtDeck, values);
    for (Hand &hand : state.Hands) {
        rewriteRankValues(hand, values);
    }
}

std::string invariantViolation(const MatchState &s)
{
    // Outside play with a seat to move, nothing is checked and the empty string is returned.
    if (s.Phase != 2 || s.Turn < 1 || s.Turn > 4) {
        return {};
    }
    if (s.TrickPos < 1 || s.TrickPos > 4) {
        return "trick position out of range";
    }
    for (int p = 1; p <= 4; ++p) {
        const bool filled = !s.Table[p].isEmpty();
        // Places before TrickPos must hold a card and the rest must be empty; with TrickPos 3,
        // places 1 and 2 are filled and 3 and 4 are empty.
        if (filled != (p < s.TrickPos)) {
            return "table place " + std::to_string(p) + " does not match the trick position";
        }
    }
    // For example, leader 3 at TrickPos 2 gives seatAtPosition = (2 + 1) % 4 + 1 = 4.
    if (s.Turn != seatAtPosition(s.TrickLeader, s.TrickPos)) {
        return "turn is not the seat at the trick position";
    }
    // Each seat loses one card per trick, so mid-trick the counts may differ by one but never by
    // two.
    const auto [lo, hi] =
        std::minmax({s.HandCount[1], s.HandCount[2], s.HandCount[3], s.HandCount[4]});
    if (hi - lo > 1) {
        return "hand counts differ by more than one";
    }
    CardSet seen;
    int total = 0;
    // Empty cards are skipped and not counted; a card met a second time anywhere makes add return
    // false.
    const auto add = [&](Card c) {
        if (c.isEmpty()) {
            return true;
        }
        if (seen.contains(c)) {
            return false;
        }
        seen.insert(c);
        ++total;
        return true;
    };
    for (int seat = 1; seat <= 4; ++seat) {
        int count = 0;
        for (const Slot &slot : s.Hands[seat]) {
            if (!add(slot.card)) {
                return "a card is held twice";
            }
            count += slot.isEmpty() ? 0 : 1;
        }
        if (count != s.HandCount[seat]) {
            return "hand count of seat " + std::to_string(seat) + " is wrong";
        }
    }
    for (Card c : s.Table) {
        if (!add(c)) {
            return "a card lies on the table twice";
        }
    }
    // PlayedCount is the next free index, starting at 1, so entries 1..PlayedCount-1 must all hold
    // distinct cards.
    for (int i = 1; i < s.PlayedCount; ++i) {
        if (s.Played[i].isEmpty() || !add(s.Played[i])) {
            return "the played list is broken";
        }
    }
    // Hands, table and played list together must hold each of the 36 cards exactly once.
    if (total != 36) {
        return "the deal does not hold 36 cards";
    }
    return {};
}

} // namespace moravel
