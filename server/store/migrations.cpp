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
        {2,
         {
             // What the service counts itself to check rated play (see the rated play rules).
             QStringLiteral("ALTER TABLE games ADD COLUMN booked INTEGER NOT NULL DEFAULT 0"),
             QStringLiteral("ALTER TABLE games ADD COLUMN cycle_games BIGINT NOT NULL DEFAULT 0"),
             QStringLiteral("ALTER TABLE games ADD COLUMN cycle_score BIGINT NOT NULL DEFAULT 0"),
             QStringLiteral(
                 "ALTER TABLE games ADD COLUMN last_cycle_score BIGINT NOT NULL DEFAULT 0"),
             // Why Kyxs moved: "operator", "transfer", "cycle 3 place 1 table 335".
             QStringLiteral("ALTER TABLE ledger ADD COLUMN reason TEXT NOT NULL DEFAULT ''"),
             // Every world table and the chat board; the keys are the lower-case name and city.
             // cycle is the rated cycle an account line records, so each is recorded once.
             QStringLiteral("CREATE TABLE wt_lines ("
                            " id %1,"
                            " gid INTEGER NOT NULL,"
                            " score BIGINT NOT NULL,"
                            " nick TEXT NOT NULL, nick_key TEXT NOT NULL,"
                            " city TEXT NOT NULL, city_key TEXT NOT NULL,"
                            " country TEXT NOT NULL,"
                            " r07 TEXT NOT NULL, r08 TEXT NOT NULL,"
                            " r09 TEXT NOT NULL, r10 TEXT NOT NULL,"
                            " cycle BIGINT,"
                            " at TEXT NOT NULL,"
                            " UNIQUE (gid, nick_key, cycle))")
                 .arg(serial),
             QStringLiteral("CREATE INDEX wt_lines_by_score ON wt_lines (gid, score DESC, id)"),
             QStringLiteral("CREATE INDEX wt_lines_by_name ON wt_lines (gid, nick_key, city_key)"),
             // The phone version's table is filled elsewhere; a few lines so it is not empty.
             QStringLiteral(
                 "INSERT INTO wt_lines (gid, score, nick, nick_key, city, city_key, country, r07,"
                 " r08, r09, r10, at) VALUES"
                 " (135, 470, 'Oleg', 'oleg', 'Kazan', 'kazan', 'Russia', 'M', '2.4', '#', '#',"
                 " '2026-01-05T10:00:00Z'),"
                 " (135, 390, 'Marta', 'marta', 'Brno', 'brno', 'Czech_Republic', 'W', '2.4', '#',"
                 " '#', '2026-01-06T10:00:00Z'),"
                 " (135, 260, 'Ivan_K', 'ivan_k', 'Minsk', 'minsk', 'Belarus', 'M', '2.3', '#',"
                 " '#', '2026-01-07T10:00:00Z'),"
                 " (135, 110, 'Lena', 'lena', 'Riga', 'riga', 'Latvia', 'W', '2.3', '#', '#',"
                 " '2026-01-08T10:00:00Z')"),
             QStringLiteral("CREATE TABLE stats ("
                            " gid INTEGER PRIMARY KEY,"
                            " starts BIGINT NOT NULL DEFAULT 0,"
                            " unique_starts BIGINT NOT NULL DEFAULT 0,"
                            " likes BIGINT NOT NULL DEFAULT 0,"
                            " last_like TEXT NOT NULL DEFAULT '',"
                            " x1 BIGINT NOT NULL DEFAULT 0, x2 BIGINT NOT NULL DEFAULT 0,"
                            " x3 BIGINT NOT NULL DEFAULT 0, x4 BIGINT NOT NULL DEFAULT 0,"
                            " x5 BIGINT NOT NULL DEFAULT 0, x6 BIGINT NOT NULL DEFAULT 0,"
                            " x7 BIGINT NOT NULL DEFAULT 0, x8 BIGINT NOT NULL DEFAULT 0,"
                            " x9 BIGINT NOT NULL DEFAULT 0, x10 BIGINT NOT NULL DEFAULT 0,"
                            " x11 BIGINT NOT NULL DEFAULT 0, x12 BIGINT NOT NULL DEFAULT 0,"
                            " y BIGINT NOT NULL DEFAULT 0,"
                            " z TEXT NOT NULL DEFAULT '')"),
             QStringLiteral("CREATE TABLE news ("
                            " id %1,"
                            " at TEXT NOT NULL,"
                            " body TEXT NOT NULL)")
                 .arg(serial),
         }},
        {4,
         {
             // Once for a repeat check that step 5's request id replaced; kept, as databases
             // already hold it, and it serves reading a payer's ledger.
             QStringLiteral("CREATE INDEX ledger_by_payer ON ledger (payer, id)"),
         }},
        {5,
         {
             // The id a game gives one transfer: a resend of that request moves nothing again.
             QStringLiteral("ALTER TABLE ledger ADD COLUMN request_id TEXT"),
             QStringLiteral("CREATE UNIQUE INDEX ledger_by_request ON ledger (payer, request_id)"
                            " WHERE request_id IS NOT NULL"),
         }},
    };
    steps += tourMigrations(dialect);
    std::sort(steps.begin(), steps.end(),
              [](const Migration &a, const Migration &b) { return a.version < b.version; });
    return steps;
}

} // namespace moravel::server
