// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "table/flightpath.h"

#include <cmath>
#include <gtest/gtest.h>

namespace moravel::table {
namespace {

// From (100, 300) to (250, 260) x is the longer axis, so there are 150 steps and x moves by one
// each step while y follows the rounded line, e.g. step 75 gives 300 - 20 = 280.
TEST(FlightPath, OnePixelPerStepAlongTheLongerAxis)
{
    const Point from{100, 300};
    const Point to{250, 260}; // 150 across, 40 up
    ASSERT_EQ(flightSteps(from, to), 150);
    int yChanges = 0;
    Point p = from;
    for (int step = 1; step <= 150; ++step) {
        // Stepping on from the current point must agree with the position worked out from the
        // start, so the two never drift apart.
        const Point next = nextStep(from, to, p);
        EXPECT_EQ(next, pointAtStep(from, to, step));
        EXPECT_EQ(next.x, from.x + step);
        EXPECT_EQ(next.y, 300 - static_cast<int>(std::lround(40.0 * step / 150)));
        EXPECT_LE(std::abs(next.y - p.y), 1);
        yChanges += next.y != p.y;
        p = next;
    }
    EXPECT_EQ(p, to);
    // The 40 pixels of rise are spread over 150 steps, each a single pixel.
    EXPECT_EQ(yChanges, 40); // one pixel of y about every 3.75 steps
}

TEST(FlightPath, SteepAndDegenerateLines)
{
    // Here y is the longer axis, giving 60 steps; step 30 is the midpoint, a step past the end
    // stays on the target, and equal ends give 0 steps with the point itself.
    EXPECT_EQ(flightSteps({0, 0}, {10, -60}), 60);
    EXPECT_EQ(pointAtStep({0, 0}, {10, -60}, 30), (Point{5, -30}));
    EXPECT_EQ(pointAtStep({0, 0}, {10, -60}, 999), (Point{10, -60}));
    EXPECT_EQ(flightSteps({7, 7}, {7, 7}), 0);
    EXPECT_EQ(pointAtStep({7, 7}, {7, 7}, 1), (Point{7, 7}));
}

TEST(FlightPacing, FramesPerSpeed)
{
    struct Case {
        int steps, speed, frames;
    };
    // Speed 6 moves two steps per frame rounded up; speeds 5 and 1 move one; no steps means no
    // frames.
    const Case cases[] = {
        {151, 6, 76}, // 75 frames of two steps and a last one of one step
        {150, 6, 75}, {151, 5, 151}, {151, 1, 151}, {1, 6, 1}, {0, 3, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(flightFrames(c.steps, c.speed), c.frames)
            << c.steps << " steps at speed " << c.speed;
    }
}

TEST(FlightPacing, PausesAndTheCounterThatRunsAcrossFlights)
{
    FlightPacer pacer;
    // Each frame costs FrameDrawMs plus a pause: 2 ms at speed 1, 1 ms at speed 2, none at speeds
    // 5 and 6.
    EXPECT_DOUBLE_EQ(pacer.durationMs(10, 1), 10 * (2.0 + FrameDrawMs));
    EXPECT_DOUBLE_EQ(pacer.durationMs(10, 2), 10 * (1.0 + FrameDrawMs));
    EXPECT_DOUBLE_EQ(pacer.durationMs(10, 5), 10 * FrameDrawMs);
    EXPECT_DOUBLE_EQ(pacer.durationMs(10, 6), 10 * FrameDrawMs);

    // Speed 3 pauses after every second frame, counting on into the next flight.
    FlightPacer three;
    EXPECT_DOUBLE_EQ(three.pauseAfterFrame(3), 0.0);
    // durationMs counts its frame on the same counter: this one-frame flight is the second frame
    // of a pair and takes the 1 ms pause, so the next pair starts afresh.
    EXPECT_DOUBLE_EQ(three.durationMs(1, 3), 1.0 + FrameDrawMs);
    EXPECT_DOUBLE_EQ(three.pauseAfterFrame(3), 0.0);
    EXPECT_DOUBLE_EQ(three.pauseAfterFrame(3), 1.0);

    FlightPacer four;
    double total = 0;
    for (int f = 0; f < 9; ++f) {
        total += four.pauseAfterFrame(4);
    }
    // Nine frames at speed 4 add 3 ms in all and bring the counter back to 0.
    EXPECT_DOUBLE_EQ(total, 3.0);
    EXPECT_EQ(four.counter(), 0);
    // Slower speeds never fly faster.
    for (int speed = 1; speed < MaxSpeed; ++speed) {
        // Fresh pacers each time, so no counter carries over between the speeds compared.
        FlightPacer a;
        FlightPacer b;
        EXPECT_GE(a.durationMs(flightFrames(300, speed), speed),
                  b.durationMs(flightFrames(300, speed + 1), speed + 1));
    }
}

TEST(FlightPacing, CollectedTrickOfSeatTwoLeavesUpwardsAndSeatFourArrivesLast)
{
    // For every seat the collect target for seat 2 ends with its bottom edge at y 0 or above it,
    // the first step never moves down, and seat 4's card has the longest path.
    const TableLayout l = layoutTable(1, {}, true);
    const Point target = collectTarget(l, 2);
    int longest = 0;
    int longestSeat = 0;
    for (int seat = 1; seat <= 4; ++seat) {
        const Point from = playTarget(l, seat);
        const int steps = flightSteps(from, target);
        EXPECT_LT(target.y + l.card.height, 1) << "seat " << seat << " ends out of the window";
        EXPECT_LT(pointAtStep(from, target, 1).y, from.y + 1);
        if (steps > longest) {
            longest = steps;
            longestSeat = seat;
        }
    }
    EXPECT_EQ(longestSeat, 4);
}

} // namespace
} // namespace moravel::table
