// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"
#include "support/cards.h"

#include <gtest/gtest.h>

namespace moravel::ai {
namespace {

struct Case {
    Suit trump;
    const char *hand;
    const char *table; // cards already down, by trick position
    const char *played;
    const char *expected;
};

// The computer player's card for the seat at the position the table implies.
std::string decide(const Case &c)
{
    const MatchState s = test::position(c.trump, c.hand, c.table, c.played);
    SeededRandom random(1);
    const int slot = computerChoice(s, 4, random);
    return cardUtf8(s.Hands[4][slot].card);
}

void check(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("hand ") + c.hand + " | table " + c.table + " | played " +
                     c.played);
        EXPECT_EQ(decide(c), c.expected);
    }
}

constexpr Suit H = Suit::Hearts;
constexpr Suit S = Suit::Spades;

TEST(ComputerLead, TopTrumpRows)
{
    check({
        {S, "1п Дп Кп Тп Вп 6ч 7ч 8ч 9ч", "", "", "1п"},                  // row 1
        {S, "Тп Вп 6ч 7ч 8ч 9ч 6б 7б 8б", "", "", "Вп"},                  // row 26
        {S, "Кп Тп 6ч 7ч 8ч 9ч 6б", "", "Вп 7к 8к 9к 1к Вк Дк Кк", "Кп"}, // row 24
        {S, "Дп Тп 6ч 7ч 8ч", "", "Кп Вп 6к 7к 8к 9к 1к Вк 6п 7п 8п 9п 1ч Вч Дч Кч",
         "Дп"}, // row 22
        // Ten, queen, king and ace but no jack, nothing played: no row; the single
        // plain card is the shortest unbroken suit.
        {S, "1п Дп Кп Тп 6ч 7ч 8ч 9ч 6б", "", "", "6б"},
    });
}

TEST(ComputerLead, OnlyTheJackMissingMatchesNoRow)
{
    // The ten is the only top trump left in hand, queen, king and ace are gone but the
    // jack is not: no row matches and the leader turns to the plain suits.
    // No pair here is master, so the hearts six-seven run is led.
    check({{S, "1п 6ч 7ч Тб 8к 9к 6б", "", "Дп Кп Тп 7п 6к 7к Вк Дк", "6ч"}});
}

TEST(ComputerLead, PlainSuitsAfterTheTrumps)
{
    check({
        // A single plain card is an unbroken run of one.
        {H, "Кб 7к 9к 6п 8п 1п Дп 7ч 8ч", "", "", "Кб"},
        // The king is master once the ace is gone; diamonds before clubs and spades.
        {H, "Кб 7к 9к 6п 8п Дп 7ч 8ч", "", "Тб 6б 7б 8б", "Кб"},
        {H, "Кк Дк 7б 9б 6п 8п 7ч 8ч", "", "Тк 6к 7к 8к", "Кк"},
        // Stage 3: clubs 7 8 9 run before spades 10 Q K, which is broken.
        {H, "6б Тб 7к 8к 9к 1п Дп Кп 7ч", "", "", "7к"},
        // No run, no master: the highest plain card, the right-most of equals.
        {H, "9б 7б Вк Кк 9п 7п 6ч 7ч 8ч", "", "", "Кк"},
        {H, "9б 7б Вк Кк 9п Кп 6ч 7ч 8ч", "", "", "Кп"},
        // Stage 5: only trumps below the honours.
        {H, "6ч 9ч", "",
         "6б 7б 8б 9б 1б Вб Дб Кб Тб 6к 7к 8к 9к 1к Вк Дк Кк Тк 6п 7п 8п 9п 1п Вп Дп Кп Тп 7ч",
         "9ч"},
    });
}

TEST(ComputerSecond, Cases)
{
    check({
        {S, "7б Кб 6ч", "9б", "", "Кб"}, // can beat: the highest, not the cheapest winner
        {S, "7б 6б 6ч", "9б", "", "6б"}, // cannot beat: the lowest
        {S, "6п 1п Тп", "Кп", "", "Тп"}, // trump led: choose trump over 7
        {S, "6п 1п Тп", "Кп", "Вп", "Тп"},
        {S, "6п 1п Дп", "Тп", "", "6п"}, // cannot beat the ace: cheapest trump
        {S, "1п Дп", "Тп", "", "Дп"},    // ... keeping the ten
        {S, "1п 7п 6ч", "9б", "", "1п"}, // void: ruffs, preferring the ten
        {S, "6ч 6к Кк", "9б", "", "6к"}, // void in both: the lowest value, right-most
    });
}

TEST(ComputerThird, Cases)
{
    check({
        {S, "7ч 1ч 6б", "9ч Тп", "", "7ч"}, // partner's opponent trumped: lowest heart
        {S, "1ч Вч 7к", "9ч 6б", "", "Вч"}, // a discard second: the highest heart
        {S, "1п 7п 6б", "9ч Кч", "", "1п"}, // void: choose trump from 0
        {S, "Тп 7п 6б", "9ч 1п", "", "Тп"}, // void, overtrumps the ten
        {S, "7п 6п 6б", "9ч 1п", "", "6п"}, // void, cannot overtrump: cheapest trump
        {S, "6б Кк", "9ч Дч", "", "6б"},    // void in both: discard
    });
}

TEST(ComputerFourth, Cases)
{
    check({
        {S, "7б 1б 6ч", "9б Тб 6б", "", "7б"}, // partner wins: lowest of the suit
        {S, "1п 6ч 7ч", "9б Тб 6б", "", "1п"}, // partner wins, void: the ten onto it
        {S, "Кч 6ч", "Тч 7ч 8ч", "", "6ч"},    // cannot win: the lowest
        {S, "1б Кб Тб", "9б 7б 6б", "", "1б"}, // can win: the lowest that beats 9
        {S, "7п Кп 6ч", "9б 7б 6б", "", "Кп"}, // can ruff: the king while the jack is out
        {S, "7п 6ч", "9б 7б 1п", "", "7п"},    // cannot overtrump but must trump
        {S, "6ч Кк", "9б 7б 1п", "", "6ч"},    // void in both: discard
    });
}

} // namespace
} // namespace moravel::ai
