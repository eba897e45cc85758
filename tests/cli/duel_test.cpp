// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "duel.h"

#include <cmath>
#include <gtest/gtest.h>

namespace moravel::cli {
namespace {

TEST(DuelFigures, MarginIntervalAndMatchesOfAFixedCase)
{
    // {A, B} deal scores with A as partnership 1, then as partnership 2.
    const std::vector<DuplicateDeal> deals = {
        {{30, 18}, {20, 28}}, // margin (12 - 8) / 2 = 2
        {{10, 38}, {38, 10}}, // 0
        {{24, 24}, {26, 22}}, // 2
        {{40, 8}, {0, 48}},   // -8
        {{10, 10}, {10, 10}}, // 0; starts a pair that never reaches 41
    };
    const DuelFigures f = duelFigures(deals, {5, 1, 3, 100});
    EXPECT_EQ(f.deals, 5);
    EXPECT_DOUBLE_EQ(f.margin, -0.8);
    // Squared deviations 2.8², 0.8², 2.8², 7.2², 0.8² sum to 68.8; sample variance
    // over n - 1 = 4, standard error over sqrt(5), times 1.96.
    const double half = 1.96 * std::sqrt(68.8 / 4 / 5);
    EXPECT_NEAR(f.ci95[0], -0.8 - half, 1e-9);
    EXPECT_NEAR(f.ci95[1], -0.8 + half, 1e-9);
    // Pair 1 on deals 1-2: A loses 40:56 then wins 58:38, +4 in all: won.
    // Pair 2 on deals 3-4: A wins 64:32 then loses 26:70, -12: lost.
    EXPECT_EQ(f.matches, 2);
    EXPECT_DOUBLE_EQ(f.matchesWon, 0.5);
    EXPECT_DOUBLE_EQ(f.medianMsA, 4.0);
    EXPECT_DOUBLE_EQ(f.maxMsA, 100.0);
    EXPECT_EQ(duelJson(f),
              "{\"deals\": 5, \"margin\": -0.800, \"ci95\": [-4.435, 2.835], "
              "\"matches_won\": 0.500, \"median_ms_a\": 4.000, \"max_ms_a\": 100.000}");
}

TEST(DuelFigures, DrawnPairCountsHalfAndTheLongerMatchSetsTheNextStart)
{
    const std::vector<DuplicateDeal> deals = {
        {{41, 0}, {0, 20}}, // A's first match ends here; the replay goes on
        {{0, 0}, {0, 21}},  // the replay ends: 41 - 41 = 0, a drawn pair
        {{48, 0}, {48, 0}}, // pair 2 starts after the longer match
    };
    const DuelFigures f = duelFigures(deals, {});
    EXPECT_EQ(f.matches, 2);
    EXPECT_DOUBLE_EQ(f.matchesWon, (0.5 + 1.0) / 2);
    EXPECT_DOUBLE_EQ(f.medianMsA, 0.0);
}

} // namespace
} // namespace moravel::cli
