// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/flowlistener.h"
#include "core/matchstate.h"

#include <string>

namespace moravel {

// Chooses the card of a computer seat: the slot of a legal card in that seat's
// sorted hand. Implemented by the computer players.
class CardChooser {
public:
    virtual ~CardChooser() = default;
    virtual int chooseSlot(const MatchState &state, int seat) = 0;
};

// What the records give a new match of the local player.
struct MatchStart {
    std::string playerName;
    int matchNumber = 1;
    int scoreBefore = 0;
    double rating = 0.0;
};

enum class MoveRefusal { None, WrongState, NotSeatsTurn, EmptySlot, Illegal };

// Drives a match from its first deal to its summary. Every card, whoever played
// it, goes through playCard; the flow is synchronous and reports what happened
// through the listener in the order it is to be shown.
class DealFlow {
public:
    DealFlow(MatchState &state, FlowListener &listener, CardChooser &computer,
             RandomSource &random);

    // A new match for the local player, then its first deal.
    void startMatch(const MatchStart &start);
    // The next deal of the running match (this machine deals unless it is a client).
    void startNextDeal();
    // A network client receives the host's deal: the deck as dealt (rank values
    // after the trump rewrite), the first leader already in this machine's
    // numbering, and the host's "Leading shows all trumps".
    void receiveDeal(const Deck &deck, int firstLeader, bool leadShowsTrumps);
    // A deal given from outside on a dealing machine (fixed decks, replays).
    void startDealWith(const Deck &deck, int firstLeader);

    // The action button; does nothing while it is disabled.
    void pressActionButton();
    // The play timer: lets a computer seat play when the rules give it the turn.
    void timerTick();
    // Plays the computer's card for `seat` at once (headless drivers, all-computer play).
    void computerMove(int seat);

    // The one play operation. Trusts its caller: slot holds a card of `seat`.
    void playCard(int seat, int slot, bool tellOthers);
    // The checked entry for moves from peers: refused without any change unless it
    // is `seat`'s turn and the slot holds a legal card. A first card in phase 1
    // acts as the start signal.
    MoveRefusal playRemoteCard(int seat, int slot);
    // What playRemoteCard would answer, without playing: a relay checks a move
    // before passing it on.
    MoveRefusal checkRemoteCard(int seat, int slot) const;
    // A collect from a peer (or the local button when `announce`).
    bool collectTrick(bool announce);

    const ActionButton &actionButton() const { return m_button; }
    bool exitEnabled() const { return m_exitEnabled; }
    bool playTimerRunning() const { return m_timerRunning; }
    int helpTopic() const { return m_helpTopic; }
    bool waitingForDeal() const { return m_waitingForDeal; }

private:
    bool dealsHere() const;
    bool collectsHere() const;
    void beginDeal(const Deck *given, int givenLeader);
    void openTable();
    void showDeal();
    void startSignal();
    void scoreFinishedDeal();
    void sumUp();
    void nextDeal();
    void setButton(ActionCaption caption, bool enabled);
    void setExit(bool enabled);
    void setTimer(bool running);
    void setHelp(int topic);
    void placeClockAfterTrick();

    MatchState &m_state;
    FlowListener &m_listener;
    CardChooser &m_computer;
    RandomSource &m_random;
    ActionButton m_button;
    bool m_exitEnabled = false;
    bool m_timerRunning = false;
    bool m_waitingForDeal = false;
    int m_helpTopic = 1;
};

} // namespace moravel
