// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "table/presentationqueue.h"

#include <memory>

namespace moravel::table {

void PresentationQueue::post(Step step)
{
    m_steps.push_back(std::move(step));
    run();
}

void PresentationQueue::postNow(std::function<void()> action)
{
    post([action = std::move(action)](Done done) {
        action();
        done();
    });
}

void PresentationQueue::run()
{
    // A step that finishes at once calls done inside its own run; draining
    // iteratively keeps long runs of such steps off the stack.
    if (m_draining) {
        return;
    }
    m_draining = true;
    while (!m_running && !m_steps.empty()) {
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        m_running = true;
        const unsigned generation = ++m_generation;
        auto finished = std::make_shared<bool>(false);
        step([this, generation, finished] {
            // A step may report twice (a timer and a signal racing); count it once.
            if (*finished || generation != m_generation) {
                return;
            }
            *finished = true;
            m_running = false;
            run();
        });
    }
    m_draining = false;
    if (!busy() && m_onIdle) {
        m_onIdle();
    }
}

} // namespace moravel::table
