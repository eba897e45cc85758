// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "store/migrations.h"
#include "store/store.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <unordered_map>

namespace moravel::server {

// Where the data lives: an SQLite file, or a PostgreSQL database named by a URL
// postgresql://user[:password]@host[:port]/database[?host=/socket/dir].
struct StoreLocation {
    SqlDialect dialect = SqlDialect::Sqlite;
    QString sqliteFile;
    QString postgresUrl;
};

// The Store on Qt SQL. One object is one connection and belongs to the thread that opened it.
class SqlStore final : public Store {
public:
    // Opens the connection and applies the migrations this build knows; nothing on failure,
    // with the reason in *error.
    static std::unique_ptr<SqlStore> open(const StoreLocation &location, QString *error);
    ~SqlStore() override;

    std::optional<AccountRow> account(const QString &nick) override;
    CreateOutcome createAccount(const AccountRow &row) override;
    std::optional<qint64> memberCount() override;
    std::optional<GameRow> gameRecord(const QString &nick, const QString &game) override;
    bool writeGameRecord(const QString &nick, const QString &game, const GameRow &row) override;
    std::optional<QList<TopTenRow>> topTen(const QString &game) override;
    std::optional<qint64> place(const QString &game, double rating) override;
    std::optional<InfoRow> info(const QString &nick) override;
    bool saveInfo(const QString &nick, const InfoRow &info) override;
    TransferOutcome transfer(const QString &payer, const QString &recipient, qint64 amount,
                             const QString &requestId) override;
    TransferOutcome grant(const QString &nick, qint64 amount) override;
    GameWriteOutcome updateGameState(const QString &nick, const QString &game,
                                     const GameDecision &decide) override;
    std::optional<QList<WtLine>> wtBest(int gid, int limit) override;
    std::optional<qint64> wtCount(int gid) override;
    std::optional<QList<WtLine>> wtMine(int gid, const QString &nick, const QString &city,
                                        int limit) override;
    std::optional<qint64> wtWrite(int gid, const WtEntry &entry) override;
    std::optional<qint64> chatWrite(int gid, const WtEntry &entry) override;
    CycleClaim claimCycle(int gid, const QString &nick, const QString &game, const QString &version,
                          const std::function<qint64(qint64 place)> &reward) override;
    std::optional<StatRow> stats(int gid) override;
    bool addStats(int gid, qint64 starts, qint64 uniqueStarts,
                  const std::array<qint64, 12> &totals) override;
    bool addLike(int gid, const QString &name) override;
    std::optional<QList<NewsItem>> news(int limit) override;
    std::optional<qint64> addNews(const QString &text) override;
    QString lastError() const override { return m_error; }

    int schemaVersion();
    // For stores of other services that share this connection and its thread.
    QSqlDatabase &database() { return m_db; }
    SqlDialect dialect() const { return m_dialect; }

private:
    SqlStore(SqlDialect dialect, QString connectionName);
    bool applyMigrations();
    bool begin();
    bool commit();
    void rollback();
    bool run(QSqlQuery &query);
    QSqlQuery &prepared(const char *key, const QString &sql);
    // The cached statement for `key` with `values` bound, run; nullptr when it failed.
    QSqlQuery *runPrepared(const char *key, const QString &sql,
                           std::initializer_list<QVariant> values);
    // The one number a statement answers (a count); nothing when it failed.
    std::optional<qint64> number(const char *key, const QString &sql,
                                 std::initializer_list<QVariant> values);
    // Inserts one row; its new id (PostgreSQL returns it, SQLite reports the last row id).
    std::optional<qint64> insertRow(QSqlQuery &query, const QString &sql,
                                    std::initializer_list<QVariant> values);
    TransferOutcome moveOnce(const QString &payer, const QString &recipient, qint64 amount,
                             bool isGrant, const QString &requestId = QString());
    // Inside the transfer's transaction, about the payer's transfer already made under this
    // request id: nothing when none, Done when it is this one, RequestReused when it is another,
    // Failed when the ledger could not be read.
    std::optional<TransferOutcome> earlierTransfer(QSqlQuery &query, const QString &payer,
                                                   const QString &requestId,
                                                   const QString &recipient, qint64 amount);
    // Inside a transaction: the member's row locked until the end of it (PostgreSQL; SQLite's
    // IMMEDIATE transaction already holds the one write lock). False when unknown or failed.
    bool lockMember(QSqlQuery &query, const QString &nick, bool *known);
    std::optional<qint64> placeOf(QSqlQuery &query, int gid, qint64 score, qint64 id);
    bool insertLine(QSqlQuery &query, int gid, const WtEntry &entry,
                    const std::optional<qint64> &cycle, qint64 *id);
    bool addLedger(QSqlQuery &query, const char *kind, const QString &payer,
                   const QString &recipient, qint64 amount, const QString &reason,
                   const QString &requestId = QString());
    QList<WtLine> lines(QSqlQuery &found);

    SqlDialect m_dialect;
    QString m_connectionName;
    QSqlDatabase m_db;
    QString m_error;
    std::unordered_map<const char *, std::unique_ptr<QSqlQuery>> m_queries;
};

} // namespace moravel::server
