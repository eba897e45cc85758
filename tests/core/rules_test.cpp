// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "core/rules.h"
#include "support/cards.h"

#include <gtest/gtest.h>

namespace moravel {
namespace {

using test::card;

TEST(Legality, FollowSuitElseTrumpElseAnything)
{
    struct Case {
        const char *lead;
        const char *hand;
        const char *legal; // the cards of the hand that may be played
    };
    const Case cases[] = {
        {"7ч", "Тч 6п Кб", "Тч"},
        {"7ч", "6п Кб", "6п"},
        {"7ч", "Кб 9к", "Кб 9к"},
        // Trump led: any trump follows; no duty to overtrump.
        {"9п", "Вп Тч", "Вп"},
        {"Тп", "6п 1п Тч", "6п 1п"},
        // No duty to beat the table when following suit.
        {"Кч", "6ч Тч 7п", "6ч Тч"},
        // Leading: anything.
        {"", "6ч Вп Кб", "6ч Вп Кб"},
    };
    const Suit trump = Suit::Spades;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lead) + " / " + c.hand);
        const MatchState s = test::position(trump, c.hand, c.lead);
        std::vector<Card> legal;
        for (int k = 1; k <= s.HandCount[4]; ++k) {
            if (isLegal(s, 4, k)) {
                legal.push_back(s.Hands[4][k].card);
            }
        }
        EXPECT_EQ(test::names(legal), test::handNames(test::hand(c.legal, trump)));
        EXPECT_FALSE(isLegal(s, 4, s.HandCount[4] + 1)) << "an empty slot is never legal";
    }
}

TEST(TrickWinner, HighestTrumpElseHighestOfTheLeadSuit)
{
    struct Case {
        Suit trump;
        const char *table;
        int leader;
        int position;
        int seat;
    };
    const Case cases[] = {
        {Suit::Spades, "Тч 6п Кч 7п", 1, 4, 4},
        {Suit::Spades, "9б Тч 1б Вк", 2, 3, 4},
        // The trump jack outranks the trump ace.
        {Suit::Spades, "9п Тп Вп 6п", 3, 3, 1},
        // The plain jack stays below its queen.
        {Suit::Hearts, "Вб Дб 6б 7б", 4, 2, 1},
        {Suit::Hearts, "Тб 6ч Вч Тч", 2, 3, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        MatchState s = test::position(c.trump, "", c.table);
        s.TrickLeader = static_cast<std::uint8_t>(c.leader);
        const TrickWinner w = trickWinner(s);
        EXPECT_EQ(w.position, c.position);
        EXPECT_EQ(w.seat, c.seat);
    }
}

TEST(TrumpExposure, WhatTheFirstLeaderShows)
{
    MatchState s;
    s.Trump = Suit::Spades;
    s.TrumpCard = card("7п");
    s.Hands[2] = test::hand("6ч 1ч 6к 7п Тп Вп 9б", Suit::Spades);
    s.HandCount[2] = 7;
    s.Hands[4] = test::hand("6б 7б 8б 9п 1п Дп Кп", Suit::Spades);
    s.HandCount[4] = 7;

    // Option off, face-down seat: the indicator shows in the right-most place.
    s.FirstLeader = 2;
    TrumpExposure e = trumpExposure(s);
    EXPECT_EQ(e.seat, 2);
    EXPECT_TRUE(e.indicatorOnly);
    EXPECT_EQ(e.places, 1u << 7);

    // Option on: every trump of the hand, in its own place.
    s.LeadShowsTrumps = true;
    e = trumpExposure(s);
    EXPECT_FALSE(e.indicatorOnly);
    EXPECT_EQ(e.places, (1u << 5) | (1u << 6) | (1u << 7));

    // Seat 4 frames the indicator card where it lies; here it has none of it.
    s.LeadShowsTrumps = false;
    s.FirstLeader = 4;
    s.TrumpCard = card("1п");
    e = trumpExposure(s);
    EXPECT_FALSE(e.indicatorOnly);
    EXPECT_TRUE(e.shows(5));
    EXPECT_EQ(e.places, 1u << 5);
}

} // namespace
} // namespace moravel
