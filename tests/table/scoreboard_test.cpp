// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "table/scoreboard.h"

#include <gtest/gtest.h>

namespace moravel::table {
namespace {

// Both boards after a sequence of the game's calls.
struct Boards {
    BoardFace face[3];
    void apply(BoardsReason reason, int first, const MatchState &s)
    {
        for (const BoardCall &call : boardCalls(reason, first, s)) {
            applyBoardCall(face[call.partnership], call, s.MatchOver);
        }
    }
};

TEST(ScoreBoards, DealStartShowsTheMatchScoreAndMarksTheFirstLeader)
{
    MatchState s;
    s.MatchScore[1] = 12;
    s.MatchScore[2] = 30;
    s.DealScore[1] = 6;
    s.TrickPoints[1] = 22; // left over from the last deal; the start writes zeros
    Boards b;
    b.face[1].dealScore = 6;
    b.apply(BoardsReason::DealStart, 2, s);
    EXPECT_EQ(b.face[2], (BoardFace{true, "0+0", LineColour::Magenta, 30, std::nullopt}));
    // The repainted background wipes the deal score that this call leaves alone.
    EXPECT_EQ(b.face[1], (BoardFace{false, "0+0", LineColour::Magenta, 12, std::nullopt}));
    EXPECT_EQ(boardCalls(BoardsReason::DealStart, 2, s)[0].partnership, 2);
}

TEST(ScoreBoards, FirstTrickWonBySeatThreeWithTheTrumpTen)
{
    MatchState s;
    Boards b;
    b.apply(BoardsReason::DealStart, 2, s);
    s.TrickPoints[1] = 10;
    s.TrickCards[1] = 4;
    b.apply(BoardsReason::TrickTaken, 1, s);
    EXPECT_EQ(b.face[1].line, "10+4");
    EXPECT_TRUE(b.face[1].marker);
    EXPECT_FALSE(b.face[2].marker);
    EXPECT_EQ(b.face[2].line, "0+0");
    EXPECT_EQ(b.face[1].matchScore, 0); // left alone by a trick
    // The winner's board is drawn first.
    EXPECT_EQ(boardCalls(BoardsReason::TrickTaken, 1, s)[0].partnership, 1);
}

TEST(ScoreBoards, DealEndWithFourTricksAndNoPoints)
{
    MatchState s;
    s.TrickCards = {{20, 16}};
    s.TrickPoints = {{30, 0}};
    s.DealScore = {{32, 0}};
    s.MatchScore = {{32, 0}};
    Boards b;
    b.apply(BoardsReason::DealStart, 1, s);
    b.apply(BoardsReason::DealScored, 1, s);
    EXPECT_EQ(b.face[2], (BoardFace{false, "0+16", LineColour::Magenta, 0, 0}));
    EXPECT_EQ(b.face[1], (BoardFace{false, "30+20", LineColour::Magenta, 32, 32}));
}

TEST(ScoreBoards, SummaryOfALostMatchIsRedOnBothBoards)
{
    MatchState s;
    s.MatchScore = {{43, 12}};
    s.DealScore = {{14, 0}};
    s.MatchOver = true;
    s.MatchResult = -310;
    Boards b;
    b.apply(BoardsReason::DealScored, 1, s);
    // Once the match is decided the deal-end line turns red as well.
    EXPECT_EQ(b.face[1].lineColour, LineColour::Red);
    b.apply(BoardsReason::MatchSummed, 2, s);
    EXPECT_EQ(b.face[1], (BoardFace{false, "+310", LineColour::Red, 43, std::nullopt}));
    EXPECT_EQ(b.face[2], (BoardFace{false, "-310", LineColour::Red, 12, std::nullopt}));
}

TEST(ScoreBoards, ReservedNumbersClearOrKeepEachField)
{
    BoardFace face{true, "5+8", LineColour::Magenta, 20, 3};
    BoardChange change = applyBoardCall(
        face, BoardCall{1, true, false, KeepField, KeepField, KeepField, KeepField}, false);
    EXPECT_EQ(face, (BoardFace{true, "5+8", LineColour::Magenta, 20, 3}));
    EXPECT_FALSE(change.line || change.matchScore || change.dealScore || change.marker);

    change = applyBoardCall(face, BoardCall{1, false, false, ClearField, KeepField, 4, ClearField},
                            false);
    EXPECT_EQ(face, (BoardFace{false, std::nullopt, LineColour::Magenta, 20, std::nullopt}));
    EXPECT_TRUE(change.line && change.dealScore && change.marker);
    EXPECT_FALSE(change.matchScore);

    // Cards are shown only together with points.
    applyBoardCall(face, BoardCall{1, false, false, KeepField, KeepField, ClearField, 7}, false);
    EXPECT_EQ(face.line, "7");
    // A tie at the summary is not positive: no plus sign.
    applyBoardCall(face, BoardCall{1, false, false, KeepField, KeepField, ClearField, 0}, true);
    EXPECT_EQ(face.line, "0");
}

} // namespace
} // namespace moravel::table
