// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/dealflow.h"
#include "core/deck.h"
#include "core/flowlistener.h"
#include "core/matchstate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace moravel {

// One match in progress, whoever drives it: the table window, a LAN session, a
// bot, a headless simulation, the tournament link or a server's table. It
// owns the match state, the shuffle's random source, the computer player and the
// one deal flow; a presenter (the table) and the peers (a link) listen, each optional.
class Match {
public:
    // Builds the computer player of the computer seats over the match's random
    // source. The engine cannot depend on the computer players, so whoever creates
    // the match brings them (ai::makeComputerPlayer).
    using ComputerFactory = std::function<std::unique_ptr<CardChooser>(RandomSource &)>;

    // Without a seed the shuffle is seeded from the system's entropy.
    explicit Match(const ComputerFactory &makeComputer, std::optional<std::uint64_t> seed = {});
    Match(const Match &) = delete;
    Match &operator=(const Match &) = delete;

    void setPresenter(FlowPresenter *presenter) { m_flow.setPresenter(presenter); }
    void setPeers(FlowPeers *peers) { m_flow.setPeers(peers); }
    FlowPresenter *presenter() const { return m_flow.presenter(); }
    FlowPeers *peers() const { return m_flow.peers(); }

    // The record of the game in progress. Drivers set up the mode and the names
    // between matches; the flow writes everything else.
    MatchState &state() { return m_state; }
    const MatchState &state() const { return m_state; }

    void startMatch(const MatchStart &start) { m_flow.startMatch(start); }
    void startNextDeal() { m_flow.startNextDeal(); }
    void receiveDeal(const Deck &deck, int firstLeader, bool leadShowsTrumps)
    {
        m_flow.receiveDeal(deck, firstLeader, leadShowsTrumps);
    }
    void startDealWith(const Deck &deck, int firstLeader)
    {
        m_flow.startDealWith(deck, firstLeader);
    }
    void pressActionButton() { m_flow.pressActionButton(); }
    void timerTick() { m_flow.timerTick(); }
    int computerSeatToMove() const { return m_flow.computerSeatToMove(); }
    bool collectTrick(bool announce) { return m_flow.collectTrick(announce); }
    void enableSummary() { m_flow.enableSummary(); }

    // The one way in for a card of any seat and any source; see DealFlow::proposeCard.
    MoveRefusal proposeCard(int seat, int slot, MoveSource source)
    {
        return m_flow.proposeCard(seat, slot, source);
    }
    MoveRefusal checkCard(int seat, int slot, MoveSource source) const
    {
        return m_flow.checkCard(seat, slot, source);
    }
    // The computer player's card for `seat`, proposed like any other.
    MoveRefusal computerMove(int seat) { return m_flow.computerMove(seat); }

    const ActionButton &actionButton() const { return m_flow.actionButton(); }
    bool exitEnabled() const { return m_flow.exitEnabled(); }
    bool playTimerRunning() const { return m_flow.playTimerRunning(); }
    int helpTopic() const { return m_flow.helpTopic(); }
    bool waitingForDeal() const { return m_flow.waitingForDeal(); }

private:
    MatchState m_state;
    SeededRandom m_random;
    std::unique_ptr<CardChooser> m_computer;
    DealFlow m_flow;
};

} // namespace moravel
