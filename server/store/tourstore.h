// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "store/migrations.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <array>
#include <optional>

namespace moravel::server {

class SqlStore;

// The tournament's tables: schema steps of their own, numbered after the accounts'.
QList<Migration> tourMigrations(SqlDialect dialect);

// One taken seat; a seat without a row is free. Score, games and rating are the
// player's tournament record, never what a client sent.
struct TourSeatRow {
    QString nick;
    QString country = QStringLiteral("X");
    QString city = QStringLiteral("X");
    QString sex = QStringLiteral("M");
    QString ip = QStringLiteral("X");
    bool bot = false; // seated by the server's own computer players
    QDateTime takenAt;
    qint64 score = 0;
    qint64 kon = 0;
    qint64 rating = 0;
};
using TableSeats = std::array<std::optional<TourSeatRow>, 4>;

struct TourRecordRow {
    QString nick;
    qint64 score = 0;
    qint64 kon = 0;
    qint64 rating = 0;
};

struct TourTopRow {
    QString nick;
    QString city;
    QString country;
    QString sex;
    qint64 value = 0;
};

// The first rating a player books from.
inline constexpr qint64 TourStartRating = 1000;

enum class SeatOutcome { Done, Taken, Refused, Failed };
enum class TourMeasure { Score, Rating, Games };

// The tournament's rows over the connection of a SqlStore, in its thread.
class TourStore {
public:
    explicit TourStore(SqlStore &store);

    // Seats of tables 1..10 at 0..9.
    std::optional<std::array<TableSeats, 10>> allSeats();
    // Seat k only after seat k - 1, a free seat only, a nick at one seat only.
    SeatOutcome takeSeat(int table, int seat, const TourSeatRow &row);
    bool clearSeat(int table, int seat);
    bool clearTable(int table);

    // A player who never played reads as 0 score, 0 games and 0 rating.
    std::optional<TourRecordRow> record(const QString &nick);
    // One finished match: each player's result added to the score, one game more, the
    // new rating; all or nothing.
    bool book(const QList<TourRecordRow> &results);
    std::optional<QList<TourTopRow>> topTen(TourMeasure measure);
    // 1 + the number of players above `value`.
    std::optional<qint64> place(TourMeasure measure, qint64 value);

    std::optional<QString> setting(const QString &key);
    bool setSetting(const QString &key, const QString &value);

    QString lastError() const { return m_error; }

private:
    bool exec(QSqlQuery &query);

    QSqlDatabase &m_db;
    SqlDialect m_dialect;
    QString m_error;
};

} // namespace moravel::server
