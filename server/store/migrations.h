// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QList>
#include <QStringList>

namespace moravel::server {

enum class SqlDialect { Sqlite, Postgres };

// One numbered step of the schema; applied once, in order, inside one transaction.
struct Migration {
    int version = 0;
    QStringList statements;
};

// Every step up to this build's schema, for the given dialect.
QList<Migration> migrations(SqlDialect dialect);

} // namespace moravel::server
