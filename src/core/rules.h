// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/matchstate.h"

#include <cstdint>

namespace moravel {

// Follow suit; if void, trump; only with neither, discard. Any card may lead.
bool isLegalCard(const Hand &hand, Card card, Suit lead, Suit trump);
// The same rule for a caller that already knows the suits held: bit s of
// `suitsHeld` is set for every suit s the hand holds.
bool isLegalCard(unsigned suitsHeld, Card card, Suit lead, Suit trump);
// The card in `slot` of `seat` for the trick in progress; false for an empty slot.
bool isLegal(const MatchState &state, int seat, int slot);

struct TrickWinner {
    int position = 0; // 1..4
    int seat = 0;
};
// Highest trump, or else highest card of the lead suit, among the four table cards.
TrickWinner trickWinner(const MatchState &state);
// The same on any table (a player's trial one): the trick position 1..4 of the
// winning card, 0 if none; the earlier card among equal values.
int winningPosition(const OneBased<Card, 4> &table, const OneBased<std::uint8_t, 4> &values,
                    Suit trump, Suit lead);

// What the first leader shows of the trump before play starts.
struct TrumpExposure {
    int seat = 0;
    // Bit k set: place k of that hand shows (seats 1-3) or frames (seat 4, or
    // with all hands open) a card.
    std::uint16_t places = 0;
    // With the option off a face-down hand shows the trump-indicating card in its
    // right-most place instead of the card that lies there.
    bool indicatorOnly = false;

    bool shows(int slot) const { return (places >> slot) & 1u; }
};
TrumpExposure trumpExposure(const MatchState &state);

} // namespace moravel
