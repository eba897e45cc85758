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
    // Accepts 1/true/yes/on and 0/false/no/off, trimmed and in any case. Anything else returns
    // false and leaves *out unchanged.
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
    // Trims the text and reads a base-10 int. Zero, negatives and non-numbers fail and leave *out
    // unchanged; for example, " 8 " gives 8 and "0" fails.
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
    // Keys are matched exactly and case-sensitively. listen writes address and port only when both
    // parse.
    if (key == QLatin1String("listen")) {
        return parseListen(value, &config.address, &config.port);
    }
    if (key == QLatin1String("data")) {
        // Path and text keys are stored as given, with no check, and an empty value is accepted.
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
        // The flag keys keep their previous value when the text is not a flag.
        return parseFlag(value, &config.pauseTopTen);
    }
    if (key == QLatin1String("pause_chat")) {
        return parseFlag(value, &config.pauseChat);
    }
    if (key == QLatin1String("log_requests")) {
        return parseFlag(value, &config.logRequests);
    }
    if (key == QLatin1String("threads")) {
        // Accepts 1 to 64. A larger number is stored before the check, but the failure ends
        // parsing, so the config is discarded.
        return parsePositive(value, &config.threads) && config.threads <= 64;
    }
    if (key == QLatin1String("max_connections")) {
        return parsePositive(value, &config.limits.maxConnections);
    }
    if (key == QLatin1String("request_timeout_ms")) {
        return parsePositive(value, &config.limits.requestTimeoutMs);
    }
    if (key == QLatin1String("tour_base_port")) {
        bool ok = false;
        const uint port = value.trimmed().toUInt(&ok);
        // The cast port is stored before the range check, and a failure discards the config. The
        // bound leaves room for table 10 above the base, so the highest base accepted is 65525,
        // which puts table 10 at 65535.
        config.gameBasePort = quint16(port);
        return ok && port >= 1 && port <= 65535 - 10;
    }
    if (key == QLatin1String("tour_tables")) {
        // The table range, checked by parseTables.
        return parseTables(value, &config.firstTable, &config.lastTable);
    }
    if (key == QLatin1String("tour_game_server")) {
        QHostAddress address;
        quint16 port = 0;
        // The trimmed text is kept as written and parsed only to check it. Its port is the base,
        // so it gets the same 65525 limit.
        config.tourGameServer = value.trimmed();
        return parseListen(config.tourGameServer, &address, &port) && port >= 1 &&
               port <= 65535 - 10;
    }
    if (key == QLatin1String("tour_bot_fill")) {
        // The bot fill is 1 to 86400 seconds and the move limit 1 to 3600 seconds.
        return parsePositive(value, &config.botFillSeconds) && config.botFillSeconds <= 86400;
    }
    if (key == QLatin1String("tour_move_limit")) {
        return parsePositive(value, &config.moveLimitSeconds) && config.moveLimitSeconds <= 3600;
    }
    if (key == QLatin1String("tour_message")) {
        config.tourMessage = value;
        return true;
    }
    if (key == QLatin1String("tour_status")) {
        bool on = true;
        // tourOn changes only when the value is a valid flag.
        if (!parseFlag(value, &on)) {
            return false;
        }
        config.tourOn = on;
        return true;
    }
    if (key == QLatin1String("idle_timeout_ms")) {
        return parsePositive(value, &config.limits.idleTimeoutMs);
    }
    // Any other key is an error, so a misspelled key stops the file being read.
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
    // Lines are counted from 1 for the error message. Lines that are blank or start with '#' after
    // trimming are skipped.
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Splits at the first '=', so a value may itself contain '='; for example, "data =
        // /srv/a=b" sets data to "/srv/a=b". The first bad line stops reading, and settings from
        // earlier lines stay applied.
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
    // The user's writable generic data folder with a fixed subfolder appended.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Kyx/moravel-server");
}

bool parseTables(const QString &text, int *first, int *last)
{
    // Accepts "A-B", or a single "A" meaning A-A, as long as 1 ≤ A ≤ B ≤ 10. For example, "3-7"
    // gives 3 and 7, and "5" gives 5 and 5, while "2-11" and "7-3" fail.
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    bool okA = false;
    bool okB = false;
    const int a = parts.value(0).toInt(&okA);
    // For a single number, the comma expression copies okA into okB and uses a as the last table.
    const int b = parts.size() == 2 ? parts[1].toInt(&okB) : (okB = okA, a);
    // A leading '-' leaves an empty first part, which fails to parse, and more than one '-' fails
    // outright.
    if (parts.size() > 2 || !okA || !okB || a < 1 || b > 10 || a > b) {
        return false;
    }
    *first = a;
    *last = b;
    return true;
}

bool parseListen(const QString &text, QHostAddress *address, quint16 *port)
{
    // Splits at the last ':' so an IPv6 host keeps its colons. A missing colon or an empty host
    // fails; for example, "[::1]:8035" gives ::1 and port 8035.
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
    // Port 0 passes here, so callers that need a nonzero port have to check for it themselves.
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
        "                                                 post a news item\n"
        "  moravel-server tour [--message TEXT] [--on | --off]\n"
        "                                                 the tournament's status and message\n"
        "  moravel-server game --base-port P [--tables A-B] [--bot-fill SECONDS]\n"
        "                                                 the tournament's game server alone"));
    // The help and version options are handled by process() below.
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
    // The tournament's options, each the same as its config key.
    const std::pair<QCommandLineOption, const char *> tourOptions[] = {
        {QCommandLineOption(QStringLiteral("base-port"),
                            QStringLiteral("Run the tournament's game server: table t on P + t."),
                            QStringLiteral("P")),
         "tour_base_port"},
        {QCommandLineOption(QStringLiteral("tables"),
                            QStringLiteral("The game server's tables (default 1-10)."),
                            QStringLiteral("A-B")),
         "tour_tables"},
        {QCommandLineOption(QStringLiteral("tour-game-server"),
                            QStringLiteral("Report this game server for the tables."),
                            QStringLiteral("HOST:BASEPORT")),
         "tour_game_server"},
        {QCommandLineOption(QStringLiteral("bot-fill"),
                            QStringLiteral("Seat computer players in the seats still free this "
                                           "long after a first player sat down."),
                            QStringLiteral("SECONDS")),
         "tour_bot_fill"},
        {QCommandLineOption(QStringLiteral("move-limit"),
                            QStringLiteral("Seconds a place may owe a record before the table "
                                           "ends it as timed out (default 40)."),
                            QStringLiteral("SECONDS")),
         "tour_move_limit"},
        {QCommandLineOption(QStringLiteral("message"),
                            QStringLiteral("The tournament lobby's message."),
                            QStringLiteral("TEXT")),
         "tour_message"},
    };
    for (const auto &[option, key] : tourOptions) {
        parser.addOption(option);
    }
    const QCommandLineOption tourOn(QStringLiteral("on"),
                                    QStringLiteral("Announce the tournament's game server on."));
    const QCommandLineOption tourOff(QStringLiteral("off"),
                                     QStringLiteral("Announce the tournament's game server off."));
    parser.addOptions({tourOn, tourOff});
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("grant NICK AMOUNT | news add TEXT | tour | game"));
    // process() handles --help and --version itself and ends the program on an unknown option.
    parser.process(arguments);

    ServerConfig config;
    config.dataDir = defaultDataDir();
    // Defaults come first, then the config file, then command-line options, so options override
    // the file. The thread default is the core count, clamped to 1–16.
    config.threads = std::clamp(QThread::idealThreadCount(), 1, 16);
    // readConfigFile has already written the reason into *error.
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
    // The pause switches can only turn a pause on; a true from the file stays true.
    config.pauseTopTen = config.pauseTopTen || parser.isSet(pauseTopTen);
    config.pauseChat = config.pauseChat || parser.isSet(pauseChat);
    if (parser.isSet(threads) &&
        !applySetting(config, QStringLiteral("threads"), parser.value(threads))) {
        *error = QStringLiteral("--threads wants a number from 1 to 64");
        return std::nullopt;
    }
    // --quiet can only turn logging off; without it, the value from the file or the default stays.
    if (parser.isSet(quiet)) {
        config.logRequests = false;
    }
    // Each tour option goes through applySetting under its config key, so it has the same limits
    // as in the file.
    for (const auto &[option, key] : tourOptions) {
        if (parser.isSet(option) &&
            !applySetting(config, QString::fromLatin1(key), parser.value(option))) {
            *error = QStringLiteral("--%1: not a usable value: %2")
                         .arg(option.names().constFirst(), parser.value(option));
            return std::nullopt;
        }
    }
    // The two switches contradict each other, so using both is an error.
    if (parser.isSet(tourOn) && parser.isSet(tourOff)) {
        *error = QStringLiteral("--on and --off together");
        return std::nullopt;
    }
    // Without --on or --off, tourOn keeps the value from the file or the default.
    if (parser.isSet(tourOn) || parser.isSet(tourOff)) {
        config.tourOn = parser.isSet(tourOn);
    }
    // The positional words that choose the command are passed on unchecked.
    config.positional = parser.positionalArguments();
    return config;
}

} // namespace moravel::server
