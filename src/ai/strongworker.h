// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "ai/strong.h"
#include "ai/worlds.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace moravel::ai {

// The strong level off the caller's thread. The caller hands over a snapshot of
// what the seat knows and gets a ticket; the card arrives later through the
// callback, on the worker thread, with that ticket. Starting a new search or
// cancelling stops the one in progress at its next solve, and its result is
// never delivered, so a card computed for a deal that moved on is dropped.
class StrongWorker {
public:
    // Called on the worker thread; it must not call back into the worker (posting
    // to the caller's event loop is what it is for).
    using Done = std::function<void(std::uint64_t ticket, const StrongDecision &decision)>;

    explicit StrongWorker(StrongOptions options = {});
    ~StrongWorker(); // stops the search in progress and joins the thread
    StrongWorker(const StrongWorker &) = delete;
    StrongWorker &operator=(const StrongWorker &) = delete;

    std::uint64_t start(SeatKnowledge knowledge, Done done);
    // After it returns no result of an earlier ticket is delivered any more.
    void cancel();
    // Whether `ticket` is the search whose result is still wanted; the receiving
    // side checks it once more when the result reaches it.
    bool isCurrent(std::uint64_t ticket) const { return ticket == m_current.load(); }

private:
    struct Job {
        std::uint64_t ticket = 0;
        SeatKnowledge knowledge;
        Done done;
    };
    void run(std::stop_token stop);

    StrongOptions m_options;
    Solver m_solver;
    std::atomic<std::uint64_t> m_current{0};
    std::uint64_t m_issued = 0;
    std::mutex m_mutex;
    std::mutex m_delivery; // held while a result is handed over
    std::condition_variable_any m_wake;
    std::optional<Job> m_job;
    std::jthread m_thread; // last: started once everything above exists
};

} // namespace moravel::ai
