// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "core/scoring.h"
#include "support/cards.h"

#include <gtest/gtest.h>

namespace moravel {
namespace {

// Team 2 is credited the four table cards and gets 21 back; team 1 staying at 0 shows that
// crediting touches only the named team.
TEST(Scoring, TrickPointsComeFromTheTopTrumpsOnly)
{
    MatchState s = test::position(Suit::Diamonds, "", "Вб 1б Тк Тч");
    s.TrickLeader = 1;
    EXPECT_EQ(creditTrick(s, 2), 21);
    EXPECT_EQ(s.TrickPoints[2], 21);
    EXPECT_EQ(s.TrickCards[2], 4);
    EXPECT_EQ(s.TrickPoints[1], 0);

    int total = 0;
    for (int i = 1; i <= 36; ++i) {
        // Summed over every card index from 1 to 36 with Clubs as trump, the deck is worth 30, the
        // same total each deal must account for.
        total += cardPoints(Card::fromIndex(i), Suit::Clubs);
    }
    EXPECT_EQ(total, 30);
}

TEST(Scoring, DealScoreAddsOnePointPerCardBeyondHalfTheDeck)
{
    struct Case {
        int points1, cards1, points2, cards2;
        int score1, score2;
        const char *sound;
        bool over;
    };
    // Deal score is trick points plus one per card above 18. For example, 30 + 18 with 36 cards,
    // 14 + 0 with 16, 16 + 2 with 20 and 20 + 6 with 24, while 10 stays 10 with 12, so too few
    // cards cost nothing.
    const Case cases[] = {
        {30, 36, 0, 0, 48, 0, "WKoBadX", true},     // every trick: 30 + 18, the match ends at once
        {14, 16, 16, 20, 14, 18, "WKoGutX", false}, // four tricks: no bonus; five: 2
        {10, 12, 20, 24, 10, 26, "WKoGutX", false},
        {15, 16, 13, 20, 15, 15, "", false}, // equal deal scores: no sound
    };
    for (const Case &c : cases) {
        // A fresh state for each case, so after one deal MatchScore[1] equals that deal's score.
        MatchState s;
        s.TrickPoints[1] = static_cast<std::uint8_t>(c.points1);
        s.TrickCards[1] = c.cards1;
        s.TrickPoints[2] = static_cast<std::uint8_t>(c.points2);
        s.TrickCards[2] = c.cards2;
        const DealOutcome outcome = scoreDeal(s);
        EXPECT_EQ(s.DealScore[1], c.score1);
        EXPECT_EQ(s.DealScore[2], c.score2);
        EXPECT_EQ(s.MatchScore[1], c.score1);
        EXPECT_EQ(outcome.sound, c.sound);
        EXPECT_EQ(outcome.matchOver, c.over);
        EXPECT_EQ(s.Turn, c.over ? TurnState::MatchDecided : TurnState::DealScored);
    }
}

TEST(Scoring, MatchEndsAtFortyOneAndIsSummedUp)
{
    struct Case {
        int before1, before2, deal1, deal2;
        int result;
        const char *sound;
    };
    const Case cases[] = {
        {25, 25, 16, 16, 0, "WKoBads"},   // 41 : 41, a draw counts as bad
        {30, 0, 13, 12, -310, "WKoBads"}, // 43 : 12
        {20, 35, 0, 10, 250, "WKoGood"},  // 20 : 45
    };
    for (const Case &c : cases) {
        MatchState s;
        s.MatchScore[1] = c.before1;
        s.MatchScore[2] = c.before2;
        s.TrickPoints[1] = static_cast<std::uint8_t>(c.deal1);
        s.TrickPoints[2] = static_cast<std::uint8_t>(c.deal2);
        // Eighteen cards each earn no bonus, so deal scores equal trick points and the match
        // totals reach 41 : 41, 43 : 12 and 20 : 45.
        s.TrickCards = {{18, 18}};
        s.ScoreBefore = 120;
        EXPECT_TRUE(scoreDeal(s).matchOver);
        EXPECT_EQ(sumUpMatch(s), c.sound);
        // The result is positive when team 2 ends ahead, negative when team 1 does and zero on a
        // draw, and ScoreAfter adds it to ScoreBefore.
        EXPECT_EQ(s.MatchResult, c.result);
        EXPECT_EQ(s.ScoreAfter, 120 + c.result);
        EXPECT_TRUE(s.MatchSummed);
    }
}

} // namespace
} // namespace moravel
