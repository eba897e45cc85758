// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "config.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

namespace moravel::server {

namespace {

bool parseFlag(const QString &value, bool *out)
{
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes") ||
        v == QLatin1String("on")) {
        *out = true;
        return true;
    }
    if (v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("no") ||
        v == QLatin1String("off")) {
        *out = false;
        return true;
    }
    return false;
}

bool parsePositive(const QString &value, int *out)
{
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    if (!ok || number < 1) {
        return false;
    }
    *out = number;
    return true;
}

// Applies one key=value of the config file; false for an unknown key or a bad value.
bool applySetting(ServerConfig &config, const QString &key, const QString &value)
{
    if (key == QLatin1String("listen")) {
        return parseListen(value, &config.address, &config.port);
    }
    if (key == QLatin1String("data")) {
        config.dataDir = value;
        return true;
    }
    if (key == QLatin1String("db")) {
        config.databaseUrl = value;
        return true;
    }
    if (key == QLatin1String("public_url")) {
        config.publicUrl = value;
        return true;
    }
    if (key == QLatin1String("packs")) {
        config.packsDir = value;
        return true;
    }
    if (key == QLatin1String("pause_top_ten")) {
        return parseFlag(value, &config.pauseTopTen);
    }
    if (key == QLatin1String("pause_chat")) {
        return parseFlag(value, &config.pauseChat);
    }
    if (key == QLatin1String("log_requests")) {
        return parseFlag(value, &config.logRequests);
    }
    if (key == QLatin1String("threads")) {
        return parsePositive(value, &config.threads) && config.threads <= 64;
    }
    if (key == QLatin1String("max_connections")) {
        return parsePositive(value, &config.limits.maxConnections);
    }
    if (key == QLatin1String("request_timeout_ms")) {
        return parsePositive(value, &config.limits.requestTimeoutMs);
    }
    if (key == QLatin1String("idle_timeout_ms")) {
        return parsePositive(value, &config.limits.idleTimeoutMs);
    }
    return false;
}

bool readConfigFile(ServerConfig &config, const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || !applySetting(config, line.left(eq).trimmed(), line.mid(eq + 1).trimmed())) {
            *error = QStringLiteral("%1:%2: not a known key=value: %3")
                         .arg(path)
                         .arg(lineNumber)
                         .arg(line);
            return false;
        }
    }
    return true;
}

} // namespace

QString defaultDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Kyx/moravel-server");
}

bool parseListen(const QString &text, QHostAddress *address, quint16 *port)
{
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) {
        return false;
    }
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
    }
    bool ok = false;
    const uint number = text.mid(colon + 1).toUInt(&ok);
    QHostAddress parsed;
    if (!ok || number > 65535 || !parsed.setAddress(host)) {
        return false;
    }
    *address = parsed;
    *port = static_cast<quint16>(number);
    return true;
}

std::optional<ServerConfig> parseServerConfig(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Moravel web service: accounts, world top ten, chat, statistics, news, directory,\n"
        "photos and downloads.\n"
        "  moravel-server [options]                       serve\n"
        "  moravel-server grant [--data DIR | --db URL] NICK AMOUNT\n"
        "                                                 give (or take back) Kyxs\n"
        "  moravel-server news [--data DIR | --db URL] add TEXT\n"
        "                                                 post a news item"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address and port (default 127.0.0.1:8035)."),
                                    QStringLiteral("ADDR:PORT"));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Data folder (default %1).").arg(defaultDataDir()),
                                  QStringLiteral("DIR"));
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("PostgreSQL instead of SQLite: "
                                               "postgresql://user@host:port/db"),
                                QStringLiteral("URL"));
    const QCommandLineOption configFile(
        QStringLiteral("config"),
        QStringLiteral("Config file of key=value lines (listen, "
                       "data, db, public_url, packs, "
                       "pause_top_ten, pause_chat, log_requests, threads, "
                       "max_connections, request_timeout_ms, "
                       "idle_timeout_ms)."),
        QStringLiteral("FILE"));
    const QCommandLineOption publicUrl(
        QStringLiteral("public-url"),
        QStringLiteral("Base of the service addresses in /dir (default http://ADDR:PORT)."),
        QStringLiteral("URL"));
    const QCommandLineOption packs(QStringLiteral("packs"),
                                   QStringLiteral("Folder searched first for downloads."),
                                   QStringLiteral("DIR"));
    const QCommandLineOption pauseTopTen(QStringLiteral("pause-top-ten"),
                                         QStringLiteral("Announce the world top ten as paused."));
    const QCommandLineOption pauseChat(QStringLiteral("pause-chat"),
                                       QStringLiteral("Announce the chat as paused."));
    const QCommandLineOption threads(QStringLiteral("threads"),
                                     QStringLiteral("Worker threads (default: one per core)."),
                                     QStringLiteral("N"));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("No log line per request."));
    parser.addOptions(
        {listen, data, db, configFile, publicUrl, packs, pauseTopTen, pauseChat, threads, quiet});
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("grant NICK AMOUNT | news add TEXT"));
    parser.process(arguments);

    ServerConfig config;
    config.dataDir = defaultDataDir();
    config.threads = std::clamp(QThread::idealThreadCount(), 1, 16);
    if (parser.isSet(configFile) && !readConfigFile(config, parser.value(configFile), error)) {
        return std::nullopt;
    }
    if (parser.isSet(listen) && !parseListen(parser.value(listen), &config.address, &config.port)) {
        *error = QStringLiteral("--listen wants ADDR:PORT, not %1").arg(parser.value(listen));
        return std::nullopt;
    }
    if (parser.isSet(data)) {
        config.dataDir = parser.value(data);
    }
    if (parser.isSet(db)) {
        config.databaseUrl = parser.value(db);
    }
    if (parser.isSet(publicUrl)) {
        config.publicUrl = parser.value(publicUrl);
    }
    if (parser.isSet(packs)) {
        config.packsDir = parser.value(packs);
    }
    config.pauseTopTen = config.pauseTopTen || parser.isSet(pauseTopTen);
    config.pauseChat = config.pauseChat || parser.isSet(pauseChat);
    if (parser.isSet(threads) &&
        !applySetting(config, QStringLiteral("threads"), parser.value(threads))) {
        *error = QStringLiteral("--threads wants a number from 1 to 64");
        return std::nullopt;
    }
    if (parser.isSet(quiet)) {
        config.logRequests = false;
    }
    config.positional = parser.positionalArguments();
    return config;
}

} // namespace moravel::server
