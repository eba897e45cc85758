// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "harness.h"
#include "online/addresscipher.h"
#include "online/operations.h"
#include "online/ratedplay.h"
#include "online/wireformat.h"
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

// Each ServerTest runs once against each store. The Postgres run gets its own new database.
enum class Backend { Sqlite, Postgres };

// The game's list form: UTF-8, percent-encoded, a space as '+'.
QByteArray listBody(const QList<std::pair<QByteArray, QString>> &pairs)
{
    QByteArray body;
    for (const auto &[key, value] : pairs) {
        // '&' goes only between pairs, so the body neither starts nor ends with one.
        if (!body.isEmpty()) {
            body += '&';
        }
        // The value is percent-encoded as UTF-8, with '*' and the blank left as they are. Then
        // each blank becomes '+'. For example "a b&c" becomes "a+b%26c". Keys are sent unencoded.
        body += key + '=' + QByteArray(value.toUtf8().toPercentEncoding("*-._ ")).replace(' ', '+');
    }
    return body;
}

// The game's plain form: Windows-1251 bytes, nothing encoded.
QByteArray plainBody(const QString &text)
{
    // Nothing is escaped, so an '&' or '=' inside a value would split the field on the server.
    return moravel::cp1251::encodeLossy(text);
}

// The full set of fields for creating an account. The R04 of 500 is sent, but a new member's
// balance still reads 0, so the server ignores it.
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
    // The label0 field makes this a login. The server answers with the member's stored fields.
    return listBody({{"nick", nick}, {"pw", pw}, {"label0", QStringLiteral("0")}});
}

QByteArray gameWriteBody(const QString &nick, const QString &pw, int kon, const QString &rating)
{
    // Fixed values for every field except the game count and the rating. It is used with a wrong
    // password or a malformed rating, where the server must refuse.
    return plainBody(QStringLiteral("nick=%1&pw=%2&crdmorvkon=%3&crdmorvbest=40&crdmorvrating=%4&"
                                    "crdmorvses=1&crdmorvkonl=2&crdmorvscore=10&crdmorvR1=7&"
                                    "crdmorvR2=#")
                         .arg(nick, pw)
                         .arg(kon)
                         .arg(rating));
}

// A member's record as the game keeps it between rated games.
struct Rated {
    int kon = 0;
    double rating = 0;
    int best = 0;
    int sessions = 0;
    int konl = 0;
    int score = 0;
};

// The game's AccGameWrite of a record; `comma` writes the rating with a decimal comma.
QByteArray ratedWriteBody(const QString &nick, const QString &pw, const Rated &r,
                          bool comma = false)
{
    // If formatReal gives no text, "nan" is sent in its place. Writing with a comma turns "120.05"
    // into "120,05".
    QByteArray rating = moravel::online::formatReal(r.rating).value_or("nan");
    if (comma) {
        rating.replace('.', ',');
    }
    return plainBody(QStringLiteral("nick=%1&pw=%2&crdmorvkon=%3&crdmorvbest=%4&crdmorvrating=%5&"
                                    "crdmorvses=%6&crdmorvkonl=%7&crdmorvscore=%8&crdmorvR1=0&"
                                    "crdmorvR2=#")
                         .arg(nick, pw)
                         .arg(r.kon)
                         .arg(r.best)
                         .arg(QString::fromLatin1(rating))
                         .arg(r.sessions)
                         .arg(r.konl)
                         .arg(r.score));
}

// One rated game as the game books and settles it; false when either write is refused.
bool playRated(quint16 port, const QString &nick, const QString &pw, Rated &r, int result,
               bool comma = false)
{
    using namespace moravel::online;
    // A rated game is two writes. The booking raises the game count by one, sets the booked rating
    // and sends konl and score as 0. If the server refuses either write, the caller's record is
    // left unchanged.
    Rated booked = r;
    booked.kon = r.kon + 1;
    booked.rating = bookedRating(r.kon, r.rating);
    booked.konl = booked.score = 0;
    if (post(port, ratedWriteBody(nick, pw, booked, comma)).body != "ok$") {
        return false;
    }
    // The settlement keeps the booked game count and replaces the rating with the settled one. For
    // a fresh record and a result of 120, the member later reads kon 1, konl 1, score 120 and a
    // rating shown as 120.05.
    Rated settled = booked;
    settled.rating = settledRating(booked.kon, booked.rating, result);
    // The game that completes a cycle of CycleGames closes it. Best becomes the larger of the old
    // best and the cycle's total, sessions goes up by one, and konl and score start again from 0.
    // Any other game adds to them.
    if (r.konl + 1 >= CycleGames) {
        settled.best = std::max(r.best, r.score + result);
        settled.sessions = r.sessions + 1;
        settled.konl = settled.score = 0;
    } else {
        settled.konl = r.konl + 1;
        settled.score = r.score + result;
    }
    if (post(port, ratedWriteBody(nick, pw, settled, comma)).body != "ok$") {
        return false;
    }
    // The caller's record moves on only after both writes are accepted.
    r = settled;
    return true;
}

QByteArray gameReadBody(const QString &nick, const QString &pw)
{
    // A crdmorvbest field with a password reads the member's own rated record.
    return listBody({{"nick", nick}, {"pw", pw}, {"crdmorvbest", QStringLiteral("0")}});
}

QByteArray balanceReadBody(const QString &nick)
{
    // No password is needed to read a balance.
    return listBody({{"nick", nick}, {"labelkyxread", QStringLiteral("0")}});
}

QByteArray transferBody(const QString &to, qint64 amount, const QString &from, const QString &pw)
{
    // nick names the recipient and R04 the amount. The payer is from, with pw, so an empty from
    // and pw leave the transfer unauthorised.
    return plainBody(QStringLiteral("nick=%1&labelkyxsave=0&R04=%2&from=%3&pw=%4")
                         .arg(to)
                         .arg(amount)
                         .arg(from, pw));
}

QByteArray infoSaveBody(const QString &nick, const QString &about, const QString &pw)
{
    // Fourteen information fields. infoReadBody reads them back joined by '~' in this order.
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
    // Reads the number between "ok$" and the next '$', so "ok$70$" gives 70. Any other reply, such
    // as "no$" for an unknown nick, gives -1.
    const HttpResult reply = post(port, balanceReadBody(nick));
    if (!reply.body.startsWith("ok$")) {
        return -1;
    }
    return reply.body.mid(3, reply.body.indexOf('$', 3) - 3).toLongLong();
}

qint64 memberCount(quint16 port)
{
    const HttpResult reply = post(port, "label1=0");
    // For example "ok$2$" gives "2$" after the marker, and dropping the last '$' leaves 2.
    return reply.body.startsWith("ok$") ? reply.body.mid(3).chopped(1).toLongLong() : -1;
}

QByteArray jpeg(int width, int height)
{
    // A solid-colour JPEG of the given size, built in memory.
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
    // A failing ASSERT here ends only this helper, not the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray wtWriteBody(int gid, const QString &nick, const QString &city, int score,
                       const QString &r9 = {}, const QString &r10 = {}, const QString &pw = {})
{
    // One world-table line. The R10 value always gets a trailing '*', and pw is added only when
    // given, so writes without a password send no pw field at all.
    QString body = QStringLiteral("gid=%1&nick=%2&city=%3&country=1-001&score=%4&R7=W&R8=5.7f&"
                                  "R9=%5&R10=%6*")
                       .arg(gid)
                       .arg(nick, city)
                       .arg(score)
                       .arg(r9, r10);
    if (!pw.isEmpty()) {
        body += QStringLiteral("&pw=") + pw;
    }
    return plainBody(body);
}

HttpResult postTo(quint16 port, const QByteArray &path, const QByteArray &body)
{
    // Posts to a chosen path. post sends the account requests.
    return httpRequest(port, "POST", path, body);
}

// The lines of a world-table reply as the game parses them.
moravel::online::RecordList tableOf(const HttpResult &reply, int gid)
{
    // Parses the reply with the game's own parser, so a reply the game could not read fails here.
    // The parsed lines come back even then.
    const auto parsed = moravel::online::parseWtRead(moravel::online::decodeReply(reply.body), gid);
    EXPECT_TRUE(parsed.ok) << reply.body.toStdString();
    return parsed.value;
}

QByteArray statBody(const QString &text)
{
    return plainBody(text);
}

// StatResult of game 35 with the totals R1, R2, ... in order.
QString resultReport(std::initializer_list<int> totals)
{
    // A result report for game 35, with keys counted from 1, so {1, 0} gives "gid=35&R1=1&R2=0".
    QString body = QStringLiteral("gid=35");
    int key = 0;
    for (const int total : totals) {
        body += QStringLiteral("&R%1=%2").arg(++key).arg(total);
    }
    return body;
}

// Each test gets fresh data and pack folders and one server on them. Tests can start more servers
// on the same store, and TearDown stops them all.
class ServerTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid() && m_packs.isValid());
        m_arguments = {QStringLiteral("--data"), m_data.path(), QStringLiteral("--packs"),
                       m_packs.path()};
        // An empty URL means no database could be made. The error is shown and the test stops
        // before any server starts.
        if (GetParam() == Backend::Postgres) {
            QString error;
            m_databaseUrl = newPostgresDatabase(&error);
            ASSERT_FALSE(m_databaseUrl.isEmpty()) << error.toStdString();
            m_arguments << QStringLiteral("--db") << m_databaseUrl;
        }
        m_port = startServer();
        // Port 0 means the server did not start.
        ASSERT_NE(m_port, 0);
    }

    void TearDown() override { m_servers.stopAll(); }

    // Every server gets the fixture's store arguments, with any extra ones appended.
    quint16 startServer(const QStringList &extra = {})
    {
        return m_servers.start(m_arguments + extra);
    }

    // The store's own arguments, for the grant command.
    QStringList storeArguments() const
    {
        return m_databaseUrl.isEmpty() ? QStringList{QStringLiteral("--data"), m_data.path()}
                                       : QStringList{QStringLiteral("--db"), m_databaseUrl};
    }

    // The store's database, opened beside the servers, for what no reply shows (the ledger).
    QSqlDatabase openDatabase(const QString &name) const
    {
        // Each caller passes its own connection name, so several connections can exist side by
        // side. SQLite opens moravel.sqlite in the data folder. Postgres takes host, port, user
        // and database name from the URL, dropping the path's leading '/'. The result of open() is
        // not checked here, so callers check isOpen or their queries.
        QSqlDatabase db = GetParam() == Backend::Sqlite
                              ? QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name)
                              : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (GetParam() == Backend::Sqlite) {
            db.setDatabaseName(QDir(m_data.path()).filePath(QStringLiteral("moravel.sqlite")));
        } else {
            const QUrl url(m_databaseUrl);
            db.setHostName(url.host());
            db.setPort(url.port());
            db.setUserName(url.userName());
            db.setDatabaseName(url.path().mid(1));
        }
        db.open();
        return db;
    }

    // Kyxs that exist against Kyxs minted: the sum of all balances and of grants and rewards.
    std::pair<qint64, qint64> balancesAndMinted()
    {
        // Each sum stays -1 if its query fails, so a broken query cannot pass for a balanced
        // store.
        std::pair<qint64, qint64> sums{-1, -1};
        {
            QSqlDatabase db = openDatabase(QStringLiteral("sums"));
            QSqlQuery query(db);
            // COALESCE turns the NULL sum of an empty table into 0.
            if (query.exec(QStringLiteral("SELECT COALESCE(SUM(balance), 0) FROM accounts")) &&
                query.next()) {
                sums.first = query.value(0).toLongLong();
            }
            // Only grants and rewards bring Kyxs into being. Transfers only move them, so after
            // any mix of these the two sums must be equal.
            if (query.exec(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE "
                                          "kind IN ('grant', 'reward')")) &&
                query.next()) {
                sums.second = query.value(0).toLongLong();
            }
            // The query and connection are finished inside the inner scope. removeDatabase is
            // called only after every handle to the connection has gone.
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("sums"));
        return sums;
    }

    void create(const QString &nick, const QString &pw)
    {
        ASSERT_EQ(post(m_port, createBody(nick, pw)).body, "ok$");
    }

    void grant(const QString &nick, qint64 amount)
    {
        // Runs the server program's grant command as its own process on the same store. A non-zero
        // exit fails the test with its output.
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
    ServerGroup m_servers;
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

    // The login record lists the stored fields separated by blanks, ending with three numbers. The
    // first of them is the balance, 0 here although creation sent R04=500.
    EXPECT_EQ(post(m_port, loginBody(QStringLiteral("Ann"), QStringLiteral("secret"))).body,
              "ok$Tver Russia 1-001 M a@b.ru 01.01.2020 xxx xxx xxx 0 0 0$");
    EXPECT_EQ(
        post(m_port, loginBody(QStringLiteral("Boris"), QStringLiteral("pass1"))).body,
        plainBody(QStringLiteral("ok$Москва Russia 1-001 M a@b.ru 01.01.2020 xxx xxx xxx 0 0 0$")));
    // label1 gives the number of members.
    EXPECT_EQ(post(m_port, "label1=0").body, "ok$2$");

    // A member who never played reads a fresh record.
    EXPECT_EQ(post(m_port, gameReadBody(QStringLiteral("Ann"), QStringLiteral("secret"))).body,
              "ok$0 0 0 0 0 0 0 #$");
    Rated ann;
    Rated boris;
    EXPECT_TRUE(playRated(m_port, QStringLiteral("Ann"), QStringLiteral("secret"), ann, 120));
    // A rating written with a decimal comma reads the same.
    EXPECT_TRUE(
        playRated(m_port, QStringLiteral("Boris"), QStringLiteral("pass1"), boris, 200, true));
    // The nick is matched in any case. After one game of 120, kon is 1, konl 1 and score 120, and
    // the rating reads 120.05.
    EXPECT_EQ(post(m_port, gameReadBody(QStringLiteral("ann"), QStringLiteral("secret"))).body,
              "ok$1 0 120.05 0 1 120 0 #$");

    // crdmorvkon=0 lists the rating table, highest first. Each line has its place, nick, city,
    // countries, sex and rating, ending with '*'.
    EXPECT_EQ(post(m_port, "crdmorvkon=0").body,
              plainBody(QStringLiteral("ok$1 Boris Москва Russia 1-001 M 200.05*$2 Ann Tver "
                                       "Russia 1-001 M 120.05*$")));
    // A rating of 150 would be second, below Boris's 200.05 and above Ann's 120.05. 999.5 would be
    // first.
    EXPECT_EQ(post(m_port, "crdmorvrating=150").body, "ok$2$");
    EXPECT_EQ(post(m_port, "crdmorvrating=999.5").body, "ok$1$");

    EXPECT_EQ(post(m_port, balanceReadBody(QStringLiteral("Ann"))).body, "ok$0$");
    // Blanks are fine inside the tilde record's fields.
    EXPECT_EQ(post(m_port, infoSaveBody(QStringLiteral("Ann"), QStringLiteral("I play cards"),
                                        QStringLiteral("secret")))
                  .body,
              "ok$");
    EXPECT_EQ(post(m_port, infoReadBody(QStringLiteral("Ann"))).body,
              "ok$Anna~Ivanova~I play cards~123~a@b.ru~http://a.ru~sk~o~v~t~f~tw~i~y$");
    // Boris never saved information, so all fourteen fields are empty: thirteen tildes.
    EXPECT_EQ(post(m_port, infoReadBody(QStringLiteral("Boris"))).body, "ok$~~~~~~~~~~~~~$");
    // An unknown nick gets "no$", not an error.
    EXPECT_EQ(post(m_port, infoReadBody(QStringLiteral("Nobody"))).body, "no$");
    EXPECT_EQ(post(m_port, balanceReadBody(QStringLiteral("Nobody"))).body, "no$");
}

TEST_P(ServerTest, AWrongPasswordIsRefusedAndChangesNothing)
{
    create(QStringLiteral("Ann"), QStringLiteral("secret"));
    create(QStringLiteral("Bob"), QStringLiteral("secret"));
    grant(QStringLiteral("Ann"), 50);
    Rated ann;
    ASSERT_TRUE(playRated(m_port, QStringLiteral("Ann"), QStringLiteral("secret"), ann, 30));
    ASSERT_EQ(post(m_port, infoSaveBody(QStringLiteral("Ann"), QStringLiteral("before"),
                                        QStringLiteral("secret")))
                  .body,
              "ok$");
    const QByteArray infoBefore = post(m_port, infoReadBody(QStringLiteral("Ann"))).body;

    // Each case sends a well-formed request with no valid password, so each must get "no$".
    // "Secret" fails where "ANN" worked, because the password is matched exactly while the nick is
    // not.
    const QByteArray cases[] = {
        loginBody(QStringLiteral("Ann"), QStringLiteral("Secret")),
        loginBody(QStringLiteral("Nobody"), QStringLiteral("secret")),
        gameReadBody(QStringLiteral("Ann"), QStringLiteral("wrong")),
        gameWriteBody(QStringLiteral("Ann"), QStringLiteral("wrong"), 9, QStringLiteral("99")),
        infoSaveBody(QStringLiteral("Ann"), QStringLiteral("after"), QStringLiteral("wrong")),
        // Without pw the information is not saved either.
        plainBody(QStringLiteral("nick=Ann&labelinfosave=0&namei=X&about=after")),
        transferBody(QStringLiteral("Bob"), 10, QStringLiteral("Ann"), QStringLiteral("wrong")),
        // The bare transfer form, a credit from nowhere.
        plainBody(QStringLiteral("nick=Bob&labelkyxsave=0&R04=10")),
    };
    for (const QByteArray &body : cases) {
        EXPECT_EQ(post(m_port, body).body, "no$") << body.toStdString();
    }
    // A right password after wrong ones still works, and nothing moved.
    EXPECT_EQ(post(m_port, gameReadBody(QStringLiteral("Ann"), QStringLiteral("secret"))).body,
              "ok$1 0 30.05 0 1 30 0 #$");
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
    // Builds a copy of the good body with one field's value replaced. It finds "field=" and the
    // next '&', so with("nick", "Ze$d") gives "nick=Ze$d&pw=secret&...". Only fields that are
    // followed by another field can be replaced this way.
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
    // Each case breaks exactly one thing. The server refuses all of them with "er$": unknown or
    // repeated keys, characters that would break a reply, values that are too long, and codes
    // outside the allowed set.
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
        // A refusal is still HTTP 200, so the game reads the "er$" marker in the body.
        EXPECT_EQ(reply.status, 200) << c.what;
        EXPECT_TRUE(reply.body.startsWith("er$")) << c.what << ": " << reply.body.toStdString();
    }
    // Only Ann exists and her information is still empty, so no refused request stored anything.
    EXPECT_EQ(memberCount(m_port), 1);
    EXPECT_EQ(post(m_port, infoReadBody(QStringLiteral("Ann"))).body, "ok$~~~~~~~~~~~~~$");
    // The unbroken body creates the account, so the cases above failed for their one fault.
    EXPECT_EQ(post(m_port, plainBody(ok)).body, "ok$");

    // Beyond the body limit: refused at the HTTP level.
    EXPECT_EQ(post(m_port, "label1=0&x=" + QByteArray(5000, 'a')).status, 413);
    // The account path takes only POST, so GET gets 405. An unknown path gets 404.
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
    // A transfer from Ann with her right password, to the given nick for the given amount.
    const auto fromAnn = [](const char *to, qint64 amount) {
        return transferBody(QLatin1String(to), amount, QStringLiteral("Ann"),
                            QStringLiteral("secret"));
    };
    // The cases run in order and each carries the balances expected after it. Refused transfers
    // name their reason after "no$". "ann" counts as Ann herself. Once the whole 100 has gone to
    // Bob and 30 come back, Ann has 30 and Bob 70.
    const Case cases[] = {
        {"zero", fromAnn("Bob", 0), "no$amount$", 100, 0},
        {"negative", fromAnn("Bob", -5), "no$amount$", 100, 0},
        {"to oneself", fromAnn("ann", 5), "no$amount$", 100, 0},
        {"unknown recipient", fromAnn("Cyd", 5), "no$recipient$", 100, 0},
        {"above the balance", fromAnn("Bob", 101), "no$balance$", 100, 0},
        {"without from and pw", plainBody(QStringLiteral("nick=Bob&labelkyxsave=0&R04=5")), "no$",
         100, 0},
        {"the whole balance", fromAnn("Bob", 100), "ok$", 0, 100},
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
    for (const auto &[nick, amount] : {std::pair{"Nobody", "5"}, std::pair{"Ann", "-31"}}) {
        // Each of these grants must end with a non-zero exit: an unknown member, and a grant of
        // -31 when Ann holds 30.
        EXPECT_NE(runServerCommand(QStringList{QStringLiteral("grant")} + storeArguments() +
                                   QStringList{QLatin1String(nick), QLatin1String(amount)})
                      .first,
                  0)
            << nick << " " << amount;
    }
    EXPECT_EQ(balanceOf(m_port, QStringLiteral("Ann")), 30);
}

// A client library sends a request again by itself when its connection closes before the
// answer: the same request id from the same payer moves nothing a second time and is answered
// as the first was. A new id moves again, even for the same amount to the same member; a
// transfer without an id (an older game) moves every time.
TEST_P(ServerTest, ATransferSentAgainAfterALostAnswerMovesTheKyxsOnce)
{
    for (const char *nick : {"Ann", "Bob", "Cyd"}) {
        create(QLatin1String(nick), QStringLiteral("secret"));
    }
    grant(QStringLiteral("Ann"), 100);
    grant(QStringLiteral("Bob"), 10);
    struct Step {
        const char *what;
        const char *from;
        const char *to;
        qint64 amount;
        const char *req; // nullptr: no "req" field
        const char *reply;
        qint64 ann, bob, cyd;
    };
    // Steps run in order, each with the reply and three balances expected after it. Reusing an id
    // with a different amount or recipient, or an id that is empty, has a '*', or is longer than
    // 32 characters, gives "er$bad value$". An id whose transfer was refused is not used up, so a
    // later try with it can still move.
    const Step steps[] = {
        {"a transfer", "Ann", "Bob", 10, "a1b2c3d4e5f60718", "ok$", 90, 20, 0},
        {"the same request again", "Ann", "Bob", 10, "a1b2c3d4e5f60718", "ok$", 90, 20, 0},
        {"the same amount, another request", "Ann", "Bob", 10, "99aa00bb11cc22dd", "ok$", 80, 30,
         0},
        {"that one again", "Ann", "Bob", 10, "99aa00bb11cc22dd", "ok$", 80, 30, 0},
        {"another payer's same id is theirs", "Bob", "Cyd", 10, "a1b2c3d4e5f60718", "ok$", 80, 20,
         10},
        {"no id", "Ann", "Cyd", 5, nullptr, "ok$", 75, 20, 15},
        {"no id again moves again", "Ann", "Cyd", 5, nullptr, "ok$", 70, 20, 20},
        {"an id naming another transfer", "Ann", "Cyd", 7, "a1b2c3d4e5f60718", "er$bad value$", 70,
         20, 20},
        {"an id with a star", "Ann", "Cyd", 5, "ab*cd", "er$bad value$", 70, 20, 20},
        {"an empty id", "Ann", "Cyd", 5, "", "er$bad value$", 70, 20, 20},
        {"an id over 32", "Ann", "Cyd", 5, "0123456789abcdef0123456789abcdef0", "er$bad value$", 70,
         20, 20},
        {"a refused transfer", "Ann", "Cyd", 71, "f00df00df00df00d", "no$balance$", 70, 20, 20},
        {"its id is free for the next try", "Ann", "Cyd", 70, "f00df00df00df00d", "ok$", 0, 20, 90},
        {"the whole balance again", "Ann", "Cyd", 70, "f00df00df00df00d", "ok$", 0, 20, 90},
    };
    for (const Step &step : steps) {
        QByteArray body = transferBody(QLatin1String(step.to), step.amount,
                                       QLatin1String(step.from), QStringLiteral("secret"));
        if (step.req) {
            // The request id is an extra field appended to an otherwise ordinary transfer.
            body += "&req=" + QByteArray(step.req);
        }
        EXPECT_EQ(post(m_port, body).body, QByteArray(step.reply)) << step.what;
        EXPECT_EQ(balanceOf(m_port, QStringLiteral("Ann")), step.ann) << step.what;
        EXPECT_EQ(balanceOf(m_port, QStringLiteral("Bob")), step.bob) << step.what;
        EXPECT_EQ(balanceOf(m_port, QStringLiteral("Cyd")), step.cyd) << step.what;
    }
    // Grants of 100 and 10 made 110 Kyxs, and the transfers moved them without creating or losing
    // any.
    EXPECT_EQ(balancesAndMinted(), (std::pair<qint64, qint64>{110, 110}));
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
    // Four clients with 40 transfers each, 160 requests in all. Each seeds its own generator, so
    // its choices repeat between runs, but how the requests interleave does not. Odd-numbered
    // clients use the second server.
    for (int c = 0; c < 4; ++c) {
        clients.emplace_back([&, c] {
            std::mt19937 random(static_cast<unsigned>(c) * 7919U + 1U);
            for (int i = 0; i < 40; ++i) {
                const int from = int(random() % 3);
                // Adding 1 or 2 modulo 3 never lands on the payer. From 2 with an extra 1, (2 + 1
                // + 1) % 3 gives 1.
                const int to = (from + 1 + int(random() % 2)) % 3;
                const qint64 amount = 1 + qint64(random() % 15);
                const HttpResult reply =
                    post(c % 2 ? second : m_port,
                         transferBody(nicks[to], amount, nicks[from], QStringLiteral("secret")));
                if (reply.body == "ok$") {
                    ++done;
                }
                // Every request must get one of these two replies: a transfer or a refusal for
                // lack of balance. Any other reply, such as an error or a dropped connection,
                // lowers the count below 160.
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
        // Both servers must report the same balance for each member.
        EXPECT_EQ(balanceOf(second, nick), balance);
        sum += balance;
    }
    // Three grants of 20 make 60 Kyxs.
    EXPECT_EQ(sum, 60);

    // The ledger holds every movement: three grants and each accepted transfer (none carries a
    // request id, so each moves); each member's balance is what the ledger gave and took.
    QSqlDatabase db = openDatabase(QStringLiteral("ledger"));
    ASSERT_TRUE(db.isOpen());
    {
        QSqlQuery query(db);
        // Grouped and ordered by kind, "grant" comes before "transfer". The ledger must hold
        // exactly these two kinds here.
        ASSERT_TRUE(query.exec(QStringLiteral(
            "SELECT kind, COUNT(*), SUM(amount) FROM ledger GROUP BY kind ORDER BY kind")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), QStringLiteral("grant"));
        EXPECT_EQ(query.value(1).toInt(), 3);
        EXPECT_EQ(query.value(2).toInt(), 60);
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), QStringLiteral("transfer"));
        EXPECT_EQ(query.value(1).toInt(), done.load());
        for (const QString &nick : nicks) {
            // Takes everything received minus everything paid for each member, which must equal
            // the balance. The nick is lower-cased because the ledger stores names that way.
            ASSERT_TRUE(query.exec(
                QStringLiteral("SELECT COALESCE(SUM(CASE WHEN recipient = '%1' THEN amount ELSE 0 "
                               "END), 0) - COALESCE(SUM(CASE WHEN payer = '%1' THEN amount ELSE 0 "
                               "END), 0) FROM ledger")
                    .arg(nick.toLower())));
            ASSERT_TRUE(query.next());
            EXPECT_EQ(query.value(0).toLongLong(), balanceOf(m_port, nick)) << nick.toStdString();
        }
    }
    // The handle is closed and dropped before removeDatabase, so the connection is no longer in
    // use when it is removed.
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("ledger"));
}

// Copies of the same requests racing on two server processes: each request id moves once, and
// every copy is answered as the first.
TEST_P(ServerTest, CopiesOfOneTransferRacingOnTwoServersMoveOnce)
{
    const quint16 second = startServer();
    ASSERT_NE(second, 0);
    create(QStringLiteral("Ann"), QStringLiteral("secret"));
    create(QStringLiteral("Bob"), QStringLiteral("secret"));
    grant(QStringLiteral("Ann"), 100);
    constexpr int Requests = 12;
    std::atomic<int> ok{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 4; ++c) {
        // Every client sends the same twelve ids, "race0" to "race11", with amounts 1, 2, 3, 1,
        // ... Of the four copies of each id, exactly one moves Kyxs, and each of the others must
        // get the same "ok$".
        clients.emplace_back([&, c] {
            for (int i = 0; i < Requests; ++i) {
                const QByteArray body =
                    transferBody(QStringLiteral("Bob"), 1 + i % 3, QStringLiteral("Ann"),
                                 QStringLiteral("secret")) +
                    "&req=race" + QByteArray::number(i);
                ok += post(c % 2 ? second : m_port, body).body == "ok$" ? 1 : 0;
            }
        });
    }
    for (auto &client : clients) {
        client.join();
    }
    EXPECT_EQ(ok.load(), 4 * Requests);
    // 1 + i % 3 over twelve requests: four each of 1, 2 and 3.
    EXPECT_EQ(balanceOf(m_port, QStringLiteral("Ann")), 100 - 24);
    // Bob's balance is read through the second server, which must see what either server wrote.
    EXPECT_EQ(balanceOf(second, QStringLiteral("Bob")), 24);
    EXPECT_EQ(balancesAndMinted(), (std::pair<qint64, qint64>{100, 100}));
}

TEST_P(ServerTest, TwoServersOnOneStoreGiveTheSameAnswers)
{
    const quint16 second = startServer();
    ASSERT_NE(second, 0);
    // The account created through the second server already exists for the first.
    EXPECT_EQ(post(second, createBody(QStringLiteral("Ann"), QStringLiteral("secret"))).body,
              "ok$");
    EXPECT_EQ(post(m_port, createBody(QStringLiteral("Ann"), QStringLiteral("secret"))).body,
              "is$");
    Rated ann;
    ASSERT_TRUE(playRated(m_port, QStringLiteral("Ann"), QStringLiteral("secret"), ann, 10));
    const QByteArray bodies[] = {loginBody(QStringLiteral("Ann"), QStringLiteral("secret")),
                                 gameReadBody(QStringLiteral("Ann"), QStringLiteral("secret")),
                                 "crdmorvkon=0",
                                 "label1=0",
                                 "crdmorvrating=1",
                                 balanceReadBody(QStringLiteral("Ann")),
                                 infoReadBody(QStringLiteral("Ann")),
                                 loginBody(QStringLiteral("Ann"), QStringLiteral("bad1"))};
    // The same request through either server must get byte-for-byte the same reply, the refused
    // login included.
    for (const QByteArray &body : bodies) {
        EXPECT_EQ(post(m_port, body).body, post(second, body).body) << body.toStdString();
    }
    // Written through one, seen through the other at once (the credential cache holds no data).
    ASSERT_TRUE(playRated(second, QStringLiteral("Ann"), QStringLiteral("secret"), ann, -20));
    // After a second game of -20, kon and konl are 2 and the score is 120 - ... no, 10 - 20 = -10,
    // and the rating reads -4.9.
    EXPECT_EQ(post(m_port, gameReadBody(QStringLiteral("Ann"), QStringLiteral("secret"))).body,
              "ok$2 0 -4.9 0 2 -10 0 #$");
}

TEST_P(ServerTest, PhotosDownloadsAddressAndDirectory)
{
    const QString photos = QDir(m_data.path()).filePath(QStringLiteral("photos"));
    // Photos are served from the photos folder of the data folder. Before any photo exists, the
    // answer is 404.
    EXPECT_EQ(httpRequest(m_port, "GET", "/photos/Ann.jpg").status, 404);
    const QByteArray good = jpeg(200, 250);
    // Only Ann's 200 x 250 JPEG is served. The 100 x 100 picture and the file that is not a
    // picture are both answered 404.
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
    // The secret file lands just outside the pack folder, so any of the paths below that escaped
    // the folder would reach it.
    writeFile(QDir(m_packs.path()).filePath(QStringLiteral("../secret.jpg")), "secret");
    writeFile(QDir(m_data.path()).filePath(QStringLiteral("secret.jpg")), jpeg(200, 250));
    const HttpResult pack = httpRequest(m_port, "GET", "/downloads/progr/cards/KyxCards06A.rcc");
    EXPECT_EQ(pack.status, 200);
    EXPECT_EQ(pack.body, "pack bytes");
    EXPECT_EQ(httpRequest(m_port, "GET", "/downloads/progr/cards/NoSuchPack.rcc").status, 404);
    // Plain, percent-encoded and mixed-case spellings of "..", a hidden name and a doubled slash.
    // Each must be answered 400 or 404 and must not return the secret file.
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

    // The reply is the client's address followed by a newline.
    EXPECT_EQ(httpRequest(m_port, "GET", "/get_ip.php").body, "127.0.0.1\n");
    // The page the network dialog's "?" opens on this site.
    const HttpResult help = httpRequest(m_port, "GET", "/help/router.html");
    EXPECT_EQ(help.status, 200);
    EXPECT_TRUE(help.body.contains("forward the TCP port")) << help.body.toStdString();

    // The directory is a list of "Key=value#" entries, each value an enciphered address.
    // Deciphering each one must give this server's base address with its path. No pause flags are
    // set by default.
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

TEST_P(ServerTest, WorldTablesRankTheirLinesAndKeepThePhoneTableReadOnly)
{
    // The phone version's table is seeded and nobody writes it here.
    const auto phone = tableOf(postTo(m_port, "/wt", "gid=135"), 135);
    EXPECT_EQ(phone[0].Nick, QStringLiteral("Oleg"));
    EXPECT_EQ(phone[0].Place, 1);
    EXPECT_GT(phone[0].Score, phone[1].Score);
    EXPECT_TRUE(phone[4].isEmpty());
    EXPECT_EQ(
        postTo(m_port, "/wt", wtWriteBody(135, QStringLiteral("Ann"), QStringLiteral("Tver"), 900))
            .body,
        "no$read only$");
    EXPECT_EQ(postTo(m_port, "/wt", "rgid=135").body, "ok$4$");

    // Places by score; among equal scores the earlier line ranks first.
    const struct {
        const char *nick;
        const char *city;
        int score;
        QByteArray place;
    } writes[] = {
        {"Ann", "Tver", 250, "ok$1$"}, {"Bob", "Omsk", 300, "ok$1$"}, {"Cyd", "Tver", 250, "ok$3$"},
        {"Ann", "Tver", -40, "ok$4$"}, {"Ann", "tver", 300, "ok$2$"},
    };
    for (const auto &w : writes) {
        EXPECT_EQ(postTo(m_port, "/wt",
                         wtWriteBody(35, QString::fromLatin1(w.nick), QString::fromLatin1(w.city),
                                     w.score))
                      .body,
                  w.place)
            << w.nick << " " << w.score;
    }
    // The final order is Bob 300, Ann 300, Ann 250, Cyd 250, Ann -40. Each line's place is its
    // position, and a sixth line is empty.
    const auto table = tableOf(postTo(m_port, "/wt", "gid=35"), 35);
    const QStringList order = {QStringLiteral("Bob"), QStringLiteral("Ann"), QStringLiteral("Ann"),
                               QStringLiteral("Cyd"), QStringLiteral("Ann")};
    for (int i = 0; i < order.size(); ++i) {
        EXPECT_EQ(table[std::size_t(i)].Nick, order[i]) << i;
        EXPECT_EQ(table[std::size_t(i)].Place, i + 1);
    }
    // The extra fields come back as written. R10, written as "*", reads as "#".
    EXPECT_EQ(table[0].R07, QStringLiteral("W"));
    EXPECT_EQ(table[0].R08, QStringLiteral("5.7f"));
    EXPECT_EQ(table[0].R10, QStringLiteral("#"));
    EXPECT_TRUE(table[5].isEmpty());
    // rgid gives the number of lines the game holds.
    EXPECT_EQ(postTo(m_port, "/wt", "rgid=35").body, "ok$5$");

    // A player's own lines, in either case of name and city, with their places in the table.
    const auto mine =
        tableOf(postTo(m_port, "/wt", plainBody(QStringLiteral("gid=35&nick=ANN&city=Tver"))), 35);
    EXPECT_EQ(mine[0].Place, 2);
    EXPECT_EQ(mine[1].Place, 3);
    EXPECT_EQ(mine[2].Place, 5);
    EXPECT_EQ(mine[2].Score, -40);
    EXPECT_TRUE(mine[3].isEmpty());
    // A Cyrillic city in the plain form's bytes.
    EXPECT_EQ(
        postTo(m_port, "/wt", wtWriteBody(35, QStringLiteral("Анна"), QStringLiteral("Москва"), 10))
            .body,
        "ok$5$");
    const auto cyrillic = tableOf(
        postTo(m_port, "/wt", plainBody(QStringLiteral("gid=35&nick=анна&city=москва"))), 35);
    EXPECT_EQ(cyrillic[0].City, QStringLiteral("Москва"));
    EXPECT_EQ(cyrillic[0].Place, 5);

    // Only ten lines come back, the best ten.
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(
            postTo(m_port, "/wt",
                   wtWriteBody(7, QStringLiteral("P%1").arg(i), QStringLiteral("Tver"), i * 10))
                .status,
            200);
    }
    for (int i = 8; i < 12; ++i) {
        postTo(m_port, "/wt",
               wtWriteBody(7, QStringLiteral("P%1").arg(i), QStringLiteral("Tver"), i * 10));
    }
    const HttpResult twelve = postTo(m_port, "/wt", "gid=7");
    // Each line ends with '*', so ten stars means ten lines. The scores run 110 down to 20, so the
    // tenth is P2.
    EXPECT_EQ(twelve.body.count('*'), 10);
    EXPECT_EQ(tableOf(twelve, 7)[9].Nick, QStringLiteral("P2"));
    EXPECT_EQ(postTo(m_port, "/wt", "rgid=7").body, "ok$12$");
    // A game with no lines answers "ok$" with nothing after it.
    EXPECT_EQ(postTo(m_port, "/wt", "gid=8").body, "ok$");
}

TEST_P(ServerTest, WorldTableWritesThatWouldBreakARepliesAreRefused)
{
    struct Case {
        const char *what;
        QByteArray body;
    };
    // Each case would put a blank or separator inside a reply, exceed a length or range, or send
    // no usable game id. A score of 17610 cannot come from any cycle, and 4294967296 is 2 to the
    // 32nd power.
    const Case cases[] = {
        {"blank in the nick", wtWriteBody(35, QStringLiteral("A nn"), QStringLiteral("Tver"), 10)},
        {"one-letter nick", wtWriteBody(35, QStringLiteral("A"), QStringLiteral("Tver"), 10)},
        {"nick over 12",
         wtWriteBody(35, QStringLiteral("Abcdefghijklm"), QStringLiteral("Tver"), 10)},
        {"dollar in the city", wtWriteBody(35, QStringLiteral("Ann"), QStringLiteral("Tv$er"), 10)},
        {"star in the stamp",
         wtWriteBody(100, QStringLiteral("Ann"), QStringLiteral("Tver"), 1, QStringLiteral("a*b"))},
        {"blank in the text", wtWriteBody(100, QStringLiteral("Ann"), QStringLiteral("Tver"), 1, {},
                                          QStringLiteral("Hello world"))},
        {"text over 80", wtWriteBody(100, QStringLiteral("Ann"), QStringLiteral("Tver"), 1, {},
                                     QString(81, QLatin1Char('x')))},
        {"score no cycle reaches",
         wtWriteBody(35, QStringLiteral("Ann"), QStringLiteral("Tver"), 17610)},
        {"score beyond 32 bits",
         plainBody(QStringLiteral("gid=35&nick=Ann&city=Tver&country=1-001&score=4294967296&R7=W&"
                                  "R8=5.7f&R9=&R10=*"))},
        {"sex X", plainBody(QStringLiteral("gid=35&nick=Ann&city=Tver&country=1-001&score=1&R7=X&"
                                           "R8=5.7f&R9=&R10=*"))},
        {"no game id", "gid=&rgid=x"},
        {"game id 0", "gid=0"},
        {"unknown selector", "table=35"},
        {"broken escape", "gid=%G5"},
    };
    for (const Case &c : cases) {
        const HttpResult reply = postTo(m_port, "/wt", c.body);
        EXPECT_EQ(reply.status, 200) << c.what;
        EXPECT_TRUE(reply.body.startsWith("er$")) << c.what << ": " << reply.body.toStdString();
        // The game's parser reads any "er$" reply as place -1, so it never takes a refusal for a
        // place.
        EXPECT_EQ(moravel::online::parseWtWrite(moravel::online::decodeReply(reply.body)).value, -1)
            << c.what;
    }
    // Nothing was stored for either game.
    EXPECT_EQ(postTo(m_port, "/wt", "rgid=35").body, "ok$0$");
    EXPECT_EQ(postTo(m_port, "/wt", "rgid=100").body, "ok$0$");
}

// Several writers on two servers at once: every message gets its own number, the newest first.
TEST_P(ServerTest, ChatNumbersGrowOneByOneUnderConcurrentWriters)
{
    const quint16 second = startServer();
    ASSERT_NE(second, 0);
    // The number the game sends is ignored: it read the board before someone else wrote.
    EXPECT_EQ(postTo(m_port, "/wt",
                     wtWriteBody(100, QStringLiteral("Ann"), QStringLiteral("Tver"), 77,
                                 QStringLiteral("10:05_13.12.2026_Moravel"),
                                 QStringLiteral("Hello_world!")))
                  .body,
              "ok$1$");
    std::atomic<int> written{0};
    std::vector<std::thread> writers;
    // Four writers send six messages each, split between the servers, and every one must get place
    // 1.
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < 6; ++i) {
                const HttpResult reply =
                    postTo(w % 2 ? second : m_port, "/wt",
                           wtWriteBody(100, QStringLiteral("W%1").arg(w), QStringLiteral("Tver"), 2,
                                       QStringLiteral("10:06_13.12.2026_Moravel"),
                                       QStringLiteral("m%1_%2").arg(w).arg(i)));
                if (reply.body == "ok$1$") {
                    ++written;
                }
            }
        });
    }
    for (auto &writer : writers) {
        writer.join();
    }
    EXPECT_EQ(written.load(), 24);
    // The first message and the 24 concurrent ones make 25.
    EXPECT_EQ(postTo(m_port, "/wt", "rgid=100").body, "ok$25$");
    const auto board = tableOf(postTo(second, "/wt", "gid=100"), 100);
    // The newest message is first. Line n holds message 25 - n, so the numbers have no gap and no
    // repeat.
    for (int line = 0; line < 10; ++line) {
        EXPECT_EQ(board[std::size_t(line)].Score, 25 - line) << line;
        EXPECT_EQ(board[std::size_t(line)].Place, line + 1);
        EXPECT_FALSE(board[std::size_t(line)].isEmpty());
    }
    // The first line is one of the concurrent messages, and all of them carry this stamp.
    EXPECT_EQ(board[0].R09, QStringLiteral("10:06_13.12.2026_Moravel"));
}

TEST_P(ServerTest, StatisticsAddUpTheReports)
{
    struct Report {
        QString body;
        bool ok;
    };
    // Each report comes with whether the server must accept it. Refused are values no game sends
    // (stat1 of 5, stat2 or stat3 of 2, R3 of 881, a negative total, eleven totals) and names that
    // would break the reply, as well as game ids 0 and 1000000.
    const Report reports[] = {
        {QStringLiteral("gid=35&stat1=1&stat2=1"), true},
        {QStringLiteral("gid=35&stat1=1&stat2=0"), true},
        {QStringLiteral("gid=35&stat1=1&stat2=0"), true},
        {QStringLiteral("gid=35&stat3=1&stat4=Vera"), true},
        {QStringLiteral("gid=35&stat3=1&stat4=Анна"), true},
        {resultReport({1, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0}), true},
        {resultReport({1, 1, 120, 0, 0, 0, 0, 0, 0, 0, 0, 0}), true},
        {resultReport({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}), true},
        {QStringLiteral("gid=36&stat1=1&stat2=1"), true},
        // Refused: what no game reports, and what would break the reply.
        {QStringLiteral("gid=35&stat1=5&stat2=0"), false},
        {QStringLiteral("gid=35&stat1=1&stat2=2"), false},
        {QStringLiteral("gid=35&stat3=2&stat4=Vera"), false},
        {QStringLiteral("gid=35&stat3=1&stat4=Ve$ra"), false},
        {QStringLiteral("gid=35&stat3=1&stat4=Ve ra"), false},
        {resultReport({1, 0, 881, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false},
        {resultReport({-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false},
        {resultReport({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false}, // R12 missing
        {QStringLiteral("gid=0&stat1=1&stat2=1"), false},
        {QStringLiteral("gid=1000000&stat1=1&stat2=1"), false},
    };
    for (const Report &r : reports) {
        const HttpResult reply = postTo(m_port, "/stat", statBody(r.body));
        // The game's own check of the answer decides acceptance, so the reply must be in the form
        // the game expects.
        EXPECT_EQ(moravel::online::parseStatAnswer(moravel::online::decodeReply(reply.body)), r.ok)
            << r.body.toStdString() << " -> " << reply.body.toStdString();
    }
    const HttpResult read = postTo(m_port, "/stat", "gid=35");
    // Game 35's totals: three stat1 reports, stat2 adding up to 1, two stat3 reports with the last
    // stat4 name, then the added result totals, such as 120 and 30. Game 36's report is kept
    // apart.
    EXPECT_EQ(read.body,
              plainBody(QStringLiteral("ok$3 1 2 Анна 2 1 120 30 1 0 0 0 0 0 0 0 0 *$")));
    const auto stat = moravel::online::parseStatRead(moravel::online::decodeReply(read.body), 35);
    EXPECT_EQ(stat.value.Stat2, 1);
    EXPECT_EQ(stat.value.Stat4, QStringLiteral("Анна"));
    EXPECT_EQ(stat.value.StatX[3], 30);
    // A game nobody reported reads as zeros with an empty last like.
    EXPECT_EQ(postTo(m_port, "/stat", "gid=99").body, "ok$0 0 0  0 0 0 0 0 0 0 0 0 0 0 0 0 *$");
    EXPECT_EQ(postTo(m_port, "/stat", "gid=36").body, "ok$1 1 0  0 0 0 0 0 0 0 0 0 0 0 0 0 *$");
}

TEST_P(ServerTest, NewsAddedByTheOperatorRaiseTheNumber)
{
    const auto numberOnPage = [&] {
        const HttpResult page = httpRequest(m_port, "GET", "/news");
        EXPECT_EQ(page.status, 200);
        // The news number is taken from the page the way the game reads it.
        return moravel::online::parseNewsNumber(QString::fromUtf8(page.body));
    };
    EXPECT_TRUE(numberOnPage().ok);
    EXPECT_EQ(numberOnPage().value, 0);
    const auto add = [&](const QString &text) {
        return runServerCommand(QStringList{QStringLiteral("news")} + storeArguments() +
                                QStringList{QStringLiteral("add"), text});
    };
    EXPECT_EQ(add(QStringLiteral("The chat is open")).first, 0);
    EXPECT_EQ(numberOnPage().value, 1);
    // The text's own "KyxNews99999" does not set the number: this is news 2. Its markup is escaped
    // on the page, and newer news stands above older news.
    const auto [code, output] = add(QStringLiteral("KyxNews99999 <b>Новый турнир</b>"));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(output.contains("news 00002 posted")) << output.toStdString();
    EXPECT_EQ(numberOnPage().value, 2);
    const QString page = QString::fromUtf8(httpRequest(m_port, "GET", "/news").body);
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;b&gt;Новый турнир&lt;/b&gt;")));
    EXPECT_TRUE(page.contains(QStringLiteral("The chat is open")));
    EXPECT_LT(page.indexOf(QStringLiteral("Новый")), page.indexOf(QStringLiteral("The chat")));

    // Blank text and text of 2001 characters are refused with exit code 2, and the number stays 2.
    EXPECT_EQ(add(QStringLiteral("  ")).first, 2);
    EXPECT_EQ(add(QString(2001, QLatin1Char('x'))).first, 2);
    EXPECT_EQ(numberOnPage().value, 2);
    // News is added only by command, so POST to the page gets 405.
    EXPECT_EQ(httpRequest(m_port, "POST", "/news", "x=1").status, 405);
}

// A whole rated cycle against the service: each game booked and settled, the cycle's result
// recorded once into the account table, and its reward paid by the service.
TEST_P(ServerTest, RatedCycleIsCheckedRecordedOnceAndRewardedByTheServer)
{
    create(QStringLiteral("Ann"), QStringLiteral("secret"));
    create(QStringLiteral("Bob"), QStringLiteral("secret"));
    grant(QStringLiteral("Bob"), 40);
    // Ann's own record, written and read back with her password.
    const auto write = [&](const Rated &record) {
        return post(m_port, ratedWriteBody(QStringLiteral("Ann"), QStringLiteral("secret"), record))
            .body;
    };
    const auto record = [&] {
        return post(m_port, gameReadBody(QStringLiteral("Ann"), QStringLiteral("secret"))).body;
    };
    // A claim of the cycle's result into the account table.
    const auto claimBy = [&](const char *nick, const QString &pw) {
        return postTo(
                   m_port, "/wt",
                   wtWriteBody(335, QLatin1String(nick), QStringLiteral("Tver"), 999, {}, {}, pw))
            .body;
    };
    Rated ann;
    const int results[] = {40, -30, 120, 0, 10};
    int cycleScore = 0;
    // Twenty games that repeat 40, -30, 120, 0, 10 add up to 4 x 140 = 560, the cycle's best.
    for (int game = 0; game < moravel::online::CycleGames; ++game) {
        const int result = results[game % 5];
        cycleScore += result;
        ASSERT_TRUE(playRated(m_port, QStringLiteral("Ann"), QStringLiteral("secret"), ann, result))
            << "game " << game;
    }
    EXPECT_EQ(ann.sessions, 1);
    EXPECT_EQ(ann.best, cycleScore);
    // After the cycle, the record shows kon 20, best 560, one session, and konl and score back at
    // 0.
    const QByteArray expected =
        "ok$20 560 " + moravel::online::formatReal(28.0 + 1.0).value_or("?") + " 1 0 0 0 #$";
    EXPECT_EQ(record(), expected);

    // Writes no booking or settlement produces change nothing.
    Rated booked = ann;
    booked.kon += 1;
    booked.rating = moravel::online::bookedRating(ann.kon, ann.rating);
    ASSERT_EQ(write(booked), "ok$");
    const QByteArray bookedRecord = record();
    Rated jump = booked;
    jump.kon += 2;
    Rated tooLarge = booked;
    tooLarge.rating = moravel::online::settledRating(booked.kon, booked.rating, 890);
    tooLarge.konl = 1;
    tooLarge.score = 890;
    Rated earlyCycle = booked;
    earlyCycle.rating = moravel::online::settledRating(booked.kon, booked.rating, 10);
    earlyCycle.sessions += 1;
    // Each of these would skip a game, record a result of 890, or close a cycle after one game.
    // Each gets "no$rules$", and the record stays at the booking.
    for (const auto &[what, refused] :
         {std::pair{"Kon up by two", jump}, std::pair{"a result of 890", tooLarge},
          std::pair{"a cycle of one game", earlyCycle}}) {
        EXPECT_EQ(write(refused), "no$rules$") << what;
    }
    EXPECT_EQ(record(), bookedRecord);
    // Settled once; a second refund of the same booking is refused.
    Rated settled = booked;
    settled.rating = moravel::online::settledRating(booked.kon, booked.rating, 10);
    settled.konl = 1;
    settled.score = 10;
    EXPECT_EQ(write(settled), "ok$");
    // Sent again (its answer lost): accepted, and the result is not counted twice.
    const QByteArray settledRecord = record();
    // Resending the same settlement succeeds without counting the 10 again.
    EXPECT_EQ(write(settled), "ok$");
    EXPECT_EQ(record(), settledRecord);
    // A second settlement of the same booking, adding another 10, is refused.
    Rated again = settled;
    again.rating = moravel::online::settledRating(settled.kon, settled.rating, 10);
    again.konl = 2;
    again.score = 20;
    EXPECT_EQ(write(again), "no$rules$");

    // The cycle's result: only with the password, once, and paid by the service.
    EXPECT_EQ(claimBy("Ann", {}), "no$");
    EXPECT_EQ(claimBy("Ann", QStringLiteral("wrong")), "no$");
    EXPECT_EQ(balanceOf(m_port, QStringLiteral("Ann")), 0);
    // The first valid claim takes place 1 and pays 25 Kyxs.
    EXPECT_EQ(claimBy("Ann", QStringLiteral("secret")), "ok$1$");
    EXPECT_EQ(balanceOf(m_port, QStringLiteral("Ann")), 25);
    // Sent again (its answer lost): the same place, nothing paid twice.
    EXPECT_EQ(claimBy("Ann", QStringLiteral("secret")), "ok$1$");
    EXPECT_EQ(balanceOf(m_port, QStringLiteral("Ann")), 25);
    // The line holds the cycle score the service counted, with the account's own identity.
    const auto table = tableOf(postTo(m_port, "/wt", "gid=335"), 335);
    // The line takes country and sex from Ann's account, not from the claim's fields.
    EXPECT_EQ(table[0].Nick, QStringLiteral("Ann"));
    EXPECT_EQ(table[0].Score, cycleScore);
    EXPECT_EQ(table[0].Country, QStringLiteral("Russia"));
    EXPECT_EQ(table[0].R07, QStringLiteral("M"));
    EXPECT_TRUE(table[1].isEmpty());
    // Bob has no completed cycle: nothing to record, nothing paid.
    EXPECT_EQ(claimBy("Bob", QStringLiteral("secret")), "no$cycle$");
    EXPECT_EQ(balanceOf(m_port, QStringLiteral("Bob")), 40);
    // Bob's 40 granted and Ann's 25 rewarded make 65, all of it accounted for.
    EXPECT_EQ(balancesAndMinted(), (std::pair<qint64, qint64>{65, 65}));
}

// Many clients claim the same cycle while others move Kyxs: the reward is paid exactly once,
// no balance goes below 0, and the Kyxs that exist are the ones granted or rewarded.
TEST_P(ServerTest, ConcurrentClaimsAndTransfersPayEachRewardOnce)
{
    const quint16 second = startServer();
    ASSERT_NE(second, 0);
    const QStringList nicks = {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cyd")};
    for (const QString &nick : nicks) {
        create(nick, QStringLiteral("secret"));
    }
    grant(QStringLiteral("Bob"), 30);
    grant(QStringLiteral("Cyd"), 30);
    Rated ann;
    // Ann's games alternate between the two servers, so her record must move on correctly across
    // both.
    for (int game = 0; game < moravel::online::CycleGames; ++game) {
        ASSERT_TRUE(playRated(game % 2 ? second : m_port, QStringLiteral("Ann"),
                              QStringLiteral("secret"), ann, 20));
    }
    std::atomic<int> claimed{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 6; ++c) {
        clients.emplace_back([&, c] {
            std::mt19937 random(static_cast<unsigned>(c) * 104729U + 3U);
            for (int i = 0; i < 12; ++i) {
                const quint16 port = (c + i) % 2 ? second : m_port;
                // Clients 0 to 2 each send four claims, twelve in all, across both servers. Each
                // must get place 1, while the rest of the requests are random transfers.
                if (c < 3 && i < 4) {
                    const HttpResult reply =
                        postTo(port, "/wt",
                               wtWriteBody(335, QStringLiteral("Ann"), QStringLiteral("Tver"), 400,
                                           {}, {}, QStringLiteral("secret")));
                    if (reply.body == "ok$1$") {
                        ++claimed;
                    }
                    continue;
                }
                const int from = int(random() % 3);
                const int to = (from + 1 + int(random() % 2)) % 3;
                // These transfers may be refused for lack of balance. Only the final sums are
                // checked.
                post(port, transferBody(nicks[to], 1 + qint64(random() % 20), nicks[from],
                                        QStringLiteral("secret")));
            }
        });
    }
    for (auto &client : clients) {
        client.join();
    }
    EXPECT_EQ(claimed.load(), 12);
    qint64 sum = 0;
    for (const QString &nick : nicks) {
        const qint64 balance = balanceOf(m_port, nick);
        EXPECT_GE(balance, 0) << nick.toStdString();
        sum += balance;
    }
    // Grants of 30 and 30 plus one reward of 25 make 85, so the reward was paid once.
    EXPECT_EQ(sum, 85);
    EXPECT_EQ(balancesAndMinted(), (std::pair<qint64, qint64>{85, 85}));
    // Twelve claims left one line in the table.
    EXPECT_EQ(postTo(m_port, "/wt", "rgid=335").body, "ok$1$");
}

// The backend's name goes into each test's name.
INSTANTIATE_TEST_SUITE_P(Stores, ServerTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &backend) {
                             return backend.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

// Operating the server, one store is enough.
TEST(ServerOperation, PauseFlagsFromOptionsAndConfigFile)
{
    // Writes a config file with a comment, a chat pause and a public address. The top-ten pause
    // comes from an option, so both sources are exercised.
    QTemporaryDir data;
    QFile config(data.filePath(QStringLiteral("server.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("# operator settings\npause_chat = yes\npublic_url = http://cards.example:80/\n");
    config.close();
    ServerProcess server;
    ASSERT_TRUE(server.start({QStringLiteral("--data"), data.path(), QStringLiteral("--config"),
                              config.fileName(), QStringLiteral("--pause-top-ten")}));
    const QByteArray directory = httpRequest(server.port(), "GET", "/dir").body;
    // Pause flags are appended to the directory as "#...Pause" entries.
    EXPECT_TRUE(directory.endsWith("#WTGamesPause#CTGamesPause#")) << directory.toStdString();
    // Addresses in the directory are built from public_url, so the enciphered account path starts
    // the listing.
    EXPECT_TRUE(directory.startsWith(
        "AccPath=" +
        moravel::online::encipherAddress(QStringLiteral("http://cards.example:80/acc")) + '#'));
    EXPECT_TRUE(server.stop());
    // After a clean stop, the log holds each request with its status and a "stopped" line.
    EXPECT_TRUE(server.log().contains("GET /dir 200"));
    EXPECT_TRUE(server.log().contains("stopped"));

    // A config file with an unknown key stops the start, with the line named.
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("pause_chatt = yes\n");
    config.close();
    // An unknown key stops the start with exit code 2, and the key is named in the output.
    const auto [code, output] = runServerCommand({QStringLiteral("--config"), config.fileName()});
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(output.contains("pause_chatt")) << output.toStdString();
}

TEST(ServerOperation, HelpAndVersion)
{
    const auto [helpCode, help] = runServerCommand({QStringLiteral("--help")});
    EXPECT_EQ(helpCode, 0);
    // The help text must name each option and the grant command.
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
    // A cap of three connections, and 400 ms for a request to arrive in full.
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
    // A fourth connection is closed without an answer, so the request ends with status 0 within
    // three seconds.
    EXPECT_EQ(httpRequest(server.port(), "GET", "/get_ip.php", {}, 3000).status, 0);

    // A half-sent request on a held connection is dropped after the time limit ...
    held[0]->write("POST /acc HTTP/1.1\r\nContent-Length: 100\r\n\r\nlabel1=0");
    ASSERT_TRUE(held[0]->waitForBytesWritten(2000));
    EXPECT_TRUE(held[0]->waitForDisconnected(5000));
    // Closing the held sockets frees their places. The pause lets the server see them go.
    held.clear();
    QThread::msleep(200);
    // A request far beyond the size limit is cut off rather than buffered.
    EXPECT_EQ(post(server.port(), "label1=0&x=" + QByteArray(200'000, 'a')).status, 0);
    // ... and freed places serve again.
    EXPECT_EQ(httpRequest(server.port(), "GET", "/get_ip.php").status, 200);
    EXPECT_TRUE(server.stop());
}

} // namespace
