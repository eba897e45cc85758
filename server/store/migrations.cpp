// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "store/migrations.h"

#include "store/tourstore.h"

#include <algorithm>

namespace moravel::server {

QList<Migration> migrations(SqlDialect dialect)
{
    const QString serial = dialect == SqlDialect::Postgres
                               ? QStringLiteral("BIGSERIAL PRIMARY KEY")
                               : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    QList<Migration> steps = {
        {1,
         {
             // nick_key is the nick in lower case: one member per spelling.
             QStringLiteral("CREATE TABLE accounts ("
                            " nick_key TEXT PRIMARY KEY,"
                            " nick TEXT NOT NULL,"
                            " pw_hash TEXT NOT NULL,"
                            " city TEXT NOT NULL,"
                            " country1 TEXT NOT NULL,"
                            " country2 TEXT NOT NULL,"
                            " sex TEXT NOT NULL,"
                            " email TEXT NOT NULL,"
                            " dater TEXT NOT NULL,"
                            " r01 TEXT NOT NULL, r02 TEXT NOT NULL, r03 TEXT NOT NULL,"
                            " balance BIGINT NOT NULL DEFAULT 0 CHECK (balance >= 0),"
                            " r05 BIGINT NOT NULL DEFAULT 0, r06 BIGINT NOT NULL DEFAULT 0,"
                            " info TEXT NOT NULL DEFAULT '',"
                            " created_at TEXT NOT NULL)"),
             QStringLiteral("CREATE TABLE games ("
                            " nick_key TEXT NOT NULL REFERENCES accounts(nick_key),"
                            " game TEXT NOT NULL,"
                            " kon BIGINT NOT NULL, best BIGINT NOT NULL,"
                            " rating DOUBLE PRECISION NOT NULL,"
                            " sessions BIGINT NOT NULL, konl BIGINT NOT NULL,"
                            " score BIGINT NOT NULL, r1 BIGINT NOT NULL, r2 TEXT NOT NULL,"
                            " PRIMARY KEY (nick_key, game))"),
             QStringLiteral("CREATE INDEX games_by_rating ON games (game, rating DESC)"),
             // Every movement of Kyxs: kind "transfer" (payer to recipient) or "grant".
             QStringLiteral("CREATE TABLE ledger ("
                            " id %1,"
                            " at TEXT NOT NULL,"
                            " kind TEXT NOT NULL,"
                            " payer TEXT,"
                            " recipient TEXT NOT NULL,"
                            " amount BIGINT NOT NULL)")
                 .arg(serial),
         }},
    };
    steps += tourMigrations(dialect);
    std::sort(steps.begin(), steps.end(),
              [](const Migration &a, const Migration &b) { return a.version < b.version; });
    return steps;
}

} // namespace moravel::server
