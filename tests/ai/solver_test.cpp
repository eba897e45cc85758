// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/solver.h"
#include "core/rules.h"
#include "core/scoring.h"
#include "support/cards.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

namespace moravel::ai {
namespace {

// The ending as the core keeps it: hands, table and credited tricks.
MatchState stateOf(const OpenPosition &p)
{
    MatchState s;
    s.Trump = p.trump;
    for (int seat = 1; seat <= 4; ++seat) {
        int k = 0;
        for (int i = 1; i <= 36; ++i) {
            const Card c = Card::fromIndex(i);
            if (p.hands[static_cast<std::size_t>(seat - 1)].contains(c)) {
                s.Hands[seat][++k] = Slot{c, rankValue(c, p.trump), 0};
            }
        }
        s.HandCount[seat] = static_cast<std::uint8_t>(k);
    }
    for (std::size_t i = 0; i < p.table.size(); ++i) {
        s.Table[static_cast<int>(i) + 1] = p.table[i];
        s.TableRank[static_cast<int>(i) + 1] = rankValue(p.table[i], p.trump);
    }
    s.LeadSuit = p.table.empty() ? Suit::None : p.table.front().suit();
    s.TrickLeader = static_cast<std::uint8_t>(p.leader);
    s.TrickPos = static_cast<std::uint8_t>(p.table.size() + 1);
    s.TrickPoints[1] = static_cast<std::uint8_t>(p.takenPoints[0]);
    s.TrickPoints[2] = static_cast<std::uint8_t>(p.takenPoints[1]);
    s.TrickCards[1] = p.takenCards[0];
    s.TrickCards[2] = p.takenCards[1];
    return s;
}

// Plays slot k of `seat` the way the deal flow does, collecting a full trick at once.
void playSlot(MatchState &s, int seat, int k)
{
    const Slot played = s.Hands[seat][k];
    for (int j = k; j < 9; ++j) {
        s.Hands[seat][j] = s.Hands[seat][j + 1];
    }
    s.Hands[seat][9] = Slot{};
    --s.HandCount[seat];
    s.Table[s.TrickPos] = played.card;
    s.TableRank[s.TrickPos] = played.value;
    if (s.TrickPos == 1) {
        s.LeadSuit = played.card.suit();
    }
    if (++s.TrickPos == 5) {
        const TrickWinner w = trickWinner(s);
        creditTrick(s, w.seat);
        s.TrickLeader = static_cast<std::uint8_t>(w.seat);
        s.TrickPos = 1;
        s.Table = {};
        s.TableRank.fill(NoRank);
        s.LeadSuit = Suit::None;
    }
}

// Minimax over every legal card, through the core's legality, trick winner,
// crediting and deal scoring: DealScore[1] - DealScore[2] with best play.
int bruteForce(MatchState s)
{
    const int seat = seatAtPosition(s.TrickLeader, s.TrickPos);
    if (s.HandCount[seat] == 0) {
        scoreDeal(s);
        return s.DealScore[1] - s.DealScore[2];
    }
    const bool maximise = partnershipOf(seat) == 1;
    int best = maximise ? -1000 : 1000;
    for (int k = 1; k <= s.HandCount[seat]; ++k) {
        const Suit lead = s.TrickPos == 1 ? Suit::None : s.LeadSuit;
        if (!isLegalCard(s.Hands[seat], s.Hands[seat][k].card, lead, s.Trump)) {
            continue;
        }
        MatchState next = s;
        playSlot(next, seat, k);
        const int v = bruteForce(next);
        best = maximise ? std::max(best, v) : std::min(best, v);
    }
    return best;
}

OpenPosition ending(Suit trump, std::array<const char *, 4> hands, int leader, const char *table,
                    std::array<int, 2> points, std::array<int, 2> cards)
{
    OpenPosition p;
    p.trump = trump;
    for (std::size_t s = 0; s < 4; ++s) {
        for (Card c : test::cards(hands[s])) {
            p.hands[s].insert(c);
        }
    }
    p.leader = leader;
    p.table = test::cards(table);
    p.takenPoints = points;
    p.takenCards = cards;
    return p;
}

struct EndingCase {
    const char *why;
    OpenPosition position;
};

TEST(Solver, MatchesBruteForceOnEndings)
{
    constexpr Suit S = Suit::Spades;
    constexpr Suit H = Suit::Hearts;
    const std::vector<EndingCase> cases = {
        {"two tricks left at 16 cards: taking both crosses 18 to 24, one leaves 20 or 16",
         ending(S, {"Вп 6ч", "Тп 7ч", "1п 8ч", "Кп 9ч"}, 1, "", {2, 0}, {16, 12})},
        {"three tricks, partnership 2 at 16 cards, the ten can be saved or lost",
         ending(H, {"Вч 6б 7б", "1ч 8б Тк", "Кч 9б 6к", "Дч Тб 7к"}, 2, "", {0, 4}, {8, 16})},
        {"mid-trick: two cards down, a ruff decides the trick and the bonus",
         ending(S, {"6п 9к Тк", "Дч 7к 8к", "Кк Вк", "6к 1п"}, 3, "7ч 8ч", {12, 8}, {16, 8})},
        {"four cards each, both partnerships at 10 cards",
         ending(H, {"Вч 6ч 7б Тк", "Тч 8б Кк 6п", "1ч Дч 9б 7п", "Кч Тб Вк 8п"}, 4, "", {0, 0},
                {12, 8})},
        {"last card of a trick, then three more",
         ending(S, {"Вп 6ч 8к", "Тп 9ч Кк", "1п Тч Вк", "Кп Дч 9к 7п"}, 1, "6к 7к 8б", {2, 0},
                {12, 8})},
        {"no points left: only the card bonus is at stake",
         ending(S, {"6п 7ч 8ч", "7п 9ч 1ч", "8п Вч Дч", "9п Кч Тч"}, 1, "", {20, 10}, {12, 12})},
    };
    Solver solver(12);
    for (const EndingCase &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(solver.value(c.position), bruteForce(stateOf(c.position)));
    }
}

// A seeded deal played at random (legal cards only) until every hand holds
// `left` cards and `extra` cards of the next trick are down.
MatchState randomEnding(std::uint64_t seed, int leader, int left, int extra, std::mt19937 &rng)
{
    SeededRandom random(seed);
    MatchState s;
    dealHands(s, shuffledDeck(random));
    setTrumpFromDeal(s, leader);
    for (int seat = 1; seat <= 4; ++seat) {
        s.HandCount[seat] = static_cast<std::uint8_t>(sortHand(s.Hands[seat], s.Trump));
    }
    s.TrickLeader = static_cast<std::uint8_t>(leader);
    s.TrickPos = 1;
    while (s.HandCount[seatAtPosition(s.TrickLeader, s.TrickPos)] > left ||
           s.TrickPos - 1 < extra) {
        const int seat = seatAtPosition(s.TrickLeader, s.TrickPos);
        std::vector<int> legal;
        for (int k = 1; k <= s.HandCount[seat]; ++k) {
            if (isLegal(s, seat, k)) {
                legal.push_back(k);
            }
        }
        playSlot(s, seat, legal[rng() % legal.size()]);
    }
    return s;
}

OpenPosition openPositionOf(const MatchState &s)
{
    OpenPosition p;
    p.trump = s.Trump;
    for (int seat = 1; seat <= 4; ++seat) {
        for (int k = 1; k <= s.HandCount[seat]; ++k) {
            p.hands[static_cast<std::size_t>(seat - 1)].insert(s.Hands[seat][k].card);
        }
    }
    p.leader = s.TrickLeader;
    for (int pos = 1; pos < s.TrickPos; ++pos) {
        p.table.push_back(s.Table[pos]);
    }
    p.takenPoints = {s.TrickPoints[1], s.TrickPoints[2]};
    p.takenCards = {s.TrickCards[1], s.TrickCards[2]};
    return p;
}

// Random endings of real deals: 2 to 4 cards a hand, starting at every trick position.
TEST(Solver, MatchesBruteForceOnRandomEndings)
{
    std::mt19937 rng(2024);
    Solver solver(14);
    int crossing = 0;
    for (int round = 0; round < 400; ++round) {
        const int left = 2 + round % 3;
        const int extra = round / 3 % 4; // cards of the trick in progress
        const MatchState s =
            randomEnding(static_cast<std::uint64_t>(round) + 1, round % 4 + 1, left, extra, rng);
        const OpenPosition p = openPositionOf(s);
        crossing += std::abs(p.takenCards[0] - 18) <= 4 * left ? 1 : 0;

        SCOPED_TRACE("round " + std::to_string(round));
        const int expected = bruteForce(s);
        ASSERT_EQ(solver.value(p), expected);

        // Every legal card, each valued by brute force after it is played; the
        // listed representatives carry the same values as the cards they stand for.
        const int seat = p.seatToMove();
        const int sign = partnershipOf(seat) == 1 ? 1 : -1;
        const auto all = solver.moveValues(p, true);
        int bestOfAll = -1000;
        for (const MoveValue &mv : all) {
            MatchState ns = s;
            int k = 1;
            while (k <= ns.HandCount[seat] && ns.Hands[seat][k].card != mv.card) {
                ++k;
            }
            ASSERT_LE(k, ns.HandCount[seat]);
            ASSERT_TRUE(isLegal(ns, seat, k));
            playSlot(ns, seat, k);
            EXPECT_EQ(mv.value, sign * bruteForce(ns)) << cardUtf8(mv.card);
            bestOfAll = std::max(bestOfAll, mv.value);
        }
        EXPECT_EQ(bestOfAll, sign * expected);
        const auto reps = solver.moveValues(p);
        for (const MoveValue &rep : reps) {
            const auto same = std::find_if(all.begin(), all.end(),
                                           [&](const MoveValue &m) { return m.card == rep.card; });
            ASSERT_NE(same, all.end());
            EXPECT_EQ(rep.value, same->value);
        }
        int bestOfReps = -1000;
        for (const MoveValue &rep : reps) {
            bestOfReps = std::max(bestOfReps, rep.value);
        }
        EXPECT_EQ(bestOfReps, bestOfAll);
    }
    // The table must really exercise the bonus threshold.
    EXPECT_GT(crossing, 100);
}

// Positions too big for brute force: a table so small that nearly every store
// evicts another position must still give exactly what a roomy one gives (an
// evicted slot once lent its bounds to the position that had looked it up).
TEST(Solver, CrowdedTableValuesAsARoomyOne)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 24; ++round) {
        const int left = 5 + round % 3;
        const MatchState s = randomEnding(static_cast<std::uint64_t>(round) + 500, round % 4 + 1,
                                          left, round % 2, rng);
        const OpenPosition p = openPositionOf(s);
        SCOPED_TRACE("round " + std::to_string(round));
        Solver crowded(4);
        Solver roomy(20);
        EXPECT_EQ(crowded.value(p), roomy.value(p));
        const auto expected = roomy.moveValues(p, true);
        const auto got = crowded.moveValues(p, true);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].value, expected[i].value) << cardUtf8(got[i].card);
        }
    }
}

// The table keeps one entry for a family of positions that differ only in cards
// that never decided a trick. A search that widens a family too far (for
// instance across a run of cards searched as one move) stores bounds that are
// wrong for some members, and later searches trust them. These positions showed
// such faults; their values were worked out with every position keyed alone,
// and agree with the best of the cards' values.
TEST(Solver, FamiliesOfPositionsShareOnlyTrueBounds)
{
    constexpr Suit D = Suit::Diamonds;
    struct Case {
        const char *why;
        OpenPosition position;
        int value;
    };
    const std::vector<Case> cases = {
        {"seven cards each, the fourth seat to lead",
         ending(D,
                {"Вч 8ч 6к Тк Дк Кч 1б", "9к Кб 7п 6п Вк Тп 1п", "Вб Кк Кп 9п 8к 7к 1к",
                 "8п 7б Тб 9ч Вп Дч Дп"},
                4, "", {0, 2}, {0, 8}),
         8},
        {"the first trick, two cards down",
         ending(D,
                {"7к Тп 6б 1б 9б Тк 9п 7б", "6п Кп Кб Кк Дб Дп 6к 8б", "9ч Тч Тб Вк Дч Вп Дк 9к Вб",
                 "Кч 1п Вч 7п 8п 1к 6ч 8к 8ч"},
                1, "7ч 1ч", {0, 0}, {0, 0}),
         30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const int sign = c.position.seatToMove() % 2 == 1 ? 1 : -1;
        int best = -1000;
        for (const MoveValue &m : Solver().moveValues(c.position, true)) {
            best = std::max(best, m.value);
        }
        EXPECT_EQ(sign * best, c.value);
        EXPECT_EQ(Solver().value(c.position), c.value);
        Solver crowded(6);
        EXPECT_EQ(crowded.value(c.position), c.value);
    }
}

} // namespace
} // namespace moravel::ai

namespace moravel::ai {
namespace {

// A search stopped half-way leaves nothing wrong behind in the table: the same
// solver then values every card as a fresh one does.
TEST(Solver, StoppedSearchLeavesTheTableSound)
{
    int cutShort = 0;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SeededRandom random(seed);
        MatchState s;
        dealHands(s, shuffledDeck(random));
        setTrumpFromDeal(s, 2);
        OpenPosition p;
        p.trump = s.Trump;
        for (int seat = 1; seat <= 4; ++seat) {
            for (const Slot &slot : s.Hands[seat]) {
                p.hands[static_cast<std::size_t>(seat - 1)].insert(slot.card);
            }
        }
        p.leader = 2;
        Solver stopped(14);
        int asked = 0;
        stopped.setStop([&] { return ++asked > 1; });
        const auto cut = stopped.moveValues(p);
        cutShort += stopped.aborted() ? 1 : 0;
        stopped.setStop({});
        Solver fresh(14);
        const auto whole = fresh.moveValues(p);
        ASSERT_LE(cut.size(), whole.size());
        for (std::size_t i = 0; i < cut.size(); ++i) {
            EXPECT_EQ(cut[i].value, whole[i].value);
        }
        const auto again = stopped.moveValues(p);
        EXPECT_FALSE(stopped.aborted());
        ASSERT_EQ(again.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(again[i].card, whole[i].card);
            EXPECT_EQ(again[i].value, whole[i].value) << cardUtf8(whole[i].card);
        }
    }
    EXPECT_GE(cutShort, 3) << "the stop must cut in for the test to mean anything";
}

// Asked about a card the seat to move cannot play, the solver refuses before
// searching, and what it answers afterwards is as if it had never been asked.
TEST(Solver, ValuesOfRefusesCardsTheSeatCannotPlay)
{
    // A deal where seat 2, following seat 1's first card, holds a card it may not play.
    OpenPosition p;
    OpenPosition led;
    Card otherSeats;
    Card offSuit;
    for (std::uint64_t seed = 1; seed <= 50 && offSuit.isEmpty(); ++seed) {
        SeededRandom random(seed);
        MatchState s;
        dealHands(s, shuffledDeck(random));
        setTrumpFromDeal(s, 1);
        p = OpenPosition{};
        p.trump = s.Trump;
        for (int seat = 1; seat <= 4; ++seat) {
            for (const Slot &slot : s.Hands[seat]) {
                p.hands[static_cast<std::size_t>(seat - 1)].insert(slot.card);
            }
        }
        p.leader = 1;
        otherSeats = s.Hands[2][1].card;
        led = p;
        const Card lead = s.Hands[1][1].card;
        led.hands[0].erase(lead);
        led.table = {lead};
        const auto followers = Solver(14).moveValues(led, true);
        for (const Slot &slot : s.Hands[2]) {
            if (std::none_of(followers.begin(), followers.end(),
                             [&](const MoveValue &m) { return m.card == slot.card; })) {
                offSuit = slot.card;
            }
        }
    }
    ASSERT_FALSE(offSuit.isEmpty());

    Solver solver(14);
    const auto expected = Solver(14).moveValues(p, true);
    const std::vector<std::pair<const char *, std::pair<OpenPosition, Card>>> cases = {
        {"an empty card", {p, Card()}},
        {"a card of another hand", {p, otherSeats}},
        {"a card not following suit", {led, offSuit}},
    };
    for (const auto &[name, c] : cases) {
        EXPECT_THROW(solver.valuesOf(c.first, {c.second}), std::invalid_argument) << name;
    }
    const auto after = solver.moveValues(p, true);
    ASSERT_EQ(after.size(), expected.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].card, expected[i].card);
        EXPECT_EQ(after[i].value, expected[i].value);
    }
}

} // namespace
} // namespace moravel::ai
