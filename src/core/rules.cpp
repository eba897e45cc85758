// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "core/rules.h"

#include <algorithm>
#include <array>

namespace moravel {

namespace {

// Bit s set: the hand holds a card of suit s (a table look-up per slot: the
// legality test runs twice for every card a computer seat plays).
unsigned suitsHeld(const Hand &hand)
{
    static constexpr auto SuitBit = [] {
        std::array<std::uint8_t, 37> bits{};
        for (int i = 1; i <= 36; ++i) {
            bits[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(1u << static_cast<int>(Card::fromIndex(i).suit()));
        }
        return bits;
    }();
    unsigned held = 0;
    for (const Slot &s : hand) {
        held |= SuitBit[static_cast<std::size_t>(s.card.index())];
    }
    return held;
}

bool holds(unsigned suits, Suit s)
{
    return ((suits >> static_cast<int>(s)) & 1u) != 0;
}

} // namespace

bool isLegalCard(unsigned suitsHeld, Card card, Suit lead, Suit trump)
{
    if (card.isEmpty()) {
        return false;
    }
    const Suit s = card.suit();
    if (lead == Suit::None || s == lead) {
        return true;
    }
    return !holds(suitsHeld, lead) && (s == trump || !holds(suitsHeld, trump));
}

bool isLegalCard(const Hand &hand, Card card, Suit lead, Suit trump)
{
    // The hand is scanned only for a card that neither leads nor follows.
    if (card.isEmpty() || lead == Suit::None || card.suit() == lead) {
        return !card.isEmpty();
    }
    return isLegalCard(suitsHeld(hand), card, lead, trump);
}

bool isLegal(const MatchState &state, int seat, int slot)
{
    if (seat < 1 || seat > 4 || slot < 1 || slot > 9) {
        return false;
    }
    const Hand &hand = state.Hands[seat];
    const Suit lead = state.TrickPos == 1 ? Suit::None : state.LeadSuit;
    return isLegalCard(hand, hand[slot].card, lead, state.Trump);
}

int winningPosition(const OneBased<Card, 4> &table, const OneBased<std::uint8_t, 4> &values,
                    Suit trump, Suit lead)
{
    // One pass: any trump outranks every card of the lead suit, so a trump's key
    // sits above all rank values; a card of neither suit (or of no value) never
    // wins. Written as selects: which card wins is what the data cannot predict.
    int bestKey = 0;
    int position = 0;
    for (int p = 1; p <= 4; ++p) {
        const Card c = table[p];
        const int v = values[p];
        const Suit s = c.suit();
        const bool counts = !c.isEmpty() && v != 0 && (s == trump || s == lead);
        const int key = counts ? v + (s == trump ? 256 : 0) : 0;
        position = key > bestKey ? p : position;
        bestKey = std::max(key, bestKey);
    }
    return position;
}

TrickWinner trickWinner(const MatchState &state)
{
    const int position = winningPosition(state.Table, state.TableRank, state.Trump, state.LeadSuit);
    return {position, position == 0 ? 0 : seatAtPosition(state.TrickLeader, position)};
}

TrumpExposure trumpExposure(const MatchState &state)
{
    TrumpExposure e;
    e.seat = state.FirstLeader;
    if (e.seat < 1 || e.seat > 4) {
        return {};
    }
    const Hand &hand = state.Hands[e.seat];
    const bool faceDown = e.seat != 4 && !state.AllHandsOpen;
    if (state.LeadShowsTrumps) {
        for (int k = 1; k <= 9; ++k) {
            if (!hand[k].isEmpty() && hand[k].card.suit() == state.Trump) {
                e.places |= static_cast<std::uint16_t>(1u << k);
            }
        }
    } else if (faceDown) {
        e.indicatorOnly = true;
        e.places = static_cast<std::uint16_t>(1u << state.HandCount[e.seat]);
    } else {
        for (int k = 1; k <= 9; ++k) {
            if (hand[k].card == state.TrumpCard) {
                e.places = static_cast<std::uint16_t>(1u << k);
            }
        }
    }
    return e;
}

} // namespace moravel
