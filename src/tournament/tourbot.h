// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/match.h"
#include "tournament/tourlink.h"

#include <QObject>
#include <QTimer>
#include <optional>

namespace moravel::tour {

// A computer player at one place of a tournament table: the engine's player on its own
// match, over the same game link as a person's program (the command-line bot and the
// server's own players to fill a table).
class TourBot : public QObject, public FlowPresenter {
    Q_OBJECT
public:
    explicit TourBot(std::optional<std::uint64_t> seed = {}, QObject *parent = nullptr);

    // False for an address, port or place the link refuses.
    bool start(const QString &address, quint16 port, int place, const QString &name);
    // A line said once, when the first deal arrives (all four places hear it then).
    void setChat(const QString &text) { m_chat = text; }
    void stop();

    const MatchState &state() const { return m_match.state(); }
    TourLink &link() { return m_link; }

    void boardsChanged(BoardsReason reason, int first) override;

    // How the game ended for this place.
    enum class Outcome { Ended, OpponentLeft, OpponentTimedOut, Lost, ProtocolError };

Q_SIGNALS:
    void dealScored(int deal);
    void chatHeard(int place, const QString &text);
    // Once; `result` is the match result of this place's partnership when Ended.
    void finished(moravel::tour::TourBot::Outcome outcome, int result, const QString &detail);

private:
    void step();
    void finish(Outcome outcome, const QString &detail);

    Match m_match;
    TourLink m_link;
    QTimer m_pace;
    QString m_chat;
    bool m_finished = false;
};

} // namespace moravel::tour
