// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "harness.h"
#include "online/addresscipher.h"
#include "texts/cp1251.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace moravel::servertest;

namespace {

enum class Backend { Sqlite, Postgres };

// The game's list form: UTF-8, percent-encoded, a space as '+'.
QByteArray listBody(const QList<std::pair<QByteArray, QString>> &pairs)
{
    QByteArray body;
    for (const auto &[key, value] : pairs) {
        if (!body.isEmpty()) {
            body += '&';
        }
        body += key + '=' + QByteArray(value.toUtf8().toPercentEncoding("*-._ ")).replace(' ', '+');
    }
    return body;
}

// The game's plain form: Windows-1251 bytes, nothing encoded.
QByteArray plainBody(const QString &text)
{
    return moravel::cp1251::encodeLossy(text);
}

QByteArray createBody(const QString &nick, const QString &pw,
                      const QString &city = QStringLiteral("Tver"))
{
    return plainBody(QStringLiteral("nick=%1&pw=%2&city=%3&country1=Russia&country2=1-001&sex=M&"
                                    "email=a@b.ru&dater=01.01.2020&R01=xxx&R02=xxx&R03=xxx&R04=500&"
                                    "R05=0&R06=0")
                         .arg(nick, pw, city));
}

QByteArray loginBody(const QString &nick, const QString &pw)
{
    return listBody({{"nick", nick}, {"pw", pw}, {"label0", QStringLiteral("0")}});
}

QByteArray gameWriteBody(const QString &nick, const QString &pw, int kon, const QString &rating)
{
    return plainBody(QStringLiteral("nick=%1&pw=%2&crdmorvkon=%3&crdmorvbest=40&crdmorvrating=%4&"
                                    "crdmorvses=1&crdmorvkonl=2&crdmorvscore=10&crdmorvR1=7&"
                                    "crdmorvR2=#")
                         .arg(nick, pw)
                         .arg(kon)
                         .arg(rating));
}

QByteArray gameReadBody(const QString &nick, const QString &pw)
{
    return listBody({{"nick", nick}, {"pw", pw}, {"crdmorvbest", QStringLiteral("0")}});
}

QByteArray balanceReadBody(const QString &nick)
{
    return listBody({{"nick", nick}, {"labelkyxread", QStringLiteral("0")}});
}

QByteArray transferBody(const QString &to, qint64 amount, const QString &from, const QString &pw)
{
    return plainBody(QStringLiteral("nick=%1&labelkyxsave=0&R04=%2&from=%3&pw=%4")
                         .arg(to)
                         .arg(amount)
                         .arg(from, pw));
}

QByteArray infoSaveBody(const QString &nick, const QString &about, const QString &pw)
{
    return plainBody(QStringLiteral("nick=%1&labelinfosave=0&namei=Anna&name2=Ivanova&about=%2&"
                                    "telephone=123&emailo=a@b.ru&website=http://a.ru&skype=sk&ok=o&"
                                    "vk=v&telegram=t&facebook=f&twitter=tw&instagramm=i&"
                                    "youtube=y&pw=%3")
                         .arg(nick, about, pw));
}

QByteArray infoReadBody(const QString &nick)
{
    return listBody({{"nick", nick}, {"labelinforead", QStringLiteral("0")}});
}

qint64 balanceOf(quint16 port, const QString &nick)
{
    const HttpResult reply = post(port, balanceReadBody(nick));
    if (!reply.body.startsWith("ok$")) {
        return -1;
    }
    return reply.body.mid(3, reply.body.indexOf('$', 3) - 3).toLongLong();
}

qint64 memberCount(quint16 port)
{
    const HttpResult reply = post(port, "label1=0");
    return reply.body.startsWith("ok$") ? reply.body.mid(3).chopped(1).toLongLong() : -1;
}

QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class ServerTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid() && m_packs.isValid());
        m_arguments = {QStringLiteral("--data"), m_data.path(), QStringLiteral("--packs"),
                       m_packs.path()};
        if (GetParam() == Backend::Postgres) {
            QString error;
            PostgresCluster *cluster = sharedPostgres(&error);
            ASSERT_NE(cluster, nullptr) << error.toStdString();
            m_databaseUrl = cluster->createDatabase(&error);
            ASSERT_FALSE(m_databaseUrl.isEmpty()) << error.toStdString();
            m_arguments << QStringLiteral("--db") << m_databaseUrl;
        }
        m_port = startServer();
        ASSERT_NE(m_port, 0);
    }

    void TearDown() override
    {
        for (auto &server : m_servers) {
            EXPECT_TRUE(server->stop()) << "no clean exit on SIGTERM\n"
                                        << server->log().toStdString();
        }
    }

    quint16 startServer(const QStringList &extra = {})
    {
        auto server = std::make_unique<ServerProcess>();
        if (!server->start(m_arguments + extra)) {
            ADD_FAILURE() << "server did not start\n" << server->log().toStdString();
            return 0;
        }
        m_servers.push_back(std::move(server));
        return m_servers.back()->port();
    }

    // The store's own arguments, for the grant command.
    QStringList storeArguments() const
    {
        return m_databaseUrl.isEmpty() ? QStringList{QStringLiteral("--data"), m_data.path()}
                                       : QStringList{QStringLiteral("--db"), m_databaseUrl};
    }

    void create(const QString &nick, const QString &pw)
    {
        ASSERT_EQ(post(m_port, createBody(nick, pw)).body, "ok$");
    }

    void grant(const QString &nick, qint64 amount)
    {
        const auto [code, output] =
            runServerCommand(QStringList{QStringLiteral("grant")} + storeArguments() +
                             QStringList{nick, QString::number(amount)});
        ASSERT_EQ(code, 0) << output.toStdString();
    }

    QTemporaryDir m_data;
    QTemporaryDir m_packs;
    QStringList m_arguments;
    QString m_databaseUrl;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<ServerProcess>> m_servers;
};

TEST_P(ServerTest, EveryAccountOperationAnswersByTheMarkerAndDollarRules)
{
    EXPECT_EQ(post(m_port, createBody(QStringLiteral("Ann"), QStringLiteral("secret"))).body,
              "ok$");
    // The nick is one member in any case; R04 of the creation is ignored.
    EXPECT_EQ(post(m_port, createBody(QStringLiteral("ANN"), QStringLiteral("other"))).body, "is$");
    // A Cyrillic city in the plain form's Windows-1251 bytes comes back in the same bytes.
    EXPECT_EQ(post(m_port, createBody(QStringLiteral("Boris"), QStringLiteral("pass1"),
                                      QStringLiteral("Москва")))
                  .body,
              "ok$");

    EXPECT_EQ(post(m_port, loginBody(QStringLiteral("Ann"), QStringLiteral("secret"))).body,
              "ok$Tver Russia 1-001 M a@b.ru 01.01.2020 xxx xxx xxx 0 0 0$");
    EXPECT_EQ(
        post(m_port, loginBody(QStringLiteral("Boris"), QStringLiteral("pass1"))).body,
        plainBody(QStringLiteral("ok$Москва Russia 1-001 M a@b.ru 01.01.2020 xxx xxx xxx 0 0 0$")));
    EXPECT_EQ(post(m_port, "label1=0").body, "ok$2$");

    // A member who never played reads a fresh record.
    EXPECT_EQ(post(m_port, gameReadBody(QStringLiteral("Ann"), QStringLiteral("secret"))).body,
              "ok$0 0 0 0 0 0 0 #$");
    EXPECT_EQ(post(m_port, gameWriteBody(QStringLiteral("Ann"), QStringLiteral("secret"), 5,
                                         QStringLiteral("12.5")))
                  .body,
              "ok$");
    EXPECT_EQ(post(m_port, gameWriteBody(QStringLiteral("Boris"), QStringLiteral("pass1"), 3,
                                         QStringLiteral("20,25")))
                  .body,
              "ok$");
    EXPECT_EQ(post(m_port, gameReadBody(QStringLiteral("ann"), QStringLiteral("secret"))).body,
              "ok$5 40 12.5 1 2 10 7 #$");

    EXPECT_EQ(post(m_port, "crdmorvkon=0").body,
              plainBody(QStringLiteral("ok$1 Boris Москва Russia 1-001 M 20.25*$2 Ann Tver Russia "
                                       "1-001 M 12.5*$")));
    EXPECT_EQ(post(m_port, "crdmorvrating=15").body, "ok$2$");
    EXPECT_EQ(post(m_port, "crdmorvrating=99.5").body, "ok$1$");

    EXPECT_EQ(post(m_port, balanceReadBody(QStringLiteral("Ann"))).body, "ok$0$");
    // Blanks are fine inside the tilde record's fields.
    EXPECT_EQ(post(m_port, infoSaveBody(QStringLiteral("Ann"), QStringLiteral("I play cards"),
                                        QStringLiteral("secret")))
                  .body,
              "ok$");
    EXPECT_EQ(post(m_port, infoReadBody(QStringLiteral("Ann"))).body,
              "ok$Anna~Ivanova~I play cards~123~a@b.ru~http://a.ru~sk~o~v~t~f~tw~i~y$");
    EXPECT_EQ(post(m_port, infoReadBody(QStringLiteral("Boris"))).body, "ok$~~~~~~~~~~~~~$");
    EXPECT_EQ(post(m_port, infoReadBody(QStringLiteral("Nobody"))).body, "no$");
    EXPECT_EQ(post(m_port, balanceReadBody(QStringLiteral("Nobody"))).body, "no$");
}

TEST_P(ServerTest, AWrongPasswordIsRefusedAndChangesNothing)
{
    create(QStringLiteral("Ann"), QStringLiteral("secret"));
    create(QStringLiteral("Bob"), QStringLiteral("secret"));
    grant(QStringLiteral("Ann"), 50);
    ASSERT_EQ(post(m_port, gameWriteBody(QStringLiteral("Ann"), QStringLiteral("secret"), 5,
                                         QStringLiteral("1.5")))
                  .body,
              "ok$");
    ASSERT_EQ(post(m_port, infoSaveBody(QStringLiteral("Ann"), QStringLiteral("before"),
                                        QStringLiteral("secret")))
                  .body,
              "ok$");
    const QByteArray infoBefore = post(m_port, infoReadBody(QStringLiteral("Ann"))).body;

    const QByteArray cases[] = {
        loginBody(QStringLiteral("Ann"), QStringLiteral("Secret")),
        loginBody(QStringLiteral("Nobody"), QStringLiteral("secret")),
        gameReadBody(QStringLiteral("Ann"), QStringLiteral("wrong")),
        gameWriteBody(QStringLiteral("Ann"), QStringLiteral("wrong"), 9, QStringLiteral("99")),
        infoSaveBody(QStringLiteral("Ann"), QStringLiteral("after"), QStringLiteral("wrong")),
        // Without pw the information is not saved either.
        plainBody(QStringLiteral("nick=Ann&labelinfosave=0&namei=X&about=after")),
        transferBody(QStringLiteral("Bob"), 10, QStringLiteral("Ann"), QStringLiteral("wrong")),
        // The spec's own transfer form, a credit from nowhere.
        plainBody(QStringLiteral("nick=Bob&labelkyxsave=0&R04=10")),
    };
    for (const QByteArray &body : cases) {
        EXPECT_EQ(post(m_port, body).body, "no$") << body.toStdString();
    }
    // A right password after wrong ones still works, and nothing moved.
    EXPECT_EQ(post(m_port, gameReadBody(QStringLiteral("Ann"), QStringLiteral("secret"))).body,
              "ok$5 40 1.5 1 2 10 7 #$");
    EXPECT_EQ(post(m_port, infoReadBody(QStringLiteral("Ann"))).body, infoBefore);
    EXPECT_EQ(balanceOf(m_port, QStringLiteral("Ann")), 50);
    EXPECT_EQ(balanceOf(m_port, QStringLiteral("Bob")), 0);
}

TEST_P(ServerTest, MalformedRequestsAreRefusedAndStoreNothing)
{
    create(QStringLiteral("Ann"), QStringLiteral("secret"));
    const QString ok = QStringLiteral(
        "nick=Zed&pw=secret&city=Tver&country1=Russia&country2=1-001&sex=M&email=z@b.ru&"
        "dater=01.01.2020&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0");
    const auto with = [&](const char *field, const QString &value) {
        QString body = ok;
        const QString key = QLatin1String(field) + QLatin1Char('=');
        const qsizetype at = body.indexOf(key) + key.size();
        const qsizetype end = body.indexOf(QLatin1Char('&'), at);
        return plainBody(body.replace(at, end - at, value));
    };
    struct Case {
        const char *what;
        QByteArray body;
    };
    const Case cases[] = {
        {"unknown selector", "labelfoo=0&nick=Ann"},
        {"empty body", ""},
        {"repeated key", "label1=0&label1=0"},
        {"key with a bad character", "la.bel1=0"},
        {"nick with a dollar", with("nick", QStringLiteral("Ze$d"))},
        {"nick with a slash", with("nick", QStringLiteral("Ze/d"))},
        {"nick with a blank", with("nick", QStringLiteral("Ze d"))},
        {"nick too long", with("nick", QStringLiteral("Abcdefghijklm"))},
        {"password too long", with("pw", QStringLiteral("abcdefghijklm"))},
        {"password with a star", with("pw", QStringLiteral("sec*ret"))},
        {"city too long", with("city", QStringLiteral("Abcdefghijklmnop"))},
        {"city with a hash", with("city", QStringLiteral("Tv#er"))},
        {"city with a tilde", with("city", QStringLiteral("Tv~er"))},
        {"e-mail too long", with("email", QStringLiteral("abcdefghijklmnopqrstuvwxyz@b.ru"))},
        {"e-mail with an equals sign", with("email", QStringLiteral("a=b@c.ru"))},
        {"bad country code", with("country2", QStringLiteral("7-001"))},
        {"bad sex", with("sex", QStringLiteral("X"))},
        {"missing field", plainBody(QStringLiteral("nick=Zed&pw=secret&city=Tver"))},
        {"broken escape in the list form", "nick=Ann&pw=%G1&label0=0"},
        {"info too long", plainBody(QStringLiteral("nick=Ann&labelinfosave=0&about=%1&pw=secret")
                                        .arg(QString(51, QLatin1Char('a'))))},
        {"info with a tilde",
         plainBody(QStringLiteral("nick=Ann&labelinfosave=0&about=a~b&pw=secret"))},
        {"game record with a letter",
         gameWriteBody(QStringLiteral("Ann"), QStringLiteral("secret"), 5, QStringLiteral("x1"))},
        {"place of no number", "crdmorvrating=abc"},
    };
    for (const Case &c : cases) {
        const HttpResult reply = post(m_port, c.body);
        EXPECT_EQ(reply.status, 200) << c.what;
        EXPECT_TRUE(reply.body.startsWith("er$")) << c.what << ": " << reply.body.toStdString();
    }
    EXPECT_EQ(memberCount(m_port), 1);
    EXPECT_EQ(post(m_port, infoReadBody(QStringLiteral("Ann"))).body, "ok$~~~~~~~~~~~~~$");
    // The unbroken body creates the account, so the cases above failed for their one fault.
    EXPECT_EQ(post(m_port, plainBody(ok)).body, "ok$");

    // Beyond the body limit: refused at the HTTP level.
    EXPECT_EQ(post(m_port, "label1=0&x=" + QByteArray(5000, 'a')).status, 413);
    EXPECT_EQ(httpRequest(m_port, "GET", "/acc").status, 405);
    EXPECT_EQ(httpRequest(m_port, "GET", "/nothing").status, 404);
}

TEST_P(ServerTest, TransfersKeepTheRulesAndTheLedger)
{
    create(QStringLiteral("Ann"), QStringLiteral("secret"));
    create(QStringLiteral("Bob"), QStringLiteral("secret"));
    grant(QStringLiteral("Ann"), 100);
    struct Case {
        const char *what;
        QByteArray body;
        QByteArray reply;
        qint64 ann;
        qint64 bob;
    };
    const Case cases[] = {
        {"zero",
         transferBody(QStringLiteral("Bob"), 0, QStringLiteral("Ann"), QStringLiteral("secret")),
         "no$amount$", 100, 0},
        {"negative",
         transferBody(QStringLiteral("Bob"), -5, QStringLiteral("Ann"), QStringLiteral("secret")),
         "no$amount$", 100, 0},
        {"to oneself",
         transferBody(QStringLiteral("ann"), 5, QStringLiteral("Ann"), QStringLiteral("secret")),
         "no$amount$", 100, 0},
        {"unknown recipient",
         transferBody(QStringLiteral("Cyd"), 5, QStringLiteral("Ann"), QStringLiteral("secret")),
         "no$recipient$", 100, 0},
        {"above the balance",
         transferBody(QStringLiteral("Bob"), 101, QStringLiteral("Ann"), QStringLiteral("secret")),
         "no$balance$", 100, 0},
        {"without from and pw", plainBody(QStringLiteral("nick=Bob&labelkyxsave=0&R04=5")), "no$",
         100, 0},
        {"the whole balance",
         transferBody(QStringLiteral("Bob"), 100, QStringLiteral("Ann"), QStringLiteral("secret")),
         "ok$", 0, 100},
        {"back again",
         transferBody(QStringLiteral("Ann"), 30, QStringLiteral("Bob"), QStringLiteral("secret")),
         "ok$", 30, 70},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(post(m_port, c.body).body, c.reply) << c.what;
        EXPECT_EQ(balanceOf(m_port, QStringLiteral("Ann")), c.ann) << c.what;
        EXPECT_EQ(balanceOf(m_port, QStringLiteral("Bob")), c.bob) << c.what;
    }
    // The login record carries the balance as R04.
    EXPECT_EQ(post(m_port, loginBody(QStringLiteral("Bob"), QStringLiteral("secret"))).body,
              "ok$Tver Russia 1-001 M a@b.ru 01.01.2020 xxx xxx xxx 70 0 0$");
    // The grant command refuses what it cannot do.
    EXPECT_NE(runServerCommand(QStringList{QStringLiteral("grant")} + storeArguments() +
                               QStringList{QStringLiteral("Nobody"), QStringLiteral("5")})
                  .first,
              0);
    EXPECT_NE(runServerCommand(QStringList{QStringLiteral("grant")} + storeArguments() +
                               QStringList{QStringLiteral("Ann"), QStringLiteral("-31")})
                  .first,
              0);
    EXPECT_EQ(balanceOf(m_port, QStringLiteral("Ann")), 30);
}

// Two server processes on one store, four clients moving Kyxs around a ring at once: no balance
// goes below 0, and the Kyxs that exist are exactly the granted ones.
TEST_P(ServerTest, ConcurrentTransfersOnTwoServersConserveTheSum)
{
    const quint16 second = startServer();
    ASSERT_NE(second, 0);
    const QStringList nicks = {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cyd")};
    for (const QString &nick : nicks) {
        create(nick, QStringLiteral("secret"));
        grant(nick, 20);
    }
    std::atomic<int> done{0};
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 4; ++c) {
        clients.emplace_back([&, c] {
            std::mt19937 random(static_cast<unsigned>(c) * 7919U + 1U);
            for (int i = 0; i < 40; ++i) {
                const int from = int(random() % 3);
                const int to = (from + 1 + int(random() % 2)) % 3;
                const qint64 amount = 1 + qint64(random() % 15);
                const HttpResult reply =
                    post(c % 2 ? second : m_port,
                         transferBody(nicks[to], amount, nicks[from], QStringLiteral("secret")));
                if (reply.body == "ok$") {
                    ++done;
                }
                if (reply.body == "ok$" || reply.body == "no$balance$") {
                    ++answered;
                }
            }
        });
    }
    for (auto &client : clients) {
        client.join();
    }
    EXPECT_EQ(answered.load(), 160);
    EXPECT_GT(done.load(), 0);
    qint64 sum = 0;
    for (const QString &nick : nicks) {
        const qint64 balance = balanceOf(m_port, nick);
        EXPECT_GE(balance, 0) << nick.toStdString();
        EXPECT_EQ(balanceOf(second, nick), balance);
        sum += balance;
    }
    EXPECT_EQ(sum, 60);

    // The ledger holds every movement: three grants and each accepted transfer.
    QSqlDatabase db =
        GetParam() == Backend::Sqlite
            ? QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ledger"))
            : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("ledger"));
    if (GetParam() == Backend::Sqlite) {
        db.setDatabaseName(QDir(m_data.path()).filePath(QStringLiteral("moravel.sqlite")));
    } else {
        const QUrl url(m_databaseUrl);
        db.setHostName(url.host());
        db.setPort(url.port());
        db.setUserName(url.userName());
        db.setDatabaseName(url.path().mid(1));
    }
    ASSERT_TRUE(db.open());
    {
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral(
            "SELECT kind, COUNT(*), SUM(amount) FROM ledger GROUP BY kind ORDER BY kind")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), QStringLiteral("grant"));
        EXPECT_EQ(query.value(1).toInt(), 3);
        EXPECT_EQ(query.value(2).toInt(), 60);
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), QStringLiteral("transfer"));
        EXPECT_EQ(query.value(1).toInt(), done.load());
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("ledger"));
}

TEST_P(ServerTest, TwoServersOnOneStoreGiveTheSameAnswers)
{
    const quint16 second = startServer();
    ASSERT_NE(second, 0);
    EXPECT_EQ(post(second, createBody(QStringLiteral("Ann"), QStringLiteral("secret"))).body,
              "ok$");
    EXPECT_EQ(post(m_port, createBody(QStringLiteral("Ann"), QStringLiteral("secret"))).body,
              "is$");
    EXPECT_EQ(post(m_port, gameWriteBody(QStringLiteral("Ann"), QStringLiteral("secret"), 4,
                                         QStringLiteral("3.25")))
                  .body,
              "ok$");
    const QByteArray bodies[] = {loginBody(QStringLiteral("Ann"), QStringLiteral("secret")),
                                 gameReadBody(QStringLiteral("Ann"), QStringLiteral("secret")),
                                 "crdmorvkon=0",
                                 "label1=0",
                                 "crdmorvrating=1",
                                 balanceReadBody(QStringLiteral("Ann")),
                                 infoReadBody(QStringLiteral("Ann")),
                                 loginBody(QStringLiteral("Ann"), QStringLiteral("bad1"))};
    for (const QByteArray &body : bodies) {
        EXPECT_EQ(post(m_port, body).body, post(second, body).body) << body.toStdString();
    }
    // Written through one, seen through the other at once (the credential cache holds no data).
    ASSERT_EQ(post(second, gameWriteBody(QStringLiteral("Ann"), QStringLiteral("secret"), 6,
                                         QStringLiteral("4")))
                  .body,
              "ok$");
    EXPECT_EQ(post(m_port, gameReadBody(QStringLiteral("Ann"), QStringLiteral("secret"))).body,
              "ok$6 40 4 1 2 10 7 #$");
}

TEST_P(ServerTest, PhotosDownloadsAddressAndDirectory)
{
    const QString photos = QDir(m_data.path()).filePath(QStringLiteral("photos"));
    EXPECT_EQ(httpRequest(m_port, "GET", "/photos/Ann.jpg").status, 404);
    const QByteArray good = jpeg(200, 250);
    writeFile(QDir(photos).filePath(QStringLiteral("Ann.jpg")), good);
    writeFile(QDir(photos).filePath(QStringLiteral("Bob.jpg")), jpeg(100, 100));
    writeFile(QDir(photos).filePath(QStringLiteral("Cyd.jpg")), "not a picture");
    const HttpResult photo = httpRequest(m_port, "GET", "/photos/Ann.jpg");
    EXPECT_EQ(photo.status, 200);
    EXPECT_EQ(photo.body, good);
    EXPECT_EQ(httpRequest(m_port, "GET", "/photos/Bob.jpg").status, 404);
    EXPECT_EQ(httpRequest(m_port, "GET", "/photos/Cyd.jpg").status, 404);

    // Packs: served by name, and nothing outside the pack folder by any spelling of "..".
    writeFile(QDir(m_packs.path()).filePath(QStringLiteral("KyxCards06A.rcc")), "pack bytes");
    writeFile(QDir(m_packs.path()).filePath(QStringLiteral("../secret.jpg")), "secret");
    writeFile(QDir(m_data.path()).filePath(QStringLiteral("secret.jpg")), jpeg(200, 250));
    const HttpResult pack = httpRequest(m_port, "GET", "/downloads/progr/cards/KyxCards06A.rcc");
    EXPECT_EQ(pack.status, 200);
    EXPECT_EQ(pack.body, "pack bytes");
    EXPECT_EQ(httpRequest(m_port, "GET", "/downloads/progr/cards/NoSuchPack.rcc").status, 404);
    const QByteArray escapes[] = {"/downloads/progr/cards/../secret.jpg",
                                  "/downloads/progr/cards/..%2Fsecret.jpg",
                                  "/downloads/progr/cards/%2e%2e%2fsecret.jpg",
                                  "/downloads/progr/cards/%2E%2E/secret.jpg",
                                  "/downloads/progr/cards/.hidden",
                                  "/downloads/progr/cards//etc/passwd",
                                  "/photos/..%2Fsecret.jpg",
                                  "/photos/../secret.jpg"};
    for (const QByteArray &path : escapes) {
        const HttpResult reply = httpRequest(m_port, "GET", path);
        EXPECT_TRUE(reply.status == 400 || reply.status == 404)
            << path.toStdString() << " " << reply.status;
        EXPECT_FALSE(reply.body.contains("secret")) << path.toStdString();
    }

    EXPECT_EQ(httpRequest(m_port, "GET", "/get_ip.php").body, "127.0.0.1\n");

    const QByteArray directory = httpRequest(m_port, "GET", "/dir").body;
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(m_port);
    const std::pair<QByteArray, QString> keys[] = {{"AccPath=", base + QStringLiteral("/acc")},
                                                   {"StatPath=", base + QStringLiteral("/stat")},
                                                   {"WTGamesPatt=", base + QStringLiteral("/wt")}};
    for (const auto &[key, address] : keys) {
        const qsizetype at = directory.indexOf(key);
        ASSERT_GE(at, 0) << key.toStdString();
        const qsizetype end = directory.indexOf('#', at);
        const QByteArray value = directory.mid(at + key.size(), end - at - key.size());
        EXPECT_EQ(moravel::online::decipherAddress(value), address);
    }
    EXPECT_FALSE(directory.contains("Pause"));
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &backend) {
                             return backend.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

// Operating the server, one store is enough.
TEST(ServerOperation, PauseFlagsFromOptionsAndConfigFile)
{
    QTemporaryDir data;
    QFile config(data.filePath(QStringLiteral("server.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("# operator settings\npause_chat = yes\npublic_url = http://cards.example:80/\n");
    config.close();
    ServerProcess server;
    ASSERT_TRUE(server.start({QStringLiteral("--data"), data.path(), QStringLiteral("--config"),
                              config.fileName(), QStringLiteral("--pause-top-ten")}));
    const QByteArray directory = httpRequest(server.port(), "GET", "/dir").body;
    EXPECT_TRUE(directory.endsWith("#WTGamesPause#CTGamesPause#")) << directory.toStdString();
    EXPECT_TRUE(directory.startsWith(
        "AccPath=" +
        moravel::online::encipherAddress(QStringLiteral("http://cards.example:80/acc")) + '#'));
    EXPECT_TRUE(server.stop());
    EXPECT_TRUE(server.log().contains("GET /dir 200"));
    EXPECT_TRUE(server.log().contains("stopped"));

    // A config file with an unknown key stops the start, with the line named.
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("pause_chatt = yes\n");
    config.close();
    const auto [code, output] = runServerCommand({QStringLiteral("--config"), config.fileName()});
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(output.contains("pause_chatt")) << output.toStdString();
}

TEST(ServerOperation, HelpAndVersion)
{
    const auto [helpCode, help] = runServerCommand({QStringLiteral("--help")});
    EXPECT_EQ(helpCode, 0);
    for (const char *word :
         {"--listen", "--data", "--db", "--config", "--pause-top-ten", "--pause-chat", "grant"}) {
        EXPECT_TRUE(help.contains(word)) << word;
    }
    const auto [versionCode, version] = runServerCommand({QStringLiteral("--version")});
    EXPECT_EQ(versionCode, 0);
    EXPECT_TRUE(version.contains(MORAVEL_VERSION)) << version.toStdString();
}

// A connection over the cap is closed at once; a request that never completes is cut off.
TEST(ServerOperation, ConnectionCapAndRequestTimeLimit)
{
    QTemporaryDir data;
    QFile config(data.filePath(QStringLiteral("server.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("max_connections = 3\nrequest_timeout_ms = 400\n");
    config.close();
    ServerProcess server;
    ASSERT_TRUE(server.start(
        {QStringLiteral("--data"), data.path(), QStringLiteral("--config"), config.fileName()}));
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QHostAddress::LocalHost, server.port());
        ASSERT_TRUE(held.back()->waitForConnected(5000));
    }
    // Give the server the moment to accept all three before the fourth.
    QThread::msleep(200);
    EXPECT_EQ(httpRequest(server.port(), "GET", "/get_ip.php", {}, 3000).status, 0);

    // A half-sent request on a held connection is dropped after the time limit ...
    held[0]->write("POST /acc HTTP/1.1\r\nContent-Length: 100\r\n\r\nlabel1=0");
    ASSERT_TRUE(held[0]->waitForBytesWritten(2000));
    EXPECT_TRUE(held[0]->waitForDisconnected(5000));
    held.clear();
    QThread::msleep(200);
    // A request far beyond the size limit is cut off rather than buffered.
    EXPECT_EQ(post(server.port(), "label1=0&x=" + QByteArray(200'000, 'a')).status, 0);
    // ... and freed places serve again.
    EXPECT_EQ(httpRequest(server.port(), "GET", "/get_ip.php").status, 200);
    EXPECT_TRUE(server.stop());
}

} // namespace
