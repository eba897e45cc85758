// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/ratedplay.h"

#include <gtest/gtest.h>

using namespace moravel::online;

// ratingSum(kon, rating) gives the sum implied by a rating over kon games. Booking must take
// exactly 1000 from that sum, and settling must leave it at the original sum plus the result. For
// the first game won by 120, the sum goes 0, then -1000, then 120.
TEST(RatedPlay, BookingAndSettlingMoveTheImpliedSum)
{
    const struct {
        const char *what;
        int kon;
        double rating;
        int result;
        double booked;
        double settled;
    } cases[] = {
        {"19 games at 50, won by 40", 19, 50.0, 40, -2.4025, 49.5975},
        {"the first game, won by 120", 0, 0.0, 120, -999.95, 120.05},
        {"the first game, lost by 310", 0, 0.0, -310, -999.95, -309.95},
        {"the first game, drawn", 0, 0.0, 0, -999.95, 0.05},
    };
    for (const auto &c : cases) {
        const double booked = bookedRating(c.kon, c.rating);
        EXPECT_NEAR(booked, c.booked, 1e-9) << c.what;
        EXPECT_NEAR(ratingSum(c.kon + 1, booked), ratingSum(c.kon, c.rating) - 1000, 1e-9)
            << c.what;
        const double settled = settledRating(c.kon + 1, booked, c.result);
        EXPECT_NEAR(settled, c.settled, 1e-9) << c.what;
        EXPECT_NEAR(ratingSum(c.kon + 1, settled), ratingSum(c.kon, c.rating) + c.result, 1e-9)
            << c.what;
    }
}

// First place earns 25, places 2 to 10 earn 10, and any other place earns nothing, including zero
// and negative places.
TEST(RatedPlay, CycleRewardByPlace)
{
    const std::pair<int, int> cases[] = {{1, 25}, {2, 10}, {10, 10}, {11, 0}, {0, 0}, {-1, 0}};
    for (const auto &[place, kyxs] : cases) {
        EXPECT_EQ(cycleReward(place), kyxs) << place;
    }
}
