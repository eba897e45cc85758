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

// Where a proposed card comes from. A peer's first card in phase 1 is also the
// start signal; this machine's cards (the player's click, the computer's choice)
// are due only once play has started, and go on to the peers.
enum class MoveSource { Local, Computer, Peer };

// Drives a match from its first deal to its summary. Every card, whoever played
// it, goes through proposeCard; the flow is synchronous and reports what happened
// in the order it is to be shown to the presenter and what the peers must hear
// to the peers, either of which may be absent.
class DealFlow {
public:
    DealFlow(MatchState &state, CardChooser &computer, RandomSource &random);

    void setPresenter(FlowPresenter *presenter) { m_presenter = presenter; }
    void setPeers(FlowPeers *peers) { m_peers = peers; }
    FlowPresenter *presenter() const { return m_presenter; }
    FlowPeers *peers() const { return m_peers; }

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
    // The computer seat the play timer would let move now, or 0.
    int computerSeatToMove() const;
    // Proposes the computer's card for `seat` at once (headless drivers,
    // all-computer play); a chooser's wrong card is refused like any other.
    MoveRefusal computerMove(int seat);

    // The one way to play a card: refused without any change unless play is at
    // a stage that takes a card from `source`, it is `seat`'s turn and the slot
    // holds a legal card.
    MoveRefusal proposeCard(int seat, int slot, MoveSource source);
    // What proposeCard would answer, without playing: a relay checks a move
    // before passing it on.
    MoveRefusal checkCard(int seat, int slot, MoveSource source) const;
    // A collect from a peer (or the local button when `announce`).
    bool collectTrick(bool announce);
    // The tournament's game server closed a decided match: the summary button opens
    // at every place, not only at place 1, which summed up before reporting.
    void enableSummary();

    const ActionButton &actionButton() const { return m_button; }
    bool exitEnabled() const { return m_exitEnabled; }
    bool playTimerRunning() const { return m_timerRunning; }
    int helpTopic() const { return m_helpTopic; }
    bool waitingForDeal() const { return m_waitingForDeal; }

private:
    // Trusts its caller: slot holds a legal card of `seat`, whose turn it is.
    void playCard(int seat, int slot, bool tellOthers);
    template <typename F, typename... Args> void present(F event, const Args &...args)
    {
        if (m_presenter) {
            (m_presenter->*event)(args...);
        }
    }
    template <typename F, typename... Args> void tell(F event, const Args &...args)
    {
        if (m_peers) {
            (m_peers->*event)(args...);
        }
    }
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
    CardChooser &m_computer;
    RandomSource &m_random;
    FlowPresenter *m_presenter = nullptr;
    FlowPeers *m_peers = nullptr;
    ActionButton m_button;
    bool m_exitEnabled = false;
    bool m_timerRunning = false;
    bool m_waitingForDeal = false;
    int m_helpTopic = 1;
};

} // namespace moravel
