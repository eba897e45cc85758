// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "store/tourstore.h"

#include "store/sqlstore.h"

#include <QSqlError>
#include <QVariant>

namespace moravel::server {

namespace {

// Lower-cases the nick to form nick_key. Every seat and record lookup goes through it, so "Bob"
// and "bob" share one seat row and one tournament record.
QString keyOf(const QString &nick)
{
    return nick.toLower();
}

// Only these three fixed column names ever reach the SQL text built in topTen and place. The final
// return covers a value outside the enum and falls back to score.
const char *columnOf(TourMeasure measure)
{
    switch (measure) {
    case TourMeasure::Score:
        return "score";
    case TourMeasure::Rating:
        return "rating";
    case TourMeasure::Games:
        return "kon";
    }
    return "score";
}

} // namespace

// Step 3 creates all three tournament tables, with the same statements for either dialect. In
// tour_seats the primary key (table_no, seat) lets a seat hold one row. The unique nick_key is the
// second key that takeSeat's insert can hit. Ratings here are whole numbers, unlike the double in
// game records.
QList<Migration> tourMigrations(SqlDialect)
{
    return {
        {3,
         {
             // One row per taken seat; nick_key unique: a player sits at one seat at a time.
             QStringLiteral("CREATE TABLE tour_seats ("
                            " table_no INTEGER NOT NULL,"
                            " seat INTEGER NOT NULL,"
                            " nick_key TEXT NOT NULL UNIQUE,"
                            " nick TEXT NOT NULL,"
                            " country TEXT NOT NULL, city TEXT NOT NULL,"
                            " sex TEXT NOT NULL, ip TEXT NOT NULL,"
                            " bot INTEGER NOT NULL DEFAULT 0,"
                            " taken_at TEXT NOT NULL,"
                            " PRIMARY KEY (table_no, seat))"),
             QStringLiteral("CREATE TABLE tour_players ("
                            " nick_key TEXT PRIMARY KEY,"
                            " nick TEXT NOT NULL,"
                            " score BIGINT NOT NULL, kon BIGINT NOT NULL, rating BIGINT NOT NULL)"),
             QStringLiteral("CREATE TABLE tour_settings ("
                            " name TEXT PRIMARY KEY, value TEXT NOT NULL)"),
         }},
    };
}

// Holds the SqlStore's connection by reference, so that SqlStore must outlive this object and
// share its thread.
TourStore::TourStore(SqlStore &store) : m_db(store.database()), m_dialect(store.dialect()) {}

// On failure, keeps the driver's message for lastError(). Callers then answer nullopt, false or
// Failed.
bool TourStore::exec(QSqlQuery &query)
{
    if (query.exec()) {
        return true;
    }
    m_error = query.lastError().text();
    return false;
}

// The left join gives a seated player with no booked match 0 score, games and rating. Table 3,
// seat 2 lands at tables[2][1]. Rows outside 1..10 or 1..4 are skipped rather than indexed, and
// seats with no row stay nullopt.
std::optional<std::array<TableSeats, 10>> TourStore::allSeats()
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT s.table_no, s.seat, s.nick, s.country, s.city, s.sex, s.ip, s.bot, s.taken_at, "
        "COALESCE(p.score, 0), COALESCE(p.kon, 0), COALESCE(p.rating, 0) FROM tour_seats s "
        "LEFT JOIN tour_players p ON p.nick_key = s.nick_key"));
    if (!exec(q)) {
        return std::nullopt;
    }
    std::array<TableSeats, 10> tables{};
    while (q.next()) {
        const int table = q.value(0).toInt();
        const int seat = q.value(1).toInt();
        if (table < 1 || table > 10 || seat < 1 || seat > 4) {
            continue;
        }
        TourSeatRow row;
        row.nick = q.value(2).toString();
        row.country = q.value(3).toString();
        row.city = q.value(4).toString();
        row.sex = q.value(5).toString();
        row.ip = q.value(6).toString();
        row.bot = q.value(7).toInt() != 0;
        // Read back in the same ISO format with milliseconds that takeSeat writes.
        row.takenAt = QDateTime::fromString(q.value(8).toString(), Qt::ISODateWithMs);
        row.score = q.value(9).toLongLong();
        row.kon = q.value(10).toLongLong();
        row.rating = q.value(11).toLongLong();
        tables[std::size_t(table - 1)][std::size_t(seat - 1)] = row;
    }
    return tables;
}

// Out-of-range numbers are refused before any query. For seat 3, seat 2 must already be occupied
// or the answer is Refused. Seat 1 has no predecessor to check.
SeatOutcome TourStore::takeSeat(int table, int seat, const TourSeatRow &row)
{
    if (table < 1 || table > 10 || seat < 1 || seat > 4) {
        return SeatOutcome::Refused;
    }
    QSqlQuery q(m_db);
    // The lambda reuses q, so each of its reads finishes before q is prepared again for the
    // insert.
    const auto occupied = [&](int s) -> std::optional<bool> {
        q.prepare(
            QStringLiteral("SELECT COUNT(*) FROM tour_seats WHERE table_no = ? AND seat = ?"));
        q.addBindValue(table);
        q.addBindValue(s);
        if (!exec(q) || !q.next()) {
            return std::nullopt;
        }
        return q.value(0).toInt() > 0;
    };
    if (seat > 1) {
        const auto before = occupied(seat - 1);
        if (!before) {
            return SeatOutcome::Failed;
        }
        if (!*before) {
            return SeatOutcome::Refused;
        }
    }
    q.prepare(
        QStringLiteral("INSERT INTO tour_seats (table_no, seat, nick_key, nick, country, "
                       "city, sex, ip, bot, taken_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Bound in the INSERT's column order. The bot flag is stored as 0 or 1, and the time is the
    // current UTC time.
    for (const QVariant &value :
         {QVariant(table), QVariant(seat), QVariant(keyOf(row.nick)), QVariant(row.nick),
          QVariant(row.country), QVariant(row.city), QVariant(row.sex), QVariant(row.ip),
          QVariant(row.bot ? 1 : 0),
          QVariant(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))}) {
        q.addBindValue(value);
    }
    if (exec(q)) {
        return SeatOutcome::Done;
    }
    // A key answered: the seat was taken meanwhile, or the nick sits elsewhere.
    const auto taken = occupied(seat);
    if (!taken) {
        return SeatOutcome::Failed;
    }
    return *taken ? SeatOutcome::Taken : SeatOutcome::Refused;
}

bool TourStore::clearSeat(int table, int seat)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM tour_seats WHERE table_no = ? AND seat = ?"));
    q.addBindValue(table);
    q.addBindValue(seat);
    return exec(q);
}

bool TourStore::clearTable(int table)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM tour_seats WHERE table_no = ?"));
    q.addBindValue(table);
    return exec(q);
}

// If the nick was found, the stored spelling replaces the asked one: asking "bob" returns "Bob".
// Otherwise the asked nick comes back with zeros.
std::optional<TourRecordRow> TourStore::record(const QString &nick)
{
    QSqlQuery q(m_db);
    q.prepare(
        QStringLiteral("SELECT nick, score, kon, rating FROM tour_players WHERE nick_key = ?"));
    q.addBindValue(keyOf(nick));
    if (!exec(q)) {
        return std::nullopt;
    }
    TourRecordRow row;
    row.nick = nick;
    if (q.next()) {
        row.nick = q.value(0).toString();
        row.score = q.value(1).toLongLong();
        row.kon = q.value(2).toLongLong();
        row.rating = q.value(3).toLongLong();
    }
    return row;
}

// On SQLite, BEGIN IMMEDIATE takes the write lock at the start, so no other writer interleaves
// with the match's rows. A player's first booking inserts kon 1 with the given score and rating. A
// later one adds to score, adds one game, replaces the rating and keeps the latest nick spelling.
// For example, score 40 and kon 2 plus a result of 15 with rating 1012 becomes 55, 3 and 1012. The
// row's own kon is not read. Any failed row rolls back all earlier ones.
bool TourStore::book(const QList<TourRecordRow> &results)
{
    QSqlQuery q(m_db);
    q.exec(m_dialect == SqlDialect::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                           : QStringLiteral("BEGIN"));
    for (const TourRecordRow &row : results) {
        q.prepare(QStringLiteral(
            "INSERT INTO tour_players (nick_key, nick, score, kon, rating) VALUES (?, ?, ?, 1, ?) "
            "ON CONFLICT (nick_key) DO UPDATE SET score = tour_players.score + excluded.score, "
            "kon = tour_players.kon + 1, rating = excluded.rating, nick = excluded.nick"));
        q.addBindValue(keyOf(row.nick));
        q.addBindValue(row.nick);
        q.addBindValue(row.score);
        q.addBindValue(row.rating);
        if (!exec(q)) {
            QSqlQuery rollback(m_db);
            rollback.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
    }
    // COMMIT runs outside exec(), so its error is stored here before the rollback.
    if (!q.exec(QStringLiteral("COMMIT"))) {
        m_error = q.lastError().text();
        QSqlQuery rollback(m_db);
        rollback.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

// Rows are ordered by the chosen measure, highest first; ties go by nick_key ascending, so equal
// values always list in one order. A player with no account row gets 'X' for city and country and
// 'M' for sex.
std::optional<QList<TourTopRow>> TourStore::topTen(TourMeasure measure)
{
    const QString column = QString::fromLatin1(columnOf(measure));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT p.nick, COALESCE(a.city, 'X'), COALESCE(a.country1, 'X'), "
                             "COALESCE(a.sex, 'M'), p.%1 FROM tour_players p "
                             "LEFT JOIN accounts a ON a.nick_key = p.nick_key "
                             "ORDER BY p.%1 DESC, p.nick_key LIMIT 10")
                  .arg(column));
    if (!exec(q)) {
        return std::nullopt;
    }
    QList<TourTopRow> rows;
    while (q.next()) {
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString(), q.value(4).toLongLong()});
    }
    return rows;
}

// Only players strictly above the value count, so equal values share a place. With scores 90, 70
// and 70, a value of 70 gives place 2 and 60 gives place 4.
std::optional<qint64> TourStore::place(TourMeasure measure, qint64 value)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM tour_players WHERE %1 > ?")
                  .arg(QString::fromLatin1(columnOf(measure))));
    q.addBindValue(value);
    if (!exec(q) || !q.next()) {
        return std::nullopt;
    }
    return q.value(0).toLongLong() + 1;
}

// Answers nullopt only when the query fails. A name never set reads as an empty string, the same
// as one stored empty.
std::optional<QString> TourStore::setting(const QString &key)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT value FROM tour_settings WHERE name = ?"));
    q.addBindValue(key);
    if (!exec(q)) {
        return std::nullopt;
    }
    return q.next() ? q.value(0).toString() : QString();
}

// Upsert on the name: setting the same name again replaces its value rather than adding a row.
bool TourStore::setSetting(const QString &key, const QString &value)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO tour_settings (name, value) VALUES (?, ?) "
                             "ON CONFLICT (name) DO UPDATE SET value = excluded.value"));
    q.addBindValue(key);
    q.addBindValue(value);
    return exec(q);
}

} // namespace moravel::server
