// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "core/scoring.h"

namespace moravel {

int cardPoints(Card card, Suit trump)
{
    // Only trump cards score; honours of other suits are worth nothing.
    if (card.isEmpty() || card.suit() != trump) {
        return 0;
    }
    // A whole trump suit is worth 11 + 10 + 4 + 3 + 2 = 30 points.
    switch (card.rank()) {
    case Rank::Jack:
        return 11;
    case Rank::Ten:
        return 10;
    case Rank::Ace:
        return 4;
    case Rank::King:
        return 3;
    case Rank::Queen:
        return 2;
    default:
        return 0;
    }
}

int creditTrick(MatchState &state, int winnerSeat)
{
    int points = 0;
    // Empty places add 0 through cardPoints.
    for (Card c : state.Table) {
        points += cardPoints(c, state.Trump);
    }
    const int team = partnershipOf(winnerSeat);
    // All trumps together total 30, so the byte sum stays in range.
    state.TrickPoints[team] = static_cast<std::uint8_t>(state.TrickPoints[team] + points);
    state.TrickCards[team] += 4;
    return points;
}

DealOutcome scoreDeal(MatchState &state)
{
    for (int t = 1; t <= 2; ++t) {
        // Each card beyond 18 adds a point: 24 cards give 6. With 36 cards shared, at most one
        // partnership earns it.
        const int bonus = state.TrickCards[t] >= 19 ? state.TrickCards[t] - 18 : 0;
        state.DealScore[t] = static_cast<std::uint8_t>(state.TrickPoints[t] + bonus);
        state.MatchScore[t] += state.DealScore[t];
    }
    DealOutcome outcome;
    // Equal deal scores pick neither sound.
    if (state.DealScore[1] > state.DealScore[2]) {
        outcome.sound = "WKoBadX";
    } else if (state.DealScore[1] < state.DealScore[2]) {
        outcome.sound = "WKoGutX";
    }
    // Either partnership reaching Target ends the match; otherwise the deal is scored and play
    // goes on.
    outcome.matchOver = state.MatchScore[1] >= state.Target || state.MatchScore[2] >= state.Target;
    state.MatchOver = outcome.matchOver;
    state.Turn = outcome.matchOver ? TurnState::MatchDecided : TurnState::DealScored;
    return outcome;
}

std::string_view sumUpMatch(MatchState &state)
{
    state.MatchOver = true;
    // Ten times partnership 2's lead, e.g. 45 to 30 gives 150; seat 4 belongs to partnership 2.
    state.MatchResult = 10 * (state.MatchScore[2] - state.MatchScore[1]);
    state.MatchSummed = true;
    state.ScoreAfter = state.ScoreBefore + state.MatchResult;
    // A zero result picks the losing sound.
    return state.MatchResult > 0 ? "WKoGood" : "WKoBads";
}

} // namespace moravel
