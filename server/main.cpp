// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "config.h"
#include "http/httpserver.h"
#include "services/accounts.h"
#include "services/fields.h"
#include "services/passwords.h"
#include "services/publicfiles.h"
#include "store/sqlstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QHttpServerRequest>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace moravel::server;

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

std::unique_ptr<SqlStore> openStore(const ServerConfig &config)
{
    StoreLocation location;
    if (config.databaseUrl.isEmpty()) {
        if (!QDir().mkpath(config.dataDir)) {
            std::fprintf(stderr, "moravel-server: cannot create %s\n", qPrintable(config.dataDir));
            return nullptr;
        }
        location.sqliteFile = QDir(config.dataDir).filePath(QStringLiteral("moravel.sqlite"));
    } else {
        location.dialect = SqlDialect::Postgres;
        location.postgresUrl = config.databaseUrl;
    }
    QString error;
    auto store = SqlStore::open(location, &error);
    if (!store) {
        std::fprintf(stderr, "moravel-server: cannot open the store: %s\n", qPrintable(error));
    }
    return store;
}

// An operator's grant, from the command line; runs beside a serving process.
int runGrant(const ServerConfig &config)
{
    if (config.positional.size() != 3) {
        std::fprintf(stderr, "usage: moravel-server grant [--data DIR | --db URL] NICK AMOUNT\n");
        return 2;
    }
    const QString nick = config.positional[1];
    const auto amount = parseInteger(config.positional[2]);
    if (!isValidNick(nick) || !amount || *amount == 0) {
        std::fprintf(stderr, "moravel-server grant: wants a nick and a non-zero amount\n");
        return 2;
    }
    auto store = openStore(config);
    if (!store) {
        return 1;
    }
    switch (store->grant(nick, *amount)) {
    case TransferOutcome::Done: {
        const auto account = store->account(nick);
        std::printf("%s now holds %lld Kyxs\n", qPrintable(account ? account->nick : nick),
                    static_cast<long long>(account ? account->balance : 0));
        return 0;
    }
    case TransferOutcome::UnknownRecipient:
    case TransferOutcome::UnknownPayer:
        std::fprintf(stderr, "moravel-server grant: no member %s\n", qPrintable(nick));
        return 1;
    case TransferOutcome::Insufficient:
        std::fprintf(stderr, "moravel-server grant: the balance would fall below 0\n");
        return 1;
    case TransferOutcome::Failed:
        break;
    }
    std::fprintf(stderr, "moravel-server grant: %s\n", qPrintable(store->lastError()));
    return 1;
}

QStringList packFolders(const ServerConfig &config)
{
    QStringList folders{config.packsDir};
#ifdef MORAVEL_BUILD_PACKS_DIR
    folders << QStringLiteral(MORAVEL_BUILD_PACKS_DIR);
#endif
#ifdef MORAVEL_INSTALL_PACKS_DIR
    folders << QStringLiteral(MORAVEL_INSTALL_PACKS_DIR);
#endif
    return folders;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("moravel-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MORAVEL_VERSION));

    QString error;
    const auto config = parseServerConfig(QCoreApplication::arguments(), &error);
    if (!config) {
        std::fprintf(stderr, "moravel-server: %s\n", qPrintable(error));
        return 2;
    }
    if (!config->positional.isEmpty()) {
        if (config->positional.first() == QLatin1String("grant")) {
            return runGrant(*config);
        }
        std::fprintf(stderr, "moravel-server: unknown command %s (try --help)\n",
                     qPrintable(config->positional.first()));
        return 2;
    }
    if (!PasswordHasher::initialise()) {
        std::fprintf(stderr, "moravel-server: libsodium did not start\n");
        return 1;
    }
    auto store = openStore(*config);
    if (!store) {
        return 1;
    }
    const QString photoDir = QDir(config->dataDir).filePath(QStringLiteral("photos"));
    QDir().mkpath(photoDir);

    // One log line per request at 20,000 requests a second: buffered, flushed a few times a second.
    static char logBuffer[1 << 16];
    std::setvbuf(stderr, logBuffer, _IOFBF, sizeof logBuffer);
    QTimer logFlush;
    QObject::connect(&logFlush, &QTimer::timeout, [] { std::fflush(stderr); });
    logFlush.start(250);

    CredentialCache credentials;
    AccountService accounts(*store, credentials);
    HttpServer http(config->limits);
    http.setLogging(config->logRequests);

    http.addRoute("POST", "/acc", [&](const HttpCall &call) {
        const auto answer = accounts.handle(call.request.body());
        return HttpReply{QHttpServerResponder::StatusCode::Ok, "text/html; charset=windows-1251",
                         answer.body, answer.operation};
    });
    const QStringList packs = packFolders(*config);
    http.addPrefixRoute("GET", "/photos/",
                        [&](const HttpCall &call) { return photoReply(photoDir, call.remainder); });
    http.addPrefixRoute("GET", "/downloads/progr/cards/",
                        [&](const HttpCall &call) { return downloadReply(packs, call.remainder); });
    http.addRoute("GET", "/get_ip.php", [](const HttpCall &call) {
        QHostAddress peer = call.peer;
        bool isV4 = false;
        const quint32 v4 = peer.toIPv4Address(&isV4);
        if (isV4) {
            peer = QHostAddress(v4); // "::ffff:1.2.3.4" as the plain dotted form
        }
        return HttpReply{QHttpServerResponder::StatusCode::Ok, "text/plain; charset=utf-8",
                         peer.toString().toUtf8() + '\n', "get_ip"};
    });

    const quint16 port = http.listenOn(config->address, config->port);
    if (port == 0) {
        std::fprintf(stderr, "moravel-server: cannot listen on %s:%u\n",
                     qPrintable(config->address.toString()), config->port);
        return 1;
    }
    QString base = config->publicUrl;
    if (base.isEmpty()) {
        const QHostAddress shown =
            config->address == QHostAddress::Any || config->address == QHostAddress::AnyIPv4
                ? QHostAddress(QHostAddress::LocalHost)
                : config->address;
        const QString host = shown.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QLatin1Char('[') + shown.toString() + QLatin1Char(']')
                                 : shown.toString();
        base = QStringLiteral("http://%1:%2").arg(host).arg(port);
    }
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    const QByteArray directory = directoryDocument(base, config->pauseTopTen, config->pauseChat);
    http.addRoute("GET", "/dir", [&](const HttpCall &) {
        return HttpReply{QHttpServerResponder::StatusCode::Ok, "text/plain; charset=utf-8",
                         directory, "dir"};
    });

    // SIGTERM and SIGINT end the event loop; the store closes and the log flushes on the way out.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) {
        return 1;
    }
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(g_signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::fprintf(stderr, "moravel-server %s: listening on http://%s:%u (%s)\n", MORAVEL_VERSION,
                 qPrintable(config->address.toString()), port,
                 config->databaseUrl.isEmpty() ? "sqlite" : "postgresql");
    std::fflush(stderr);
    const int code = QCoreApplication::exec();
    std::fprintf(stderr, "moravel-server: stopped\n");
    std::fflush(stderr);
    return code;
}
