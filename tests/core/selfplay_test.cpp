// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"
#include "core/match.h"
#include "core/rules.h"
#include "support/cards.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace moravel {
namespace {

// Plays whole matches with every seat chosen by `choose`, checking after every card
// that the match state keeps its invariants, that only legal cards are played and
// that every deal accounts for all 36 cards and 30 points.
template <typename Choose> void selfPlay(std::uint64_t seed, int matches, Choose choose)
{
    Match flow(ai::makeComputerPlayer, seed);
    const MatchState &s = flow.state();
    SeededRandom random(seed);
    for (int m = 1; m <= matches; ++m) {
        flow.startMatch({"PC", m, 0, 0});
        for (int guard = 0; guard < 10000 && !s.MatchSummed; ++guard) {
            if (s.Phase == 2 && s.Turn <= 4) {
                ASSERT_EQ(invariantViolation(s), "") << "match " << m;
                const int seat = s.Turn;
                const int slot = choose(s, seat, random);
                ASSERT_TRUE(isLegal(s, seat, slot))
                    << "seat " << seat << " slot " << slot << " at position " << int(s.TrickPos);
                ASSERT_EQ(flow.proposeCard(seat, slot, MoveSource::Computer), MoveRefusal::None);
                continue;
            }
            if (s.Turn == TurnState::DealScored || s.Turn == TurnState::MatchDecided) {
                ASSERT_EQ(s.TrickCards[1] + s.TrickCards[2], 36);
                ASSERT_EQ(s.TrickPoints[1] + s.TrickPoints[2], 30);
                ASSERT_EQ(s.PlayedCount, 37);
                ASSERT_EQ(s.PlayedSet.size(), 36);
            }
            flow.pressActionButton();
        }
        ASSERT_TRUE(s.MatchSummed) << "match " << m << " did not end";
        ASSERT_GE(std::max(s.MatchScore[1], s.MatchScore[2]), 41);
    }
}

TEST(SelfPlay, ComputerPlayersOnlyPlayLegalCards)
{
    // The raw decisions, without the legal fallback that guards the table.
    selfPlay(1, 400, [](const MatchState &s, int seat, RandomSource &random) {
        switch (s.TrickPos) {
        case 1:
            return ai::ComputerLead(s, seat, random);
        case 2:
            return ai::ComputerSecond(s, seat);
        case 3:
            return ai::ComputerThird(s, seat);
        default:
            return ai::ComputerFourth(s, seat);
        }
    });
}

TEST(SelfPlay, RandomLegalPlayKeepsTheInvariants)
{
    selfPlay(2, 400, [](const MatchState &s, int seat, RandomSource &random) {
        int legal[9];
        int n = 0;
        for (int k = 1; k <= s.HandCount[seat]; ++k) {
            if (isLegal(s, seat, k)) {
                legal[n++] = k;
            }
        }
        return n == 0 ? 0 : legal[random.uniform(0, n - 1)];
    });
}

// FNV-1a over everything a deal shows: the deck as dealt with its rank values, the
// trump, every card with its seat, slot and trick position, every trick's winner
// and the scores.
class PlayDigest final : public FlowPresenter {
public:
    std::uint64_t value = 0xcbf29ce484222325u;

    void add(int x)
    {
        for (int i = 0; i < 4; ++i) {
            value = (value ^ static_cast<std::uint8_t>(x >> (8 * i))) * 0x100000001b3u;
        }
    }
    void addDeal(const MatchState &s)
    {
        for (const Slot &slot : s.DealtDeck) {
            add(slot.card.index());
            add(slot.value);
        }
        add(s.TrumpCard.index());
        add(s.FirstLeader);
    }
    void addScores(const MatchState &s)
    {
        for (int t = 1; t <= 2; ++t) {
            add(s.TrickPoints[t]);
            add(s.TrickCards[t]);
            add(s.DealScore[t]);
            add(s.MatchScore[t]);
        }
    }
    void cardPlayed(int seat, int slot, Card card, int position) override
    {
        add(seat);
        add(slot);
        add(card.index());
        add(position);
    }
    void trickDecided(const TrickWinner &w) override { add(w.seat); }
};

TEST(SelfPlay, SeededMatchesReplayTheSamePlay)
{
    // Pins the shuffle (and how many draws it takes from the generator) and every
    // card the classic computer players choose: a change to either must be
    // deliberate and update these values. Computed when the engine was first tuned
    // for speed, which had to leave every deal exactly as it was.
    struct Case {
        std::uint64_t seed;
        int matches;
        std::uint64_t digest;
    };
    for (const Case &c :
         {Case{1, 300, 0x35f9b158028b6181u}, Case{20261213, 300, 0x173874d31025e047u},
          Case{77, 1, 0x45440e7a6b9c0d22u}}) {
        Match flow(ai::makeComputerPlayer, c.seed);
        PlayDigest digest;
        flow.setPresenter(&digest);
        const MatchState &s = flow.state();
        for (int m = 1; m <= c.matches; ++m) {
            flow.startMatch({"PC", m, 0, 0});
            digest.addDeal(s);
            for (int guard = 0; guard < 10000 && !s.MatchSummed; ++guard) {
                if (s.Phase == 2 && s.Turn <= 4) {
                    ASSERT_EQ(flow.computerMove(s.Turn), MoveRefusal::None);
                    continue;
                }
                if (s.Turn == TurnState::DealScored || s.Turn == TurnState::MatchDecided) {
                    digest.addScores(s);
                }
                flow.pressActionButton();
                if (s.Phase == 1) {
                    digest.addDeal(s);
                }
            }
            ASSERT_TRUE(s.MatchSummed);
            digest.add(s.MatchResult);
        }
        EXPECT_EQ(digest.value, c.digest) << "seed " << c.seed;
    }
}

} // namespace
} // namespace moravel
