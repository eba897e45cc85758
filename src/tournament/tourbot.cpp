// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "tournament/tourbot.h"

#include "ai/players.h"

namespace moravel::tour {

namespace {
// One action per tick, through the event loop, so records interleave as a person's would.
constexpr int PaceMs = 5;
} // namespace

TourBot::TourBot(std::optional<std::uint64_t> seed, QObject *parent)
    : QObject(parent), m_match(ai::makeComputerPlayer, seed), m_link(m_match)
{
    // With this as presenter, boardsChanged hears when a deal is scored.
    m_match.setPresenter(this);
    m_pace.setInterval(PaceMs);
    connect(&m_pace, &QTimer::timeout, this, &TourBot::step);
    connect(&m_link, &TourLink::dealStarted, this, [this](int deal) {
        // The chat is sent only when deal 1 starts, so it is said once per game.
        if (deal == 1 && !m_chat.isEmpty()) {
            m_link.sendChat(m_chat);
        }
    });
    connect(&m_link, &TourLink::chatReceived, this,
            [this](int place, int, const QString &text) { emit chatHeard(place, text); });
    connect(&m_link, &TourLink::gameEnded, this, [this] {
        // The server confirmed place 1's result: sum up here too.
        if (!m_match.state().MatchSummed) {
            m_match.pressActionButton();
        }
        finish(Outcome::Ended, {});
    });
    connect(&m_link, &TourLink::opponentLeft, this, [this](int place, int) {
        finish(Outcome::OpponentLeft, QStringLiteral("place %1 left").arg(place));
    });
    connect(&m_link, &TourLink::opponentTimedOut, this, [this](int place, int) {
        finish(Outcome::OpponentTimedOut, QStringLiteral("place %1 ran out of time").arg(place));
    });
    connect(&m_link, &TourLink::connectionLost, this,
            [this](bool, const QString &why) { finish(Outcome::Lost, why); });
    connect(&m_link, &TourLink::protocolError, this,
            [this](const QString &why) { finish(Outcome::ProtocolError, why); });
}

bool TourBot::start(const QString &address, quint16 port, int place, const QString &name)
{
    MatchStart start;
    start.playerName = name.toStdString();
    MatchState &s = m_match.state();
    // The name goes to seat 4, the own seat, before connecting.
    s.SeatName[4] = start.playerName;
    if (!m_link.connectTo(address, port, place, start)) {
        return false;
    }
    // Pacing begins only once the link has accepted the address, port and place.
    m_pace.start();
    return true;
}

void TourBot::stop()
{
    m_pace.stop();
    // Marking finished first makes a later finish() a no-op, so a stopped bot never emits
    // finished.
    m_finished = true;
    m_link.leave();
}

void TourBot::boardsChanged(BoardsReason reason, int)
{
    if (reason == BoardsReason::DealScored) {
        emit dealScored(m_match.state().DealNumber);
    }
}

void TourBot::step()
{
    const MatchState &s = m_match.state();
    // Nothing happens until the table is live and the link is announced, so no action is taken
    // before the server knows this place.
    if (m_finished || !s.TableLive || m_link.state() != LinkState::Announced) {
        return;
    }
    const ActionButton &button = m_match.actionButton();
    // One action per tick: an enabled, visible button wins over playing, and a card is played only
    // in phase 2 on seat 4's turn.
    if (button.enabled && button.visible) {
        m_match.pressActionButton(); // start, collect and the next deal at place 1, the result
    } else if (s.Phase == 2 && s.Turn == 4) {
        m_match.computerMove(4);
    }
}

void TourBot::finish(Outcome outcome, const QString &detail)
{
    // The flag makes finished fire at most once, even if several link signals end the game.
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_pace.stop();
    emit finished(outcome, m_match.state().MatchResult, detail);
}

} // namespace moravel::tour
