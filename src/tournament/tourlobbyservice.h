// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/records.h"
#include "tournament/tourlobbymodel.h"

#include <QString>
#include <functional>
#include <optional>

namespace moravel::tournament {

// The player's record as a seat request carries it.
struct SeatRecord {
    QString nick = QStringLiteral("X");
    int score = 0;
    int games = 0;
    int rating = 0;
    QString country = QStringLiteral("X");
    QString city = QStringLiteral("X");
    QChar sex = u'X';
    QString ip = QStringLiteral("X");
};

// The tables as read: the seats, and table 1's address and port (the game server).
struct TablesRead {
    LobbyTables tables;
    QString serverAddress = QStringLiteral("0.0.0.0");
    int table1Port = 0;
};

// What the lobby and the top ten ask of the tournament service. Every call answers
// later on the event loop, exactly once.
class TourLobbyService {
public:
    virtual ~TourLobbyService() = default;

    virtual void tables(std::function<void(std::optional<TablesRead>)> done) = 0;
    // The status character and the message as sent.
    virtual void serverInfo(std::function<void(std::optional<std::pair<QChar, QString>>)> done) = 0;
    // `can`: 1 take, 2 give up, 0 clear. 0 done, 2 taken meanwhile, 1 failure.
    virtual void seat(int table, int seat, int can, const SeatRecord &record,
                      std::function<void(int)> done) = 0;
    virtual void seatRead(int table, int seat,
                          std::function<void(std::optional<LobbySeat>)> done) = 0;
    // Score, games and rating; nullopt on failure.
    struct Rating {
        int score = 0;
        int games = 0;
        int rating = 0;
    };
    virtual void rating(const QString &nick, std::function<void(std::optional<Rating>)> done) = 0;
    // The place by `letter` ('s', 'r', 'k') for the value.
    virtual void place(QChar letter, int value, std::function<void(std::optional<int>)> done) = 0;
    virtual void topTen(QChar letter,
                        std::function<void(std::optional<online::RecordList>)> done) = 0;
};

} // namespace moravel::tournament
