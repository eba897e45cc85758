// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTimer>
#include <string>

namespace moravel {
struct MatchState;
}

namespace moravel::cli {

// The JSON lines the network bots print, one event a line, flushed at once so that a reader
// sees each event as it happens.
void printLine(const std::string &line);
// {"deal":N,"deal_score":[a,b],"match_score":[a,b]}
std::string dealLine(int deal, const MatchState &state);
// {"chat":"text","from":N}
std::string chatLine(const QString &text, int from);
// {"error":"why"}
std::string errorLine(const std::string &why);

// "moravel-cli: <why>" and the usage on the error stream; the exit status of a usage error.
int usageError(const char *usage, const std::string &why);

// Runs a bot made from `options` on an event loop of its own until the bot ends it; the exit
// status.
template <typename Bot, typename Options> int runBot(char **argv, const Options &options)
{
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    Bot bot(options);
    QTimer::singleShot(0, &bot, [&bot] { bot.start(); });
    return QCoreApplication::exec();
}

} // namespace moravel::cli
