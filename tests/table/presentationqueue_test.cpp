// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "table/presentationqueue.h"

#include <gtest/gtest.h>
#include <string>

namespace moravel::table {
namespace {

// A step from post holds the queue until its Done is called. While nothing is held, postNow steps
// run at once, and the idle handler runs each time the queue empties.
TEST(PresentationQueue, AStepThatTakesTimeHoldsEverythingAfterIt)
{
    PresentationQueue q;
    std::string log;
    int idle = 0;
    q.setIdleHandler([&] { ++idle; });
    PresentationQueue::Done landed;

    q.postNow([&] { log += "hand "; });
    EXPECT_EQ(idle, 1); // idle again after a step that finished at once
    q.post([&](PresentationQueue::Done done) {
        log += "fly ";
        landed = std::move(done);
    });
    q.postNow([&] { log += "sound "; });
    q.postNow([&] { log += "button "; });
    EXPECT_EQ(log, "hand fly ");
    EXPECT_TRUE(q.busy());
    EXPECT_EQ(idle, 1);

    // Releasing runs the waiting steps in posting order, then reports idle once.
    landed();
    EXPECT_EQ(log, "hand fly sound button ");
    EXPECT_FALSE(q.busy());
    EXPECT_EQ(idle, 2);

    landed(); // a late second report changes nothing
    EXPECT_EQ(log, "hand fly sound button ");
    EXPECT_EQ(idle, 2);
}

TEST(PresentationQueue, StepsPostedByAStepRunAfterIt)
{
    PresentationQueue q;
    std::string log;
    // The inner step waits until the outer one returns, giving abc rather than acb.
    q.postNow([&] {
        log += "a";
        q.postNow([&] { log += "c"; });
        log += "b";
    });
    EXPECT_EQ(log, "abc");
    EXPECT_FALSE(q.busy());
}

TEST(PresentationQueue, ManyInstantStepsDoNotDeepenTheStack)
{
    PresentationQueue q;
    int n = 0;
    PresentationQueue::Done hold;
    q.post([&](PresentationQueue::Done done) { hold = std::move(done); });
    // All 200000 steps wait behind the held step; releasing it must drain them without one nested
    // call per step.
    for (int i = 0; i < 200000; ++i) {
        q.postNow([&] { ++n; });
    }
    EXPECT_EQ(n, 0);
    hold();
    EXPECT_EQ(n, 200000);
}

} // namespace
} // namespace moravel::table
