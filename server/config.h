// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "http/limits.h"

#include <QHostAddress>
#include <QStringList>
#include <optional>

namespace moravel::server {

// What the operator chose: command line over config file over defaults.
struct ServerConfig {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 8035;
    QString dataDir;     // SQLite file and photos
    QString databaseUrl; // postgresql://...; empty for SQLite in dataDir
    QString publicUrl;   // base of the addresses in /dir; empty: built from the listen address
    QString packsDir;    // first folder searched for downloads
    bool pauseTopTen = false;
    bool pauseChat = false;
    bool logRequests = true;
    int threads = 2; // workers serving the one port
    Limits limits;
    QStringList positional; // "grant NICK AMOUNT"

    // The tournament: the game server's base port here (0: none in this process), its tables,
    // an external game server to report instead, computer players after this many seconds
    // (0: none), and the operator's status and lobby message (written to the store).
    quint16 gameBasePort = 0;
    int firstTable = 1;
    int lastTable = 10;
    QString tourGameServer; // HOST:BASEPORT
    int botFillSeconds = 0;
    int moveLimitSeconds = 40; // the place that owes a record and stays silent times out
    std::optional<QString> tourMessage;
    std::optional<bool> tourOn;
};

// Nothing and a message in *error on a bad option, a bad value or an unreadable config file;
// --help and --version print and exit inside.
std::optional<ServerConfig> parseServerConfig(const QStringList &arguments, QString *error);

// "ADDR:PORT" or "[v6]:PORT".
bool parseListen(const QString &text, QHostAddress *address, quint16 *port);

QString defaultDataDir();

// "A-B" with 1 <= A <= B <= 10.
bool parseTables(const QString &text, int *first, int *last);

} // namespace moravel::server
