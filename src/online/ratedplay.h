// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

// The arithmetic of rated play that the game and the account service must agree on: a
// rating R over K rated games stands for the sum S of their match results through
// R = S / K + K / 20, so only K and R are stored.
namespace moravel::online {

inline constexpr int CycleGames = 20;
// Charged to S when a rated game is booked, refunded when it is settled.
inline constexpr int BookingDeduction = 1000;
// The largest club-point result of one match: the loser still at 0 while the winner
// stands at 40 and then takes a whole deal's 48 points, times 10.
inline constexpr int MaxMatchResult = 880;
// The largest cycle score, 20 such matches.
inline constexpr int MaxCycleScore = CycleGames * MaxMatchResult;

// S implied by K games at rating R; 0 without games.
inline double ratingSum(int kon, double rating)
{
    return kon > 0 ? kon * (rating - kon / 20.0) : 0.0;
}

// The rating written when a game is booked: the old sum less the deduction, over K + 1.
inline double bookedRating(int kon, double rating)
{
    return (ratingSum(kon, rating) - BookingDeduction) / (kon + 1) + (kon + 1) / 20.0;
}

// The rating written when the booked game (already counted in K) is settled with its
// match result: the deduction refunded and the result added.
inline double settledRating(int kon, double rating, int matchResult)
{
    if (kon < 1) {
        return rating;
    }
    return kon / 20.0 + (BookingDeduction + ratingSum(kon, rating) + matchResult) / kon;
}

// Kyxs the server grants for a completed rated cycle's place in the account table.
inline constexpr int cycleReward(int place)
{
    return place == 1 ? 25 : (place >= 2 && place <= 10 ? 10 : 0);
}

} // namespace moravel::online
