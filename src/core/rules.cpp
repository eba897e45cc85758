// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "core/rules.h"

namespace moravel {

namespace {

bool holdsSuit(const Hand &hand, Suit suit)
{
    for (const Slot &s : hand) {
        if (!s.isEmpty() && s.card.suit() == suit) {
            return true;
        }
    }
    return false;
}

} // namespace

bool isLegalCard(const Hand &hand, Card card, Suit lead, Suit trump)
{
    if (card.isEmpty()) {
        return false;
    }
    if (lead == Suit::None) {
        return true;
    }
    const Suit s = card.suit();
    if (s == lead) {
        return true;
    }
    if (holdsSuit(hand, lead)) {
        return false;
    }
    return s == trump || !holdsSuit(hand, trump);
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

TrickWinner trickWinner(const MatchState &state)
{
    int best = 0;
    int position = 0;
    for (Suit wanted : {state.Trump, state.LeadSuit}) {
        for (int p = 1; p <= 4; ++p) {
            const Card c = state.Table[p];
            if (!c.isEmpty() && c.suit() == wanted && state.TableRank[p] > best) {
                best = state.TableRank[p];
                position = p;
            }
        }
        if (position != 0) {
            break;
        }
    }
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
