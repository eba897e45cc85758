// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"
#include "core/match.h"
#include "harness.h"
#include "texts/cp1251.h"
#include "tournament/codec.h"
#include "tournament/tourbot.h"
#include "tournament/tourops.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace moravel;
using namespace moravel::servertest;

namespace {

enum class Backend { Sqlite, Postgres };

constexpr int RecordMs = 10'000;
constexpr int MatchMs = 120'000;

// Turns a reply body from Windows-1251 bytes into text, so the tour parsers and the plain-text
// checks work on QString.
QString replyText(const HttpResult &result)
{
    return cp1251::decode(result.body);
}

// Sends the body to /tour exactly as given. The malformed-request test uses this form to post
// bodies that no request builder would produce.
HttpResult tourPost(quint16 port, const QByteArray &body)
{
    return httpRequest(port, "POST", "/tour", body);
}

// A request that failed to build is only a non-fatal failure carrying its error. Its body is still
// posted, so the test goes on and shows the server's reply as well.
HttpResult tourPost(quint16 port, const tour::TourRequest &request)
{
    EXPECT_TRUE(request.ok()) << request.error.toStdString();
    return tourPost(port, request.body);
}

// The password is "pw" followed by the nick, the same form runBots passes as --pw, so the bots can
// log in with the accounts made here. The nick is put into a fixed form of account fields.
QByteArray createBody(const QString &nick)
{
    return cp1251::encodeLossy(
        QStringLiteral("nick=%1&pw=pw%1&city=Tver&country1=Russia&country2=1-001&sex=M&"
                       "email=a@b.ru&dater=01.01.2020&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0")
            .arg(nick));
}

tour::TKyxClient clientFor(const QString &nick)
{
    tour::TKyxClient c;
    c.Nick = nick;
    c.Country = QStringLiteral("Russia");
    c.City = QStringLiteral("Tver");
    c.IP = QStringLiteral("127.0.0.1");
    return c;
}

// Eleven free loopback ports in a row: the base and its ten tables.
quint16 freeBasePort()
{
    // Makes up to 50 tries and returns 0 when all fail, which SetUp treats as fatal. A base is
    // drawn from 20000 to 59999, so even the highest base plus 10 (60009) still fits a quint16.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const auto base = quint16(QRandomGenerator::global()->bounded(20000, 60000));
        bool free = true;
        // The && free stops at the first busy port. Each probe listener closes when it leaves
        // scope, so the checked ports are free again for the server. For example, base 30000
        // checks 30000 through 30010.
        for (int t = 0; t <= 10 && free; ++t) {
            QTcpServer probe;
            free = probe.listen(QHostAddress::LocalHost, quint16(base + t));
        }
        if (free) {
            return base;
        }
    }
    return 0;
}

// One raw connection to a table, reading the server's records as a program frames them.
class RawPlace {
public:
    // Blocks for up to RecordMs until the connection is made.
    bool open(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return m_socket.waitForConnected(RecordMs);
    }
    // Blocks for up to RecordMs until the bytes are written, so records sent one after another
    // leave in their order.
    void send(const std::string &bytes)
    {
        m_socket.write(bytes.data(), qint64(bytes.size()));
        m_socket.waitForBytesWritten(RecordMs);
    }
    // A connect record for the place. The pre-match test shows that any other first record makes
    // the table close the connection.
    void announce(int place) { send(tour::connectRecord(place)); }
    // Returns a whole record already framed in the buffer, or reads until one is complete. When
    // the deadline passes or the socket is no longer connected, it drains the rest once and
    // returns a record only if those bytes complete one. Otherwise it returns nullopt, and a
    // partial record stays buffered.
    std::optional<std::string> record(int ms = RecordMs)
    {
        const QDeadlineTimer deadline(ms);
        while (true) {
            if (auto r = m_buffer.next()) {
                return r;
            }
            if (deadline.hasExpired() || m_socket.state() != QAbstractSocket::ConnectedState) {
                // What arrived with the close still counts.
                m_buffer.append(bytes(m_socket.readAll()));
                return m_buffer.next();
            }
            // Waits only for the time left, but at least 1 ms, so a deadline that is just expiring
            // still gives one short finite wait.
            if (m_socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
                m_buffer.append(bytes(m_socket.readAll()));
            }
        }
    }
    // True when the server closed the connection within the time.
    bool closedByServer(int ms = RecordMs)
    {
        // Reads in 50 ms polls so the socket notices the close. The bytes read here are thrown
        // away and never reach record(). A connection this side aborted with close() also counts
        // as not connected.
        const QDeadlineTimer deadline(ms);
        while (m_socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
            m_socket.waitForReadyRead(50);
            m_socket.readAll();
        }
        return m_socket.state() != QAbstractSocket::ConnectedState;
    }
    // Nothing arrives within the time.
    bool quiet(int ms) { return !record(ms).has_value(); }
    // Drops the connection at once without sending anything still queued. The "leaving" case uses
    // this as the culprit's act.
    void close() { m_socket.abort(); }

private:
    // Copies with the explicit size, so zero bytes inside a record are kept.
    static std::string bytes(const QByteArray &b) { return std::string(b.constData(), b.size()); }
    QTcpSocket m_socket;
    // Frames the raw stream into records across reads, so record() can return one record at a time
    // whatever the TCP chunks were.
    tour::RecordBuffer m_buffer{true};
};

// Every test runs once per Backend. The servers a test starts share one store, and TearDown stops
// them all, failing the test for any server that does not exit cleanly.
class TourServerTest : public ::testing::TestWithParam<Backend> {
protected:
    // The SQLite run stores in the fixture's temporary folder. The Postgres run replaces that with
    // --db and a new empty database. An unusable folder, a missing database or no free block of
    // ports ends the test before any server starts.
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        m_store = {QStringLiteral("--data"), m_data.path()};
        if (GetParam() == Backend::Postgres) {
            QString error;
            const QString url = newPostgresDatabase(&error);
            ASSERT_FALSE(url.isEmpty()) << error.toStdString();
            m_store = {QStringLiteral("--db"), url};
        }
        m_base = freeBasePort();
        ASSERT_NE(m_base, 0);
    }

    void TearDown() override { m_servers.stopAll(); }

    // Every server of the test gets the same store arguments plus --quiet, so servers started one
    // after another see each other's data. Returns 0 when the server did not start.
    quint16 start(const QStringList &extra = {})
    {
        return m_servers.start(m_store + QStringList{QStringLiteral("--quiet")} + extra);
    }
    // With --base-port the tables listen on m_base+1 to m_base+10; the tables test checks Port ==
    // m_base + t.
    quint16 startWithGame(const QStringList &extra = {})
    {
        return start(QStringList{QStringLiteral("--base-port"), QString::number(m_base)} + extra);
    }

    // An ASSERT here ends only this helper, not the calling test. Each account must be answered
    // with exactly "ok$".
    void create(quint16 port, const QStringList &nicks)
    {
        for (const QString &nick : nicks) {
            ASSERT_EQ(httpRequest(port, "POST", "/acc", createBody(nick)).body, "ok$");
        }
    }

    // A failed parse is a non-fatal failure. The caller then gets whatever value the parse result
    // holds.
    tour::TableList tables(quint16 port)
    {
        const auto parsed =
            tour::parseTourTables(replyText(tourPost(port, tour::tourTablesRequest())));
        EXPECT_TRUE(parsed.ok);
        return parsed.value;
    }

    // Returns the raw reply, such as "ok$", "no$" or "is$". Note that the request builder takes
    // the seat first and the table second.
    QByteArray seat(quint16 port, int table, int seat, tour::SeatCan can,
                    const tour::TKyxClient &client)
    {
        return tourPost(port, tour::tourSeatRequest(seat, table, can, client)).body;
    }

    // Runs the one-shot "tour" command on the same store as the servers. The status test shows a
    // running server answering with what this command wrote.
    std::pair<int, QByteArray> tourCommand(const QStringList &arguments)
    {
        return runServerCommand(QStringList{QStringLiteral("tour")} + m_store + arguments);
    }

    QTemporaryDir m_data;
    QStringList m_store;
    quint16 m_base = 0;
    ServerGroup m_servers;
};

// The steps share one server, so each reply depends on those before it. Ann holds seat 1, Bob seat
// 2, and Cid takes seat 3 and then gives it up.
TEST_P(TourServerTest, SeatsFollowTheOrderRuleAndTheTablesShowThem)
{
    const quint16 port = startWithGame();
    ASSERT_NE(port, 0);
    create(port, {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cid")});
    const auto ann = clientFor(QStringLiteral("Ann"));
    const auto bob = clientFor(QStringLiteral("Bob"));
    const auto cid = clientFor(QStringLiteral("Cid"));

    const struct {
        int table, seat;
        tour::SeatCan can;
        tour::TKyxClient client;
        QByteArray reply;
    } steps[] = {
        {3, 2, tour::TakeSeat, ann, "no$"}, // seat 2 before seat 1
        {3, 1, tour::TakeSeat, ann, "ok$"},
        {3, 1, tour::TakeSeat, bob, "is$"}, // taken meanwhile
        {3, 2, tour::TakeSeat, ann, "no$"}, // one seat per player
        {3, 2, tour::TakeSeat, bob, "ok$"},
        {3, 4, tour::TakeSeat, cid, "no$"},                                 // seat 3 is free
        {3, 3, tour::TakeSeat, clientFor(QStringLiteral("Nobody")), "no$"}, // not a member
        {3, 3, tour::TakeSeat, cid, "ok$"},
        {3, 3, tour::GiveUpSeat, tour::emptyClient(), "ok$"},
    };
    // The stream text names the table, seat and nick of a step whose reply differs.
    for (const auto &step : steps) {
        EXPECT_EQ(seat(port, step.table, step.seat, step.can, step.client), step.reply)
            << step.table << "/" << step.seat << " " << step.client.Nick.toStdString();
    }

    const tour::TableList list = tables(port);
    // Table t is at index t-1. Only seats 1 and 2 of table 3 stay taken, because Cid gave up seat
    // 3.
    for (int t = 1; t <= 10; ++t) {
        const tour::TKyxTable_4 &table = list[std::size_t(t - 1)];
        EXPECT_EQ(table.IP, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(table.Port, m_base + t) << t;
        for (int s = 1; s <= 4; ++s) {
            const bool taken = t == 3 && s <= 2;
            EXPECT_EQ(table.seats[std::size_t(s - 1)].isEmpty(), !taken) << t << "/" << s;
        }
    }
    EXPECT_EQ(list[2].seats[0].Nick, QStringLiteral("Ann"));
    EXPECT_EQ(list[2].seats[1].Nick, QStringLiteral("Bob"));
    EXPECT_EQ(list[2].seats[1].City, QStringLiteral("Tver"));

    // The read builder also takes seat first, so (2, 3) is seat 2 of table 3, which is Bob, and
    // (3, 3) is the seat Cid left.
    const auto read =
        tour::parseTourSeatRead(replyText(tourPost(port, tour::tourSeatReadRequest(2, 3))));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.value.Nick, QStringLiteral("Bob"));
    EXPECT_EQ(read.value.IP, QStringLiteral("127.0.0.1"));
    const auto empty =
        tour::parseTourSeatRead(replyText(tourPost(port, tour::tourSeatReadRequest(3, 3))));
    ASSERT_TRUE(empty.ok);
    EXPECT_TRUE(empty.value.isEmpty());

    // A cleared seat is free for another player; a player who gave up may sit again.
    EXPECT_EQ(seat(port, 3, 1, tour::ClearSeat, tour::emptyClient(u'M')), "ok$");
    EXPECT_EQ(seat(port, 3, 1, tour::TakeSeat, cid), "ok$");
    EXPECT_EQ(tables(port)[2].seats[0].Nick, QStringLiteral("Cid"));
}

// Each case changes one field of an otherwise good seat request and must be answered with a reply
// starting "er$". The last two checks show that none of them took seat 1 of table 1.
TEST_P(TourServerTest, MalformedSeatRequestsAreRefused)
{
    const quint16 port = startWithGame();
    ASSERT_NE(port, 0);
    create(port, {QStringLiteral("Ann")});
    const QByteArray good =
        tour::tourSeatRequest(1, 1, tour::TakeSeat, clientFor(QStringLiteral("Ann"))).body;
    const QByteArray cases[] = {
        QByteArray(good).replace("num=1", "num=11"),
        QByteArray(good).replace("num=1", "num=0"),
        QByteArray(good).replace("can=1", "can=3"),
        QByteArray(good).replace("gid=35", "gid=36"),
        QByteArray(good).replace("sex1=M", "sex1=MM"),
        QByteArray(good).replace("city1=Tver", "city1=Tv$er"),
        QByteArray(good).replace("ip1=127.0.0.1", "ip1="),
    };
    for (const QByteArray &body : cases) {
        EXPECT_TRUE(tourPost(port, body).body.startsWith("er$")) << body.toStdString();
    }
    // A short readclient5 body is refused in the same way.
    EXPECT_TRUE(tourPost(port, QByteArray("readclient5=0&gid=35&num=1")).body.startsWith("er$"));
    EXPECT_TRUE(tables(port)[0].seats[0].isEmpty());
    EXPECT_EQ(seat(port, 1, 1, tour::TakeSeat, clientFor(QStringLiteral("Ann"))), "ok$");
}

TEST_P(TourServerTest, StatusAndMessageComeFromTheOperator)
{
    // The expected values show that the wire reply writes spaces as underscores. The double space
    // of "Back at  noon" comes back from the parser as a single one.
    const quint16 port = startWithGame({QStringLiteral("--message"), QStringLiteral("Good luck")});
    ASSERT_NE(port, 0);
    const auto info = [&] {
        return tour::parseTourServerInfo(replyText(tourPost(port, tour::tourServerInfoRequest())));
    };
    EXPECT_EQ(tourPost(port, tour::tourServerInfoRequest()).body, "ok$Y Good_luck$");
    // The command turns the service off and replaces the message. Turning it on again with --on
    // keeps that message.
    const auto [offCode, offOut] = tourCommand(
        {QStringLiteral("--off"), QStringLiteral("--message"), QStringLiteral("Back at  noon")});
    ASSERT_EQ(offCode, 0) << offOut.toStdString();
    auto now = info();
    ASSERT_TRUE(now.ok);
    EXPECT_FALSE(now.value.isOn());
    EXPECT_EQ(now.value.message, QStringLiteral("Back at noon"));
    ASSERT_EQ(tourCommand({QStringLiteral("--on")}).first, 0);
    now = info();
    EXPECT_TRUE(now.value.isOn());
    EXPECT_EQ(now.value.message, QStringLiteral("Back at noon"));

    // A server without a game server of its own or elsewhere reports it off.
    const quint16 bare = start();
    ASSERT_NE(bare, 0);
    EXPECT_EQ(tourPost(bare, tour::tourServerInfoRequest()).body, "ok$N Back_at_noon$");
    // This server names the first server's base as its game server. It reports on, and lists the
    // tables at that base, so table 10 (index 9) is at m_base+10.
    const quint16 sharded =
        start({QStringLiteral("--tour-game-server"), QStringLiteral("127.0.0.1:%1").arg(m_base)});
    ASSERT_NE(sharded, 0);
    EXPECT_TRUE(
        tour::parseTourServerInfo(replyText(tourPost(sharded, tour::tourServerInfoRequest())))
            .value.isOn());
    EXPECT_EQ(tables(sharded)[9].Port, m_base + 10);

    // Nobody has played: every number is 0 and everyone is first.
    create(port, {QStringLiteral("Ann")});
    const auto rating = tour::parseTourRating(
        replyText(tourPost(port, tour::tourRatingRequest(QStringLiteral("Ann")))));
    ASSERT_TRUE(rating.ok);
    EXPECT_EQ(rating.value.score, 0);
    EXPECT_EQ(rating.value.kon, 0);
    // With no games played, a score of 0 ranks first, and the games top-ten has no entries.
    EXPECT_EQ(tourPost(port, tour::tourPlaceRequest(tour::Measure::Score, 0)).body, "ok$1$");
    const auto top = tour::parseTourTop10(
        replyText(tourPost(port, tour::tourTop10Request(tour::Measure::Games))));
    ASSERT_TRUE(top.ok);
    EXPECT_TRUE(top.value[0].isEmpty());
}

// code stays -1 when the bot was killed or crashed. lines holds one JSON object per non-empty
// stdout line; a line that is not a JSON object becomes an empty object.
struct BotRun {
    int code = -1;
    QList<QJsonObject> lines;
    QByteArray errors;

    // Returns an empty object when no line has the key, which intOf then reads as -999.
    QJsonObject first(const char *key) const
    {
        for (const QJsonObject &line : lines) {
            if (line.contains(QLatin1String(key))) {
                return line;
            }
        }
        return {};
    }
    QList<QJsonObject> all(const char *key) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject &line : lines) {
            if (line.contains(QLatin1String(key))) {
                out.append(line);
            }
        }
        return out;
    }
};

// tour-join bots as separate processes, all started before any is waited for.
std::vector<BotRun> runBots(quint16 port, const QStringList &nicks,
                            const std::function<QStringList(const QString &)> &extra)
{
    // The bots are all started before any wait, so they can fill a table together. Each bot gets
    // --timeout 100 plus its own extra arguments.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QString &nick : nicks) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(QStringLiteral(MORAVEL_CLI));
        process->setArguments(QStringList{QStringLiteral("tour-join"), QStringLiteral("--server"),
                                          QStringLiteral("http://127.0.0.1:%1").arg(port),
                                          QStringLiteral("--nick"), nick, QStringLiteral("--pw"),
                                          QStringLiteral("pw") + nick, QStringLiteral("--timeout"),
                                          QStringLiteral("100")} +
                              extra(nick));
        process->start();
        processes.push_back(std::move(process));
    }
    std::vector<BotRun> runs;
    // One deadline covers all the waits, so a bot waited for later gets only the time that is
    // left.
    const QDeadlineTimer deadline(MatchMs);
    for (auto &process : processes) {
        BotRun run;
        if (process->waitForFinished(int(std::max<qint64>(1, deadline.remainingTime()))) &&
            process->exitStatus() == QProcess::NormalExit) {
            run.code = process->exitCode();
        } else {
            // A killed bot is still read, so its run keeps the output and errors it wrote before.
            process->kill();
            process->waitForFinished(5000);
        }
        for (const QByteArray &line : process->readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) {
                run.lines.append(QJsonDocument::fromJson(line).object());
            }
        }
        run.errors = process->readAllStandardError();
        runs.push_back(std::move(run));
    }
    return runs;
}

// Returns -999 when the key is missing or is not a number. The bot-fill test checks for this
// value.
int intOf(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toInt(-999);
}

// Two matches are played by the same four accounts, first plain and then with chat. scores adds up
// each nick's results so they can be compared with the ratings the server booked.
TEST_P(TourServerTest, FourBotsPlayWholeMatchesAndTheResultIsBooked)
{
    const quint16 port = startWithGame();
    ASSERT_NE(port, 0);
    const QStringList nicks = {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cid"),
                               QStringLiteral("Dan")};
    create(port, nicks);
    std::map<QString, int> scores;
    const struct {
        bool chat;
    } cases[] = {{false}, {true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chat ? "with chat" : "plain");
        const auto runs = runBots(port, nicks, [&](const QString &nick) {
            return c.chat ? QStringList{QStringLiteral("--chat"), QStringLiteral("hi ") + nick}
                          : QStringList{};
        });
        std::map<int, int> placeOf;        // run index -> place
        std::map<int, int> resultAt;       // place -> result
        std::map<int, QJsonArray> scoreAt; // place -> last match score
        // place -> number of deal lines the bot printed.
        std::map<int, qsizetype> dealsAt;
        int table = 0;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const BotRun &run = runs[i];
            ASSERT_EQ(run.code, 0) << run.errors.toStdString();
            const QJsonObject seated = run.first("seat");
            const int place = intOf(seated, "seat");
            ASSERT_TRUE(place >= 1 && place <= 4);
            // The first run decides the table; every other bot must report the same one, so all
            // four sat together.
            table = table ? table : intOf(seated, "table");
            EXPECT_EQ(intOf(seated, "table"), table);
            placeOf[int(i)] = place;
            resultAt[place] = intOf(run.first("match_result"), "match_result");
            EXPECT_EQ(intOf(run.first("match_result"), "place"), place);
            const auto deals = run.all("deal");
            ASSERT_FALSE(deals.isEmpty());
            dealsAt[place] = deals.size();
            scoreAt[place] = deals.last().value(QLatin1String("match_score")).toArray();
            // The chat lines of the three others, each from its own place.
            const auto chats = run.all("chat");
            EXPECT_EQ(chats.size(), c.chat ? 3 : 0);
            for (const QJsonObject &chat : chats) {
                const QString text = chat.value(QLatin1String("chat")).toString();
                const int from = intOf(chat, "from");
                EXPECT_NE(from, place);
                for (std::size_t j = 0; j < runs.size(); ++j) {
                    if (text == QStringLiteral("hi ") + nicks[qsizetype(j)]) {
                        EXPECT_EQ(intOf(runs[j].first("seat"), "seat"), from);
                    }
                }
            }
        }
        ASSERT_EQ(placeOf.size(), 4u);
        ASSERT_EQ(resultAt.size(), 4u);
        // Every machine played the same deals to the same score, seen from its own side.
        for (int place = 2; place <= 4; ++place) {
            EXPECT_EQ(dealsAt[place], dealsAt[1]);
        }
        // Places 1 and 2 print the same score pair, and places 3 and 4 print it reversed. For
        // example, if place 1 ends at [45, 30], place 3 ends at [30, 45], and r = 10*(30-45) =
        // -150. Places 1 and 2 then get -150, and places 3 and 4 get +150.
        EXPECT_EQ(scoreAt[2], scoreAt[1]);
        EXPECT_EQ(scoreAt[3], (QJsonArray{scoreAt[1][1], scoreAt[1][0]}));
        EXPECT_EQ(scoreAt[4], scoreAt[3]);
        const int r = resultAt[1];
        EXPECT_EQ(r, 10 * (scoreAt[1][1].toInt() - scoreAt[1][0].toInt()));
        EXPECT_EQ(resultAt[2], r);
        EXPECT_EQ(resultAt[3], -r);
        EXPECT_EQ(resultAt[4], -r);
        // The higher of the two scores is at least 41.
        EXPECT_GE(std::max(scoreAt[1][0].toInt(), scoreAt[1][1].toInt()), 41);
        // runs keeps launch order, so run index i is the bot for nicks[i].
        for (const auto &[index, place] : placeOf) {
            scores[nicks[index]] += resultAt[place];
        }
        // The table's seats are free again.
        const tour::TableList after = tables(port);
        for (const tour::TKyxClient &client : after[std::size_t(table - 1)].seats) {
            EXPECT_TRUE(client.isEmpty());
        }
    }
    // Each account was booked for both matches, so kon is 2, and its score is the sum of its two
    // results.
    for (const QString &nick : nicks) {
        const auto rating =
            tour::parseTourRating(replyText(tourPost(port, tour::tourRatingRequest(nick))));
        ASSERT_TRUE(rating.ok);
        EXPECT_EQ(rating.value.score, scores[nick]) << nick.toStdString();
        EXPECT_EQ(rating.value.kon, 2);
    }
    const auto top = tour::parseTourTop10(
        replyText(tourPost(port, tour::tourTop10Request(tour::Measure::Score))));
    ASSERT_TRUE(top.ok);
    // The score top-ten starts with the highest sum and has exactly four entries: index 3 is
    // filled and index 4 is empty.
    EXPECT_EQ(top.value[0].Place, 1);
    EXPECT_EQ(top.value[0].Score,
              std::max_element(scores.begin(), scores.end(), [](const auto &a, const auto &b) {
                  return a.second < b.second;
              })->second);
    EXPECT_FALSE(top.value[3].isEmpty());
    EXPECT_TRUE(top.value[4].isEmpty());
}

TEST_P(TourServerTest, ServerPlayersFillTheFreeSeatsOfOneBot)
{
    // With --bot-fill 1, a single account that asks for table 2 gets seat 1 and plays a whole
    // match. The check after the match shows the seats are free again.
    const quint16 port = startWithGame({QStringLiteral("--bot-fill"), QStringLiteral("1")});
    ASSERT_NE(port, 0);
    create(port, {QStringLiteral("Eve")});
    const auto runs = runBots(port, {QStringLiteral("Eve")}, [](const QString &) {
        return QStringList{QStringLiteral("--table"), QStringLiteral("2")};
    });
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].code, 0) << runs[0].errors.toStdString();
    EXPECT_EQ(intOf(runs[0].first("seat"), "table"), 2);
    EXPECT_EQ(intOf(runs[0].first("seat"), "seat"), 1);
    const int result = intOf(runs[0].first("match_result"), "match_result");
    // -999 would mean the bot printed no match_result line.
    EXPECT_NE(result, -999);
    const tour::TableList after = tables(port);
    for (const tour::TKyxClient &client : after[1].seats) {
        EXPECT_TRUE(client.isEmpty());
    }
    // Only the person is booked; the server's players have no record.
    const auto eve = tour::parseTourRating(
        replyText(tourPost(port, tour::tourRatingRequest(QStringLiteral("Eve")))));
    EXPECT_EQ(eve.value.kon, 1);
    EXPECT_EQ(eve.value.score, result);
    const auto top = tour::parseTourTop10(
        replyText(tourPost(port, tour::tourTop10Request(tour::Measure::Games))));
    EXPECT_EQ(top.value[0].Nick, QStringLiteral("Eve"));
    EXPECT_TRUE(top.value[1].isEmpty());
}

// Four raw places at table 1, announced, each holding the first deal.
struct RawTable {
    // Five entries, so a place number is its own index; index 0 is unused.
    std::array<RawPlace, 5> places; // 1..4
    tour::DealRecord deal;
};

// Opens and announces places 1 to 4 in order, then requires every place to receive the same first
// record, and that record must parse as a deal. Any failed connection, missing record, differing
// record or unparsable deal gives false.
bool seatFour(RawTable &t, quint16 tablePort)
{
    for (int place = 1; place <= 4; ++place) {
        if (!t.places[std::size_t(place)].open(tablePort)) {
            return false;
        }
        t.places[std::size_t(place)].announce(place);
    }
    std::optional<std::string> first;
    for (int place = 1; place <= 4; ++place) {
        const auto record = t.places[std::size_t(place)].record();
        if (!record || (first && *record != *first)) {
            return false;
        }
        first = record;
    }
    const auto deal = tour::parseDealRecord(*first);
    if (!deal) {
        return false;
    }
    t.deal = *deal;
    return true;
}

// A lead of place 1 after which place 3 holds a card it may not play: {lead slot, that slot}.
std::pair<int, int> leadAndIllegalReply(const tour::DealRecord &deal)
{
    // Replays the deal in a local Match seen from place 1, once for each lead slot 1 to 9. A lead
    // the local match refuses is skipped. The first accepted lead after which checkCard calls some
    // slot of place 3 Illegal is returned; {0, 0} means no lead does this.
    for (int lead = 1; lead <= 9; ++lead) {
        // A fresh Match for each lead, because proposeCard changes the state that the next try
        // must not inherit.
        Match match(ai::makeComputerPlayer, 1);
        MatchState &s = match.state();
        // The tournament settings are in place before startMatch and receiveDeal.
        s.Tournament = true;
        s.TourPlace = 1;
        match.startMatch({});
        match.receiveDeal(tour::localDeck(deal, 1), tour::localSeat(1, deal.leader), true);
        if (match.proposeCard(tour::localSeat(1, 1), lead, MoveSource::Peer) != MoveRefusal::None) {
            continue;
        }
        for (int slot = 1; slot <= 9; ++slot) {
            if (match.checkCard(tour::localSeat(1, 3), slot, MoveSource::Peer) ==
                MoveRefusal::Illegal) {
                return {lead, slot};
            }
        }
    }
    return {0, 0};
}

TEST_P(TourServerTest, AHostilePlaceEndsTheTableForEveryone)
{
    // In each case one culprit breaks the table protocol. Each other place's next record must be
    // abortRecord(culprit), and all four connections, the culprit's included, must end up closed.
    ASSERT_NE(startWithGame(), 0);
    const quint16 tablePort = quint16(m_base + 1);
    const struct {
        const char *name;
        int culprit;
        std::function<void(RawTable &)> act;
    } cases[] = {
        {"out of turn", 3,
         [](RawTable &t) {
             t.places[3].send(tour::moveRecord(1, 3));
         }},
        {"a card that may not follow", 3,
         [](RawTable &t) {
             const auto [lead, illegal] = leadAndIllegalReply(t.deal);
             // An ASSERT inside the lambda leaves only the lambda; the checks after it in the loop
             // still run.
             ASSERT_NE(lead, 0) << "no deal lets place 3 break the rules";
             // The lead must reach all three others before place 3 answers with the card it may
             // not play.
             t.places[1].send(tour::moveRecord(lead, 1));
             for (const int place : {2, 3, 4}) {
                 EXPECT_EQ(t.places[std::size_t(place)].record(), tour::moveRecord(lead, 1));
             }
             t.places[3].send(tour::moveRecord(illegal, 3));
         }},
        {"another place's byte", 2,
         [](RawTable &t) {
             t.places[2].send(tour::chatRecord("hi", 4));
         }},
        {"a chat over 16", 4,
         [](RawTable &t) {
             t.places[4].send(tour::programRecord("s" + std::string(20, 'a'), 4));
         }},
        {"garbage", 4,
         [](RawTable &t) {
             t.places[4].send(std::string(50, 'x'));
         }},
        {"leaving", 2,
         [](RawTable &t) {
             t.places[2].close();
         }},
        {"giving up during the match", 3,
         [](RawTable &t) {
             t.places[3].send(tour::giveUpRecord(3));
         }},
        {"a second announce", 1,
         [](RawTable &t) {
             t.places[1].send(tour::connectRecord(1));
         }},
        {"a collect before four cards", 1,
         [](RawTable &t) {
             t.places[1].send(tour::hoffRecord(1));
         }},
        {"a next deal during a deal", 1,
         [](RawTable &t) {
             t.places[1].send(tour::bnextRecord(1));
         }},
        {"a result before the end", 1,
         [](RawTable &t) {
             t.places[1].send(tour::resultRecord({0, 0, 0, 0}, 1));
         }},
        {"a time-out of a place that owes nothing", 4,
         [](RawTable &t) {
             t.places[4].send(tour::timeOutRecord(4));
         }},
    };
    // One table for every case: after each abort it seats four again.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RawTable table;
        ASSERT_TRUE(seatFour(table, tablePort));
        // Every case relies on place 1 leading the first deal; for example, that is what makes
        // place 3's move out of turn.
        EXPECT_EQ(table.deal.leader, 1);
        c.act(table);
        for (int place = 1; place <= 4; ++place) {
            RawPlace &p = table.places[std::size_t(place)];
            if (place != c.culprit) {
                EXPECT_EQ(p.record(), tour::abortRecord(c.culprit)) << place;
            }
            EXPECT_TRUE(p.closedByServer()) << place;
        }
    }
}

TEST_P(TourServerTest, ChatAndTimeOutAreRelayedToTheOthers)
{
    ASSERT_NE(startWithGame(), 0);
    const quint16 tablePort = quint16(m_base + 5);
    RawTable table;
    ASSERT_TRUE(seatFour(table, tablePort));
    // Place 3's chat reaches the others as a server chat record carrying its place.
    table.places[3].send(tour::chatRecord("hello all", 3));
    for (const int place : {1, 2, 4}) {
        EXPECT_EQ(table.places[std::size_t(place)].record(),
                  tour::serverChatRecord("hello all", 3));
    }
    // Waits 300 ms; the sender of a chat gets nothing back.
    EXPECT_TRUE(table.places[3].quiet(300)); // never echoed
    // A legal lead goes to the three others unchanged.
    table.places[1].send(tour::moveRecord(4, 1));
    for (const int place : {2, 3, 4}) {
        EXPECT_EQ(table.places[std::size_t(place)].record(), tour::moveRecord(4, 1));
    }
    EXPECT_TRUE(table.places[1].quiet(300));
    // Place 3 is to move; its clock runs out: the others hear "T" with its place, and the
    // game is over.
    table.places[3].send(tour::timeOutRecord(3));
    for (const int place : {1, 2, 4}) {
        const auto record = table.places[std::size_t(place)].record();
        ASSERT_TRUE(record);
        const auto message = tour::parseServerRecord(*record);
        ASSERT_TRUE(message && std::holds_alternative<tour::TimeUp>(*message));
        EXPECT_EQ(std::get<tour::TimeUp>(*message).place, 3);
    }
    for (int place = 1; place <= 4; ++place) {
        EXPECT_TRUE(table.places[std::size_t(place)].closedByServer());
    }
}

TEST_P(TourServerTest, APlaceThatOwesARecordAndStaysSilentTimesOut)
{
    // With --move-limit 1, the silent place's time-out notice must reach the others within the
    // 3000 ms given below.
    ASSERT_NE(startWithGame({QStringLiteral("--move-limit"), QStringLiteral("1")}), 0);
    RawTable table;
    ASSERT_TRUE(seatFour(table, quint16(m_base + 6)));
    // Place 1 leads, then place 3 owes the next card and sends nothing; a chat is no move.
    table.places[1].send(tour::moveRecord(2, 1));
    table.places[3].send(tour::chatRecord("thinking", 3));
    // Places 2 and 4 receive the lead and then the chat, in that order. Place 1 receives only the
    // chat, because its own move is not sent back to it.
    for (const int place : {2, 4}) {
        EXPECT_EQ(table.places[std::size_t(place)].record(), tour::moveRecord(2, 1));
        EXPECT_EQ(table.places[std::size_t(place)].record(), tour::serverChatRecord("thinking", 3));
    }
    EXPECT_EQ(table.places[1].record(), tour::serverChatRecord("thinking", 3));
    for (const int place : {1, 2, 4}) {
        EXPECT_EQ(table.places[std::size_t(place)].record(3000), tour::timeOutNotice(3));
    }
    for (int place = 1; place <= 4; ++place) {
        EXPECT_TRUE(table.places[std::size_t(place)].closedByServer());
    }
}

TEST_P(TourServerTest, PlacesBeforeTheMatch)
{
    ASSERT_NE(startWithGame(), 0);
    const quint16 tablePort = quint16(m_base + 7);
    RawPlace first;
    RawPlace twin;
    RawPlace rude;
    ASSERT_TRUE(first.open(tablePort) && twin.open(tablePort) && rude.open(tablePort));
    first.announce(1);
    // The pause lets place 1's announce reach the server before the twin's, so the twin is the
    // connection that gets turned away.
    QThread::msleep(100);
    twin.announce(1);               // the place is held: this connection goes
    rude.send(tour::hoffRecord(1)); // anything but an announce first: this one too
    EXPECT_TRUE(twin.closedByServer());
    EXPECT_TRUE(rude.closedByServer());
    EXPECT_TRUE(first.quiet(200));     // announcing is not answered
    first.send(tour::giveUpRecord(1)); // frees place 1
    EXPECT_TRUE(first.closedByServer());

    RawTable table;
    // Giving up freed place 1, so four fresh connections can announce and the match starts.
    ASSERT_TRUE(seatFour(table, tablePort)); // place 1 again, and the match starts
    // A fifth connection during the match is turned away.
    RawPlace late;
    ASSERT_TRUE(late.open(tablePort));
    EXPECT_TRUE(late.closedByServer());
}

// Place 1 that reports a result other than the one its own match reached.
class LyingLink final : public tour::TourLink {
public:
    using TourLink::TourLink;
    // Adds 10 to the result place 1 would send, so it differs from the result the bots at places 2
    // to 4 send.
    void matchResultToSend(int result) override { TourLink::matchResultToSend(result + 10); }
};

TEST_P(TourServerTest, AWrongResultClosesTheTableUnbooked)
{
    // Table 4 is seated by HTTP for all four accounts. TourBots play places 2 to 4, and a local
    // Match reports through LyingLink at place 1. The server must close the table for every bot,
    // book no account, and free the seats.
    const quint16 port = startWithGame();
    ASSERT_NE(port, 0);
    const QStringList nicks = {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cid"),
                               QStringLiteral("Dan")};
    create(port, nicks);
    for (int place = 1; place <= 4; ++place) {
        ASSERT_EQ(seat(port, 4, place, tour::TakeSeat, clientFor(nicks[place - 1])), "ok$");
    }
    const QString address = QStringLiteral("127.0.0.1");
    const quint16 tablePort = quint16(m_base + 4);
    std::vector<std::unique_ptr<tour::TourBot>> bots;
    std::vector<tour::TourBot::Outcome> outcomes;
    for (int place = 2; place <= 4; ++place) {
        auto bot = std::make_unique<tour::TourBot>(place);
        QObject::connect(bot.get(), &tour::TourBot::finished,
                         [&outcomes](tour::TourBot::Outcome outcome, int, const QString &) {
                             outcomes.push_back(outcome);
                         });
        ASSERT_TRUE(bot->start(address, tablePort, place, nicks[place - 1]));
        bots.push_back(std::move(bot));
    }
    Match match(ai::makeComputerPlayer, 5);
    LyingLink link(match);
    bool over = false;
    QObject::connect(&link, &tour::TourLink::stateChanged,
                     [&](tour::LinkState state) { over = over || state == tour::LinkState::Over; });
    ASSERT_TRUE(link.connectTo(address, tablePort, 1));
    // Place 1 plays as the bots do, one action per turn of the event loop.
    const QDeadlineTimer deadline(MatchMs);
    // Runs until the link has been Over and all three bots have finished, or until MatchMs passes.
    // Each turn pumps events for up to 5 ms.
    while (!(over && outcomes.size() == 3) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const MatchState &s = match.state();
        // Place 1 acts only while the table is live and the link is announced.
        if (!s.TableLive || link.state() != tour::LinkState::Announced) {
            continue;
        }
        // Presses the action button when it is shown and enabled. Otherwise, when Phase is 2 and
        // Turn is 4, the computer moves seat 4 of the local match.
        if (match.actionButton().enabled && match.actionButton().visible) {
            match.pressActionButton();
        } else if (s.Phase == 2 && s.Turn == 4) {
            match.computerMove(4);
        }
    }
    ASSERT_EQ(outcomes.size(), 3u);
    for (const auto outcome : outcomes) {
        // Every bot ended with OpponentLeft, although place 1's own match was summed.
        EXPECT_EQ(outcome, tour::TourBot::Outcome::OpponentLeft);
    }
    EXPECT_TRUE(match.state().MatchSummed);
    for (const QString &nick : nicks) {
        const auto rating =
            tour::parseTourRating(replyText(tourPost(port, tour::tourRatingRequest(nick))));
        // kon 0 for every account shows the match was not booked.
        EXPECT_EQ(rating.value.kon, 0) << nick.toStdString();
    }
    const tour::TableList after = tables(port);
    for (const tour::TKyxClient &client : after[3].seats) {
        EXPECT_TRUE(client.isEmpty());
    }
}

// The param names become the suffix of each test name, such as "/Sqlite".
INSTANTIATE_TEST_SUITE_P(Stores, TourServerTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend> &backend) {
                             return backend.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

} // namespace
