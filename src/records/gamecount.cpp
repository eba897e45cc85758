// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/gamecount.h"

#include "core/matchstate.h"
#include "records/evaluation.h"

#include <cmath>
#include <cstdlib>

namespace moravel::records {

// Rounds to hundredths and zero-pads to at least three digits, so a digit always precedes the
// comma. For example, 0.5 gives 50, then "050", "0,50" and "  0,50"; -0.5 gives " -0,50".
QString countRatingText(double rating)
{
    const long long hundredths = std::llrint(rating * 100.0);
    QString digits = QString::number(std::llabs(hundredths)).rightJustified(3, QLatin1Char('0'));
    digits.insert(digits.size() - 2, QLatin1Char(','));
    if (hundredths < 0) {
        digits.prepend(QLatin1Char('-'));
    }
    return digits.rightJustified(6, QLatin1Char(' '));
}

// For example, with length 20, match 40 gives 20, match 41 gives 1 and match 0 gives 20.
int matchInCycle(int matchNumber, int length)
{
    const int inCycle = matchNumber % length;
    return inCycle == 0 ? length : inCycle;
}

int matchInCycle(int matchNumber)
{
    return matchInCycle(matchNumber, CycleLength);
}

TCount clubCount(int matchNumber, double rating, int matchResult, int scoreBefore)
{
    TCount c;
    c.Count_KonAll = QString::number(matchNumber);
    c.Count_KonCur = QString::number(matchInCycle(matchNumber));
    c.Count_ScoBeg = QString::number(scoreBefore);
    c.Count_ScoCur = QString::number(matchResult);
    // The cycle total is the score before plus this match's points, 0 while the match runs.
    c.Count_ScoAll = QString::number(scoreBefore + matchResult);
    c.Count_ReiBeg = countRatingText(rating);
    c.Count_ReiCur = countRatingText(newRating(matchNumber, rating, matchResult));
    return c;
}

TCount accountCount(int matchNumber, int accountMatchInCycle, double accountRating, int matchResult,
                    int scoreBefore)
{
    // Builds on the club count with a zero rating, then overwrites the cycle position and both
    // rating texts. The rating before is rounded to a whole number.
    TCount c = clubCount(matchNumber, 0.0, matchResult, scoreBefore);
    c.Count_KonCur = QString::number(accountMatchInCycle);
    c.Count_ReiBeg = QString::number(std::llround(accountRating));
    c.Count_ReiCur = QStringLiteral("?");
    return c;
}

TCount tournamentCount(int matchNumber, int tourScoreBefore, int matchResult, double tourRating)
{
    // The tournament has no cycle position, so "-" replaces it. The score before is the
    // tournament's own.
    TCount c = clubCount(matchNumber, 0.0, matchResult, tourScoreBefore);
    c.Count_KonCur = QStringLiteral("-");
    c.Count_ReiBeg = QString::number(std::llround(tourRating));
    c.Count_ReiCur = QStringLiteral("?");
    return c;
}

TCount clubCount(const MatchState &state)
{
    return clubCount(state.MatchNumber, state.Rating, state.MatchResult, state.ScoreBefore);
}

} // namespace moravel::records
