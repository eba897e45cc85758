// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/evaluation.h"

#include "records/fileio.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace moravel::records {

// Computes a running mean: the old rating stands for the n - 1 earlier matches, and this match
// adds MatchResult / 100. For example, matchNumber 4, rating 1.25 and result -100 give (3 × 1.25 -
// 1) / 4 = 0.6875.
double newRating(int matchNumber, double rating, int matchResult)
{
    // A match number of 0 or below counts as the first match. This avoids dividing by zero and
    // gives the old rating no weight.
    const int n = std::max(matchNumber, 1);
    const double played = n - 1;
    double r = (played * rating + matchResult / 100.0) / n;
    // Rounding before clamping means both the stored and the shown rating carry at most six
    // decimals.
    r = std::nearbyint(r * 1'000'000.0) / 1'000'000.0;
    return std::clamp(r, -RatingLimit, RatingLimit);
}

// A cycle completes on every multiple of CycleLength. Match 0 never completes one, even though 0 %
// CycleLength is 0.
bool completesCycle(int matchNumber)
{
    return matchNumber > 0 && matchNumber % CycleLength == 0;
}

MatchOutcome outcomeOf(const MatchState &state, const PlayerRecord &player)
{
    MatchOutcome o;
    o.matchResult = state.MatchResult;
    o.matchNumber = state.MatchNumber;
    o.scoreBefore = state.ScoreBefore;
    o.scoreAfter = state.ScoreAfter;
    o.rating = state.Rating;
    o.source = state.Source;
    // The checks run in this order, so a tournament match is Tournament even from an online
    // account or over the network. An online account outranks the network flag.
    o.kind = state.Tournament                              ? GameKind::Tournament
             : state.Source == PlayerSource::OnlineAccount ? GameKind::Account
             : state.Network                               ? GameKind::Network
                                                           : GameKind::Computer;
    o.player = player;
    return o;
}

MatchEvaluation evaluateMatch(const MatchOutcome &o)
{
    MatchEvaluation e;
    const int source = static_cast<int>(o.source);
    // Only sources 1 to 6 get a recomputed rating and can be recorded in the club. Every other
    // source keeps the rating it came with.
    const bool clubPlayer = source >= 1 && source <= 6;
    e.rating = clubPlayer ? newRating(o.matchNumber, o.rating, o.matchResult) : o.rating;
    // The record takes the new rating and the score after the match, not the score before it.
    e.record = ClubRecord::makeFromField(o.player.nameField, e.rating, o.matchNumber, o.scoreAfter,
                                         o.player.storedPassword);
    e.cycleComplete = completesCycle(o.matchNumber);
    e.recordInClub = clubPlayer && o.kind != GameKind::Tournament;
    // Each flag narrows the one before it, so a world submission implies an end-of-cycle dialog, a
    // complete cycle and a club record.
    e.showEndOfCycle = e.cycleComplete && e.recordInClub;
    e.openWorldSubmission = e.showEndOfCycle && o.kind == GameKind::Computer;
    // A completed cycle leaves the sound empty, because the end-of-cycle view brings its own. A
    // drawn match, result 0, also stays silent.
    if (!e.cycleComplete) {
        e.sound = o.matchResult > 0   ? QStringLiteral("WKoGood")
                  : o.matchResult < 0 ? QStringLiteral("WKoBads")
                                      : QString();
    }
    return e;
}

EndOfCycleView endOfCycleView(GameKind kind, int place, int score, int award)
{
    EndOfCycleView v;
    v.place = place;
    v.score = score;
    v.award = award;
    // Tournament and Computer games share the GClubF emblem.
    v.clubEmblem = kind == GameKind::Account   ? QStringLiteral("GClubB")
                   : kind == GameKind::Network ? QStringLiteral("GClubG")
                                               : QStringLiteral("GClubF");
    // Places 1 to 10 count as entered. For the online account, a world place above 10 falls
    // through to the last branch.
    const bool entered = place >= 1 && place <= 10;
    if (place == 1) {
        v.sound = QStringLiteral("WFiBest");
        v.headline = 50;
        v.lines = {51, 58};
        v.titleText = kind == GameKind::Account ? 61 : kind == GameKind::Network ? 66 : 65;
        v.animation = QStringLiteral("GEndBest");
        v.stillFrame = 25;
    } else if (entered) {
        v.sound = QStringLiteral("WFiGood");
        v.headline = 50;
        v.lines = {53, 58};
        v.closingText = 54;
        v.animation = QStringLiteral("GEndGood");
        v.stillFrame = 24;
    } else {
        v.sound = QStringLiteral("WFiBads");
        v.headline = 55;
        v.lines = {56, 58};
        // A local result that did not enter has place 0, which fails the place > 10 test. So only
        // the online account shows its place.
        v.showPlace = kind == GameKind::Account && place > 10;
        v.closingText = 57;
        v.animation = QStringLiteral("GEndBads");
        v.animationRepeats = true;
        v.stillFrame = 3;
    }
    // The place picture pads the place to two digits: place 7 gives "GPlace07" and place 10 gives
    // "GPlace10".
    if (entered) {
        v.medal = true;
        v.placePicture = QStringLiteral("GPlace%1").arg(place, 2, 10, QLatin1Char('0'));
    }
    return v;
}

TopTenView topTenView(ClubKind kind, const QList<TopTenEntry> &entries)
{
    TopTenView view;
    view.heading = kind == ClubKind::Computer ? QStringLiteral("WINDOWS. LOCAL GAMES WITH PC")
                                              : QStringLiteral("WINDOWS. NET GAMES");
    // Takes at most TopTenCount rows, and fewer when there are fewer entries. The place text is
    // the row's position, not a stored value.
    for (int i = 0; i < entries.size() && i < TopTenCount; ++i) {
        TopTenRow row;
        row.place = QString::number(i + 1) + QLatin1Char('.');
        row.name = fromCp1251(entries[i].nameField);
        row.score = fromCp1251(entries[i].scoreField);
        row.red = i < 3;
        view.rows.append(row);
    }
    return view;
}

MemberRowView memberRowView(const ClubRecord &record)
{
    MemberRowView v;
    const QByteArray &line = record.line();
    // A line starting with '#' counts as empty just like an unused record.
    v.empty = record.isUnused() || line.startsWith('#');
    v.name = fromCp1251(record.nameField());
    // Games are read from bytes 30 to 36 and the score from bytes 38 to 43, kept as stored.
    v.games = fromCp1251(line.mid(30, 7));
    v.score = fromCp1251(line.mid(38, 6));
    const auto played = record.matchesPlayed();
    // Uses a plain modulo: 45 played gives "  5", and 40 played gives "  0", not 20.
    v.cycleGames = played
                       ? QString::number(*played % CycleLength).rightJustified(3, QLatin1Char(' '))
                       : QStringLiteral("###");
    const auto rating = record.rating();
    // When byte 29 holds '#' or the rating does not parse, the raw rating field in bytes 20 to 29
    // is shown, trimmed.
    if (line[29] == '#' || !rating) {
        v.rating = fromCp1251(line.mid(20, 10)).trimmed();
    } else {
        // The C locale keeps a dot as the decimal mark whatever the user's locale: 1.5 gives
        // "1.50".
        v.rating = QLocale::c().toString(*rating, 'f', 2);
    }
    return v;
}

} // namespace moravel::records
