// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"
#include "core/match.h"
#include "core/rules.h"
#include "support/cards.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace moravel {
namespace {

// Keeps the presentation events and the messages for the peers as short lines,
// to check their order.
class EventLog final : public FlowPresenter, public FlowPeers {
public:
    // One entry per callback, in call order; the tests compare them as exact strings.
    std::vector<std::string> events;

    // Recorded as "card seat/slot name @position", so "card 4/3 6ч @1" would be seat 4's third
    // slot played as the first card of the trick.
    void cardPlayed(int seat, int slot, Card card, int position) override
    {
        events.push_back("card " + std::to_string(seat) + "/" + std::to_string(slot) + " " +
                         cardUtf8(card) + " @" + std::to_string(position));
    }
    void trickDecided(const TrickWinner &w) override
    {
        events.push_back("winner " + std::to_string(w.seat));
    }
    void trickCollected(int seat) override { events.push_back("collect " + std::to_string(seat)); }
    // " wait" marks a sound that is asked to play to its end.
    void sound(std::string_view name, bool toEnd) override
    {
        events.push_back("sound " + std::string(name) + (toEnd ? " wait" : ""));
    }
    void actionButtonChanged(const ActionButton &b) override
    {
        // Indexed by the caption's integer value, so this list must keep the order of the
        // ActionCaption enumerators.
        static const char *const Captions[] = {"OK", "To Begin", "Ok", "Next Round", "Sum up"};
        events.push_back(std::string("button ") + Captions[static_cast<int>(b.caption)] +
                         (b.enabled ? " on" : " off"));
    }
    // Messages meant for the peers start with "send".
    void playToSend(int slot) override { events.push_back("send " + std::to_string(slot)); }
    void collectToSend() override { events.push_back("send off"); }
    void dealToSend() override { events.push_back("send deal"); }
    void tablePrepared() override { events.push_back("table"); }
    void namePlatesChanged() override { events.push_back("plates"); }

    // Exact match of a whole line, anywhere in the log.
    bool contains(const std::string &e) const
    {
        return std::find(events.begin(), events.end(), e) != events.end();
    }
};

// Bundles a match, its state and the log for one test; the log is attached in the constructor,
// before any startMatch call.
struct Table {
    Match flow{ai::makeComputerPlayer, 7};
    // Bound from flow, so it must stay declared after flow: members initialise in declaration
    // order.
    MatchState &state = flow.state();
    EventLog log;
    SeededRandom random{8}; // the test's own choices

    Table()
    {
        flow.setPresenter(&log);
        flow.setPeers(&log);
    }

    // Plays out whatever the computer seats and seat 4 (by the computer player) do
    // until the flow needs the action button.
    void playUntilButton()
    {
        // A Turn above 4 is no seat but a wait such as TrickComplete, which ends the loop; the
        // guard stops a flow that never gets there.
        for (int guard = 0; guard < 100 && state.Phase == 2 && state.Turn <= 4; ++guard) {
            // Seat 4 is played by the computer player too, so a whole trick needs no clicks.
            ASSERT_EQ(flow.computerMove(state.Turn), MoveRefusal::None);
        }
    }
};

TEST(DealFlow, DealStartsWaitingForTheStartSignal)
{
    Table t;
    t.flow.startMatch({"Mr.X   ", 1, 40, 1.5});
    const MatchState &s = t.state;
    // Trailing spaces are cut from the name, and seat 1 shows PC.
    EXPECT_EQ(s.SeatName[4], "Mr.X");
    EXPECT_EQ(s.SeatName[1], "PC");
    EXPECT_EQ(s.DealNumber, 1);
    // Match 1, deal 1 is led by seat 4, as firstLeaderFor gives.
    EXPECT_EQ(s.FirstLeader, 4);
    EXPECT_EQ(s.Turn, 4);
    EXPECT_EQ(s.Phase, 1);
    EXPECT_EQ(s.ScoreBefore, 40);
    EXPECT_TRUE(s.TableLive);
    EXPECT_EQ(s.Trump, s.TrumpCard.suit());
    // The indicator is the first leader's ninth card as dealt, before sorting.
    EXPECT_EQ(s.TrumpCard, s.DealtDeck[9].card);
    EXPECT_EQ(t.flow.actionButton().caption, ActionCaption::ToBegin);
    EXPECT_TRUE(t.flow.actionButton().enabled);
    EXPECT_FALSE(t.flow.exitEnabled());
    EXPECT_FALSE(t.flow.playTimerRunning());
    EXPECT_TRUE(t.log.contains("sound WTasoKo"));
    EXPECT_EQ(t.flow.helpTopic(), 2);

    // Seat 4 leads: the timer gives nobody a card until the player clicks.
    t.flow.pressActionButton();
    EXPECT_EQ(s.Phase, 2);
    EXPECT_TRUE(t.flow.playTimerRunning());
    EXPECT_EQ(t.flow.helpTopic(), 5);
    t.flow.timerTick();
    EXPECT_EQ(s.TrickPos, 1);
}

TEST(DealFlow, ComputerLeaderPlaysOnTheNextTick)
{
    Table t;
    t.flow.startMatch({"Mr.X", 1, 0, 0});
    t.flow.timerTick(); // phase 1: nothing
    EXPECT_EQ(t.state.TrickPos, 1);
    t.flow.pressActionButton(); // seat 4 leads deal 1; take a later deal instead
    t.playUntilButton();

    Table u;
    u.flow.startMatch({"Mr.X", 2, 0, 0}); // match 2 starts with seat 1
    ASSERT_EQ(u.state.FirstLeader, 1);
    u.flow.pressActionButton();
    // Each tick plays one computer card: seat 1 leads, seats 2 and 3 follow, and the turn reaches
    // seat 4.
    u.flow.timerTick();
    EXPECT_EQ(u.state.TrickPos, 2);
    EXPECT_EQ(u.state.Turn, 2);
    u.flow.timerTick();
    u.flow.timerTick();
    EXPECT_EQ(u.state.Turn, 4);
    u.flow.timerTick(); // seat 4 is the person's
    EXPECT_EQ(u.state.Turn, 4);
}

TEST(DealFlow, CardReachesTheTableThenItsSoundThenTheTurnPasses)
{
    Table t;
    t.flow.startMatch({"Mr.X", 1, 0, 0});
    t.flow.pressActionButton();
    // Cleared so that only the events of this one play remain.
    t.log.events.clear();
    const Card led = t.state.Hands[4][3].card;
    ASSERT_EQ(t.flow.proposeCard(4, 3, MoveSource::Local), MoveRefusal::None);
    // The trump jack and ten have sounds of their own, so only other cards are checked against the
    // plain play sound.
    const bool trumpHonour =
        led == Card(Rank::Jack, t.state.Trump) || led == Card(Rank::Ten, t.state.Trump);
    // Exactly two events: the card on the table, then its sound played to the end; the turn passes
    // only after both.
    ASSERT_EQ(t.log.events.size(), 2u);
    EXPECT_EQ(t.log.events[0], "card 4/3 " + cardUtf8(led) + " @1");
    EXPECT_EQ(t.log.events[1].rfind("sound W", 0), 0u);
    EXPECT_EQ(t.log.events[1].ends_with(" wait"), true);
    if (!trumpHonour) {
        EXPECT_EQ(t.log.events[1], "sound WHodsDo wait");
    }
    // The turn moves to nextSeat(4), seat 1, and the hand shrinks from 9 to 8.
    EXPECT_EQ(t.state.Turn, 1);
    EXPECT_EQ(t.state.HandCount[4], 8);
    EXPECT_EQ(t.state.LeadSuit, led.suit());
    // No peers in a game against the computer: nothing is sent.
    EXPECT_FALSE(t.log.contains("send 3"));
}

TEST(DealFlow, TrumpJackAndTenHaveTheirOwnSounds)
{
    for (const auto &[rank, sound] : {std::pair{Rank::Jack, "sound WSays20 wait"},
                                      std::pair{Rank::Ten, "sound WSays40 wait"}}) {
        Table t;
        t.flow.startMatch({"Mr.X", 1, 0, 0});
        t.flow.pressActionButton();
        // Find the seat holding that trump and let it lead.
        const Card wanted(rank, t.state.Trump);
        for (int seat = 1; seat <= 4; ++seat) {
            for (int k = 1; k <= 9; ++k) {
                if (t.state.Hands[seat][k].card == wanted) {
                    // Whatever the deal, the holder is made both leader and seat to move, so it
                    // may lead that card as the first of the trick.
                    t.state.Turn = static_cast<std::uint8_t>(seat);
                    t.state.TrickLeader = static_cast<std::uint8_t>(seat);
                    ASSERT_EQ(t.flow.proposeCard(seat, k, MoveSource::Peer), MoveRefusal::None);
                }
            }
        }
        EXPECT_TRUE(t.log.contains(sound));
    }
}

TEST(DealFlow, TrickWaitsForCollectionAndTheWinnerLeads)
{
    Table t;
    t.flow.startMatch({"Mr.X", 1, 0, 0});
    t.flow.pressActionButton();
    t.playUntilButton();
    const MatchState &s = t.state;
    // After four cards the trick waits for collection; TrickPos has moved one past the fourth
    // card.
    ASSERT_EQ(s.Turn, TurnState::TrickComplete);
    EXPECT_EQ(s.TrickPos, 5);
    EXPECT_EQ(t.flow.actionButton().caption, ActionCaption::Ok);
    EXPECT_TRUE(t.flow.actionButton().enabled);
    t.flow.timerTick(); // never starts the next trick by itself
    EXPECT_EQ(s.Turn, TurnState::TrickComplete);

    // Read before collecting: while the trick waits, TrickLeader already names the winner, who
    // must move next.
    const int winner = s.TrickLeader;
    // A copy, since collecting empties the table.
    const OneBased<Card, 4> table = s.Table;
    t.flow.pressActionButton();
    EXPECT_EQ(s.Turn, winner);
    EXPECT_EQ(s.TrickPos, 1);
    // Trick 1's four cards fill Played[1..4], so PlayedCount points at the next free place, 5.
    EXPECT_EQ(s.PlayedCount, 5);
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(s.Played[p], table[p]);
        EXPECT_TRUE(s.Table[p].isEmpty());
    }
    // Seat 4 led the collected trick.
    EXPECT_EQ(s.PrevTrickLeader, 4);
    EXPECT_FALSE(t.flow.actionButton().enabled);
    EXPECT_FALSE(t.flow.collectTrick(false)) << "nothing left to collect";
}

TEST(DealFlow, WholeMatchToItsSummary)
{
    Table t;
    t.flow.startMatch({"Mr.X", 1, 100, 0});
    const MatchState &s = t.state;
    int deals = 1;
    // The guard of 1000 ends a match that never sums up; each round plays until the button, then
    // presses it.
    for (int guard = 0; guard < 1000 && !s.MatchSummed; ++guard) {
        if (s.Phase == 2 && s.Turn <= 4) {
            t.playUntilButton();
            continue;
        }
        // A scored deal that is not the last leaves both scores below 41, so the next-round button
        // follows; deals counts the deals reached.
        if (s.Turn == TurnState::DealScored) {
            EXPECT_EQ(t.flow.actionButton().caption, ActionCaption::NextRound);
            EXPECT_EQ(t.flow.helpTopic(), 10);
            EXPECT_LT(std::max(s.MatchScore[1], s.MatchScore[2]), 41);
            ++deals;
        }
        if (s.Turn == TurnState::MatchDecided) {
            EXPECT_EQ(t.flow.actionButton().caption, ActionCaption::SumUp);
            EXPECT_GE(std::max(s.MatchScore[1], s.MatchScore[2]), 41);
        }
        ASSERT_TRUE(t.flow.actionButton().enabled);
        t.flow.pressActionButton();
    }
    ASSERT_TRUE(s.MatchSummed);
    EXPECT_EQ(s.DealNumber, deals);
    // Ten points per point of difference, partnership 2 (which holds seat 4) minus partnership 1:
    // a 41 to 20 finish gives 210, and from 100 a ScoreAfter of 310.
    EXPECT_EQ(s.MatchResult, 10 * (s.MatchScore[2] - s.MatchScore[1]));
    EXPECT_EQ(s.ScoreAfter, 100 + s.MatchResult);
    EXPECT_FALSE(t.flow.actionButton().enabled);
    EXPECT_TRUE(t.flow.exitEnabled());
    // Each deal started with the next seat in play order.
    EXPECT_EQ(s.FirstLeader, firstLeaderFor(1, deals));
}

TEST(DealFlow, WhoMayPressToBeginInNetworkGames)
{
    struct Case {
        int role;
        int remote;
        int leader; // in this machine's numbering
        bool enabled;
    };
    // A host with no remote players lets seats 4, 1 and 3 begin but not seat 2; with RemoteCount
    // 2, seat 1 no longer may, and seat 4 may in every case listed.
    const Case cases[] = {
        {1, 0, 4, true},  {1, 0, 1, true}, {1, 0, 3, true}, {1, 0, 2, false},
        {1, 2, 1, false}, {1, 2, 4, true}, {2, 0, 4, true}, {3, 0, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.role) + "/" + std::to_string(c.leader));
        Table t;
        t.state.Network = true;
        t.state.NetRole = static_cast<std::uint8_t>(c.role);
        t.state.RemoteCount = c.remote;
        t.flow.startMatch({"Mr.X", 1, 0, 0});
        Deck deck = orderedDeck();
        // The host announced the deal during startMatch and starts it itself; a client waits with
        // the button off until the deal arrives.
        if (c.role == 1) {
            EXPECT_TRUE(t.log.contains("send deal"));
            t.flow.startDealWith(deck, c.leader);
        } else {
            EXPECT_TRUE(t.flow.waitingForDeal());
            EXPECT_FALSE(t.flow.actionButton().enabled);
            t.flow.receiveDeal(deck, c.leader, false);
            EXPECT_EQ(t.state.DealNumber, 1) << "the awaited deal is still the first";
        }
        EXPECT_EQ(t.state.FirstLeader, c.leader);
        EXPECT_EQ(t.flow.actionButton().caption, ActionCaption::ToBegin);
        EXPECT_EQ(t.flow.actionButton().enabled, c.enabled);
    }
}

TEST(DealFlow, ClientNeverCollectsAndSendsItsOwnCardsOnly)
{
    Table t;
    t.state.Network = true;
    t.state.NetRole = 3;
    t.flow.startMatch({"Mr.X", 1, 0, 0});
    t.flow.receiveDeal(orderedDeck(), 4, false);
    t.flow.pressActionButton(); // enabled: this machine's seat leads
    ASSERT_EQ(t.state.Phase, 2);
    t.log.events.clear();
    // The test's own random picks a legal slot for seat 4.
    const int own = ai::computerChoice(t.state, 4, t.random);
    ASSERT_EQ(t.flow.proposeCard(4, own, MoveSource::Local), MoveRefusal::None);
    // A local card goes to the peers first, before anything else is shown.
    EXPECT_EQ(t.log.events.front(), "send " + std::to_string(own));
    // The other seats' cards arrive as peer moves, as the host would relay them.
    for (int seat = 1; seat <= 3; ++seat) {
        const int slot = ai::computerChoice(t.state, seat, t.random);
        ASSERT_EQ(t.flow.proposeCard(seat, slot, MoveSource::Peer), MoveRefusal::None);
    }
    EXPECT_EQ(t.state.Turn, TurnState::TrickComplete);
    EXPECT_FALSE(t.flow.actionButton().enabled) << "the host collects";
    t.flow.timerTick();
    EXPECT_EQ(t.state.Turn, TurnState::TrickComplete);
    EXPECT_TRUE(t.flow.collectTrick(false)); // the host's message
    // After collecting, the turn goes to the trick's winner.
    EXPECT_EQ(t.state.Turn, t.state.TrickLeader);
}

TEST(DealFlow, ClientsLaterDealsOpenTheTableLikeTheFirst)
{
    Table t;
    t.state.Network = true;
    t.state.NetRole = 2;
    t.flow.startMatch({"Mr.X", 1, 0, 0});
    SeededRandom dealer(5); // a first deal that does not decide the match
    t.flow.receiveDeal(shuffledDeck(dealer), 1, false);
    EXPECT_EQ(t.state.DealNumber, 1);
    // Play the deal out as the host would have it: every card arrives as a move.
    SeededRandom random(4);
    // Each finished trick is collected here too, since collectTrick(false) stands for the host's
    // message on a client.
    for (int guard = 0; guard < 200 && t.state.Turn != TurnState::DealScored &&
                        t.state.Turn != TurnState::MatchDecided;
         ++guard) {
        if (t.state.Turn == TurnState::TrickComplete) {
            ASSERT_TRUE(t.flow.collectTrick(false));
        } else {
            const int seat = t.state.Turn;
            ASSERT_EQ(t.flow.proposeCard(seat, ai::computerChoice(t.state, seat, random),
                                         MoveSource::Peer),
                      MoveRefusal::None);
        }
    }
    ASSERT_EQ(t.state.Turn, TurnState::DealScored);
    EXPECT_FALSE(t.flow.actionButton().enabled) << "only the host starts the next deal";
    t.log.events.clear();
    // The second deal must reset the table first ("table" is the first event), redraw the plates
    // and wait for the start signal again.
    t.flow.receiveDeal(orderedDeck(), 2, true);
    EXPECT_EQ(t.state.DealNumber, 2);
    EXPECT_EQ(t.state.Phase, 1);
    EXPECT_TRUE(t.state.LeadShowsTrumps);
    ASSERT_GE(t.log.events.size(), 2u);
    EXPECT_EQ(t.log.events[0], "table");
    EXPECT_TRUE(t.log.contains("plates"));
    EXPECT_EQ(t.flow.actionButton().caption, ActionCaption::ToBegin);
}

TEST(DealFlow, RemoteMovesAreCheckedAndRefusedWithoutChange)
{
    Table t;
    t.state.Network = true;
    t.state.NetRole = 1;
    t.state.RemoteCount = 2;
    // A host with two remote players; match 2 makes seat 1 the leader.
    t.flow.startMatch({"Mr.X", 2, 0, 0}); // seat 1 leads
    ASSERT_EQ(t.state.Turn, 1);

    const MatchState before = t.state;
    // A wrong seat, slot 0 or slot 10 (outside 1 to 9) and a seat number out of range are each
    // refused before anything changes.
    EXPECT_EQ(t.flow.proposeCard(2, 1, MoveSource::Peer), MoveRefusal::NotSeatsTurn);
    EXPECT_EQ(t.flow.proposeCard(1, 0, MoveSource::Peer), MoveRefusal::EmptySlot);
    EXPECT_EQ(t.flow.proposeCard(1, 10, MoveSource::Peer), MoveRefusal::EmptySlot);
    EXPECT_EQ(t.flow.proposeCard(7, 1, MoveSource::Peer), MoveRefusal::NotSeatsTurn);
    // The whole state must compare equal, not just the turn.
    EXPECT_TRUE(t.state == before);

    // A first card in phase 1 is also the start signal.
    ASSERT_EQ(t.flow.proposeCard(1, 1, MoveSource::Peer), MoveRefusal::None);
    EXPECT_EQ(t.state.Phase, 2);
    EXPECT_EQ(t.state.Turn, 2);

    // Seat 2 must follow suit if it can: try each of its illegal cards.
    const MatchState mid = t.state;
    // Each of seat 2's cards that isLegal refuses is proposed; if seat 2 may play any card, the
    // loop checks nothing.
    for (int k = 1; k <= 9; ++k) {
        if (!t.state.Hands[2][k].isEmpty() && !isLegal(t.state, 2, k)) {
            EXPECT_EQ(t.flow.proposeCard(2, k, MoveSource::Peer), MoveRefusal::Illegal);
        }
    }
    EXPECT_TRUE(t.state == mid);
    // A legal slot picked by the computer player is then taken.
    const int legal = ai::computerChoice(t.state, 2, t.random);
    EXPECT_EQ(t.flow.proposeCard(2, legal, MoveSource::Peer), MoveRefusal::None);
}

// A computer player that offers a given slot when told to, the right card otherwise.
class SteerableComputer final : public CardChooser {
public:
    explicit SteerableComputer(RandomSource &random) : m_random(random) {}
    int chooseSlot(const MatchState &state, int seat) override
    {
        // Returns the forced slot when one is set, otherwise the computer's own choice.
        return forced ? *forced : ai::computerChoice(state, seat, m_random);
    }
    // Stays set until reset, so each steered move sets it and clears it right after.
    std::optional<int> forced;

private:
    RandomSource &m_random;
};

TEST(Match, EverySourceIsRefusedAWrongCardAndNothingChanges)
{
    SteerableComputer *computer = nullptr;
    // The factory keeps a raw pointer to the player it makes, so the test can steer it through the
    // match.
    Match match(
        [&](RandomSource &random) {
            auto made = std::make_unique<SteerableComputer>(random);
            computer = made.get();
            return made;
        },
        3);
    EventLog log;
    match.setPresenter(&log);
    match.setPeers(&log);
    const MatchState &s = match.state();
    // Local and peer moves go straight to proposeCard; a computer move sets the forced slot, asks
    // the match for the computer's move and clears the slot again.
    const auto propose = [&](MoveSource source, int seat, int slot) {
        if (source != MoveSource::Computer) {
            return match.proposeCard(seat, slot, source);
        }
        computer->forced = slot;
        const MoveRefusal refusal = match.computerMove(seat);
        computer->forced.reset();
        return refusal;
    };
    // Returns the first slot the seat may not play, or 0 when it leads (TrickPos 1) or when every
    // card is legal.
    const auto illegalSlotOf = [&](int seat) {
        for (int k = 1; s.TrickPos > 1 && k <= s.HandCount[seat]; ++k) {
            if (!isLegal(s, seat, k)) {
                return k;
            }
        }
        return 0;
    };

    // Before the start signal only a peer's card (which is the signal) is due.
    match.startMatch({"Mr.X", 2, 0, 0}); // seat 1 leads
    ASSERT_EQ(s.Phase, 1);
    // In phase 1 both local and computer cards are refused with WrongState, and nothing is shown.
    for (const MoveSource source : {MoveSource::Local, MoveSource::Computer}) {
        const MatchState before = s;
        log.events.clear();
        EXPECT_EQ(propose(source, 1, 1), MoveRefusal::WrongState);
        EXPECT_TRUE(s == before);
        EXPECT_TRUE(log.events.empty());
    }

    // A computer seat to follow that holds a card it may not play.
    match.pressActionButton();
    int seat = 0;
    int illegal = 0;
    // Plays on, pressing the button between tricks and deals, until a computer seat from 1 to 3
    // must follow while holding a card it may not play; the guard of 2000 bounds the search.
    for (int guard = 0; guard < 2000 && illegal == 0; ++guard) {
        if (s.Phase == 2 && s.Turn <= 3 && (illegal = illegalSlotOf(s.Turn)) != 0) {
            seat = s.Turn;
        } else if (s.Phase == 2 && s.Turn <= 4) {
            ASSERT_EQ(match.computerMove(s.Turn), MoveRefusal::None);
        } else {
            match.pressActionButton();
        }
    }
    ASSERT_NE(illegal, 0);

    struct Case {
        const char *what;
        int seat;
        int slot;
        MoveRefusal refusal;
    };
    // Each case must be refused with its own reason for every source; seat and illegal come from
    // the search above.
    const Case cases[] = {
        {"a card the rules forbid", seat, illegal, MoveRefusal::Illegal},
        {"another seat's card", nextSeat(seat), 1, MoveRefusal::NotSeatsTurn},
        {"no seat", 0, 1, MoveRefusal::NotSeatsTurn},
        {"a slot before the first", seat, 0, MoveRefusal::EmptySlot},
        {"a slot after the last card", seat, s.HandCount[seat] + 1, MoveRefusal::EmptySlot},
    };
    for (const MoveSource source : {MoveSource::Local, MoveSource::Computer, MoveSource::Peer}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", source " +
                         std::to_string(static_cast<int>(source)));
            const MatchState before = s;
            log.events.clear();
            EXPECT_EQ(propose(source, c.seat, c.slot), c.refusal);
            EXPECT_TRUE(s == before);
            EXPECT_TRUE(log.events.empty()) << "nothing shown, nothing sent";
        }
    }

    // The play timer hands the turn to the same computer player: its wrong card
    // is refused there too, and the seat simply keeps the turn.
    const MatchState before = s;
    computer->forced = illegal;
    match.timerTick();
    EXPECT_TRUE(s == before);
    computer->forced.reset();
    // Once the slot is cleared, the next tick plays a legal card and the hand loses exactly one.
    match.timerTick();
    EXPECT_EQ(s.HandCount[seat], before.HandCount[seat] - 1);
}

} // namespace
} // namespace moravel
