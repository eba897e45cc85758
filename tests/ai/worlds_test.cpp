// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"
#include "ai/worlds.h"
#include "core/rules.h"
#include "support/cards.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace moravel::ai {
namespace {

// What the table showed: every card with its seat and the suit led at the time.
class PlayRecorder final : public FlowPresenter {
public:
    // Keeps a reference to the live MatchState rather than a copy, so each callback reads the lead
    // suit and trump of the trick in progress; the state must outlive the recorder.
    explicit PlayRecorder(const MatchState &state) : m_state(state) {}
    // One bitmask per seat, indexed by seat minus one, with bit n set once that seat has been seen
    // to hold no card of the suit whose enum value is n.
    std::array<std::uint8_t, 4> voids{};

    // Cleared at every new deal so that voids shown in an earlier deal never constrain the next
    // one.
    void handsDealt() override { voids = {}; }
    void cardPlayed(int seat, int, Card card, int position) override
    {
        const Suit lead = m_state.LeadSuit;
        // The leader at position 1 cannot revoke, so only a follower who leaves the led suit marks
        // a void in it; if that card is not a trump either, the recorder also marks a void in
        // trumps. Example: hearts led, spades trump, a club played second sets both the hearts and
        // the spades bits.
        if (position > 1 && card.suit() != lead) {
            voids[static_cast<std::size_t>(seat - 1)] |=
                static_cast<std::uint8_t>(1u << static_cast<int>(lead));
            if (card.suit() != m_state.Trump) {
                voids[static_cast<std::size_t>(seat - 1)] |=
                    static_cast<std::uint8_t>(1u << static_cast<int>(m_state.Trump));
            }
        }
    }

private:
    const MatchState &m_state;
};

// Reduces a hand's slots to the set of their cards, so a real hand compares with a sampled world
// by content and not by slot order.
CardSet heldBy(const Hand &hand)
{
    CardSet out;
    for (const Slot &s : hand) {
        out.insert(s.card);
    }
    return out;
}

// Over many real deals, at every decision: no sampled world puts a card where the
// play has shown a void, moves a known card, or changes a hand's size.
TEST(WorldSampler, WorldsKeepEverythingTheSeatKnows)
{
    MatchState s;
    PlayRecorder recorder(s);
    SeededRandom random(77);
    ComputerPlayer classic(random);
    DealFlow flow(s, classic, random);
    flow.setPresenter(&recorder);
    SeededRandom draws(5);
    int checkedWorlds = 0;
    int voidsSeen = 0;
    // Alternating LeadShowsTrumps and rotating the first leader through seats 1 to 4 covers both
    // shown-trump modes and every leader.
    for (int deal = 0; deal < 120; ++deal) {
        s.LeadShowsTrumps = deal % 2 == 1;
        flow.startDealWith(shuffledDeck(random), deal % 4 + 1);
        flow.pressActionButton();
        while (s.Turn != TurnState::DealScored && s.Turn != TurnState::MatchDecided) {
            if (s.Turn == TurnState::TrickComplete) {
                flow.pressActionButton();
                continue;
            }
            // Everything below uses only what knowledgeOf gives this seat; the recorder and the
            // real hands serve only as the answer to check against.
            const int seat = s.Turn;
            const SeatKnowledge k = knowledgeOf(s, seat);
            const auto constraints = constraintsOf(k);
            ASSERT_TRUE(constraints.has_value());
            const WorldSampler sampler(*constraints);
            ASSERT_TRUE(sampler.consistent()) << "the real deal is always one of the worlds";
            // Builds the set of cards the mover cannot see: not yet played, not in its own hand,
            // and not among the first TrickPos minus one cards of the current trick; any card
            // another seat gets in a world must come from here.
            CardSet unseen;
            for (int i = 1; i <= 36; ++i) {
                const Card c = Card::fromIndex(i);
                if (!s.PlayedSet.contains(c) && !heldBy(s.Hands[seat]).contains(c)) {
                    bool onTable = false;
                    for (int p = 1; p < s.TrickPos; ++p) {
                        onTable = onTable || s.Table[p] == c;
                    }
                    if (!onTable) {
                        unseen.insert(c);
                    }
                }
            }
            // Worlds are drawn from their own generator, so the number of samples never shifts the
            // random stream that shuffles and plays the deals.
            for (int w = 0; w < 8; ++w) {
                const auto world = sampler.sample(draws);
                ++checkedWorlds;
                CardSet all;
                for (int other = 1; other <= 4; ++other) {
                    // For each seat the world must match the real card count, put no card in two
                    // hands, give other seats only unseen cards outside their recorded voids, and
                    // give the mover exactly its real hand.
                    const CardSet &h = world[static_cast<std::size_t>(other - 1)];
                    ASSERT_EQ(h.size(), s.HandCount[other]);
                    for (int i = 1; i <= 36; ++i) {
                        const Card c = Card::fromIndex(i);
                        if (!h.contains(c)) {
                            continue;
                        }
                        ASSERT_FALSE(all.contains(c));
                        all.insert(c);
                        if (other == seat) {
                            continue;
                        }
                        ASSERT_TRUE(unseen.contains(c)) << cardUtf8(c) << " is seen already";
                        const auto voids = recorder.voids[static_cast<std::size_t>(other - 1)];
                        ASSERT_EQ(voids & (1u << static_cast<int>(c.suit())), 0u)
                            << "seat " << other << " showed it holds no " << suitUtf8(c.suit());
                    }
                    if (other == seat) {
                        ASSERT_EQ(h, heldBy(s.Hands[seat]));
                    }
                }
                // The first leader's shown cards are also fixed: without LeadShowsTrumps the shown
                // trump card stays in its hand while the real hand still holds it; with it, the
                // world agrees with the real hand on every one of the nine trump ranks.
                const int first = s.FirstLeader;
                const CardSet &firstHand = world[static_cast<std::size_t>(first - 1)];
                if (first != seat && !s.LeadShowsTrumps &&
                    heldBy(s.Hands[first]).contains(s.TrumpCard)) {
                    ASSERT_TRUE(firstHand.contains(s.TrumpCard)) << "the shown trump card moved";
                }
                if (first != seat && s.LeadShowsTrumps) {
                    for (int r = 1; r <= 9; ++r) {
                        const Card t(static_cast<Rank>(r), s.Trump);
                        ASSERT_EQ(firstHand.contains(t), heldBy(s.Hands[first]).contains(t))
                            << "the first leader showed all its trumps";
                    }
                }
            }
            // Counts seats with a nonzero void mask at each decision, so the final check proves
            // the void assertions above actually ran.
            for (std::uint8_t v : recorder.voids) {
                voidsSeen += v != 0 ? 1 : 0;
            }
            flow.computerMove(seat);
        }
    }
    EXPECT_GT(checkedWorlds, 10000);
    EXPECT_GT(voidsSeen, 1000) << "the deals must show voids to test them";
}

// A small case counted by hand: every consistent deal is drawn, with equal odds.
TEST(WorldSampler, DrawsEveryConsistentDealUniformly)
{
    // Seat 4 is the mover. need sums to 2 + 3 + 2 + 0 = 7, the pool's size, so every pool card
    // goes to seat 1, 2 or 3, and each fixed card stays where it is.
    WorldConstraints c;
    c.seat = 4;
    for (Card x : test::cards("6ч 7ч 8ч 6б 7б 6к 7к")) {
        c.pool.insert(x);
    }
    c.fixed[3].insert(test::card("Тп"));
    c.fixed[0].insert(test::card("Вп")); // a known card beside the pool cards
    c.need = {2, 3, 2, 0};
    c.voids[0] = 1u << static_cast<int>(Suit::Hearts);   // seat 1: no hearts
    c.voids[2] = 1u << static_cast<int>(Suit::Diamonds); // seat 3: no diamonds
    const std::vector<Card> pool = test::cards("6ч 7ч 8ч 6б 7б 6к 7к");

    // Brute force: each pool card to seat 1, 2 or 3.
    std::map<std::string, int> counts;
    int consistent = 0;
    // 2187 is 3 to the 7th: each code is read as seven base-3 digits, one per pool card, choosing
    // seat index 0, 1 or 2. Example: code 5 has digits 2, 1, 0, 0, 0, 0, 0, sending the first card
    // to seat 3, the second to seat 2 and the rest to seat 1.
    for (int code = 0; code < 2187; ++code) {
        int rest = code;
        std::array<CardSet, 4> hands = c.fixed;
        std::array<int, 4> n{};
        bool ok = true;
        for (Card x : pool) {
            const int seat = rest % 3;
            rest /= 3;
            ++n[static_cast<std::size_t>(seat)];
            ok = ok && (c.voids[static_cast<std::size_t>(seat)] &
                        (1u << static_cast<int>(x.suit()))) == 0;
            hands[static_cast<std::size_t>(seat)].insert(x);
        }
        // Only assignments that respect both voids and give exactly the needed counts are kept,
        // each registered with a zero tally.
        if (ok && n[0] == 2 && n[1] == 3 && n[2] == 2) {
            ++consistent;
            // The key marks, per hand, which pool cards it holds, with hands separated by '|';
            // fixed cards are left out of it, so they are checked separately on every draw.
            std::string key;
            for (const CardSet &h : hands) {
                for (Card x : pool) {
                    key += h.contains(x) ? '1' : '0';
                }
                key += '|';
            }
            counts[key] = 0;
        }
    }
    const WorldSampler sampler(c);
    // The sampler's count of worlds must equal the brute-force count exactly before the odds are
    // measured.
    ASSERT_DOUBLE_EQ(sampler.worldCount(), consistent);
    SeededRandom random(3);
    constexpr int Draws = 40000;
    for (int i = 0; i < Draws; ++i) {
        const auto hands = sampler.sample(random);
        ASSERT_TRUE(hands[0].contains(test::card("Вп")));
        ASSERT_TRUE(hands[3].contains(test::card("Тп")));
        std::string key;
        for (const CardSet &h : hands) {
            for (Card x : pool) {
                key += h.contains(x) ? '1' : '0';
            }
            key += '|';
        }
        const auto it = counts.find(key);
        // A key not registered above is a deal the brute force rejected.
        ASSERT_NE(it, counts.end()) << "an inconsistent deal was drawn: " << key;
        ++it->second;
    }
    // Under uniform odds each consistent world is expected Draws divided by consistent times, with
    // a standard deviation of about its square root.
    const double expected = static_cast<double>(Draws) / consistent;
    for (const auto &[key, n] : counts) {
        // Six standard deviations: a fair sampler never fails, a biased one does.
        EXPECT_NEAR(n, expected, 6 * std::sqrt(expected)) << key;
    }
}

// The knowledge is read from the seat's own hand and the table only: moving
// cards between two other hands changes nothing.
TEST(WorldSampler, KnowledgeDoesNotPeekAtOtherHands)
{
    MatchState s;
    SeededRandom random(12);
    ComputerPlayer classic(random);
    DealFlow flow(s, classic, random);
    flow.startDealWith(shuffledDeck(random), 2);
    flow.pressActionButton();
    // Six cards: a whole trick, collected, and two of the next.
    for (int i = 0; i < 6; ++i) {
        if (s.Turn == TurnState::TrickComplete) {
            flow.pressActionButton();
        }
        // Every move must be accepted, or the position reached would not be the one intended.
        ASSERT_EQ(flow.computerMove(s.Turn), MoveRefusal::None);
    }
    const int seat = s.Turn;
    ASSERT_GE(seat, 1);
    ASSERT_LE(seat, 4);
    const SeatKnowledge before = knowledgeOf(s, seat);
    // Swap the first cards of the two hands that are neither the mover's nor the
    // first leader's (whose shown trump card is known).
    std::vector<int> others;
    for (int o = 1; o <= 4; ++o) {
        if (o != seat && o != s.FirstLeader) {
            others.push_back(o);
        }
    }
    // At least two hands remain, since at most two of the four seats are excluded.
    ASSERT_GE(others.size(), 2u);
    std::swap(s.Hands[others[0]][1], s.Hands[others[1]][1]);
    // SeatKnowledge compares equal only if nothing the mover could know was changed by the swap.
    EXPECT_EQ(knowledgeOf(s, seat), before);
}

} // namespace
} // namespace moravel::ai
