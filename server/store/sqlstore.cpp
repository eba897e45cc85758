// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "store/sqlstore.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

namespace moravel::server {

namespace {

// Each store gets its own connection name from this counter, because Qt registers QSqlDatabase
// connections by name for the whole process and a second store with the same name would take over
// the first one's connection.
QAtomicInt g_connectionCounter;

// The key behind nick_key and the other lookups: "Alice" and "ALICE" both become "alice", so one
// account answers to every spelling.
QString keyOf(const QString &nick)
{
    return nick.toLower();
}

QString nowText()
{
    // UTC time text with milliseconds, written to the at, applied_at and created_at columns.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// How many times transfer, grant, updateGameState, wtWrite, chatWrite and claimCycle try again
// after a failed begin, statement or commit.
constexpr int AttemptsPerMove = 5;

// Values bind by position, so their order must match the order of the '?' marks in the SQL.
void bindAll(QSqlQuery &query, std::initializer_list<QVariant> values)
{
    for (const QVariant &value : values) {
        query.addBindValue(value);
    }
}

// A statement of a transaction's own query, prepared, bound and run.
bool execute(QSqlQuery &query, const QString &sql, std::initializer_list<QVariant> values)
{
    // Prepared anew on every call, unlike the cached statements from prepared(), because the SQL
    // varies within one transaction.
    query.prepare(sql);
    bindAll(query, values);
    return query.exec();
}

// Every row left in the query, each read by `read`.
template <typename Read> auto rowsOf(QSqlQuery &query, Read read)
{
    // The element type is whatever `read` returns for one row.
    QList<decltype(read(query))> rows;
    while (query.next()) {
        rows.append(read(query));
    }
    // finish releases the result set, so the cached query can run again and a transaction can
    // commit.
    query.finish();
    return rows;
}

} // namespace

SqlStore::SqlStore(SqlDialect dialect, QString connectionName)
    : m_dialect(dialect), m_connectionName(std::move(connectionName))
{}

SqlStore::~SqlStore()
{
    // The order matters: cached queries and the handle must be gone before removeDatabase, or Qt
    // keeps the connection in use while it is removed.
    m_queries.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<SqlStore> SqlStore::open(const StoreLocation &location, QString *error)
{
    // The counter rises even when the open fails, so a name is never reused.
    const QString name =
        QStringLiteral("moravel-store-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
    std::unique_ptr<SqlStore> store(new SqlStore(location.dialect, name));
    if (location.dialect == SqlDialect::Sqlite) {
        store->m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        store->m_db.setDatabaseName(location.sqliteFile);
        // SQLite waits up to 10000 ms on a locked file before a statement fails.
        store->m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        const QUrl url(location.postgresUrl);
        // Both the postgresql and postgres schemes are accepted. Any other scheme, or an invalid
        // URL, fails before a driver is loaded.
        if (!url.isValid() || (url.scheme() != QLatin1String("postgresql") &&
                               url.scheme() != QLatin1String("postgres"))) {
            *error = QStringLiteral("not a postgresql:// URL: %1").arg(location.postgresUrl);
            return nullptr;
        }
        store->m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        // A "host" query item overrides the URL's host, which lets the URL name a socket directory
        // instead of a network host.
        const QString socketDir = QUrlQuery(url).queryItemValue(QStringLiteral("host"));
        store->m_db.setHostName(socketDir.isEmpty() ? url.host() : socketDir);
        if (url.port() > 0) {
            store->m_db.setPort(url.port());
        }
        store->m_db.setUserName(url.userName());
        store->m_db.setPassword(url.password());
        // The database name is the path without its leading '/', so "/moravel" becomes "moravel".
        store->m_db.setDatabaseName(url.path().mid(1));
    }
    // isValid is false when the driver plugin could not be loaded.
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
        // WAL lets readers run beside one writer, and foreign_keys=ON makes SQLite enforce the
        // games table's reference to accounts.
        for (const char *statement :
             {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
            if (!pragma.exec(QString::fromLatin1(statement))) {
                *error = pragma.lastError().text();
                return nullptr;
            }
        }
    }
    // The schema is brought up to date on every open; a store whose migrations fail is not handed
    // out.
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

// A statement is prepared once per key and then reused, and `sql` is ignored on later calls. Each
// key must therefore always come with the same text. finish() drops the previous result before new
// values are bound.
QSqlQuery &SqlStore::prepared(const char *key, const QString &sql)
{
    auto &slot = m_queries[key];
    if (!slot) {
        slot = std::make_unique<QSqlQuery>(m_db);
        // Forward-only: rows are read once, in order, without being cached.
        slot->setForwardOnly(true);
        slot->prepare(sql);
    }
    slot->finish();
    return *slot;
}

QSqlQuery *SqlStore::runPrepared(const char *key, const QString &sql,
                                 std::initializer_list<QVariant> values)
{
    QSqlQuery &query = prepared(key, sql);
    bindAll(query, values);
    // Returns null on failure, with m_error set by run().
    return run(query) ? &query : nullptr;
}

// The first column of the first row. It is empty when the statement fails or returns no row.
std::optional<qint64> SqlStore::number(const char *key, const QString &sql,
                                       std::initializer_list<QVariant> values)
{
    QSqlQuery *query = runPrepared(key, sql, values);
    if (!query || !query->next()) {
        return std::nullopt;
    }
    const qint64 value = query->value(0).toLongLong();
    query->finish();
    return value;
}

std::optional<qint64> SqlStore::insertRow(QSqlQuery &query, const QString &sql,
                                          std::initializer_list<QVariant> values)
{
    // On PostgreSQL the id comes back from RETURNING; on SQLite from lastInsertId. `sql` must be
    // an INSERT into a table with an id column.
    const bool returning = m_dialect == SqlDialect::Postgres;
    query.prepare(returning ? sql + QStringLiteral(" RETURNING id") : sql);
    bindAll(query, values);
    if (!query.exec() || (returning && !query.next())) {
        m_error = query.lastError().text();
        return std::nullopt;
    }
    // The driver's last insert id is read on SQLite.
    return returning ? query.value(0).toLongLong() : query.lastInsertId().toLongLong();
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

// A failed COMMIT is rolled back, so the connection is not left inside a broken transaction.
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

// A failing ROLLBACK is not reported; m_error keeps the error that led here.
void SqlStore::rollback()
{
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("ROLLBACK"));
}

// All pending steps run in one transaction: if any statement fails, none of them stays applied and
// the open fails.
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
    // Created inside the same transaction, so a brand-new database gets the table and its first
    // steps together.
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_migrations ("
                                   " version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL)"))) {
        m_error = query.lastError().text();
        rollback();
        return false;
    }
    // Every step not yet applied, also one numbered below a step that is: branches that add
    // steps side by side may reach a store in either order.
    QSet<int> applied;
    if (query.exec(QStringLiteral("SELECT version FROM schema_migrations"))) {
        while (query.next()) {
            applied.insert(query.value(0).toInt());
        }
    }
    // migrations() returns steps sorted by version. Gaps in the numbers are fine, because each
    // step is looked up only in `applied`.
    for (const Migration &step : migrations(m_dialect)) {
        if (applied.contains(step.version)) {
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
        // The step's version is recorded in the same transaction as its statements, so the two
        // commit together or not at all.
        query.prepare(
            QStringLiteral("INSERT INTO schema_migrations (version, applied_at) VALUES (?, ?)"));
        bindAll(query, {step.version, nowText()});
        if (!query.exec()) {
            m_error = query.lastError().text();
            rollback();
            return false;
        }
    }
    return commit();
}

// The highest step applied. It is 0 when the table is empty, because MAX gives NULL and NULL reads
// as 0, and also 0 when the read fails.
int SqlStore::schemaVersion()
{
    QSqlQuery query(m_db);
    if (query.exec(QStringLiteral("SELECT MAX(version) FROM schema_migrations")) && query.next()) {
        return query.value(0).toInt();
    }
    return 0;
}

// Found by the lower-case key, so asking for "ALICE" returns the row of "Alice" as it was spelled
// at sign-up.
std::optional<AccountRow> SqlStore::account(const QString &nick)
{
    QSqlQuery *found = runPrepared(
        "account",
        QStringLiteral("SELECT nick, pw_hash, city, country1, country2, sex, email, dater, r01, "
                       "r02, r03, balance, r05, r06 FROM accounts WHERE nick_key = ?"),
        {keyOf(nick)});
    if (!found || !found->next()) {
        return std::nullopt;
    }
    QSqlQuery &query = *found;
    AccountRow row;
    row.nick = query.value(0).toString();
    // The hash is stored as text and comes back as Latin-1 bytes, the reverse of createAccount.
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
    // Checked first so the usual case answers Taken without a failed insert. The key constraint
    // still guards a concurrent sign-up.
    if (account(row.nick)) {
        return CreateOutcome::Taken;
    }
    QSqlQuery &query = prepared(
        "create",
        QStringLiteral("INSERT INTO accounts (nick_key, nick, pw_hash, city, country1, country2, "
                       "sex, email, dater, r01, r02, r03, balance, r05, r06, info, created_at) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, '', ?)"));
    // balance starts at 0 and info at '' in the SQL itself, so the row's own balance is not
    // written.
    bindAll(query, {keyOf(row.nick), row.nick, QString::fromLatin1(row.passwordHash), row.city,
                    row.country1, row.country2, row.sex, row.email, row.dater, row.r01, row.r02,
                    row.r03, row.r05, row.r06, nowText()});
    if (run(query)) {
        return CreateOutcome::Created;
    }
    // Lost a race with another writer of the same nick: the key constraint answered.
    return account(row.nick) ? CreateOutcome::Taken : CreateOutcome::Failed;
}

std::optional<qint64> SqlStore::memberCount()
{
    return number("members", QStringLiteral("SELECT COUNT(*) FROM accounts"), {});
}

// A member with no row for this game gets a default GameRow. Only a failed query gives an empty
// optional.
std::optional<GameRow> SqlStore::gameRecord(const QString &nick, const QString &game)
{
    QSqlQuery *found =
        runPrepared("game",
                    QStringLiteral("SELECT kon, best, rating, sessions, konl, score, r1, r2 "
                                   "FROM games WHERE nick_key = ? AND game = ?"),
                    {keyOf(nick), game});
    if (!found) {
        return std::nullopt;
    }
    QSqlQuery &query = *found;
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
    // The upsert writes only these columns: booked and the cycle columns keep their stored values,
    // or their defaults on a first insert.
    QSqlQuery &query = prepared(
        "gamewrite",
        QStringLiteral("INSERT INTO games (nick_key, game, kon, best, rating, sessions, konl, "
                       "score, r1, r2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT (nick_key, game) DO UPDATE SET kon = excluded.kon, "
                       "best = excluded.best, rating = excluded.rating, "
                       "sessions = excluded.sessions, konl = excluded.konl, "
                       "score = excluded.score, r1 = excluded.r1, r2 = excluded.r2"));
    bindAll(query, {keyOf(nick), game, row.kon, row.best, row.rating, row.sessions, row.konl,
                    row.score, row.r1, row.r2});
    return run(query);
}

// Ties in rating are ordered by nick_key, so equal ratings list the same way each time; at most 10
// rows.
std::optional<QList<TopTenRow>> SqlStore::topTen(const QString &game)
{
    QSqlQuery *found =
        runPrepared("topten",
                    QStringLiteral("SELECT a.nick, a.city, a.country1, a.country2, a.sex, g.rating "
                                   "FROM games g JOIN accounts a ON a.nick_key = g.nick_key "
                                   "WHERE g.game = ? ORDER BY g.rating DESC, g.nick_key LIMIT 10"),
                    {game});
    if (!found) {
        return std::nullopt;
    }
    return rowsOf(*found, [](const QSqlQuery &query) {
        return TopTenRow{query.value(0).toString(), query.value(1).toString(),
                         query.value(2).toString(), query.value(3).toString(),
                         query.value(4).toString(), query.value(5).toDouble()};
    });
}

// One plus the count of strictly higher ratings, so ties share a place: with ratings 9, 8 and 8,
// both 8s get place 2.
std::optional<qint64> SqlStore::place(const QString &game, double rating)
{
    const auto higher =
        number("place", QStringLiteral("SELECT COUNT(*) FROM games WHERE game = ? AND rating > ?"),
               {game, rating});
    return higher ? std::optional(*higher + 1) : std::nullopt;
}

std::optional<InfoRow> SqlStore::info(const QString &nick)
{
    QSqlQuery *found = runPrepared(
        "info", QStringLiteral("SELECT info FROM accounts WHERE nick_key = ?"), {keyOf(nick)});
    if (!found || !found->next()) {
        return std::nullopt;
    }
    // Stored joined by '~', which no stored value contains.
    const QStringList parts = found->value(0).toString().split(QLatin1Char('~'));
    found->finish();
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
    QSqlQuery *saved =
        runPrepared("infosave", QStringLiteral("UPDATE accounts SET info = ? WHERE nick_key = ?"),
                    {parts.join(QLatin1Char('~')), keyOf(nick)});
    // True only when exactly one row changed, so an unknown nick gives false.
    return saved && saved->numRowsAffected() == 1;
}

// One attempt at a move, wholly inside one transaction. fail() records the driver's error only for
// Failed, since the other outcomes are answers rather than errors, and rolls back in each case.
TransferOutcome SqlStore::moveOnce(const QString &payer, const QString &recipient, qint64 amount,
                                   bool isGrant, const QString &requestId)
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
        bindAll(query, {keyOf(payer), keyOf(recipient)});
        if (!query.exec()) {
            return fail(TransferOutcome::Failed);
        }
    }
    // The repeat check runs only for a transfer that carries a request id. Grants and transfers
    // without an id are never matched.
    if (!isGrant && !requestId.isEmpty()) {
        // Read after the payer's row is locked (PostgreSQL) or the write lock is held (SQLite),
        // so a resend racing its first copy sees the first one's row.
        const auto earlier = earlierTransfer(query, payer, requestId, recipient, amount);
        if (earlier) {
            if (*earlier == TransferOutcome::Done) {
                // Answered as the first one was; the Kyxs moved once.
                query.finish();
                rollback();
                return TransferOutcome::Done;
            }
            // RequestReused, or a failed lookup, ends the transaction with nothing moved.
            return fail(*earlier);
        }
    }
    // Uses the transaction's shared query, so each call replaces the previous result.
    const auto balanceOf = [&](const QString &nick) -> std::optional<qint64> {
        if (!execute(query, QStringLiteral("SELECT balance FROM accounts WHERE nick_key = ?"),
                     {keyOf(nick)}) ||
            !query.next()) {
            return std::nullopt;
        }
        return query.value(0).toLongLong();
    };
    // The recipient is checked before the payer, so when both names are unknown the answer is
    // UnknownRecipient.
    const auto recipientBalance = balanceOf(recipient);
    if (!recipientBalance) {
        return fail(TransferOutcome::UnknownRecipient);
    }
    if (isGrant) {
        // A grant may be negative, taking Kyxs away, but never below zero: with a balance of 30, a
        // grant of -50 would leave -20 and answers Insufficient.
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
        // The debit repeats the balance condition in its WHERE, so a row that no longer covers the
        // amount changes nothing and answers Insufficient below.
        query.prepare(QStringLiteral("UPDATE accounts SET balance = balance - ? "
                                     "WHERE nick_key = ? AND balance >= ?"));
        bindAll(query, {amount, keyOf(payer), amount});
        if (!query.exec()) {
            return fail(TransferOutcome::Failed);
        }
        if (query.numRowsAffected() != 1) {
            return fail(TransferOutcome::Insufficient);
        }
    }
    query.prepare(QStringLiteral("UPDATE accounts SET balance = balance + ? WHERE nick_key = ?"));
    bindAll(query, {amount, keyOf(recipient)});
    if (!query.exec()) {
        return fail(TransferOutcome::Failed);
    }
    // Grants have no payer and the reason "operator"; transfers have the reason "transfer" and
    // keep their request id for later repeat checks.
    if (!addLedger(query, isGrant ? "grant" : "transfer", payer, recipient, amount,
                   isGrant ? QStringLiteral("operator") : QStringLiteral("transfer"), requestId)) {
        return fail(TransferOutcome::Failed);
    }
    query.finish();
    // A failed commit answers Failed, which the callers' loops try again.
    return commit() ? TransferOutcome::Done : TransferOutcome::Failed;
}

// Matches a transfer the same payer made under this request id. If recipient key and amount both
// agree it counts as already Done; for example, an earlier 50 to "bob" matches a resend of 50 to
// "Bob", while 60 gives RequestReused. No earlier row gives an empty optional.
std::optional<TransferOutcome> SqlStore::earlierTransfer(QSqlQuery &query, const QString &payer,
                                                         const QString &requestId,
                                                         const QString &recipient, qint64 amount)
{
    if (!execute(query,
                 QStringLiteral("SELECT recipient, amount FROM ledger "
                                "WHERE payer = ? AND request_id = ? AND kind = 'transfer'"),
                 {keyOf(payer), requestId})) {
        return TransferOutcome::Failed;
    }
    if (!query.next()) {
        return std::nullopt;
    }
    const bool same =
        query.value(0).toString() == keyOf(recipient) && query.value(1).toLongLong() == amount;
    return same ? TransferOutcome::Done : TransferOutcome::RequestReused;
}

TransferOutcome SqlStore::transfer(const QString &payer, const QString &recipient, qint64 amount,
                                   const QString &requestId)
{
    // A failure to begin or commit (a busy SQLite file, a PostgreSQL conflict) is tried again.
    TransferOutcome outcome = TransferOutcome::Failed;
    // The loop repeats only while the outcome is Failed; any answer such as Insufficient or
    // UnknownPayer ends it at once.
    for (int attempt = 0; attempt < AttemptsPerMove && outcome == TransferOutcome::Failed;
         ++attempt) {
        outcome = moveOnce(payer, recipient, amount, false, requestId);
    }
    return outcome;
}

TransferOutcome SqlStore::grant(const QString &nick, qint64 amount)
{
    TransferOutcome outcome = TransferOutcome::Failed;
    for (int attempt = 0; attempt < AttemptsPerMove && outcome == TransferOutcome::Failed;
         ++attempt) {
        // An empty payer makes it a grant, and addLedger stores that payer as NULL.
        outcome = moveOnce(QString(), nick, amount, true);
    }
    return outcome;
}

bool SqlStore::addLedger(QSqlQuery &query, const char *kind, const QString &payer,
                         const QString &recipient, qint64 amount, const QString &reason,
                         const QString &requestId)
{
    // A typed null QVariant binds SQL NULL. A NULL request_id keeps the row out of the partial
    // unique index ledger_by_request.
    const QVariant none(QMetaType::fromType<QString>());
    query.prepare(QStringLiteral(
        "INSERT INTO ledger (at, kind, payer, recipient, amount, reason, request_id) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    bindAll(query,
            {nowText(), QString::fromLatin1(kind), payer.isEmpty() ? none : QVariant(keyOf(payer)),
             keyOf(recipient), amount, reason, requestId.isEmpty() ? none : QVariant(requestId)});
    return query.exec();
}

// On PostgreSQL the member's row is locked until the transaction ends; on SQLite the write lock
// from BEGIN IMMEDIATE already serializes writers. It returns false only when the query fails;
// *known tells whether the account exists.
bool SqlStore::lockMember(QSqlQuery &query, const QString &nick, bool *known)
{
    if (!execute(query,
                 m_dialect == SqlDialect::Postgres
                     ? QStringLiteral("SELECT nick_key FROM accounts WHERE nick_key = ? FOR UPDATE")
                     : QStringLiteral("SELECT nick_key FROM accounts WHERE nick_key = ?"),
                 {keyOf(nick)})) {
        m_error = query.lastError().text();
        return false;
    }
    *known = query.next();
    return true;
}

// Reads the member's state for the game, lets `decide` choose the next state, and writes it back,
// all under the member's lock. Refused ends at once, while failures of begin, lock, read, write or
// commit try again up to AttemptsPerMove times.
GameWriteOutcome SqlStore::updateGameState(const QString &nick, const QString &game,
                                           const GameDecision &decide)
{
    for (int attempt = 0; attempt < AttemptsPerMove; ++attempt) {
        if (!begin()) {
            continue;
        }
        QSqlQuery query(m_db);
        const auto fail = [&](GameWriteOutcome outcome) {
            if (outcome == GameWriteOutcome::Failed && m_error.isEmpty()) {
                m_error = query.lastError().text();
            }
            rollback();
            return outcome;
        };
        bool known = false;
        if (!lockMember(query, nick, &known)) {
            rollback();
            continue;
        }
        // An unknown member is refused without calling `decide`.
        if (!known) {
            return fail(GameWriteOutcome::Refused);
        }
        if (!execute(query,
                     QStringLiteral("SELECT kon, best, rating, sessions, konl, score, r1, r2, "
                                    "booked, cycle_games, cycle_score, last_cycle_score "
                                    "FROM games WHERE nick_key = ? AND game = ?"),
                     {keyOf(nick), game})) {
            rollback();
            continue;
        }
        GameState state;
        // With no row yet, `decide` sees a default GameState.
        if (query.next()) {
            GameRow &row = state.row;
            row.kon = query.value(0).toLongLong();
            row.best = query.value(1).toLongLong();
            row.rating = query.value(2).toDouble();
            row.sessions = query.value(3).toLongLong();
            row.konl = query.value(4).toLongLong();
            row.score = query.value(5).toLongLong();
            row.r1 = query.value(6).toLongLong();
            row.r2 = query.value(7).toString();
            // booked is stored as an integer, 0 or 1.
            state.booked = query.value(8).toLongLong() != 0;
            state.cycleGames = query.value(9).toLongLong();
            state.cycleScore = query.value(10).toLongLong();
            state.lastCycleScore = query.value(11).toLongLong();
        }
        const auto next = decide(state);
        // `decide` returning nothing refuses the write; the transaction is rolled back with
        // nothing changed.
        if (!next) {
            return fail(GameWriteOutcome::Refused);
        }
        const GameRow &row = next->row;
        // This upsert, unlike writeGameRecord's, also writes booked and the three cycle columns.
        query.prepare(QStringLiteral(
            "INSERT INTO games (nick_key, game, kon, best, rating, sessions, konl, score, r1, r2, "
            "booked, cycle_games, cycle_score, last_cycle_score) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
            "ON CONFLICT (nick_key, game) DO UPDATE SET kon = excluded.kon, "
            "best = excluded.best, rating = excluded.rating, sessions = excluded.sessions, "
            "konl = excluded.konl, score = excluded.score, r1 = excluded.r1, r2 = excluded.r2, "
            "booked = excluded.booked, cycle_games = excluded.cycle_games, "
            "cycle_score = excluded.cycle_score, last_cycle_score = excluded.last_cycle_score"));
        bindAll(query, {keyOf(nick), game, row.kon, row.best, row.rating, row.sessions, row.konl,
                        row.score, row.r1, row.r2, next->booked ? 1 : 0, next->cycleGames,
                        next->cycleScore, next->lastCycleScore});
        if (!query.exec()) {
            m_error = query.lastError().text();
            rollback();
            continue;
        }
        query.finish();
        if (commit()) {
            return GameWriteOutcome::Written;
        }
    }
    return GameWriteOutcome::Failed;
}

QList<WtLine> SqlStore::lines(QSqlQuery &found)
{
    // Callers must select columns in this order: id, score, nick, country, city, r07 to r10, then
    // the place.
    return rowsOf(found, [](const QSqlQuery &query) {
        WtLine line;
        line.id = query.value(0).toLongLong();
        line.entry.score = query.value(1).toLongLong();
        line.entry.nick = query.value(2).toString();
        line.entry.country = query.value(3).toString();
        line.entry.city = query.value(4).toString();
        line.entry.r07 = query.value(5).toString();
        line.entry.r08 = query.value(6).toString();
        line.entry.r09 = query.value(7).toString();
        line.entry.r10 = query.value(8).toString();
        line.place = query.value(9).toLongLong();
        return line;
    });
}

// The place of a line: 1 + the lines ranked above it.
static const char *const PlaceColumn =
    "(SELECT COUNT(*) FROM wt_lines o WHERE o.gid = w.gid AND (o.score > w.score OR "
    "(o.score = w.score AND o.id < w.id))) + 1";

// Rows come in the same order the place rule ranks them, score high to low and then the lower id
// first. Each place is therefore its position in the result, and the 0 column is only a
// placeholder.
std::optional<QList<WtLine>> SqlStore::wtBest(int gid, int limit)
{
    QSqlQuery *found =
        runPrepared("wtbest",
                    QStringLiteral("SELECT id, score, nick, country, city, r07, r08, r09, r10, 0 "
                                   "FROM wt_lines WHERE gid = ? ORDER BY score DESC, id LIMIT ?"),
                    {gid, limit});
    if (!found) {
        return std::nullopt;
    }
    QList<WtLine> result = lines(*found);
    for (qsizetype i = 0; i < result.size(); ++i) {
        result[i].place = i + 1;
    }
    return result;
}

std::optional<qint64> SqlStore::wtCount(int gid)
{
    return number("wtcount", QStringLiteral("SELECT COUNT(*) FROM wt_lines WHERE gid = ?"), {gid});
}

std::optional<QList<WtLine>> SqlStore::wtMine(int gid, const QString &nick, const QString &city,
                                              int limit)
{
    // Name and city are matched through their lower-case keys. Each row's place comes from the
    // PlaceColumn subquery, since these lines need not be adjacent in the table.
    QSqlQuery *found = runPrepared(
        "wtmine",
        QStringLiteral("SELECT id, score, nick, country, city, r07, r08, r09, r10, %1 "
                       "FROM wt_lines w WHERE gid = ? AND nick_key = ? AND city_key = ? "
                       "ORDER BY score DESC, id LIMIT ?")
            .arg(QLatin1String(PlaceColumn)),
        {gid, nick.toLower(), city.toLower(), limit});
    if (!found) {
        return std::nullopt;
    }
    return lines(*found);
}

// Equal scores are ranked by id, so the earlier line comes first: with 500 at id 3, 400 at id 1
// and 400 at id 7, id 7 has two lines above it and gets place 3.
std::optional<qint64> SqlStore::placeOf(QSqlQuery &query, int gid, qint64 score, qint64 id)
{
    if (!execute(query,
                 QStringLiteral("SELECT COUNT(*) FROM wt_lines WHERE gid = ? AND "
                                "(score > ? OR (score = ? AND id < ?))"),
                 {gid, score, score, id}) ||
        !query.next()) {
        m_error = query.lastError().text();
        return std::nullopt;
    }
    return query.value(0).toLongLong() + 1;
}

// The cycle is bound as NULL when absent. NULLs never clash under UNIQUE (gid, nick_key, cycle),
// so plain and chat lines can repeat, while an account line's cycle is stored once.
bool SqlStore::insertLine(QSqlQuery &query, int gid, const WtEntry &entry,
                          const std::optional<qint64> &cycle, qint64 *id)
{
    const QString sql = QStringLiteral(
        "INSERT INTO wt_lines (gid, score, nick, nick_key, city, city_key, country, r07, r08, "
        "r09, r10, cycle, at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const auto inserted = insertRow(
        query, sql,
        {gid, entry.score, entry.nick, entry.nick.toLower(), entry.city, entry.city.toLower(),
         entry.country, entry.r07, entry.r08, entry.r09, entry.r10,
         cycle ? QVariant(*cycle) : QVariant(QMetaType::fromType<qlonglong>()), nowText()});
    if (inserted) {
        *id = *inserted;
    }
    return inserted.has_value();
}

std::optional<qint64> SqlStore::wtWrite(int gid, const WtEntry &entry)
{
    for (int attempt = 0; attempt < AttemptsPerMove; ++attempt) {
        if (!begin()) {
            continue;
        }
        QSqlQuery query(m_db);
        qint64 id = 0;
        std::optional<qint64> place;
        // Insert and place share one transaction, so the place counts the new line against the
        // same table state.
        if (insertLine(query, gid, entry, std::nullopt, &id)) {
            place = placeOf(query, gid, entry.score, id);
        }
        query.finish();
        if (place && commit()) {
            return place;
        }
        // After a failed commit, commit() has already rolled back; only a missing place needs a
        // rollback here.
        if (!place) {
            rollback();
        }
    }
    return std::nullopt;
}

std::optional<qint64> SqlStore::chatWrite(int gid, const WtEntry &entry)
{
    for (int attempt = 0; attempt < AttemptsPerMove; ++attempt) {
        if (!begin()) {
            continue;
        }
        QSqlQuery query(m_db);
        const auto failed = [&] {
            m_error = query.lastError().text();
            rollback();
        };
        // Writers of one board one after the other, so each takes the next number.
        if (m_dialect == SqlDialect::Postgres) {
            if (!execute(query, QStringLiteral("SELECT pg_advisory_xact_lock(80350002, ?)"),
                         {gid})) {
                failed();
                continue;
            }
        }
        // Each line's score on the chat board is its message number: the highest number so far
        // plus one, and 1 on an empty board.
        if (!execute(query,
                     QStringLiteral("SELECT COALESCE(MAX(score), 0) FROM wt_lines WHERE gid = ?"),
                     {gid}) ||
            !query.next()) {
            failed();
            continue;
        }
        WtEntry numbered = entry;
        numbered.score = query.value(0).toLongLong() + 1;
        qint64 id = 0;
        if (!insertLine(query, gid, numbered, std::nullopt, &id)) {
            rollback();
            continue;
        }
        query.finish();
        if (commit()) {
            // The answer is 1, not the number the line took.
            return 1;
        }
    }
    return std::nullopt;
}

// Records one world-table line per rated cycle. The cycle number is the member's sessions count
// and the score is last_cycle_score, both from the games row of `game`; a first recording may also
// pay a reward.
CycleClaim SqlStore::claimCycle(int gid, const QString &nick, const QString &game,
                                const QString &version,
                                const std::function<qint64(qint64 place)> &reward)
{
    for (int attempt = 0; attempt < AttemptsPerMove; ++attempt) {
        if (!begin()) {
            continue;
        }
        QSqlQuery query(m_db);
        const auto retry = [&] {
            if (m_error.isEmpty()) {
                m_error = query.lastError().text();
            }
            rollback();
        };
        bool known = false;
        if (!lockMember(query, nick, &known)) {
            retry();
            continue;
        }
        if (!execute(query,
                     QStringLiteral(
                         "SELECT a.nick, a.city, a.country1, a.sex, g.sessions, g.last_cycle_score "
                         "FROM accounts a JOIN games g ON g.nick_key = a.nick_key "
                         "WHERE a.nick_key = ? AND g.game = ?"),
                     {keyOf(nick), game})) {
            retry();
            continue;
        }
        // No cycle to record when the account is unknown, has no row for this game, or has played
        // fewer than one session.
        if (!known || !query.next() || query.value(4).toLongLong() < 1) {
            rollback();
            return {ClaimOutcome::NoCycle, 0, 0};
        }
        WtEntry entry;
        entry.nick = query.value(0).toString();
        entry.city = query.value(1).toString();
        entry.country = query.value(2).toString();
        // r07 takes the account's sex and the country is country1; R09 and R10 are fixed to "#".
        entry.r07 = query.value(3).toString();
        const qint64 cycle = query.value(4).toLongLong();
        entry.score = query.value(5).toLongLong();
        entry.r08 = version;
        entry.r09 = entry.r10 = QStringLiteral("#");

        // Looks for an earlier line of this cycle in this table, so a claim sent twice is recorded
        // and paid once.
        if (!execute(
                query,
                QStringLiteral(
                    "SELECT id, score FROM wt_lines WHERE gid = ? AND nick_key = ? AND cycle = ?"),
                {gid, keyOf(nick), cycle})) {
            retry();
            continue;
        }
        if (query.next()) {
            // Recorded before (its answer may have been lost): its place, nothing paid again.
            const qint64 id = query.value(0).toLongLong();
            const qint64 score = query.value(1).toLongLong();
            const auto place = placeOf(query, gid, score, id);
            query.finish();
            rollback();
            if (place) {
                return {ClaimOutcome::Recorded, *place, 0};
            }
            // When the earlier line's place cannot be read, the whole claim is tried again.
            continue;
        }
        qint64 id = 0;
        if (!insertLine(query, gid, entry, cycle, &id)) {
            retry();
            continue;
        }
        const auto place = placeOf(query, gid, entry.score, id);
        if (!place) {
            retry();
            continue;
        }
        // The reward is worked out from the new place, and only a positive one is paid. The ledger
        // reason reads, for cycle 3, place 1 and gid 335, "cycle 3 place 1 table 335".
        const qint64 kyxs = reward(*place);
        if (kyxs > 0) {
            if (!execute(
                    query,
                    QStringLiteral("UPDATE accounts SET balance = balance + ? WHERE nick_key = ?"),
                    {kyxs, keyOf(nick)}) ||
                !addLedger(
                    query, "reward", QString(), nick, kyxs,
                    QStringLiteral("cycle %1 place %2 table %3").arg(cycle).arg(*place).arg(gid))) {
                retry();
                continue;
            }
        }
        query.finish();
        // The line, the balance and the ledger row commit together, so a reward is never paid
        // without its line.
        if (commit()) {
            return {ClaimOutcome::Recorded, *place, kyxs};
        }
    }
    return {ClaimOutcome::Failed, 0, 0};
}

std::optional<StatRow> SqlStore::stats(int gid)
{
    QSqlQuery *found = runPrepared(
        "stats",
        QStringLiteral("SELECT starts, unique_starts, likes, last_like, x1, x2, x3, x4, x5, x6, "
                       "x7, x8, x9, x10, x11, x12, y, z FROM stats WHERE gid = ?"),
        {gid});
    if (!found) {
        return std::nullopt;
    }
    QSqlQuery &query = *found;
    // A table with no stats row yet reads as all zeros and empty text.
    StatRow row;
    if (query.next()) {
        row.starts = query.value(0).toLongLong();
        row.uniqueStarts = query.value(1).toLongLong();
        row.likes = query.value(2).toLongLong();
        row.lastLike = query.value(3).toString();
        // Columns 4 to 15 are x1 to x12; y and z follow at 16 and 17.
        for (int i = 0; i < 12; ++i) {
            row.totals[std::size_t(i)] = query.value(4 + i).toLongLong();
        }
        row.y = query.value(16).toLongLong();
        row.z = query.value(17).toString();
    }
    query.finish();
    return row;
}

bool SqlStore::addStats(int gid, qint64 starts, qint64 uniqueStarts,
                        const std::array<qint64, 12> &totals)
{
    // One statement: concurrent reports add up without a lost update.
    QString sets = QStringLiteral("starts = stats.starts + excluded.starts, "
                                  "unique_starts = stats.unique_starts + excluded.unique_starts");
    for (int i = 1; i <= 12; ++i) {
        sets += QStringLiteral(", x%1 = stats.x%1 + excluded.x%1").arg(i);
    }
    QSqlQuery &query =
        prepared("addstats",
                 QStringLiteral(
                     "INSERT INTO stats (gid, starts, unique_starts, x1, x2, x3, x4, x5, x6, x7, "
                     "x8, x9, x10, x11, x12) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                     "ON CONFLICT (gid) DO UPDATE SET %1")
                     .arg(sets));
    // Fifteen values in all: gid, starts, unique starts, then the twelve totals in order x1 to
    // x12. likes and last_like are left untouched.
    bindAll(query, {gid, starts, uniqueStarts});
    for (const qint64 total : totals) {
        query.addBindValue(total);
    }
    return run(query);
}

bool SqlStore::addLike(int gid, const QString &name)
{
    // The first like creates the row with likes at 1; each later one adds 1 and replaces last_like
    // with the newest name.
    return runPrepared("addlike",
                       QStringLiteral("INSERT INTO stats (gid, likes, last_like) VALUES (?, 1, ?) "
                                      "ON CONFLICT (gid) DO UPDATE SET likes = stats.likes + 1, "
                                      "last_like = excluded.last_like"),
                       {gid, name}) != nullptr;
}

std::optional<QList<NewsItem>> SqlStore::news(int limit)
{
    // Newest first by id, at most `limit` items.
    QSqlQuery *found = runPrepared(
        "news", QStringLiteral("SELECT id, at, body FROM news ORDER BY id DESC LIMIT ?"), {limit});
    if (!found) {
        return std::nullopt;
    }
    return rowsOf(*found, [](const QSqlQuery &query) {
        return NewsItem{query.value(0).toLongLong(), query.value(1).toString(),
                        query.value(2).toString()};
    });
}

std::optional<qint64> SqlStore::addNews(const QString &text)
{
    if (!begin()) {
        return std::nullopt;
    }
    QSqlQuery query(m_db);
    // The insert runs in its own transaction, and the id of the new item is returned only once the
    // commit succeeds.
    const auto id = insertRow(query, QStringLiteral("INSERT INTO news (at, body) VALUES (?, ?)"),
                              {nowText(), text});
    if (!id) {
        rollback();
        return std::nullopt;
    }
    query.finish();
    if (!commit()) {
        return std::nullopt;
    }
    return id;
}

} // namespace moravel::server
