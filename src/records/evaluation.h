// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/matchstate.h"
#include "records/clubfile.h"
#include "records/clubrecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace moravel::records {

// The mean of MatchResult / 100 over all the player's matches, rounded to six
// decimals (halves to even) and kept within ±99.99.
double newRating(int matchNumber, double rating, int matchResult);

bool completesCycle(int matchNumber);

// Where the finished match was played, which decides the titles and emblems.
enum class GameKind { Computer, Network, Account, Tournament };

struct MatchOutcome {
    int matchResult = 0;
    int matchNumber = 1;
    int scoreBefore = 0;
    int scoreAfter = 0;
    double rating = 0.0; // before the match
    PlayerSource source = PlayerSource::NewPlayer;
    GameKind kind = GameKind::Computer;
    PlayerRecord player; // name field and stored password
};
MatchOutcome outcomeOf(const MatchState &state, const PlayerRecord &player);

struct MatchEvaluation {
    double rating = 0.0;
    ClubRecord record; // the new standing for the club file
    bool cycleComplete = false;
    bool recordInClub = false;        // sources 1..6
    bool showEndOfCycle = false;      // cycle complete, not the tournament
    bool openWorldSubmission = false; // and against the computer
    QString sound;                    // "WKoGood", "WKoBads" or empty; none when a cycle completes
};
// Steps 1, 2, 5, 6 and 8 of recording a match, as values; the caller adds the
// history entry, reports to the statistics service and writes the club.
MatchEvaluation evaluateMatch(const MatchOutcome &outcome);

// Everything the end-of-cycle dialog shows, as text numbers and resource names.
struct EndOfCycleView {
    int place = 0;
    int score = 0;
    QString sound;          // "WFiBest", "WFiGood", "WFiBads"
    int headline = 0;       // text #50 or #55, drawn large
    QList<int> lines;       // texts in order; #58 and #59 are followed by numbers
    int titleText = 0;      // place 1: #61, #65 or #66; else 0
    bool showPlace = false; // the online account's " ; Place: n" after the score
    int closingText = 0;    // #54 or #57, 0 for place 1
    QString animation;      // "GEndBest", "GEndGood", "GEndBads"
    bool animationRepeats = false;
    int stillFrame = 0;   // frame shown while animations are off
    bool medal = false;   // "GMedal" with placePicture on it
    QString placePicture; // "GPlace01".."GPlace10"
    QString clubEmblem;   // "GClubB", "GClubF", "GClubG"
    int award = 0;        // club currency units for the online account, 0 none
};
// `place` is the local top-ten place (0 not entered) or, for the online account,
// the world place (above 10 not entered).
EndOfCycleView endOfCycleView(GameKind kind, int place, int score, int award = 0);

// The local top-ten dialog's contents.
struct TopTenRow {
    QString place; // "1." .. "10."
    QString name;
    QString score;
    bool red = false; // places 1 to 3
};
struct TopTenView {
    QString heading; // fixed English heading of the file in use
    int placeTitle = 3;
    int scoreTitle = 19;
    QList<TopTenRow> rows;
};
TopTenView topTenView(ClubKind kind, const QList<TopTenEntry> &entries);

// One member row of the main menu before it is fitted to the button's width.
struct MemberRowView {
    bool empty = true;
    QString name;       // the 20-character name field
    QString cycleGames; // matches played mod 20 in three characters, "###" when unused
    QString games;      // the 7-character field as stored
    QString score;      // the 6-character field as stored
    QString rating;     // two decimals, or the whole number when position 30 is "#"
};
MemberRowView memberRowView(const ClubRecord &record);

} // namespace moravel::records
