// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/matchstate.h"

#include <string_view>

namespace moravel {

// Only the five top trumps carry points: jack 11, ten 10, ace 4, king 3, queen 2.
int cardPoints(Card card, Suit trump);

// Credits the four table cards to the winner's partnership; returns the points.
int creditTrick(MatchState &state, int winnerSeat);

struct DealOutcome {
    std::string_view sound; // "WKoBadX", "WKoGutX" or empty on equal deal scores
    bool matchOver = false;
};
// Deal scores with one point per card beyond half the deck, added to the match;
// leaves Turn at 7 (match decided) or 8 (next deal).
DealOutcome scoreDeal(MatchState &state);

// The club result of a decided match: 10 x (own score - other score).
// Returns the summary sound, "WKoGood" or "WKoBads" (a draw counts as bad).
std::string_view sumUpMatch(MatchState &state);

} // namespace moravel
