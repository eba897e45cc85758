// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"
#include "ai/strong.h"
#include "ai/strongworker.h"
#include "core/rules.h"
#include "support/cards.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace moravel::ai {
namespace {

// Refuses, loudly, a card the rules do not allow.
class CheckedStrong final : public CardChooser {
public:
    explicit CheckedStrong(StrongOptions options) : m_player(options) {}
    int chooseSlot(const MatchState &state, int seat) override
    {
        const int slot = m_player.chooseSlot(state, seat);
        EXPECT_TRUE(isLegal(state, seat, slot)) << "seat " << seat << " slot " << slot;
        ++decisions;
        return slot;
    }
    int decisions = 0;

private:
    StrongPlayer m_player;
};

TEST(StrongPlayer, PlaysWholeDealsWithLegalCards)
{
    StrongOptions options;
    options.worlds = 3; // the legality of the choice, not its quality, is tested here
    CheckedStrong strong(options);
    MatchState s;
    SeededRandom random(8);
    DealFlow flow(s, strong, random);
    for (int deal = 0; deal < 4; ++deal) {
        s.LeadShowsTrumps = deal % 2 == 0;
        flow.startDealWith(shuffledDeck(random), deal % 4 + 1);
        flow.pressActionButton();
        while (s.Turn != TurnState::DealScored && s.Turn != TurnState::MatchDecided) {
            if (s.Turn == TurnState::TrickComplete) {
                flow.pressActionButton();
            } else {
                flow.computerMove(s.Turn);
            }
        }
        EXPECT_EQ(s.TrickCards[1] + s.TrickCards[2], 36);
    }
    EXPECT_EQ(strong.decisions, 4 * 36);
}

// A position in the middle of a real deal, as the seat to move knows it.
SeatKnowledge midDeal(std::uint64_t seed, int moves)
{
    MatchState s;
    SeededRandom random(seed);
    ComputerPlayer classic(random);
    DealFlow flow(s, classic, random);
    flow.startDealWith(shuffledDeck(random), 3);
    flow.pressActionButton();
    for (int i = 0; i < moves; ++i) {
        if (s.Turn == TurnState::TrickComplete) {
            flow.pressActionButton();
        }
        flow.computerMove(s.Turn);
    }
    if (s.Turn == TurnState::TrickComplete) {
        flow.pressActionButton();
    }
    return knowledgeOf(s, s.Turn);
}

TEST(StrongPlayer, SameKnowledgeAndSeedGiveTheSameDecision)
{
    for (int moves : {5, 13, 22}) {
        const SeatKnowledge k = midDeal(41, moves);
        StrongOptions options;
        options.worlds = 6;
        options.timeCapMs = 1e9; // only the budget may end the search here
        Solver a;
        Solver b(14);
        const StrongDecision x = chooseStrong(k, options, a);
        const StrongDecision y = chooseStrong(k, options, b);
        EXPECT_EQ(x.card, y.card) << moves;
        ASSERT_EQ(x.totals.size(), y.totals.size());
        for (std::size_t i = 0; i < x.totals.size(); ++i) {
            EXPECT_EQ(x.totals[i].card, y.totals[i].card);
            EXPECT_EQ(x.totals[i].value, y.totals[i].value);
        }
        options.seed += 1;
        const StrongDecision z = chooseStrong(k, options, a);
        EXPECT_TRUE(k.hand.contains(z.card));
    }
}

// Results of the worker, collected under a lock with a bounded wait.
struct Inbox {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<std::uint64_t, Card>> results;

    StrongWorker::Done sink()
    {
        return [this](std::uint64_t ticket, const StrongDecision &d) {
            const std::lock_guard guard(mutex);
            results.emplace_back(ticket, d.card);
            arrived.notify_all();
        };
    }
    bool waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(60),
                                [&] { return results.size() >= count; });
    }
};

// A search that would run for minutes unless stopped.
StrongOptions endless()
{
    StrongOptions options;
    options.worlds = 1'000'000;
    options.timeCapMs = 1e9;
    return options;
}

TEST(StrongWorker, DeliversTheResultWithItsTicket)
{
    StrongOptions options;
    options.worlds = 4;
    StrongWorker worker(options);
    Inbox inbox;
    const SeatKnowledge k = midDeal(7, 9);
    const std::uint64_t ticket = worker.start(k, inbox.sink());
    ASSERT_TRUE(inbox.waitFor(1));
    EXPECT_EQ(inbox.results[0].first, ticket);
    EXPECT_TRUE(k.hand.contains(inbox.results[0].second));
    EXPECT_TRUE(worker.isCurrent(ticket));
}

TEST(StrongWorker, ANewSearchDropsTheOldOne)
{
    StrongWorker worker(endless());
    Inbox inbox;
    const std::uint64_t old = worker.start(midDeal(3, 0), inbox.sink());
    // The last card of a deal needs no world: it answers at once once the old
    // search has stopped, on the one worker thread.
    const SeatKnowledge last = midDeal(3, 35);
    ASSERT_EQ(last.hand.size(), 1);
    const std::uint64_t fresh = worker.start(last, inbox.sink());
    EXPECT_FALSE(worker.isCurrent(old));
    ASSERT_TRUE(inbox.waitFor(1));
    worker.cancel(); // no late delivery can follow
    ASSERT_EQ(inbox.results.size(), 1u);
    EXPECT_EQ(inbox.results[0].first, fresh);
}

TEST(StrongWorker, CancelledSearchNeverDelivers)
{
    Inbox inbox;
    std::uint64_t last = 0;
    {
        StrongWorker worker(endless());
        const std::uint64_t ticket = worker.start(midDeal(5, 0), inbox.sink());
        worker.cancel();
        EXPECT_FALSE(worker.isCurrent(ticket));
        const std::uint64_t next = worker.start(midDeal(5, 35), inbox.sink());
        ASSERT_TRUE(inbox.waitFor(1));
        EXPECT_EQ(inbox.results[0].first, next);
        // Leaving the scope with a search running stops and joins it. That search
        // may have delivered already (a forced card answers at once), but never
        // after the worker is gone.
        last = worker.start(midDeal(5, 1), inbox.sink());
    }
    const std::size_t delivered = inbox.results.size();
    ASSERT_GE(delivered, 1u);
    ASSERT_LE(delivered, 2u);
    if (delivered == 2) {
        EXPECT_EQ(inbox.results[1].first, last);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(inbox.results.size(), delivered);
}

} // namespace
} // namespace moravel::ai
