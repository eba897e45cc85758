// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/queries.h"
#include "support/cards.h"

#include <gtest/gtest.h>

namespace moravel::ai {
namespace {

using test::card;

// The card in the returned slot, or "-" for slot 0.
std::string at(const Hand &h, int slot)
{
    return slot == 0 ? "-" : cardUtf8(h[slot].card);
}

CardSet playedSet(const std::string &text)
{
    CardSet set;
    for (Card c : test::cards(text)) {
        set.insert(c);
    }
    return set;
}

TEST(HandQueries, NaturalOrderAgainstRankValueOrder)
{
    const Hand h = test::hand("Тч Вч 7ч 9б", Suit::Hearts);
    const HandView v(h);
    EXPECT_EQ(at(h, HighestOfSuit(v, Suit::Hearts)), "Тч"); // natural: the ace, not the jack
    EXPECT_EQ(at(h, LowestOfSuit(v, Suit::Hearts)), "7ч");
    EXPECT_EQ(TopRankOfSuit(v, Suit::Hearts), 9); // the trump jack's value
    EXPECT_EQ(BottomRankOfSuit(v, Suit::Hearts), 2);
    EXPECT_EQ(SuitCount(v, Suit::Hearts), 3);
    EXPECT_TRUE(HoldsCard(card("Вч"), v));
    EXPECT_FALSE(HoldsCard(card("Вб"), v));
    // A suit the hand lacks gives 0 everywhere.
    EXPECT_EQ(SuitCount(v, Suit::Spades), 0);
    EXPECT_FALSE(HoldsSuit(v, Suit::Spades));
    EXPECT_EQ(LowestOfSuit(v, Suit::Spades), 0);
    EXPECT_EQ(HighestOfSuit(v, Suit::Spades), 0);
    EXPECT_EQ(TopRankOfSuit(v, Suit::Spades), 0);
    EXPECT_EQ(BottomRankOfSuit(v, Suit::Spades), 0);
}

TEST(HandQueries, LowestRankSlotTakesTheRightMostOfEquals)
{
    Hand h;
    h[2] = {card("6б"), 1, 0};
    h[4] = {card("8ч"), 3, 0};
    h[7] = {card("6п"), 1, 0};
    EXPECT_EQ(LowestRankSlot(HandView(h)), 7);
}

TEST(HandQueries, CheapestTrumpKeepsTheTenForLast)
{
    struct Case {
        const char *hand;
        const char *expected;
    };
    for (const Case c : {Case{"1п Дп 6п", "6п"}, Case{"1п Дп", "Дп"}, Case{"1п Тп Кп", "Кп"},
                         Case{"1п Тп", "Тп"}, Case{"1п 6ч", "1п"}}) {
        const Hand h = test::hand(c.hand, Suit::Spades);
        EXPECT_EQ(at(h, CheapestTrump(HandView(h), Suit::Spades)), c.expected) << c.hand;
    }
}

TEST(HandQueries, ChooseTrump)
{
    struct Case {
        const char *hand;
        int b;
        const char *played;
        const char *expected;
    };
    const Case cases[] = {
        {"1п Вп 7п", 0, "", "1п"},      // the ten whenever it beats b
        {"Тп Кп 9п", 6, "Вп", "Кп"},    // jack seen: ace and king skipped, then the cheapest winner
        {"Тп Кп 9п", 6, "", "Тп"},      // jack unseen: the ace
        {"Кп 9п 6п", 5, "Тп", "Кп"},    // ace unseen: the king
        {"Дп 9п", 4, "Вп Тп Кп", "Дп"}, // every higher honour seen: still the only winner
        {"Дп 9п 8п", 3, "Вп Тп Кп", "9п"}, {"1п 7п Вп", 7, "", "Вп"}, // the ten cannot beat a king
        {"6п 1п Тп", 7, "", "Тп"},         {"6п 1п Тп", 7, "Вп", "Тп"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.hand) + " b=" + std::to_string(c.b));
        const Hand h = test::hand(c.hand, Suit::Spades);
        EXPECT_EQ(at(h, ChooseTrump(HandView(h), Suit::Spades, c.b, playedSet(c.played))),
                  c.expected);
    }
}

TEST(HandQueries, WinningPositionOnPartialTables)
{
    struct Case {
        const char *table;
        int position;
    };
    for (const Case c :
         {Case{"9б Тч 1б", 3}, Case{"Тч 6п Кч 7п", 4}, Case{"9б", 1}, Case{"Кч Тб 6б", 1}}) {
        const MatchState s = test::position(Suit::Spades, "", c.table);
        EXPECT_EQ(WinningPosition(s.Table, s.TableRank, s.Trump, s.LeadSuit), c.position)
            << c.table;
    }
    OneBased<Card, 4> empty;
    OneBased<std::uint8_t, 4> none{{NoRank, NoRank, NoRank, NoRank}};
    EXPECT_EQ(WinningPosition(empty, none, Suit::Spades, Suit::None), 0);
}

} // namespace
} // namespace moravel::ai
