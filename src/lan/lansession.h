// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/flowlistener.h"
#include "core/match.h"
#include "lan/chatpanel.h"
#include "lan/messagereader.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <array>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace moravel::lan {

class PacedWriter;

enum class LinkPhase : std::uint8_t { Idle = 0, Waiting = 1, Joined = 2, Dealt = 3 };

enum class LanFailure {
    ListenFailed,      // the host could not open its port
    PeerLost,          // a connection closed before the match was decided
    Aborted,           // the host gave up the game ("abort")
    ProtocolViolation, // a peer sent a move, collect or deal that does not fit the game
};

// The error box after a lost peer or an abort: text #112, a blank, text #101, a
// line break, text #102.
inline constexpr std::array<int, 3> DisconnectTextRows{112, 101, 102};
// The waiting dialog's "There are no accessible games".
inline constexpr int NoGameText = 400;

// One machine's side of a LAN game: the host's listening socket and its joiners,
// or a joiner's connection to the host. It drives the match with what arrives
// (the host's deal, moves through Match::proposeCard, collects) and, as the
// match's peers, sends what the match announces. Knows no windows: the waiting
// dialog, the table and the bots all drive it through this interface.
class LanSession : public QObject, public FlowPeers {
    Q_OBJECT
public:
    // Becomes the peers of `match` until it leaves; the match outlives the session.
    explicit LanSession(Match &match, QObject *parent = nullptr);
    ~LanSession() override;

    // The local player's name; the wire carries its first four characters.
    void setPlayerName(const QString &name);
    // Match number, score and rating from the records for the match this machine starts.
    void setMatchStart(const MatchStart &start) { m_matchStart = start; }
    // A connection that has not said hello within this time is closed.
    void setHelloTimeout(int ms) { m_helloTimeoutMs = ms; }
    void setChatGap(int ms) { m_chatGapMs = ms; }

    // Host: listens on the port (0 picks a free one). False when the port cannot
    // be opened; failed(ListenFailed) is emitted as well.
    bool host(quint16 port, const QHostAddress &address = QHostAddress::Any);
    quint16 port() const;
    // Joiner: connects and says hello; accepted() or noGame() follows. May be
    // called again after noGame().
    void join(const QHostAddress &address, quint16 port);

    // Host: one or three joiners are in and the match has not started.
    bool canStart() const;
    // Host: starts the match; the first deal goes out to every joiner.
    bool startMatch();
    // The waiting dialog's Cancel: closes everything, back to link phase 0.
    void cancel();
    // Leaving the table: every connection closes once what was sent is out, then
    // closed() follows (at once when nothing is open).
    void leave();

    // An empty line is ignored; so is a line while the chat is disabled.
    void sendChat(const QString &text);

    LinkPhase linkPhase() const { return m_phase; }
    int number() const { return m_number; } // 1 host, 2..4 joiner, 0 before
    int joinerCount() const { return m_joinerCount; }
    bool chatEnabled() const;
    bool ended() const { return m_ended; }
    const ChatPanel &chatPanel() const { return m_chat; }

    // The match's announcements become messages.
    void dealToSend() override;
    void playToSend(int slot) override;
    void collectToSend() override;
    void chatOpened(bool clearHistory) override;

Q_SIGNALS:
    // Host: a hello was accepted; the waiting dialog shows the new count.
    void joinerAccepted(int joinerCount);
    // Joiner: the host took this machine as joiner `number`; the match has started
    // here and waits for the first deal.
    void accepted(int number);
    void seatNamesChanged();
    // Joiner: the host cannot be reached or went away before accepting.
    void noGame();
    void chatChanged();
    void chatEnabledChanged(bool enabled);
    // The game is over for this machine: show the error box and return to the menu.
    void failed(moravel::lan::LanFailure failure, const QString &detail);
    // Every connection of this session is closed.
    void closed();

private:
    struct Connection;
    using ConnectionPtr = std::shared_ptr<Connection>;

    ConnectionPtr addConnection(QTcpSocket *socket);
    void onNewConnections();
    void onReadable(const ConnectionPtr &c);
    void onLost(const ConnectionPtr &c);
    void handle(const ConnectionPtr &c, const MessageReader::Item &item);
    void handleOnHost(const ConnectionPtr &c, const MessageReader::Item &item);
    void handleOnJoiner(const MessageReader::Item &item);
    void acceptHello(const ConnectionPtr &c, const Hello &hello);
    void hostMove(const ConnectionPtr &c, const Move &move);
    void hostChat(const ConnectionPtr &c, const Chat &chat);
    void takeAcceptance(const Accepted &acceptance);
    void takePlayers(const PlayersJoined &players);
    void takeDeal(const DealData &deal);
    void takeMove(const Move &move);
    void showChat(int sender, const QString &text);
    void presentSound(std::string_view name);
    // The match no longer hears from or reaches this session.
    void detachFromMatch();

    // Host: to every accepted joiner except `except` (0: to all).
    void sendToJoiners(const QByteArray &bytes, int except = 0, bool chat = false);
    void sendTo(const ConnectionPtr &c, const QByteArray &bytes, bool chat = false);
    ConnectionPtr hostConnection() const;
    std::vector<ConnectionPtr> joiners() const;

    void storeSeatNames(const HostSeatNames &names);
    bool matchDecided() const;
    void violation(const QString &detail);
    void fail(LanFailure failure, const QString &detail);
    void closeAll(bool graceful);
    void closeWhenSent(const ConnectionPtr &c);
    void setChatEnabled();
    void purgeLater();
    void checkClosed();

    Match &m_match;
    MatchState &m_state;
    bool m_attached = true;
    MatchStart m_matchStart;
    QString m_name;
    QPointer<QTcpServer> m_server;
    std::vector<ConnectionPtr> m_connections;
    HostSeatNames m_names; // host numbering
    LinkPhase m_phase = LinkPhase::Idle;
    int m_number = 0;
    int m_joinerCount = -1;
    bool m_dealReceived = false;
    bool m_ended = false;
    bool m_closedSignalled = false;
    bool m_chatWasEnabled = false;
    int m_helloTimeoutMs = 10'000;
    int m_chatGapMs;
    ChatPanel m_chat;
};

} // namespace moravel::lan
