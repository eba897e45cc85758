// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <deque>
#include <functional>

namespace moravel::table {

// Plays the deal flow's presentation events strictly one after another. A step
// either finishes at once or later (a flight, a sound played to the end) by
// calling its `done`; the next step starts only then. Nothing ever waits in a
// loop: a step that takes time hands `done` to a timer or a signal.
class PresentationQueue {
public:
    using Done = std::function<void()>;
    using Step = std::function<void(Done done)>;

    // Runs at once when the queue is idle, else after the steps before it.
    void post(Step step);
    void postNow(std::function<void()> action); // a step that finishes at once

    // Busy while a step runs or waits to run; the play timer and clicks wait.
    bool busy() const { return m_running || !m_steps.empty(); }
    // Called whenever the queue runs empty.
    void setIdleHandler(std::function<void()> handler) { m_onIdle = std::move(handler); }
    // Drops what has not started (a window closing mid-flight).
    void clearPending() { m_steps.clear(); }
    // Drops everything, the running step too: its late `done` is ignored. For a
    // match that is left while a flight or a sound is under way.
    void reset()
    {
        m_steps.clear();
        m_running = false;
        ++m_generation;
    }

private:
    void run();

    std::deque<Step> m_steps;
    bool m_running = false;  // a step has started and not called done
    bool m_draining = false; // run() is on the stack
    unsigned m_generation = 0;
    std::function<void()> m_onIdle;
};

} // namespace moravel::table
