// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/classicsim.h"
#include "ai/players.h"
#include "core/match.h"

#include <gtest/gtest.h>
#include <vector>

namespace moravel::ai::classic {
namespace {

using Deal = std::vector<int>;

// Each deal as one list of numbers: deck, first leader and trump card, then every
// card with its seat and every trick's winner, then the scores.
struct DealLog {
    std::vector<Deal> deals;

    void startDeal() { deals.emplace_back(); }
    void add(int x) { deals.back().push_back(x); }
    void addPair(int a, int b)
    {
        add(a);
        add(b);
    }
};

class FlowRecorder final : public FlowPresenter {
public:
    FlowRecorder(const MatchState &state, DealLog &log) : m_state(state), m_log(log) {}

    void handsDealt() override
    {
        m_log.startDeal();
        for (const Slot &slot : m_state.DealtDeck) {
            m_log.add(slot.card.index());
        }
        m_log.addPair(m_state.FirstLeader, m_state.TrumpCard.index());
    }
    void cardPlayed(int seat, int, Card card, int) override { m_log.addPair(seat, card.index()); }
    void trickDecided(const TrickWinner &w) override { m_log.add(w.seat); }
    void boardsChanged(BoardsReason reason, int) override
    {
        if (reason != BoardsReason::DealScored) {
            return;
        }
        const MatchState &s = m_state;
        m_log.addPair(s.TrickPoints[1], s.TrickPoints[2]);
        m_log.addPair(s.TrickCards[1], s.TrickCards[2]);
        m_log.addPair(s.DealScore[1], s.DealScore[2]);
        m_log.addPair(s.MatchScore[1], s.MatchScore[2]);
    }

private:
    const MatchState &m_state;
    DealLog &m_log;
};

class SimRecorder final : public SimObserver {
public:
    explicit SimRecorder(DealLog &log) : m_log(log) {}

    void dealt(const std::array<std::uint8_t, 36> &deck, int firstLeader, Card trumpCard) override
    {
        m_log.startDeal();
        for (const std::uint8_t index : deck) {
            m_log.add(index);
        }
        m_log.addPair(firstLeader, trumpCard.index());
    }
    void cardPlayed(int seat, Card card) override { m_log.addPair(seat, card.index()); }
    void trickWon(int seat) override { m_log.add(seat); }
    void dealScored(const std::array<int, 2> &trickPoints, const std::array<int, 2> &trickCards,
                    const std::array<int, 2> &dealScore,
                    const std::array<int, 2> &matchScore) override
    {
        for (const auto *pair : {&trickPoints, &trickCards, &dealScore, &matchScore}) {
            m_log.addPair((*pair)[0], (*pair)[1]);
        }
    }

private:
    DealLog &m_log;
};

TEST(ClassicSim, PlaysEveryDealAsTheDealFlowDoes)
{
    // The lean loop stands in for Match in `moravel-cli sim`: every card, trick
    // and score of thousands of seeded matches must be the flow's, and the two
    // must leave the generator at the same place (the next match's deck shows it).
    for (const std::uint64_t seed : {1u, 987654321u}) {
        constexpr int Matches = 2000;
        DealLog flowLog;
        Match match(makeComputerPlayer, seed);
        const MatchState &s = match.state();
        FlowRecorder recorder(s, flowLog);
        match.setPresenter(&recorder);
        std::vector<std::array<int, 2>> flowScores;
        for (int m = 1; m <= Matches; ++m) {
            match.startMatch({"PC", (m - 1) % CycleLength + 1, 0, 0.0});
            for (int guard = 0; guard < 10000 && !s.MatchSummed; ++guard) {
                if (s.Phase == 2 && s.Turn >= 1 && s.Turn <= 4) {
                    ASSERT_EQ(match.computerMove(s.Turn), MoveRefusal::None);
                } else {
                    match.pressActionButton();
                }
            }
            ASSERT_TRUE(s.MatchSummed);
            flowScores.push_back({s.MatchScore[1], s.MatchScore[2]});
        }

        DealLog simLog;
        ClassicSim sim(seed);
        SimRecorder simRecorder(simLog);
        sim.setObserver(&simRecorder);
        std::vector<std::array<int, 2>> simScores;
        long deals = 0;
        for (int m = 1; m <= Matches; ++m) {
            const auto result = sim.playMatch((m - 1) % CycleLength + 1);
            simScores.push_back(result.score);
            deals += result.deals;
        }

        ASSERT_EQ(simLog.deals.size(), flowLog.deals.size()) << "seed " << seed;
        EXPECT_EQ(deals, static_cast<long>(flowLog.deals.size()));
        for (std::size_t d = 0; d < flowLog.deals.size(); ++d) {
            // 36 cards + leader and trump + 36 plays (2 each) + 9 winners + 8 scores.
            ASSERT_EQ(flowLog.deals[d].size(), 36u + 2 + 72 + 9 + 8);
            ASSERT_EQ(simLog.deals[d], flowLog.deals[d]) << "seed " << seed << " deal " << d;
        }
        EXPECT_EQ(simScores, flowScores) << "seed " << seed;
    }
}

TEST(ClassicSim, UnseededSimulationsDiffer)
{
    // Without a seed the generator takes the system's entropy, as a Match does.
    ClassicSim a;
    ClassicSim b;
    DealLog logA;
    DealLog logB;
    SimRecorder ra(logA);
    SimRecorder rb(logB);
    a.setObserver(&ra);
    b.setObserver(&rb);
    a.playMatch(1);
    b.playMatch(1);
    EXPECT_NE(logA.deals.front(), logB.deals.front());
}

} // namespace
} // namespace moravel::ai::classic
