// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/flowlistener.h"
#include "core/match.h"
#include "tournament/codec.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QTcpSocket;

namespace moravel::tour {

// The link state byte: 0 no link, 1 connecting after a seat was taken, 2 connected
// and announced, 10 the game is over (ended, aborted or timed out), so a later loss
// of the connection is no news.
enum class LinkState : std::uint8_t { None = 0, Connecting = 1, Announced = 2, Over = 10 };

// An address from the tournament service, checked before any connection: an IPv4 or
// IPv6 literal that is not a broadcast, multicast or unspecified address.
std::optional<QHostAddress> linkAddress(const QString &text);

// One program's side of the tournament game link. It drives the match with what the
// game server sends (deals, other places' moves through Match::proposeCard, place 1's
// collects) and, as the match's peers, sends what the match announces (this place's
// moves; at place 1 "hoff", "bnext" and the result). Every record received is checked;
// one that does not fit the game ends the link with protocolError instead of touching
// the table. Knows no windows: the lobby and table, and the bots, drive it alike.
class TourLink : public QObject, public FlowPeers {
    Q_OBJECT
public:
    // Becomes the peers of `match` until it is destroyed; the match outlives the link.
    explicit TourLink(Match &match, QObject *parent = nullptr);
    ~TourLink() override;

    // Connects to the table's port as `place` (1..4) and announces once connected; the
    // first deal starts a tournament match from `start` (the window sets the seat
    // names). False, with nothing started, for a bad address, port or place.
    bool connectTo(const QString &address, quint16 port, int place, const MatchStart &start = {});
    // The seat given up in the lobby: "disA", then the link closes; state 0.
    void giveUp();
    // Leaving to the menu or closing: the link closes without a word; state 0.
    void leave();
    // The own move clock ran out: "TOut", state 10, the link closes.
    void timeOut();
    // A chat line, cut to 16 bytes of Windows-1251; only while announced, and an empty
    // line is ignored.
    void sendChat(const QString &text);

    LinkState state() const { return m_state; }
    int place() const { return m_place; }
    bool chatEnabled() const { return m_state == LinkState::Announced; }
    // The local seat (own player at 4) of a tournament place, for names and clocks.
    int seatOfPlace(int place) const { return localSeat(m_place, place); }
    int dealsReceived() const { return m_deals; }

    // The match's announcements become records.
    void playToSend(int slot) override;
    void collectToSend() override;
    void nextDealToSend() override;
    void matchResultToSend(int result) override;
    void moveClockStarted(int seat) override;

Q_SIGNALS:
    void stateChanged(moravel::tour::LinkState state);
    // A deal is on the table (deal number of the match); the window reads the other
    // places' names and restarts the clocks here.
    void dealStarted(int dealNumber);
    // The deal flow gives the move clock to a local seat; 0 stops every clock.
    void moveClock(int seat);
    void chatReceived(int place, int seat, const QString &text);
    // "e": the game server booked the result; the summary button is open.
    void gameEnded();
    // "a": the player at `place` left; this place won (texts #1038, #1039, #1040).
    void opponentLeft(int place, int seat);
    // "T": the player at `place` ran out of time; this place won (texts #1042, #1043).
    void opponentTimedOut(int place, int seat);
    // The connection went down before the game was over. `inGame`: a deal had arrived
    // (text #1037); the lobby frees the seat in every case (text #1048).
    void connectionLost(bool inGame, const QString &why);
    // A record that does not fit the game; the link is closed already.
    void protocolError(const QString &why);

private:
    void onConnected();
    void onReadable();
    void onDown(const QString &why);
    bool handle(const std::string &record);
    bool takeDeal(const DealRecord &deal);
    void send(const std::string &record);
    void setState(LinkState state);
    void fail(const QString &why);
    void closeSocket();
    void detachFromMatch();

    Match &m_match;
    QPointer<QTcpSocket> m_socket;
    RecordBuffer m_buffer{true};
    MatchStart m_start;
    LinkState m_state = LinkState::None;
    int m_place = 0;
    int m_deals = 0;
    bool m_attached = true;
};

} // namespace moravel::tour
