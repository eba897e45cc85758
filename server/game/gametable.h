// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/deck.h"
#include "core/match.h"
#include "tournament/codec.h"

#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <array>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace moravel::tour {
class TourBot;
}

namespace moravel::server {

class TourStore;

// One table of the game server: four places on one port. Before the match a place is taken
// by a connection's "connect" record and freed by "disA" or a close; the fourth place starts
// the match. During it every record is checked against the table's own match (the place to
// move, a legal card, place 1's duties) and relayed; anything else, or a place leaving,
// aborts the table. The seats on the tournament service are freed when a match ends.
class GameTable : public QObject {
    Q_OBJECT
public:
    GameTable(int number, TourStore &store, QObject *parent = nullptr);
    ~GameTable() override;

    bool listen(const QHostAddress &address, quint16 port, QString *error);
    // A program that stops answering without closing would hold the table for ever: the place
    // that owes a record this long is timed out as if it had sent "TOut".
    void setMoveLimit(int ms) { m_moveLimit.setInterval(ms); }
    int number() const { return m_number; }
    bool playing() const { return m_playing; }
    bool hasBots() const { return !m_bots.empty(); }
    // A computer player of the server at `place`, over loopback like any program.
    void addBot(int place, const QString &name);

    // When a first seat of this table was seen taken, for the bot fill.
    QDateTime firstSeatSeen;

private:
    struct Place;
    using PlacePtr = std::shared_ptr<Place>;

    void onNewConnection();
    void onReadable(const PlacePtr &p);
    void onClosed(const PlacePtr &p);
    void handle(const PlacePtr &p, const std::string &record);
    void handleInMatch(const PlacePtr &p, const tour::ProgramRecord &record,
                       const std::string &bytes);
    void startMatch();
    void deal(int leader);
    void checkResult(const tour::Result &result);
    void book();
    // A place broke the protocol or left: before the match it is dropped; during it the
    // others hear "abort" and the table closes.
    void breakBy(const PlacePtr &p);
    void closeTable();
    void timeOutOwingPlace();
    void relay(const std::string &record, int exceptPlace);
    void sendTo(const PlacePtr &p, const std::string &record);
    void drop(const PlacePtr &p);
    int owingPlace() const;

    int m_number;
    TourStore &m_store;
    QPointer<QTcpServer> m_server;
    std::vector<PlacePtr> m_connections;
    std::array<PlacePtr, 5> m_places{};
    std::unique_ptr<Match> m_match;
    SeededRandom m_random;
    bool m_playing = false;
    int m_leader = 1;
    QStringList m_nicks; // places 1..4 at 0..3, read when the match starts
    std::vector<QPointer<tour::TourBot>> m_bots;
    QTimer m_moveLimit;
    QHostAddress m_address;
    quint16 m_port = 0;
};

} // namespace moravel::server
