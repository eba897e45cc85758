// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/classic.h"
#include "support/cards.h"

#include <gtest/gtest.h>

namespace moravel::ai::classic {
namespace {

std::uint64_t keysOf(const std::string &text, Suit trump)
{
    std::uint64_t keys = 0;
    for (Card c : test::cards(text)) {
        keys |= keyBit(keyOf(c, trump));
    }
    return keys;
}

// The card of a key, or "-" for none.
std::string at(int key, Suit trump)
{
    return key == NoKey ? "-" : cardUtf8(cardOfKey(key, trump));
}

TEST(ClassicKeys, SortedHandSlotsRunInKeyOrder)
{
    // The players name slots by keys: "right-most among equals" is the larger key
    // only while the sorted hand's slots follow the keys, under every trump.
    SeededRandom random(7);
    for (int round = 0; round < 200; ++round) {
        const Deck deck = shuffledDeck(random);
        for (const Suit trump : AllSuits) {
            Hand hand;
            for (int k = 1; k <= 9; ++k) {
                hand[k] = {deck[k].card, rankValue(deck[k].card, trump), 0};
            }
            sortHand(hand, trump);
            for (int k = 1; k <= 9; ++k) {
                const int key = keyOf(hand[k].card, trump);
                EXPECT_EQ(cardOfKey(key, trump), hand[k].card);
                EXPECT_EQ(key & 15, hand[k].value);
                EXPECT_EQ(key >> 4 == TrumpGroup, hand[k].card.suit() == trump);
                if (k > 1) {
                    EXPECT_LT(keyOf(hand[k - 1].card, trump), key) << "slot " << k;
                }
            }
        }
    }
}

TEST(ClassicKeys, TrumpHonoursTakeTheirRankValues)
{
    // Hearts trump: the jack tops the group, the ace comes under it.
    const std::uint64_t hearts = keysOf("Тч Вч 7ч", Suit::Hearts);
    EXPECT_EQ(at(std::bit_width(hearts) - 1, Suit::Hearts), "Вч");
    EXPECT_EQ(keyOf(test::card("Тч"), Suit::Hearts) & 15, 8);
    EXPECT_EQ(keyOf(test::card("Тб"), Suit::Hearts) & 15, 9); // a plain ace keeps 9
    EXPECT_EQ(trumpPoints(keysOf("Вч", Suit::Hearts)), 11);
    EXPECT_EQ(trumpPoints(keysOf("1ч", Suit::Hearts)), 10);
    EXPECT_EQ(trumpPoints(keysOf("Вб Тб", Suit::Hearts)), 0);
    EXPECT_EQ(trumpPoints(keysOf("Вч 1ч Тч Кч Дч 9ч 6ч", Suit::Hearts)), 30);
}

TEST(ClassicQueries, DiscardTakesTheRightMostOfEquals)
{
    // Two sixes, the spade displayed right of the diamond under a hearts trump.
    EXPECT_EQ(at(discardKey(keysOf("6б 8ч 6п", Suit::Hearts)), Suit::Hearts), "6п");
    EXPECT_EQ(at(discardKey(keysOf("7б 8ч 7к", Suit::Spades)), Suit::Spades), "7б");
    EXPECT_EQ(discardKey(0), NoKey);
}

TEST(ClassicQueries, CheapestTrumpKeepsTheTenForLast)
{
    struct Case {
        const char *hand;
        const char *expected;
    };
    for (const Case c : {Case{"1п Дп 6п", "6п"}, Case{"1п Дп", "Дп"}, Case{"1п Тп Кп", "Кп"},
                         Case{"1п Тп", "Тп"}, Case{"1п 6ч", "1п"}, Case{"Вп 6ч", "-"}}) {
        EXPECT_EQ(at(cheapestTrump(keysOf(c.hand, Suit::Spades)), Suit::Spades), c.expected)
            << c.hand;
    }
}

TEST(ClassicQueries, ChooseTrump)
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
        {"Дп 9п 8п", 3, "Вп Тп Кп", "9п"},
        {"1п 7п Вп", 7, "", "Вп"}, // the ten cannot beat a king
        {"6п 1п Тп", 7, "", "Тп"},
        {"6п 1п Тп", 7, "Вп", "Тп"},
        {"6п 7п", 4, "", "-"},
        {"Вп", 9, "", "-"}, // nothing beats b
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.hand) + " b=" + std::to_string(c.b));
        const int key =
            chooseTrump(keysOf(c.hand, Suit::Spades), keysOf(c.played, Suit::Spades), c.b);
        EXPECT_EQ(at(key, Suit::Spades), c.expected);
    }
}

TEST(ClassicQueries, WinningPositionOnPartialTables)
{
    struct Case {
        const char *table;
        int position;
    };
    for (const Case c : {Case{"9б Тч 1б", 3}, Case{"Тч 6п Кч 7п", 4}, Case{"9б", 1},
                         Case{"Кч Тб 6б", 1}, Case{"6п Тп Вп Кп", 3}, Case{"7б Вк 6б Дч", 1}}) {
        std::uint8_t keys[4] = {};
        int n = 0;
        for (Card card : test::cards(c.table)) {
            keys[n++] = static_cast<std::uint8_t>(keyOf(card, Suit::Spades));
        }
        EXPECT_EQ(winningPosition(keys, n), c.position) << c.table;
    }
}

TEST(ClassicRules, LegalKeysFollowTrumpOrDiscard)
{
    struct Case {
        const char *hand;
        const char *table;
        const char *legal;
    };
    const Case cases[] = {
        {"7б 1б 6ч Кп", "", "7б 1б 6ч Кп"}, // any card leads
        {"7б 1б 6ч Кп", "9б", "7б 1б"},     // follow suit
        {"7б 6ч Кп Вп", "9к Тк", "Кп Вп"},  // void: trump
        {"7б 6ч", "9к Тк 1п", "7б 6ч"},     // void in both: anything
        {"6п 7б", "Вп", "6п"},              // trump led: follow with a trump
    };
    for (const Case &c : cases) {
        View view;
        view.trump = Suit::Spades;
        view.hand = keysOf(c.hand, Suit::Spades);
        int position = 1;
        for (Card card : test::cards(c.table)) {
            view.table[static_cast<std::size_t>(position - 1)] =
                static_cast<std::uint8_t>(keyOf(card, Suit::Spades));
            ++position;
        }
        view.position = position;
        EXPECT_EQ(legalKeys(view), keysOf(c.legal, Suit::Spades)) << c.hand << " | " << c.table;
        EXPECT_NE((legalKeys(view) >> chooseKey(view)) & 1u, 0u) << c.hand << " | " << c.table;
    }
    View empty;
    empty.trump = Suit::Spades;
    EXPECT_EQ(chooseKey(empty), NoKey);
}

} // namespace
} // namespace moravel::ai::classic
