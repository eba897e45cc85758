// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/matchstate.h"
#include "core/rules.h"

#include <string_view>

namespace moravel {

// Captions of the action button below the table: "OK", "To Begin" (text 413),
// "Ok", "Next Round" (text 417), "To sum up of game" (text 427).
enum class ActionCaption { OK, ToBegin, Ok, NextRound, SumUp };

struct ActionButton {
    ActionCaption caption = ActionCaption::OK;
    bool enabled = false;
    bool visible = false;
    friend bool operator==(const ActionButton &, const ActionButton &) = default;
};

// Why the score boards are redrawn; `first` is the partnership drawn first
// (highlighted at a deal start, marked as the taker after a trick).
enum class BoardsReason { DealStart, TrickTaken, DealScored, MatchSummed };

// What the table shows of the deal flow: ordered presentation events. The flow
// has already changed the state when an event arrives; a window plays the events
// through one queue (the card flies, then its sound plays, then the next event),
// a headless driver may ignore them all.
class FlowPresenter {
public:
    virtual ~FlowPresenter() = default;

    virtual void tablePrepared() {}
    virtual void waitingForDeal() {}
    virtual void handsDealt() {}
    virtual void trumpExposed(const TrumpExposure &) {}
    // The card left `slot` of `seat` (as the hand was before it left) for trick
    // position `position`; the hand has been compacted and re-sorted since.
    virtual void cardPlayed(int /*seat*/, int /*slot*/, Card /*card*/, int /*position*/) {}
    virtual void trickDecided(const TrickWinner &) {}
    virtual void trickCollected(int /*winnerSeat*/) {}
    virtual void namePlatesChanged() {}
    virtual void boardsChanged(BoardsReason, int /*first*/) {}
    // A named sound; `toEnd`: the flow's presentation waits for it to finish.
    virtual void sound(std::string_view /*name*/, bool /*toEnd*/) {}
    virtual void actionButtonChanged(const ActionButton &) {}
    virtual void exitButtonChanged(bool /*enabled*/) {}
    virtual void playTimerChanged(bool /*running*/) {}
    virtual void helpTopicChanged(int /*topic*/) {}
    virtual void matchIndicatorChanged(int /*matchNumber*/, int /*ofMatches*/) {}
    virtual void chatShown(bool /*clearHistory*/) {}
    virtual void matchSummed() {}
};

// What the deal flow tells the peers of a network or tournament game: this
// machine's moves, collects and deals. Only the flow's own decisions come here;
// a move that arrived from a peer is not sent back.
class FlowPeers {
public:
    virtual ~FlowPeers() = default;

    virtual void dealToSend() {}
    virtual void playToSend(int /*slot*/) {}
    virtual void collectToSend() {}
    virtual void nextDealToSend() {}
    virtual void matchResultToSend(int /*result*/) {}
    // The chat with the peers opens for a deal; `clearHistory` at the first deal
    // of the first match.
    virtual void chatOpened(bool /*clearHistory*/) {}
    // Tournament move clocks: `seat` 0 stops them all.
    virtual void moveClockStarted(int /*seat*/) {}
};

} // namespace moravel
