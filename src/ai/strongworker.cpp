// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/strongworker.h"

namespace moravel::ai {

// The thread starts in run at once and sleeps on m_wake until start hands it a job.
StrongWorker::StrongWorker(StrongOptions options)
    : m_options(options), m_thread([this](const std::stop_token &stop) { run(stop); })
{}

StrongWorker::~StrongWorker()
{
    // Zeroing the current ticket makes every search's superseded check true, so a search in
    // progress stops at its next check and its result is dropped; request_stop then ends the wait
    // in run, and the jthread joins when it is destroyed.
    m_current = 0;
    m_thread.request_stop();
    m_wake.notify_all();
}

std::uint64_t StrongWorker::start(SeatKnowledge knowledge, Done done)
{
    const std::lock_guard guard(m_mutex);
    // Tickets start at 1, so the 0 that cancel and the destructor store never matches a live
    // ticket.
    const std::uint64_t ticket = ++m_issued;
    m_current = ticket;
    // A job the thread has not taken yet is replaced, so only the newest request waits.
    m_job = Job{ticket, std::move(knowledge), std::move(done)};
    m_wake.notify_all();
    return ticket;
}

void StrongWorker::cancel()
{
    {
        const std::lock_guard guard(m_mutex);
        m_current = 0;
        m_job.reset();
    }
    // Wait out a hand-over that has already begun.
    const std::lock_guard delivery(m_delivery);
}

void StrongWorker::run(std::stop_token stop)
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            // Returns false only when stop is requested before a job arrives.
            if (!m_wake.wait(lock, stop, [this] { return m_job.has_value(); })) {
                return;
            }
            job = std::move(*m_job);
            m_job.reset();
        }
        const auto superseded = [&] {
            return stop.stop_requested() || !isCurrent(job.ticket);
        };
        const StrongDecision decision =
            chooseStrong(job.knowledge, m_options, m_solver, superseded);
        // The lock is taken before the last superseded check, so cancel cannot return between that
        // check and the callback.
        const std::lock_guard delivery(m_delivery);
        if (!superseded() && job.done) {
            job.done(job.ticket, decision);
        }
    }
}

} // namespace moravel::ai
