// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/evaluation.h"
#include "records/testfiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace moravel::records {
namespace {

// Each case feeds newRating a match number, the rating before it and a result, and the
// expectations follow a running average in which the result counts in hundredths: for 20, 1.5 and
// 410 it is (19 × 1.5 + 4.1) / 20 = 32.6 / 20 = 1.63. Results past the range stop at 99.99 or
// −99.99.
TEST(Rating, NewRating)
{
    struct Case {
        int matchNumber;
        double rating;
        int matchResult;
        double expected;
    };
    const Case cases[] = {
        {1, 0.0, 100, 1.0},                              // a new player's first match won 41 to 31
        {10, 2.0, -210, 1.59},                           // (9 × 2.0 − 2.1) / 10
        {1, 0.0, 15030, 99.99},                          // would be 150.3
        {1, 0.0, -15030, -99.99}, {3, 1.0, 0, 0.666667}, // rounded to six decimals
        {3, -1.0, 0, -0.666667},  {20, 1.5, 410, 1.63},
        {0, 0.0, 100, 1.0}, // a missing match number counts as the first
    };
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the 0.666667 cases pass only
    // if the result is rounded to six decimals rather than left as two thirds.
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(newRating(c.matchNumber, c.rating, c.matchResult), c.expected)
            << c.matchNumber << " " << c.rating << " " << c.matchResult;
    }
}

// Builds an outcome for Peter with 500 points before the match and 500 + result after it and a
// rating of 2.0. The name is padded with spaces to 20 bytes and the password is stored encoded.
// Kind and source default to a club member's match against the computer.
MatchOutcome outcome(int matchNumber, int result, GameKind kind = GameKind::Computer,
                     PlayerSource source = PlayerSource::Member1)
{
    MatchOutcome o;
    o.matchNumber = matchNumber;
    o.matchResult = result;
    o.scoreBefore = 500;
    o.scoreAfter = 500 + result;
    o.rating = 2.0;
    o.source = source;
    o.kind = kind;
    o.player.nameField = QByteArray("Peter").leftJustified(20, ' ');
    o.player.storedPassword = encodePassword(QStringLiteral("pw"));
    return o;
}

// Across these cases a sound is chosen only for matches that neither end a cycle nor are drawn,
// and the 20th and 40th matches end a cycle while the 19th does not. Account and tournament
// matches are kept out of the club, and only the computer match at a cycle's end opens the world
// submission.
TEST(Evaluation, SoundsAndCycleFlags)
{
    struct Case {
        const char *name;
        MatchOutcome in;
        const char *sound;
        bool cycle, club, endDialog, world;
    };
    const Case cases[] = {
        {"19th won", outcome(19, 210), "WKoGood", false, true, false, false},
        {"19th lost", outcome(19, -210), "WKoBads", false, true, false, false},
        {"drawn", outcome(5, 0), "", false, true, false, false},
        {"20th against the computer", outcome(20, 210), "", true, true, true, true},
        {"40th on the network", outcome(40, -10, GameKind::Network), "", true, true, true, false},
        {"new player", outcome(1, 100, GameKind::Computer, PlayerSource::NewPlayer), "WKoGood",
         false, true, false, false},
        {"account", outcome(20, 100, GameKind::Account, PlayerSource::OnlineAccount), "", true,
         false, false, false},
        {"tournament", outcome(20, 100, GameKind::Tournament, PlayerSource::Tournament), "", true,
         false, false, false},
    };
    for (const Case &c : cases) {
        const MatchEvaluation e = evaluateMatch(c.in);
        EXPECT_EQ(e.sound, QString::fromLatin1(c.sound)) << c.name;
        EXPECT_EQ(e.cycleComplete, c.cycle) << c.name;
        EXPECT_EQ(e.recordInClub, c.club) << c.name;
        EXPECT_EQ(e.showEndOfCycle, c.endDialog) << c.name;
        EXPECT_EQ(e.openWorldSubmission, c.world) << c.name;
    }
}

// One state is reused by every case. Each iteration overwrites Network, Tournament and Source, so
// the numbers set here must come through unchanged each time. An online account gives the Account
// kind without the network flag, and the tournament flag wins over the network flag.
TEST(Evaluation, OutcomeFromTheMatchState)
{
    MatchState state;
    state.MatchNumber = 7;
    state.MatchResult = -90;
    state.ScoreBefore = 40;
    state.ScoreAfter = -50;
    state.Rating = 0.5;
    state.Source = PlayerSource{3};
    struct Case {
        bool network, tournament;
        PlayerSource source;
        GameKind kind;
    };
    for (const Case &c : {Case{false, false, PlayerSource{3}, GameKind::Computer},
                          Case{true, false, PlayerSource{3}, GameKind::Network},
                          Case{false, false, PlayerSource::OnlineAccount, GameKind::Account},
                          Case{true, true, PlayerSource::Tournament, GameKind::Tournament}}) {
        state.Network = c.network;
        state.Tournament = c.tournament;
        state.Source = c.source;
        const MatchOutcome o = outcomeOf(state, PlayerRecord{});
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.matchNumber, 7);
        EXPECT_EQ(o.scoreAfter, -50);
        EXPECT_EQ(o.rating, 0.5);
    }
}

// Traced from the helper: the rating is (9 × 2.0 − 2.1) / 10 = 1.59 and the score is 500 − 210 =
// 290. The line holds the padded name, the rating with a comma and six decimals, the match count
// 10 and the score, followed by the encoded password.
TEST(Evaluation, RecordCarriesTheNewStanding)
{
    const MatchEvaluation e = evaluateMatch(outcome(10, -210));
    EXPECT_DOUBLE_EQ(e.rating, 1.59);
    EXPECT_EQ(e.record.line(), QByteArray("Peter                 1,590000     10    290") +
                                   encodePassword(QStringLiteral("pw")));
    // The account's rating comes from its server record and is left as it was.
    EXPECT_DOUBLE_EQ(
        evaluateMatch(outcome(3, 410, GameKind::Account, PlayerSource::OnlineAccount)).rating, 2.0);
}

// The fixture is copied into a temporary folder because recordMatch writes to the club file.
// Peter's stored standing has 9 matches, yet the outcome is given match number 20, which per the
// table above completes a cycle. The club then places 1050 points first, and the view for place 1
// against the computer carries title 65.
TEST(Evaluation, TwentiethMatchOfAMemberEndsInTheTopTen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Morv.clb"));
    testfiles::writePath(path, testfiles::readData("records/club-members.clb"));
    ClubFile club(path);
    // The file must pass its check before any standing is read from it.
    ASSERT_EQ(club.check().status, ClubCheck::Status::Ok);

    auto standing = club.loadStanding(2); // Peter, 9 matches
    ASSERT_TRUE(standing);
    MatchOutcome o;
    o.player = *standing;
    o.source = PlayerSource{2};
    o.matchNumber = 20;
    o.rating = standing->rating;
    o.scoreBefore = 900;
    o.matchResult = 150;
    o.scoreAfter = 1050;
    const MatchEvaluation e = evaluateMatch(o);
    ASSERT_TRUE(e.cycleComplete);
    const auto recorded = club.recordMatch(2, e.record, e.cycleComplete);
    ASSERT_EQ(recorded.status, ClubFile::Status::Ok);
    EXPECT_EQ(recorded.topTenPlace, 1);
    const EndOfCycleView view =
        endOfCycleView(GameKind::Computer, recorded.topTenPlace, recorded.cycleScore);
    EXPECT_EQ(view.titleText, 65);
    EXPECT_EQ(view.placePicture, QStringLiteral("GPlace01"));
    EXPECT_EQ(view.score, 1050);
}

// Place 1 gets the best sound and a title chosen by the game kind. Places 2 to 10 get closing text
// 54 instead. Place 0 and places past 10 get headline 55, no medal and a repeating animation. The
// emblem follows the kind, and showPlace is set only in the account case at place 12.
TEST(EndOfCycle, Verdicts)
{
    struct Case {
        GameKind kind;
        int place;
        const char *sound;
        int headline;
        int title;
        int closing;
        const char *animation;
        int still;
        const char *placePicture;
        const char *emblem;
        bool showPlace;
    };
    const Case cases[] = {
        {GameKind::Computer, 1, "WFiBest", 50, 65, 0, "GEndBest", 25, "GPlace01", "GClubF", false},
        {GameKind::Network, 1, "WFiBest", 50, 66, 0, "GEndBest", 25, "GPlace01", "GClubG", false},
        {GameKind::Account, 1, "WFiBest", 50, 61, 0, "GEndBest", 25, "GPlace01", "GClubB", false},
        {GameKind::Computer, 2, "WFiGood", 50, 0, 54, "GEndGood", 24, "GPlace02", "GClubF", false},
        {GameKind::Network, 10, "WFiGood", 50, 0, 54, "GEndGood", 24, "GPlace10", "GClubG", false},
        {GameKind::Computer, 0, "WFiBads", 55, 0, 57, "GEndBads", 3, "", "GClubF", false},
        {GameKind::Account, 12, "WFiBads", 55, 0, 57, "GEndBads", 3, "", "GClubB", true},
    };
    for (const Case &c : cases) {
        const EndOfCycleView v = endOfCycleView(c.kind, c.place, 700);
        SCOPED_TRACE(c.place);
        EXPECT_EQ(v.sound, QString::fromLatin1(c.sound));
        EXPECT_EQ(v.headline, c.headline);
        EXPECT_EQ(v.titleText, c.title);
        EXPECT_EQ(v.closingText, c.closing);
        EXPECT_EQ(v.animation, QString::fromLatin1(c.animation));
        EXPECT_EQ(v.animationRepeats, c.place == 0 || c.place > 10);
        EXPECT_EQ(v.stillFrame, c.still);
        EXPECT_EQ(v.medal, c.placePicture[0] != '\0');
        EXPECT_EQ(v.placePicture, QString::fromLatin1(c.placePicture));
        EXPECT_EQ(v.clubEmblem, QString::fromLatin1(c.emblem));
        EXPECT_EQ(v.showPlace, c.showPlace);
        EXPECT_TRUE(v.lines.contains(58));
    }
}

// The heading comes from the club kind alone, even with no rows. In a member row the cycle count
// is the game count modulo 20, so 139 gives 19, and counts are right-aligned to widths 3, 7 and 6.
// The rating uses a dot, unlike the record line, and an empty slot shows runs of '#' instead.
TEST(Views, TopTenAndMemberRows)
{
    const ClubData data = ClubData::fromBytes(testfiles::readData("records/club-members.clb"));
    const TopTenView top = topTenView(ClubKind::Network, data.topTen());
    EXPECT_EQ(top.heading, QStringLiteral("WINDOWS. NET GAMES"));
    ASSERT_EQ(top.rows.size(), 10);
    EXPECT_EQ(top.rows[0].place, QStringLiteral("1."));
    EXPECT_EQ(top.rows[9].place, QStringLiteral("10."));
    EXPECT_EQ(top.rows[9].score, QStringLiteral("   100"));
    EXPECT_TRUE(top.rows[2].red);
    EXPECT_FALSE(top.rows[3].red);
    EXPECT_EQ(topTenView(ClubKind::Computer, {}).heading,
              QStringLiteral("WINDOWS. LOCAL GAMES WITH PC"));

    const MemberRowView olga = memberRowView(data.member(1));
    EXPECT_FALSE(olga.empty);
    EXPECT_EQ(olga.cycleGames, QStringLiteral(" 19")); // 139 mod 20
    EXPECT_EQ(olga.games, QStringLiteral("    139"));
    EXPECT_EQ(olga.score, QStringLiteral("  2310"));
    EXPECT_EQ(olga.rating, QStringLiteral("12.50"));
    const MemberRowView empty = memberRowView(data.member(5));
    EXPECT_TRUE(empty.empty);
    EXPECT_EQ(empty.cycleGames, QStringLiteral("###"));
    EXPECT_EQ(empty.rating, QStringLiteral("##########"));
}

} // namespace
} // namespace moravel::records
