// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "config.h"
#include "game/gameserver.h"
#include "http/httpserver.h"
#include "services/accounts.h"
#include "services/fields.h"
#include "services/musik.h"
#include "services/newspage.h"
#include "services/passwords.h"
#include "services/publicfiles.h"
#include "services/statistics.h"
#include "services/tour.h"
#include "services/worldtables.h"
#include "store/sqlstore.h"
#include "store/tourstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace moravel::server;

namespace {

// The two ends of one socket pair: the signal handler writes to [1], and a notifier on the main
// thread reads from [0].
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    // The handler only writes one byte, which may be done inside a signal handler. The result is
    // ignored because nothing more can be done there.
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

std::unique_ptr<SqlStore> openStore(const ServerConfig &config)
{
    StoreLocation location;
    // An empty database URL means SQLite, in moravel.sqlite inside dataDir, which is created if
    // needed. Otherwise PostgreSQL is used. On failure the reason is printed and null is returned.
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
    // positional[0] is "grant" itself, so exactly NICK and AMOUNT must follow. As in the other
    // commands, usage errors exit with 2 and failures at run time with 1.
    if (config.positional.size() != 3) {
        std::fprintf(stderr, "usage: moravel-server grant [--data DIR | --db URL] NICK AMOUNT\n");
        return 2;
    }
    const QString nick = config.positional[1];
    const auto amount = parseInteger(config.positional[2]);
    // A zero amount is refused. A negative amount takes Kyxs away, and the store answers
    // Insufficient if the balance would go below zero.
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
        // The nick is printed as the store keeps it. If reading the account back fails, the given
        // nick and 0 are printed instead.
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
    // Both cases fall through to the store's own error message below.
    case TransferOutcome::RequestReused: // a grant carries no request id
    case TransferOutcome::Failed:
        break;
    }
    std::fprintf(stderr, "moravel-server grant: %s\n", qPrintable(store->lastError()));
    return 1;
}

// The operator's tournament status and message into the store, where every server reads them.
bool writeTourSettings(const ServerConfig &config, TourStore &tour)
{
    // Only the settings given on the command line are written. The message has its whitespace
    // simplified, and the status is stored as "on" or "off".
    if (config.tourMessage &&
        !tour.setSetting(QString::fromLatin1(TourMessageKey), config.tourMessage->simplified())) {
        return false;
    }
    if (config.tourOn &&
        !tour.setSetting(QString::fromLatin1(TourStatusKey),
                         *config.tourOn ? QStringLiteral("on") : QStringLiteral("off"))) {
        return false;
    }
    return true;
}

// `moravel-server tour`: sets what is given, prints what holds; runs beside a serving process.
int runTour(const ServerConfig &config)
{
    auto store = openStore(config);
    if (!store) {
        return 1;
    }
    TourStore tour(*store);
    if (!writeTourSettings(config, tour)) {
        std::fprintf(stderr, "moravel-server tour: %s\n", qPrintable(tour.lastError()));
        return 1;
    }
    // Both settings are read back after writing, so the output shows what the store holds,
    // including values set earlier by another run.
    const auto status = tour.setting(QString::fromLatin1(TourStatusKey));
    const auto message = tour.setting(QString::fromLatin1(TourMessageKey));
    if (!status || !message) {
        std::fprintf(stderr, "moravel-server tour: %s\n", qPrintable(tour.lastError()));
        return 1;
    }
    // Any stored status other than "off" is printed as "on".
    std::printf("status %s\nmessage %s\n", *status == QLatin1String("off") ? "off" : "on",
                qPrintable(*message));
    return 0;
}

// SIGTERM and SIGINT end the event loop; the store closes and the log flushes on the way out.
bool watchTerminationSignals(QCoreApplication &app)
{
    // The handler cannot safely call into Qt, so it writes a byte into the pair, and the notifier
    // then calls quit from the event loop.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) {
        return false;
    }
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        // One byte is read for each activation, so the notifier does not fire again for the same
        // byte.
        [[maybe_unused]] const auto got = ::read(g_signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    // Ignoring SIGPIPE means that writing to a peer that has already closed returns an error
    // instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

GameServerOptions gameServerOptions(const ServerConfig &config)
{
    GameServerOptions options;
    options.address = config.address;
    options.basePort = config.gameBasePort;
    options.firstTable = config.firstTable;
    options.lastTable = config.lastTable;
    options.botFillSeconds = config.botFillSeconds;
    options.moveLimitSeconds = config.moveLimitSeconds;
    return options;
}

// `moravel-server game`: the game server alone, for tables spread over machines that share
// one PostgreSQL.
int runGame(QCoreApplication &app, const ServerConfig &config)
{
    // A base port of 0 counts as not set, and a separate game server cannot run without one.
    if (config.gameBasePort == 0) {
        std::fprintf(stderr, "moravel-server game: wants --base-port P\n");
        return 2;
    }
    auto store = openStore(config);
    if (!store) {
        return 1;
    }
    TourStore tour(*store);
    GameServer game(tour, gameServerOptions(config));
    QString error;
    // The game server must start before signals are watched; because of the short-circuit, a
    // failed start skips setting up the signals.
    if (!game.start(&error) || !watchTerminationSignals(app)) {
        std::fprintf(stderr, "moravel-server game: %s\n", qPrintable(error));
        return 1;
    }
    // Each table's port is the base port plus its table number: base 7000 with tables 1 to 8 gives
    // ports 7001 to 7008.
    std::fprintf(stderr, "moravel-server %s: game server on %s, tables %d-%d on ports %d-%d\n",
                 MORAVEL_VERSION, qPrintable(config.address.toString()), config.firstTable,
                 config.lastTable, config.gameBasePort + config.firstTable,
                 config.gameBasePort + config.lastTable);
    std::fflush(stderr);
    // The store, the tour store and the game server live on this stack frame until the loop ends.
    // They are destroyed in reverse order, so the game goes first and the store last.
    return QCoreApplication::exec();
}

// An operator's news item: posted beside a serving process, it raises the page's number.
int runNews(const ServerConfig &config)
{
    // positional must be exactly "news", "add" and TEXT.
    if (config.positional.size() != 3 || config.positional[1] != QLatin1String("add")) {
        std::fprintf(stderr, "usage: moravel-server news [--data DIR | --db URL] add TEXT\n");
        return 2;
    }
    const QString text = config.positional[2].trimmed();
    // The length limit applies to the trimmed text.
    if (text.isEmpty() || text.size() > NewsTextLimit) {
        std::fprintf(stderr, "moravel-server news: wants a text of 1 to %d characters\n",
                     NewsTextLimit);
        return 2;
    }
    auto store = openStore(config);
    if (!store) {
        return 1;
    }
    // Only the newest item is read, to find the current number.
    const auto newest = store->news(1);
    if (!newest) {
        std::fprintf(stderr, "moravel-server news: %s\n", qPrintable(store->lastError()));
        return 1;
    }
    // The page carries five digits; beyond them the game could never see news again.
    if (!newest->isEmpty() && newest->front().number >= MaxNewsNumber) {
        std::fprintf(stderr, "moravel-server news: the news number is at %lld already\n",
                     static_cast<long long>(MaxNewsNumber));
        return 1;
    }
    const auto number = store->addNews(text);
    // A returned number above the limit is also treated as a failure, for example when another
    // poster took the last number between this check and the insert.
    if (!number || *number > MaxNewsNumber) {
        std::fprintf(stderr, "moravel-server news: %s\n", qPrintable(store->lastError()));
        return 1;
    }
    // The number is padded with zeros to five digits: 42 prints as "news 00042 posted".
    std::printf("news %05lld posted\n", static_cast<long long>(*number));
    return 0;
}

// The configured folder, then the data beside the program (an installed or unpacked tree),
// then the install prefix's; the packs of a build tree only for a program run from that
// build tree, so an installed server never serves from a build that happens to remain.
QStringList packFolders(const ServerConfig &config)
{
    QStringList folders;
    if (!config.packsDir.isEmpty()) {
        folders << config.packsDir;
    }
    // The path comes from the /proc/self/exe link. If it cannot be read, the folders that depend
    // on the program's location are skipped.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QString programDir = exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
    if (!programDir.isEmpty()) {
        folders << QDir::cleanPath(programDir + QStringLiteral("/../share/moravel"));
    }
    folders << QStringLiteral(MORAVEL_INSTALL_PACKS_DIR);
#if defined(MORAVEL_BUILD_PACKS_DIR) && defined(MORAVEL_BUILD_ROOT)
    // A slash is added to both sides, so a program in "/src/build2/bin" does not count as inside
    // the build root "/src/build".
    if (!programDir.isEmpty() &&
        (programDir + QLatin1Char('/')).startsWith(QStringLiteral(MORAVEL_BUILD_ROOT "/"))) {
        folders << QStringLiteral(MORAVEL_BUILD_PACKS_DIR);
    }
#endif
    // removeDuplicates keeps the first copy of each folder, so the search order stays the same.
    folders.removeDuplicates();
    return folders;
}

// What every worker reads and nobody changes after start.
struct Shared {
    // A reference, so the config must outlive every worker; main's config does.
    const ServerConfig &config;
    QString photoDir;
    QStringList packs;
    QByteArray directory;
    // Every worker's listener adds to and subtracts from this one counter, so maxConnections holds
    // for the whole process.
    std::atomic<int> openConnections;
    GameServerAddress tourGame;
};

// One thread with its own event loop, store connection, credential cache and HTTP server: a Qt
// SQL connection belongs to one thread, and an Argon2id check then holds up only its own thread.
class Worker {
public:
    bool start(Shared &shared, int descriptor)
    {
        // The thread is started before the context moves to it, so the queued call below has an
        // event loop to run on.
        m_thread.start();
        m_context.moveToThread(&m_thread);
        bool ok = false;
        // setUp runs on the worker thread while the caller blocks, so capturing ok and shared by
        // reference holds until the call returns.
        QMetaObject::invokeMethod(
            &m_context, [&] { ok = setUp(shared, descriptor); }, Qt::BlockingQueuedConnection);
        return ok;
    }

    ~Worker()
    {
        if (m_thread.isRunning()) {
            // The teardown runs on the worker thread, which owns the store connection. The HTTP
            // server goes first so no handler can run any more, then the services, the tour store,
            // the accounts and the store last.
            QMetaObject::invokeMethod(
                &m_context,
                [this] {
                    m_http.reset();
                    m_statistics.reset();
                    m_tables.reset();
                    m_tour.reset();
                    m_tourStore.reset();
                    m_accounts.reset();
                    m_store.reset();
                },
                Qt::BlockingQueuedConnection);
            // The thread is stopped only after its objects are gone. The credential cache and the
            // context are destroyed afterwards, as ordinary members.
            m_thread.quit();
            m_thread.wait();
        }
    }

private:
    bool setUp(Shared &shared, int descriptor)
    {
        // The store is opened here, on the worker thread, because a Qt SQL connection belongs to
        // the thread that opened it.
        m_store = openStore(shared.config);
        if (!m_store) {
            ::close(descriptor);
            return false;
        }
        // The account service and the world-table service share this thread's credential cache.
        m_accounts = std::make_unique<AccountService>(*m_store, m_credentials);
        m_tables = std::make_unique<WorldTableService>(*m_store, m_credentials);
        m_statistics = std::make_unique<StatisticsService>(*m_store);
        m_tourStore = std::make_unique<TourStore>(*m_store);
        m_tour = std::make_unique<TourService>(*m_store, *m_tourStore, shared.tourGame);
        m_http = std::make_unique<HttpServer>(shared.config.limits);
        m_http->setLogging(shared.config.logRequests);
        m_http->addRoute("POST", "/acc", [this](const HttpCall &call) {
            // The HTTP status is always 200. The service's own body carries its outcome, and the
            // operation it names becomes the log note.
            const auto answer = m_accounts->handle(call.request.body());
            return HttpReply{QHttpServerResponder::StatusCode::Ok,
                             "text/html; charset=windows-1251", answer.body, answer.operation};
        });
        m_http->addRoute("GET", "/dir", [&shared](const HttpCall &) {
            // The directory document is built once in main, so every request gets the same bytes.
            return HttpReply{QHttpServerResponder::StatusCode::Ok, "text/plain; charset=utf-8",
                             shared.directory, "dir"};
        });
        m_http->addPrefixRoute("GET", "/photos/", [&shared](const HttpCall &call) {
            // The remainder is what follows "/photos/", handed over undecoded.
            return photoReply(shared.photoDir, call.remainder);
        });
        m_http->addPrefixRoute("GET", "/downloads/progr/cards/", [&shared](const HttpCall &call) {
            return downloadReply(shared.packs, call.remainder);
        });
        m_http->addRoute("GET", "/get_ip.php", [](const HttpCall &call) {
            // The address is the peer as this server sees it.
            QHostAddress peer = call.peer;
            bool isV4 = false;
            const quint32 v4 = peer.toIPv4Address(&isV4);
            if (isV4) {
                peer = QHostAddress(v4); // "::ffff:1.2.3.4" as the plain dotted form
            }
            return HttpReply{QHttpServerResponder::StatusCode::Ok, "text/plain; charset=utf-8",
                             peer.toString().toUtf8() + '\n', "get_ip"};
        });
        m_http->addRoute("GET", "/help/router.html", [](const HttpCall &) {
            return HttpReply{QHttpServerResponder::StatusCode::Ok, "text/html; charset=utf-8",
                             routerHelpPage(), "help"};
        });
        m_http->addRoute("POST", "/tour", [this](const HttpCall &call) {
            const auto answer = m_tour->handle(call.request.body());
            return HttpReply{QHttpServerResponder::StatusCode::Ok,
                             "text/html; charset=windows-1251", answer.body, answer.operation};
        });
        m_http->addRoute("POST", "/wt", [this](const HttpCall &call) {
            const auto answer = m_tables->handle(call.request.body());
            return HttpReply{QHttpServerResponder::StatusCode::Ok,
                             "text/html; charset=windows-1251", answer.body, answer.operation};
        });
        m_http->addRoute("POST", "/stat", [this](const HttpCall &call) {
            const auto answer = m_statistics->handle(call.request.body());
            return HttpReply{QHttpServerResponder::StatusCode::Ok,
                             "text/html; charset=windows-1251", answer.body, answer.operation};
        });
        m_http->addRoute("GET", "/news", [this](const HttpCall &) {
            // Up to NewsOnPage items are read. A storage failure gives 503 instead of an empty
            // page.
            const auto items = m_store->news(NewsOnPage);
            if (!items) {
                return HttpReply{QHttpServerResponder::StatusCode::ServiceUnavailable,
                                 "text/plain; charset=utf-8", "storage\n", "news"};
            }
            return HttpReply{QHttpServerResponder::StatusCode::Ok, "text/html; charset=utf-8",
                             newsPage(*items), "news"};
        });
        m_http->addPrefixRoute("GET", "/musik/", [&shared](const HttpCall &call) {
            // The client's Range header is passed on so that replies can cover only part of a
            // file.
            return musikReply(shared.packs, call.remainder, call.request.value("Range"));
        });
        if (!m_http->serveListeningSocket(descriptor, &shared.openConnections)) {
            ::close(descriptor);
            return false;
        }
        return true;
    }

    // The thread is declared first and so destroyed last, after the destructor has already stopped
    // it.
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<SqlStore> m_store;
    CredentialCache m_credentials;
    std::unique_ptr<AccountService> m_accounts;
    std::unique_ptr<WorldTableService> m_tables;
    std::unique_ptr<StatisticsService> m_statistics;
    std::unique_ptr<TourStore> m_tourStore;
    std::unique_ptr<TourService> m_tour;
    std::unique_ptr<HttpServer> m_http;
};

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
    // Any positional word makes this a one-shot command that never serves. "tour" and "game" must
    // stand alone, while grant and news check their own arguments.
    if (!config->positional.isEmpty()) {
        if (config->positional.first() == QLatin1String("grant")) {
            return runGrant(*config);
        }
        if (config->positional.first() == QLatin1String("news")) {
            return runNews(*config);
        }
        if (config->positional.first() == QLatin1String("tour") && config->positional.size() == 1) {
            return runTour(*config);
        }
        if (config->positional.first() == QLatin1String("game") && config->positional.size() == 1) {
            return runGame(app, *config);
        }
        std::fprintf(stderr, "moravel-server: unknown command %s (try --help)\n",
                     qPrintable(config->positional.first()));
        return 2;
    }
    // libsodium is initialised once, before any worker hashes or checks a password.
    if (!PasswordHasher::initialise()) {
        std::fprintf(stderr, "moravel-server: libsodium did not start\n");
        return 1;
    }
    auto store = openStore(*config);
    if (!store) {
        return 1;
    }
    {
        // The tournament settings are written before any worker starts, so every worker reads the
        // operator's values from the start.
        TourStore tour(*store);
        if (!writeTourSettings(*config, tour)) {
            std::fprintf(stderr, "moravel-server: %s\n", qPrintable(tour.lastError()));
            return 1;
        }
    }
    store.reset(); // opened once to apply the migrations before any worker starts
    const QString photoDir = QDir(config->dataDir).filePath(QStringLiteral("photos"));
    QDir().mkpath(photoDir);

    // One log line per request at 20,000 requests a second: buffered, flushed a few times a second.
    static char logBuffer[1 << 16];
    // stderr gets a 64 KiB buffer and is fully buffered. It is flushed when the buffer fills and
    // every 250 ms by the timer on the main thread.
    std::setvbuf(stderr, logBuffer, _IOFBF, sizeof logBuffer);
    QTimer logFlush;
    QObject::connect(&logFlush, &QTimer::timeout, [] { std::fflush(stderr); });
    logFlush.start(250);

    // The listening socket is made here and paused; each worker serves a duplicate of it.
    QTcpServer listener;
    // serverPort below gives the port actually bound, which is the one to use when config->port is
    // 0.
    if (!listener.listen(config->address, config->port)) {
        std::fprintf(stderr, "moravel-server: cannot listen on %s:%u: %s\n",
                     qPrintable(config->address.toString()), config->port,
                     qPrintable(listener.errorString()));
        return 1;
    }
    // The listener on the main thread accepts nothing itself. Each worker accepts on its own
    // duplicate of the same socket.
    listener.pauseAccepting();
    const quint16 port = listener.serverPort();

    QString base = config->publicUrl;
    if (base.isEmpty()) {
        const QHostAddress shown = config->address == QHostAddress::Any ||
                                           config->address == QHostAddress::AnyIPv4 ||
                                           config->address == QHostAddress::AnyIPv6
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
    // The connection counter starts at zero. tourGame stays empty unless one of the branches below
    // fills it.
    Shared shared{*config,
                  photoDir,
                  packFolders(*config),
                  directoryDocument(base, config->pauseTopTen, config->pauseChat),
                  {},
                  {}};

    // The tournament's game server in this process, on the main thread with a store of its
    // own; or one elsewhere that the tables report.
    std::unique_ptr<SqlStore> gameStore;
    std::unique_ptr<TourStore> gameTour;
    std::unique_ptr<GameServer> game;
    // With a game server named elsewhere, none runs in this process, and only its address and base
    // port are passed on.
    if (!config->tourGameServer.isEmpty()) {
        QHostAddress address;
        quint16 basePort = 0;
        parseListen(config->tourGameServer, &address, &basePort);
        shared.tourGame = {address.toString(), basePort};
    } else if (config->gameBasePort != 0) {
        // The game server gets its own store, because it runs on the main thread and the workers'
        // connections belong to their threads.
        gameStore = openStore(*config);
        if (!gameStore) {
            return 1;
        }
        gameTour = std::make_unique<TourStore>(*gameStore);
        game = std::make_unique<GameServer>(*gameTour, gameServerOptions(*config));
        QString why;
        if (!game->start(&why)) {
            std::fprintf(stderr, "moravel-server: %s\n", qPrintable(why));
            return 1;
        }
        // The lobby connects to an address, never a name: the public one when it is one.
        const QHostAddress publicHost(QUrl(base).host());
        const bool any = config->address == QHostAddress::Any ||
                         config->address == QHostAddress::AnyIPv4 ||
                         config->address == QHostAddress::AnyIPv6;
        shared.tourGame = {publicHost.isNull()
                               ? (any ? QStringLiteral("127.0.0.1") : config->address.toString())
                               : publicHost.toString(),
                           config->gameBasePort};
    }

    std::vector<std::unique_ptr<Worker>> workers;
    for (int i = 0; i < config->threads; ++i) {
        // Each duplicate refers to the same listening socket. Every worker's server accepts
        // whatever connections it wins, and the worker owns its duplicate from here on.
        const int descriptor = ::dup(static_cast<int>(listener.socketDescriptor()));
        auto worker = std::make_unique<Worker>();
        // On failure, the workers already started are destroyed with the vector, which runs their
        // teardown on their own threads.
        if (descriptor < 0 || !worker->start(shared, descriptor)) {
            return 1;
        }
        workers.push_back(std::move(worker));
    }

    // Signals are watched only once all workers are up, so an early exit goes through the plain
    // returns above.
    if (!watchTerminationSignals(app)) {
        return 1;
    }

    std::fprintf(stderr, "moravel-server %s: listening on http://%s:%u (%s, %d threads)\n",
                 MORAVEL_VERSION, qPrintable(config->address.toString()), port,
                 config->databaseUrl.isEmpty() ? "sqlite" : "postgresql", config->threads);
    std::fflush(stderr);
    // The loop ends when a signal's byte makes the notifier call quit.
    const int code = QCoreApplication::exec();
    // The workers are stopped before the local game server and before the application object goes
    // away.
    workers.clear();
    game.reset();
    std::fprintf(stderr, "moravel-server: stopped\n");
    std::fflush(stderr);
    return code;
}
