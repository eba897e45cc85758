// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QString>

namespace moravel {
struct MatchState;
}

namespace moravel::records {

// What the game-information dialog shows, as the texts it shows them.
struct TCount {
    QString Count_KonAll; // MatchNumber over all the player's matches
    QString Count_KonCur; // the match within the current cycle
    QString Count_ScoBeg; // cycle score before this match
    QString Count_ScoCur; // club points of this match, 0 before the summary
    QString Count_ScoAll;
    QString Count_ReiBeg; // rating before
    QString Count_ReiCur; // rating after, "?" where the server decides it
    bool operator==(const TCount &) const = default;
};

// Two decimals with a comma, right-aligned in six characters: " -0,50", "  0,00".
QString countRatingText(double rating);
// 1..length; the last match of a cycle is `length`, not 0.
int matchInCycle(int matchNumber, int length);
int matchInCycle(int matchNumber); // in the cycle of 20

// A club member or new player: the current rating is the one the formula gives
// for this result (for a match still running, the one a draw would give).
TCount clubCount(int matchNumber, double rating, int matchResult, int scoreBefore);
// The signed-in online account: its own cycle position and its rating as a whole
// number; the new rating comes from the server.
TCount accountCount(int matchNumber, int accountMatchInCycle, double accountRating, int matchResult,
                    int scoreBefore);
// The menu command during a tournament match.
TCount tournamentCount(int matchNumber, int tourScoreBefore, int matchResult, double tourRating);
// A club member or new player from the running match.
TCount clubCount(const MatchState &state);

} // namespace moravel::records
