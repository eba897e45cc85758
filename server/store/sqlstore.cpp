// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "store/sqlstore.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

namespace moravel::server {

namespace {

QAtomicInt g_connectionCounter;

QString keyOf(const QString &nick)
{
    return nick.toLower();
}

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

constexpr int AttemptsPerMove = 5;

} // namespace

SqlStore::SqlStore(SqlDialect dialect, QString connectionName)
    : m_dialect(dialect), m_connectionName(std::move(connectionName))
{}

SqlStore::~SqlStore()
{
    m_queries.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<SqlStore> SqlStore::open(const StoreLocation &location, QString *error)
{
    const QString name =
        QStringLiteral("moravel-store-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
    std::unique_ptr<SqlStore> store(new SqlStore(location.dialect, name));
    if (location.dialect == SqlDialect::Sqlite) {
        store->m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        store->m_db.setDatabaseName(location.sqliteFile);
        store->m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        const QUrl url(location.postgresUrl);
        if (!url.isValid() || (url.scheme() != QLatin1String("postgresql") &&
                               url.scheme() != QLatin1String("postgres"))) {
            *error = QStringLiteral("not a postgresql:// URL: %1").arg(location.postgresUrl);
            return nullptr;
        }
        store->m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        const QString socketDir = QUrlQuery(url).queryItemValue(QStringLiteral("host"));
        store->m_db.setHostName(socketDir.isEmpty() ? url.host() : socketDir);
        if (url.port() > 0) {
            store->m_db.setPort(url.port());
        }
        store->m_db.setUserName(url.userName());
        store->m_db.setPassword(url.password());
        store->m_db.setDatabaseName(url.path().mid(1));
    }
    if (!store->m_db.isValid()) {
        *error = QStringLiteral("the Qt SQL driver is missing");
        return nullptr;
    }
    if (!store->m_db.open()) {
        *error = store->m_db.lastError().text();
        return nullptr;
    }
    if (location.dialect == SqlDialect::Sqlite) {
        QSqlQuery pragma(store->m_db);
        for (const char *statement :
             {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
            if (!pragma.exec(QString::fromLatin1(statement))) {
                *error = pragma.lastError().text();
                return nullptr;
            }
        }
    }
    if (!store->applyMigrations()) {
        *error = store->m_error;
        return nullptr;
    }
    return store;
}

bool SqlStore::run(QSqlQuery &query)
{
    if (query.exec()) {
        return true;
    }
    m_error = query.lastError().text();
    return false;
}

QSqlQuery &SqlStore::prepared(const char *key, const QString &sql)
{
    auto &slot = m_queries[key];
    if (!slot) {
        slot = std::make_unique<QSqlQuery>(m_db);
        slot->setForwardOnly(true);
        slot->prepare(sql);
    }
    slot->finish();
    return *slot;
}

bool SqlStore::begin()
{
    QSqlQuery query(m_db);
    // IMMEDIATE takes SQLite's write lock up front, so two writers never deadlock mid-way.
    if (!query.exec(m_dialect == SqlDialect::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                                    : QStringLiteral("BEGIN"))) {
        m_error = query.lastError().text();
        return false;
    }
    return true;
}

bool SqlStore::commit()
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("COMMIT"))) {
        m_error = query.lastError().text();
        rollback();
        return false;
    }
    return true;
}

void SqlStore::rollback()
{
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("ROLLBACK"));
}

bool SqlStore::applyMigrations()
{
    if (!begin()) {
        return false;
    }
    QSqlQuery query(m_db);
    // Two servers starting together on one database: the second waits, then sees the work done.
    if (m_dialect == SqlDialect::Postgres &&
        !query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(80350001)"))) {
        m_error = query.lastError().text();
        rollback();
        return false;
    }
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_migrations ("
                                   " version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL)"))) {
        m_error = query.lastError().text();
        rollback();
        return false;
    }
    int current = 0;
    if (query.exec(QStringLiteral("SELECT MAX(version) FROM schema_migrations")) && query.next()) {
        current = query.value(0).toInt();
    }
    for (const Migration &step : migrations(m_dialect)) {
        if (step.version <= current) {
            continue;
        }
        for (const QString &statement : step.statements) {
            if (!query.exec(statement)) {
                m_error = QStringLiteral("migration %1: %2")
                              .arg(step.version)
                              .arg(query.lastError().text());
                rollback();
                return false;
            }
        }
        query.prepare(
            QStringLiteral("INSERT INTO schema_migrations (version, applied_at) VALUES (?, ?)"));
        query.addBindValue(step.version);
        query.addBindValue(nowText());
        if (!query.exec()) {
            m_error = query.lastError().text();
            rollback();
            return false;
        }
    }
    return commit();
}

int SqlStore::schemaVersion()
{
    QSqlQuery query(m_db);
    if (query.exec(QStringLiteral("SELECT MAX(version) FROM schema_migrations")) && query.next()) {
        return query.value(0).toInt();
    }
    return 0;
}

std::optional<AccountRow> SqlStore::account(const QString &nick)
{
    QSqlQuery &query = prepared(
        "account", QStringLiteral("SELECT nick, pw_hash, city, country1, country2, sex, email, "
                                  "dater, r01, r02, r03, balance, r05, r06 FROM accounts "
                                  "WHERE nick_key = ?"));
    query.addBindValue(keyOf(nick));
    if (!run(query) || !query.next()) {
        return std::nullopt;
    }
    AccountRow row;
    row.nick = query.value(0).toString();
    row.passwordHash = query.value(1).toString().toLatin1();
    row.city = query.value(2).toString();
    row.country1 = query.value(3).toString();
    row.country2 = query.value(4).toString();
    row.sex = query.value(5).toString();
    row.email = query.value(6).toString();
    row.dater = query.value(7).toString();
    row.r01 = query.value(8).toString();
    row.r02 = query.value(9).toString();
    row.r03 = query.value(10).toString();
    row.balance = query.value(11).toLongLong();
    row.r05 = query.value(12).toLongLong();
    row.r06 = query.value(13).toLongLong();
    query.finish();
    return row;
}

CreateOutcome SqlStore::createAccount(const AccountRow &row)
{
    if (account(row.nick)) {
        return CreateOutcome::Taken;
    }
    QSqlQuery &query = prepared(
        "create",
        QStringLiteral("INSERT INTO accounts (nick_key, nick, pw_hash, city, country1, country2, "
                       "sex, email, dater, r01, r02, r03, balance, r05, r06, info, created_at) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, '', ?)"));
    for (const QVariant &value :
         {QVariant(keyOf(row.nick)), QVariant(row.nick),
          QVariant(QString::fromLatin1(row.passwordHash)), QVariant(row.city),
          QVariant(row.country1), QVariant(row.country2), QVariant(row.sex), QVariant(row.email),
          QVariant(row.dater), QVariant(row.r01), QVariant(row.r02), QVariant(row.r03),
          QVariant(row.r05), QVariant(row.r06), QVariant(nowText())}) {
        query.addBindValue(value);
    }
    if (run(query)) {
        return CreateOutcome::Created;
    }
    // Lost a race with another writer of the same nick: the key constraint answered.
    return account(row.nick) ? CreateOutcome::Taken : CreateOutcome::Failed;
}

std::optional<qint64> SqlStore::memberCount()
{
    QSqlQuery &query = prepared("members", QStringLiteral("SELECT COUNT(*) FROM accounts"));
    if (!run(query) || !query.next()) {
        return std::nullopt;
    }
    const qint64 count = query.value(0).toLongLong();
    query.finish();
    return count;
}

std::optional<GameRow> SqlStore::gameRecord(const QString &nick, const QString &game)
{
    QSqlQuery &query =
        prepared("game", QStringLiteral("SELECT kon, best, rating, sessions, konl, score, r1, r2 "
                                        "FROM games WHERE nick_key = ? AND game = ?"));
    query.addBindValue(keyOf(nick));
    query.addBindValue(game);
    if (!run(query)) {
        return std::nullopt;
    }
    GameRow row;
    if (query.next()) {
        row.kon = query.value(0).toLongLong();
        row.best = query.value(1).toLongLong();
        row.rating = query.value(2).toDouble();
        row.sessions = query.value(3).toLongLong();
        row.konl = query.value(4).toLongLong();
        row.score = query.value(5).toLongLong();
        row.r1 = query.value(6).toLongLong();
        row.r2 = query.value(7).toString();
    }
    query.finish();
    return row;
}

bool SqlStore::writeGameRecord(const QString &nick, const QString &game, const GameRow &row)
{
    QSqlQuery &query = prepared(
        "gamewrite",
        QStringLiteral("INSERT INTO games (nick_key, game, kon, best, rating, sessions, konl, "
                       "score, r1, r2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT (nick_key, game) DO UPDATE SET kon = excluded.kon, "
                       "best = excluded.best, rating = excluded.rating, "
                       "sessions = excluded.sessions, konl = excluded.konl, "
                       "score = excluded.score, r1 = excluded.r1, r2 = excluded.r2"));
    for (const QVariant &value :
         {QVariant(keyOf(nick)), QVariant(game), QVariant(row.kon), QVariant(row.best),
          QVariant(row.rating), QVariant(row.sessions), QVariant(row.konl), QVariant(row.score),
          QVariant(row.r1), QVariant(row.r2)}) {
        query.addBindValue(value);
    }
    return run(query);
}

std::optional<QList<TopTenRow>> SqlStore::topTen(const QString &game)
{
    QSqlQuery &query = prepared(
        "topten", QStringLiteral("SELECT a.nick, a.city, a.country1, a.country2, a.sex, g.rating "
                                 "FROM games g JOIN accounts a ON a.nick_key = g.nick_key "
                                 "WHERE g.game = ? ORDER BY g.rating DESC, g.nick_key LIMIT 10"));
    query.addBindValue(game);
    if (!run(query)) {
        return std::nullopt;
    }
    QList<TopTenRow> rows;
    while (query.next()) {
        rows.append({query.value(0).toString(), query.value(1).toString(),
                     query.value(2).toString(), query.value(3).toString(),
                     query.value(4).toString(), query.value(5).toDouble()});
    }
    query.finish();
    return rows;
}

std::optional<qint64> SqlStore::place(const QString &game, double rating)
{
    QSqlQuery &query = prepared(
        "place", QStringLiteral("SELECT COUNT(*) FROM games WHERE game = ? AND rating > ?"));
    query.addBindValue(game);
    query.addBindValue(rating);
    if (!run(query) || !query.next()) {
        return std::nullopt;
    }
    const qint64 higher = query.value(0).toLongLong();
    query.finish();
    return higher + 1;
}

std::optional<InfoRow> SqlStore::info(const QString &nick)
{
    QSqlQuery &query =
        prepared("info", QStringLiteral("SELECT info FROM accounts WHERE nick_key = ?"));
    query.addBindValue(keyOf(nick));
    if (!run(query) || !query.next()) {
        return std::nullopt;
    }
    // Stored joined by '~', which no stored value contains.
    const QStringList parts = query.value(0).toString().split(QLatin1Char('~'));
    query.finish();
    InfoRow row;
    for (qsizetype i = 0; i < qsizetype(row.size()) && i < parts.size(); ++i) {
        row[std::size_t(i)] = parts[i];
    }
    return row;
}

bool SqlStore::saveInfo(const QString &nick, const InfoRow &info)
{
    QStringList parts;
    for (const QString &value : info) {
        parts.append(value);
    }
    QSqlQuery &query =
        prepared("infosave", QStringLiteral("UPDATE accounts SET info = ? WHERE nick_key = ?"));
    query.addBindValue(parts.join(QLatin1Char('~')));
    query.addBindValue(keyOf(nick));
    return run(query) && query.numRowsAffected() == 1;
}

TransferOutcome SqlStore::moveOnce(const QString &payer, const QString &recipient, qint64 amount,
                                   bool isGrant)
{
    if (!begin()) {
        return TransferOutcome::Failed;
    }
    QSqlQuery query(m_db);
    const auto fail = [&](TransferOutcome outcome) {
        if (outcome == TransferOutcome::Failed) {
            m_error = query.lastError().text();
        }
        rollback();
        return outcome;
    };
    if (m_dialect == SqlDialect::Postgres) {
        // Both rows locked in one order, so crossing transfers wait instead of deadlocking.
        query.prepare(QStringLiteral("SELECT nick_key FROM accounts WHERE nick_key IN (?, ?) "
                                     "ORDER BY nick_key FOR UPDATE"));
        query.addBindValue(keyOf(payer));
        query.addBindValue(keyOf(recipient));
        if (!query.exec()) {
            return fail(TransferOutcome::Failed);
        }
    }
    const auto balanceOf = [&](const QString &nick) -> std::optional<qint64> {
        query.prepare(QStringLiteral("SELECT balance FROM accounts WHERE nick_key = ?"));
        query.addBindValue(keyOf(nick));
        if (!query.exec() || !query.next()) {
            return std::nullopt;
        }
        return query.value(0).toLongLong();
    };
    const auto recipientBalance = balanceOf(recipient);
    if (!recipientBalance) {
        return fail(TransferOutcome::UnknownRecipient);
    }
    if (isGrant) {
        if (*recipientBalance + amount < 0) {
            return fail(TransferOutcome::Insufficient);
        }
    } else {
        const auto payerBalance = balanceOf(payer);
        if (!payerBalance) {
            return fail(TransferOutcome::UnknownPayer);
        }
        if (*payerBalance < amount) {
            return fail(TransferOutcome::Insufficient);
        }
        query.prepare(QStringLiteral("UPDATE accounts SET balance = balance - ? "
                                     "WHERE nick_key = ? AND balance >= ?"));
        query.addBindValue(amount);
        query.addBindValue(keyOf(payer));
        query.addBindValue(amount);
        if (!query.exec()) {
            return fail(TransferOutcome::Failed);
        }
        if (query.numRowsAffected() != 1) {
            return fail(TransferOutcome::Insufficient);
        }
    }
    query.prepare(QStringLiteral("UPDATE accounts SET balance = balance + ? WHERE nick_key = ?"));
    query.addBindValue(amount);
    query.addBindValue(keyOf(recipient));
    if (!query.exec()) {
        return fail(TransferOutcome::Failed);
    }
    query.prepare(QStringLiteral(
        "INSERT INTO ledger (at, kind, payer, recipient, amount) VALUES (?, ?, ?, ?, ?)"));
    query.addBindValue(nowText());
    query.addBindValue(isGrant ? QStringLiteral("grant") : QStringLiteral("transfer"));
    query.addBindValue(isGrant ? QVariant(QMetaType::fromType<QString>()) : QVariant(keyOf(payer)));
    query.addBindValue(keyOf(recipient));
    query.addBindValue(amount);
    if (!query.exec()) {
        return fail(TransferOutcome::Failed);
    }
    query.finish();
    return commit() ? TransferOutcome::Done : TransferOutcome::Failed;
}

TransferOutcome SqlStore::transfer(const QString &payer, const QString &recipient, qint64 amount)
{
    // A failure to begin or commit (a busy SQLite file, a PostgreSQL conflict) is tried again.
    TransferOutcome outcome = TransferOutcome::Failed;
    for (int attempt = 0; attempt < AttemptsPerMove && outcome == TransferOutcome::Failed;
         ++attempt) {
        outcome = moveOnce(payer, recipient, amount, false);
    }
    return outcome;
}

TransferOutcome SqlStore::grant(const QString &nick, qint64 amount)
{
    TransferOutcome outcome = TransferOutcome::Failed;
    for (int attempt = 0; attempt < AttemptsPerMove && outcome == TransferOutcome::Failed;
         ++attempt) {
        outcome = moveOnce(QString(), nick, amount, true);
    }
    return outcome;
}

} // namespace moravel::server
