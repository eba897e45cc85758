// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/flowlistener.h"

namespace moravel::lan {

// Passes every event of the deal flow on to the presenter (the table, a bot), so
// that a link can sit between the flow and the presenter and act on the events
// that concern the peers.
class ListenerTee : public FlowListener {
public:
    // Stores the presenter without taking ownership; it may be null, and then every event is
    // dropped until one is set. A new presenter receives only the events that come after the call.
    void setPresenter(FlowListener *presenter) { m_next = presenter; }
    FlowListener *presenter() const { return m_next; }

    // Each override hands its arguments on unchanged through call, so a subclass that overrides
    // one of these can act on the event and still reach the presenter by calling this base
    // version.
    void tablePrepared() override { call(&FlowListener::tablePrepared); }
    void waitingForDeal() override { call(&FlowListener::waitingForDeal); }
    void handsDealt() override { call(&FlowListener::handsDealt); }
    void trumpExposed(const TrumpExposure &e) override { call(&FlowListener::trumpExposed, e); }
    void cardPlayed(int seat, int slot, Card card, int position) override
    {
        call(&FlowListener::cardPlayed, seat, slot, card, position);
    }
    void trickDecided(const TrickWinner &w) override { call(&FlowListener::trickDecided, w); }
    void trickCollected(int seat) override { call(&FlowListener::trickCollected, seat); }
    void namePlatesChanged() override { call(&FlowListener::namePlatesChanged); }
    void boardsChanged(BoardsReason reason, int first) override
    {
        call(&FlowListener::boardsChanged, reason, first);
    }
    void sound(std::string_view name, bool toEnd) override
    {
        call(&FlowListener::sound, name, toEnd);
    }
    void actionButtonChanged(const ActionButton &b) override
    {
        call(&FlowListener::actionButtonChanged, b);
    }
    void exitButtonChanged(bool enabled) override
    {
        call(&FlowListener::exitButtonChanged, enabled);
    }
    void playTimerChanged(bool running) override { call(&FlowListener::playTimerChanged, running); }
    void helpTopicChanged(int topic) override { call(&FlowListener::helpTopicChanged, topic); }
    void matchIndicatorChanged(int match, int of) override
    {
        call(&FlowListener::matchIndicatorChanged, match, of);
    }
    void chatShown(bool clearHistory) override { call(&FlowListener::chatShown, clearHistory); }
    void matchSummed() override { call(&FlowListener::matchSummed); }
    // The events addressed to the peers are forwarded as well, so a presenter sees them even when
    // a link in front of it handles them.
    void dealToSend() override { call(&FlowListener::dealToSend); }
    void playToSend(int slot) override { call(&FlowListener::playToSend, slot); }
    void collectToSend() override { call(&FlowListener::collectToSend); }
    void nextDealToSend() override { call(&FlowListener::nextDealToSend); }
    void matchResultToSend(int result) override { call(&FlowListener::matchResultToSend, result); }
    void moveClockStarted(int seat) override { call(&FlowListener::moveClockStarted, seat); }

private:
    // Invokes the member function f on the presenter, forwarding the arguments as they came. A
    // null presenter makes every event a no-op.
    template <typename F, typename... Args> void call(F f, Args &&...args)
    {
        if (m_next) {
            (m_next->*f)(std::forward<Args>(args)...);
        }
    }

    // Not owned; null until setPresenter is called.
    FlowListener *m_next = nullptr;
};

} // namespace moravel::lan
