// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/operations.h"
#include "online/records.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>

// The tournament service's operations: one body builder and one reply parser each,
// in the style of the other web services (markers only in the status part).
namespace moravel::tour {

using online::Parsed;

// One seat's player; "X" and zeros are an empty seat.
struct TKyxClient {
    QString Nick = QStringLiteral("X");
    int Score = 0;
    int Kon = 0;
    int Rating = 0;
    QString Country = QStringLiteral("X");
    QString City = QStringLiteral("X");
    QChar Sex = u'M';
    QString IP = QStringLiteral("X");

    bool isEmpty() const { return Nick == QLatin1String("X"); }
    bool operator==(const TKyxClient &) const = default;
};

// What can 2 and can 0 send: the seat's record emptied.
TKyxClient emptyClient(QChar sex = u'X');

struct TKyxTable_4 {
    QString IP = QStringLiteral("0.0.0.0");
    int Port = 0;
    QString Free = QStringLiteral("X");
    int R1 = 0;
    QString R2 = QStringLiteral("X");
    std::array<TKyxClient, 4> seats{}; // seats 1..4 at 0..3
    bool operator==(const TKyxTable_4 &) const = default;
};
using TableList = std::array<TKyxTable_4, 10>; // tables 1..10 at 0..9

struct ServerInfo {
    QChar status = u'X'; // 'Y': the game server is on
    QString message;     // '_' already turned back into blanks
    bool isOn() const { return status == u'Y'; }
};

struct Rating {
    int score = -1; // -1: not read
    int kon = 0;
    int rating = 0;
};

// TourSeat's can values and results.
enum SeatCan { ClearSeat = 0, TakeSeat = 1, GiveUpSeat = 2 };
enum SeatResult { SeatDone = 0, SeatFailed = 1, SeatTaken = 2 };

// The measures of TourPlace and TourTop10.
enum class Measure { Score, Rating, Games };
char measureLetter(Measure measure); // 's', 'r', 'k'

struct TourRequest {
    QByteArray body;
    bool readTimeout = false;
    QString error; // a value refused here: nothing goes out
    bool ok() const { return error.isEmpty(); }
};

TourRequest tourTablesRequest();
// Tables 10, 9, ... 1 from the records in order; tables without a record keep their
// defaults. ok unless the service refused.
Parsed<TableList> parseTourTables(QStringView reply);

TourRequest tourServerInfoRequest();
Parsed<ServerInfo> parseTourServerInfo(QStringView reply);

TourRequest tourSeatRequest(int seat, int table, SeatCan can, const TKyxClient &client);
SeatResult parseTourSeat(QStringView reply);

TourRequest tourSeatReadRequest(int seat, int table);
Parsed<TKyxClient> parseTourSeatRead(QStringView reply);

TourRequest tourRatingRequest(const QString &nick);
Parsed<Rating> parseTourRating(QStringView reply);

TourRequest tourPlaceRequest(Measure measure, int value);
Parsed<int> parseTourPlace(QStringView reply); // -1 on failure

TourRequest tourTop10Request(Measure measure);
// Tokens: place, nick, city, country, sex (R07), the measure's value (Score).
Parsed<online::RecordList> parseTourTop10(QStringView reply);

} // namespace moravel::tour
