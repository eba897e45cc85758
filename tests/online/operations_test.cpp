// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/operations.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace moravel::online;

namespace {

// Checks the builders that turn each online operation into a WebRequest, and the parsers that read
// the service's text replies. A builder joins key=value pairs with '&' into the body and picks the
// service and the read-timeout flag. When a value fails its check, the builder returns a request
// whose ok() is false and whose body is empty. Most parsers return an ok flag and a value, and the
// value falls back to a fixed default on failure. Replies put a status before the first '$', then
// blank-separated tokens, with '*' ending each record of a list and '~' separating information
// fields.
const QString LoginRecord =
    QStringLiteral("Moscow Russia 1-001 M mail 01.01.2020 xxx xxx xxx 5 0 0");

// Every field here passes the builders' checks, so tests copy this user and spoil one field to see
// the refusal; R04 to R06 are never set and reach the body as 0.
TKyxUser someUser()
{
    TKyxUser u;
    u.Nick = QStringLiteral("Bob");
    u.Pw = QStringLiteral("secret");
    u.City = QStringLiteral("Tver");
    u.Country1 = QStringLiteral("Russia");
    u.Country2 = QStringLiteral("1-001");
    u.Sex = u'M';
    u.EMail = QStringLiteral("bob@x.org");
    u.DateR = QStringLiteral("13.12.2026");
    u.R01 = u.R02 = u.R03 = QStringLiteral("xxx");
    return u;
}

} // namespace

TEST(Operations, BodiesHoldTheFieldsInTheirOrder)
{
    // Score is negative to show that the sign survives into the body; R2 is left unset and goes
    // out as an empty "crdmorvR2=".
    TKyxGame game;
    game.Kon = 3;
    game.Best = 120;
    game.Rating = 12.5;
    game.Sessions = 1;
    game.KonL = 2;
    game.Score = -40;
    game.R1 = 7;
    // Info fields left unset still appear in the body, empty, and Name1 is sent under the key
    // "namei".
    TInfo14 info;
    info.Name1 = QStringLiteral("Bob");
    info.About = QStringLiteral("I like cards");
    info.Skype = QStringLiteral("sk");
    info.WebSite = QStringLiteral("http://b.org/");
    TKyxRecord result;
    result.Nick = QStringLiteral("Ann");
    result.City = QStringLiteral("Tver");
    result.Country = QStringLiteral("1-001");
    result.Score = 250;
    result.R07 = QStringLiteral("W");
    // Although R09 and R10 hold "#", the expected body sends R9 empty and R10 as '*', and R8
    // carries "5.7f" though the test never sets R08.
    result.R09 = result.R10 = QStringLiteral("#"); // what the submit dialog sends

    // Each row gives the built request, its service, whether it uses the read timeout, and its
    // exact body. Only some characters are escaped: "pw(1)" becomes pw%281%29, while '.', '-',
    // '/', ':', '@' and blanks pass unchanged. Only WtRead, WtMine and StatRead expect the read
    // timeout.
    const struct {
        const char *name;
        WebRequest request;
        Service service;
        bool readTimeout;
        const char *body;
    } cases[] = {
        {"AccCreate", accCreateRequest(someUser()), Service::Account, false,
         "nick=Bob&pw=secret&city=Tver&country1=Russia&country2=1-001&sex=M&email=bob@x.org&"
         "dater=13.12.2026&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0"},
        {"AccLogin", accLoginRequest(QStringLiteral("Bob"), QStringLiteral("se.cr-et")),
         Service::Account, false, "nick=Bob&pw=se.cr-et&label0=0"},
        {"AccMembers", accMembersRequest(), Service::Account, false, "label1=0"},
        {"AccTop10Read", accTop10ReadRequest(), Service::Account, false, "crdmorvkon=0"},
        {"AccPlace", accPlaceRequest(12.5), Service::Account, false, "crdmorvrating=12.5"},
        {"AccGameRead", accGameReadRequest(QStringLiteral("Bob"), QStringLiteral("pw(1)")),
         Service::Account, false, "nick=Bob&pw=pw%281%29&crdmorvbest=0"},
        {"AccGameWrite", accGameWriteRequest(QStringLiteral("Bob"), QStringLiteral("secret"), game),
         Service::Account, false,
         "nick=Bob&pw=secret&crdmorvkon=3&crdmorvbest=120&crdmorvrating=12.5&crdmorvses=1&"
         "crdmorvkonl=2&crdmorvscore=-40&crdmorvR1=7&crdmorvR2="},
        {"AccBalanceRead", accBalanceReadRequest(QStringLiteral("Bob")), Service::Account, false,
         "nick=Bob&labelkyxread=0"},
        {"AccBalanceAdd",
         accBalanceAddRequest(QStringLiteral("Ann"), -5, QStringLiteral("Bob"),
                              QStringLiteral("secret"), QStringLiteral("008aa0cc8c45c159")),
         Service::Account, false,
         "nick=Ann&labelkyxsave=0&R04=-5&from=Bob&pw=secret&req=008aa0cc8c45c159"},
        {"AccInfoRead", accInfoReadRequest(QStringLiteral("Bob")), Service::Account, false,
         "nick=Bob&labelinforead=0"},
        {"AccInfoSave", accInfoSaveRequest(QStringLiteral("Bob"), info, QStringLiteral("secret")),
         Service::Account, false,
         "nick=Bob&labelinfosave=0&namei=Bob&name2=&about=I like cards&telephone=&emailo=&"
         "website=http://b.org/&skype=sk&ok=&vk=&telegram=&facebook=&twitter=&instagramm=&"
         "youtube=&pw=secret"},
        {"WtRead", wtReadRequest(35), Service::TopTen, true, "gid=35"},
        {"WtCount", wtCountRequest(335), Service::TopTen, false, "rgid=335"},
        {"WtMine", wtMineRequest(35, QStringLiteral("Ann"), QStringLiteral("Tver")),
         Service::TopTen, true, "gid=35&nick=Ann&city=Tver"},
        {"WtWrite", wtWriteRequest(35, result), Service::TopTen, false,
         "gid=35&nick=Ann&city=Tver&country=1-001&score=250&R7=W&R8=5.7f&R9=&R10=*"},
        {"WtWrite of a rated cycle", wtWriteRequest(335, result, QStringLiteral("se.cret")),
         Service::TopTen, false,
         "gid=335&nick=Ann&city=Tver&country=1-001&score=250&R7=W&R8=5.7f&R9=&R10=*&pw=se.cret"},
        {"StatRead", statReadRequest(35), Service::Statistics, true, "gid=35"},
        {"StatStart", statStartRequest(35, 1, 0), Service::Statistics, false,
         "gid=35&stat1=1&stat2=0"},
        {"StatLike", statLikeRequest(35, 1, QStringLiteral("Vera")), Service::Statistics, false,
         "gid=35&stat3=1&stat4=Vera"},
        {"StatResult", statResultRequest(35, {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, -12}),
         Service::Statistics, false,
         "gid=35&R1=1&R2=2&R3=3&R4=4&R5=5&R6=6&R7=0&R8=0&R9=0&R10=0&R11=0&R12=-12"},
    };
    // Printing the builder's error explains why a request that should pass was refused.
    for (const auto &c : cases) {
        EXPECT_TRUE(c.request.ok()) << c.name << ": " << c.request.error.toStdString();
        EXPECT_EQ(c.request.body, QByteArray(c.body)) << c.name;
        EXPECT_EQ(c.request.service, c.service) << c.name;
        EXPECT_EQ(c.request.readTimeout, c.readTimeout) << c.name;
    }
}

// Each case spoils one value that the builder must refuse; an unchecked '&' or '=' would split the
// body into extra pairs, as "a&label1=0" would add a label1 key beside the password.
TEST(Operations, UnsafeValuesAreRefusedBeforeAnythingIsSent)
{
    TKyxUser blankCity = someUser();
    blankCity.City = QStringLiteral("New York");
    TKyxUser longNick = someUser();
    longNick.Nick = QStringLiteral("ThirteenChars");
    TInfo14 tilde;
    tilde.About = QStringLiteral("a~b");
    TInfo14 tooLong;
    tooLong.FaceBook = QString(61, u'f');
    TKyxRecord dollar;
    dollar.Nick = QStringLiteral("Ann");
    dollar.City = QStringLiteral("Tver");
    dollar.R10 = QStringLiteral("cash$");

    const struct {
        const char *name;
        WebRequest request;
    } cases[] = {
        {"blank in a city", accCreateRequest(blankCity)},
        {"nick over 12", accCreateRequest(longNick)},
        {"'&' in a password", accLoginRequest(QStringLiteral("Bob"), QStringLiteral("a&label1=0"))},
        {"'=' in a nick", accGameReadRequest(QStringLiteral("a=b"), QStringLiteral("secret"))},
        {"'~' in information",
         accInfoSaveRequest(QStringLiteral("Bob"), tilde, QStringLiteral("pw"))},
        {"Facebook over 60",
         accInfoSaveRequest(QStringLiteral("Bob"), tooLong, QStringLiteral("pw"))},
        {"'$' in a result", wtWriteRequest(35, dollar)},
        {"'&' in a cycle's password", wtWriteRequest(335, dollar, QStringLiteral("a&b"))},
        {"'*' in a liker", statLikeRequest(35, 1, QStringLiteral("Ve*ra"))},
        {"'#' in a payer", accBalanceAddRequest(QStringLiteral("Ann"), 5, QStringLiteral("B#b"),
                                                QStringLiteral("pw"), newRequestId())},
        {"'&' in a request id",
         accBalanceAddRequest(QStringLiteral("Ann"), 5, QStringLiteral("Bob"), QStringLiteral("pw"),
                              QStringLiteral("a&b=1"))},
        {"request id over 32", accBalanceAddRequest(QStringLiteral("Ann"), 5, QStringLiteral("Bob"),
                                                    QStringLiteral("pw"), QString(33, u'a'))},
        {"blank in R2", accGameWriteRequest(QStringLiteral("Bob"), QStringLiteral("pw"),
                                            [] {
                                                // The game is built inline so that only R2 differs
                                                // from the defaults.
                                                TKyxGame g;
                                                g.R2 = QStringLiteral("a b");
                                                return g;
                                            }())},
        {"rating not finite", accPlaceRequest(std::numeric_limits<double>::infinity())},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(c.request.ok()) << c.name;
        EXPECT_TRUE(c.request.body.isEmpty()) << c.name;
    }
}

// Each user action's transfer carries its own id, so the service tells a resend of one request
// from a second transfer of the same amount.
TEST(Operations, RequestIdsAreFreshSixteenHexCharacters)
{
    // Compiled once for the whole run; an id must be exactly sixteen lowercase hex digits with
    // nothing around them.
    static const QRegularExpression Hex16(QStringLiteral("^[0-9a-f]{16}$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = newRequestId();
        EXPECT_TRUE(Hex16.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    // A single repeat among the 200 ids would shrink the set below 200.
    EXPECT_EQ(seen.size(), 200);
}

// Only the part before the first '$' is the status. "is" there means the nick is taken, even
// beside "ok" or with no '$' at all. "$ok$" has an empty status and fails like "no$" or an empty
// reply.
TEST(Operations, AccCreateMarkers)
{
    const struct {
        const char *reply;
        int result;
    } cases[] = {
        {"ok$", Created},       {"is$", NickTaken},        {"ok is$", NickTaken},
        {"is ok", NickTaken},   {"er$bad$", CreateFailed}, {"", CreateFailed},
        {"$ok$", CreateFailed}, {"no$", CreateFailed},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(parseAccCreate(QString::fromLatin1(c.reply)), c.result) << c.reply;
    }
}

TEST(Operations, AccLogin)
{
    const QString nick = QStringLiteral("Bob");
    const QString pw = QStringLiteral("secret");
    // LoginRecord holds twelve blank-separated tokens, read in order as City, Country1, Country2,
    // Sex, EMail, DateR, R01 to R03 and the numbers R04 to R06; an empty status before the '$' is
    // accepted.
    const auto ok = parseAccLogin(u'$' + LoginRecord + u'$', nick, pw);
    ASSERT_TRUE(ok.ok);
    EXPECT_EQ(ok.value.City, QStringLiteral("Moscow"));
    EXPECT_EQ(ok.value.Country1, QStringLiteral("Russia"));
    EXPECT_EQ(ok.value.Country2, QStringLiteral("1-001"));
    EXPECT_EQ(ok.value.Sex, u'M');
    EXPECT_EQ(ok.value.EMail, QStringLiteral("mail"));
    EXPECT_EQ(ok.value.DateR, QStringLiteral("01.01.2020"));
    EXPECT_EQ(ok.value.R03, QStringLiteral("xxx"));
    EXPECT_EQ(ok.value.R04, 5);
    // Nick and password come from the arguments, not from the reply.
    EXPECT_EQ(ok.value.Nick, nick);
    EXPECT_EQ(ok.value.Pw, pw);
    EXPECT_EQ(parseAccLogin(QStringLiteral("ok$") + LoginRecord + u'$', nick, pw).value, ok.value);

    // A value holding "no" is not a refusal: only the status part is looked at.
    const auto lebanon =
        parseAccLogin(u"ok$Beirut Lebanon 2-026 W none 01.01.2020 xxx xxx xxx 0 0 0$", nick, pw);
    EXPECT_TRUE(lebanon.ok);
    EXPECT_EQ(lebanon.value.Country1, QStringLiteral("Lebanon"));
    EXPECT_EQ(lebanon.value.EMail, QStringLiteral("none"));

    // Every failure hands back these defaults, with "#" for unknown text and sex and a zeroed
    // date.
    const TKyxUser defaults = loginDefaults(nick, pw);
    EXPECT_EQ(defaults.City, QStringLiteral("#"));
    EXPECT_EQ(defaults.Sex, u'#');
    EXPECT_EQ(defaults.DateR, QStringLiteral("00.00.0000"));
    // The failures cover refusing statuses, replies without a record, a non-numeric R04, a record
    // shifted or cut short, and an empty reply.
    const QString failures[] = {
        QStringLiteral("no$"),
        QStringLiteral("none"),
        QStringLiteral("er$") + LoginRecord + u'$',
        QString(u'$' + LoginRecord + u'$').replace(QStringLiteral(" 5 "), QStringLiteral(" five ")),
        QStringLiteral("$ ") + LoginRecord +
            u'$', // a blank after the '$' shifts every field by one
        QStringLiteral("$Moscow Russia 1-001 M mail 01.01.2020 xxx xxx xxx 5 0$"), // R06 missing
        QStringLiteral("ok"), // no record at all
        QString(),
    };
    for (const QString &reply : failures) {
        const auto failed = parseAccLogin(reply, nick, pw);
        EXPECT_FALSE(failed.ok) << reply.toStdString();
        EXPECT_EQ(failed.value, defaults) << reply.toStdString();
    }
}

// These parsers take the number after the last '$', or the one before it when the reply ends in
// '$': "ok$1234$" gives 1234 and "$3" gives 3. A failure gives -1 for members, places and writes,
// but a count that does not convert stays 0. An "er" status gives no place even with a number
// present.
TEST(Operations, NumbersAfterTheLastDollar)
{
    EXPECT_EQ(parseAccMembers(u"ok$1234$").value, 1234);
    EXPECT_FALSE(parseAccMembers(u"ok$").ok);
    EXPECT_EQ(parseAccMembers(u"ok$").value, -1);
    EXPECT_EQ(parseAccPlace(u"$3").value, 3);
    EXPECT_EQ(parseAccPlace(u"er$7$").value, -1) << "an error status is no place";
    EXPECT_EQ(parseWtCount(u"$x").value, 0);
    EXPECT_TRUE(parseWtCount(u"ok$12$").ok);
    EXPECT_EQ(parseWtWrite(u"ok$4$").value, 4);
    EXPECT_EQ(parseWtWrite(u"no$").value, -1);
}

TEST(Operations, AccGameRead)
{
    // Eight tokens fill Kon, Best, Rating, Sessions, KonL, Score, R1 and R2 in that order; PlayNow
    // is not in the reply and comes out as 'N'.
    const auto read = parseAccGameRead(u"ok$3 120 12.5 1 2 -40 7 tag$");
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.value.Kon, 3);
    EXPECT_EQ(read.value.Best, 120);
    EXPECT_DOUBLE_EQ(read.value.Rating, 12.5);
    EXPECT_EQ(read.value.Sessions, 1);
    EXPECT_EQ(read.value.KonL, 2);
    EXPECT_EQ(read.value.Score, -40);
    EXPECT_EQ(read.value.R1, 7);
    EXPECT_EQ(read.value.R2, QStringLiteral("tag"));
    EXPECT_EQ(read.value.PlayNow, u'N');
    EXPECT_EQ(parseAccGameRead(u"ok$0 0 0 0 0 0 0 $").value.R2, QStringLiteral("#"));
    // A decimal comma is read like a point, so "3,25" gives 3.25, and the closing '$' may be
    // missing.
    EXPECT_DOUBLE_EQ(parseAccGameRead(u"$1 2 3,25 4 5 6 7 x").value.Rating, 3.25);

    // A non-integer, a rating with two points, too few tokens and an empty or status-only reply
    // all fail and leave a default TKyxGame.
    for (const char *reply : {"no$", "ok$3 x 12.5 1 2 -40 7 tag$", "ok$3 120 1.2.5 1 2 -40 7 t$",
                              "ok$3 120 12.5$", "", "ok"}) {
        const auto failed = parseAccGameRead(QString::fromLatin1(reply));
        EXPECT_FALSE(failed.ok) << reply;
        EXPECT_EQ(failed.value, TKyxGame()) << reply;
    }
}

TEST(Operations, AccTop10Read)
{
    // Each '$' starts a row and '*' ends it; the tokens are place, nick, city, two country codes,
    // sex and rating.
    QString reply = QStringLiteral("ok");
    reply += QStringLiteral("$1 Ann Tver 1-001 1-002 W 12.5*");
    reply += QStringLiteral("$2 Bob Omsk 1-003 1-004  7*");
    reply += QStringLiteral("$3 Cid*");
    const auto read = parseAccTop10Read(reply);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.value[0].Nick, QStringLiteral("Ann"));
    EXPECT_EQ(read.value[0].City, QStringLiteral("Tver"));
    EXPECT_EQ(read.value[0].Country, QStringLiteral("1-002")) << "token 5 overwrites token 4";
    EXPECT_EQ(read.value[0].Sex, u'W');
    EXPECT_DOUBLE_EQ(read.value[0].Rating, 12.5);
    EXPECT_EQ(read.value[1].Sex, u'M') << "an empty sex token keeps the default";
    EXPECT_DOUBLE_EQ(read.value[1].Rating, 7);
    EXPECT_EQ(read.value[2].Nick, QStringLiteral("Cid"));
    // The result holds a fourth, default row even though the reply has only three.
    EXPECT_EQ(read.value[3], TKyxTop10());
    EXPECT_FALSE(parseAccTop10Read(u"no$").ok);
    EXPECT_TRUE(parseAccTop10Read(u"ok$").ok) << "an empty table is a table";
}

TEST(Operations, AccBalance)
{
    // The balance is the field right after the first '$', with or without a closing '$'. "$$7$"
    // fails because that field is empty, and every failure gives 0.
    const struct {
        const char *reply;
        bool ok;
        int balance;
    } cases[] = {
        {"ok$25$", true, 25}, {"$-5", true, -5},   {"ok$25", true, 25}, {"no$", false, 0},
        {"ok$", false, 0},    {"ok$x$", false, 0}, {"$$7$", false, 0},  {"", false, 0},
    };
    for (const auto &c : cases) {
        const auto read = parseAccBalanceRead(QString::fromLatin1(c.reply));
        EXPECT_EQ(read.ok, c.ok) << c.reply;
        EXPECT_EQ(read.value, c.balance) << c.reply;
    }
    // These answers carry no value: only the status before the '$' decides, so an "ok" after it
    // counts for nothing; "ok" without any '$' passes for a game write.
    EXPECT_TRUE(parseAccBalanceAdd(u"ok$"));
    EXPECT_FALSE(parseAccBalanceAdd(u"no$"));
    EXPECT_FALSE(parseAccBalanceAdd(u"$ok$")) << "an 'ok' in a value is no answer";
    EXPECT_TRUE(parseAccGameWrite(u"ok"));
    EXPECT_FALSE(parseAccInfoSave(u"er$"));
}

TEST(Operations, AccInfoRead)
{
    // Fields are split at '~' and taken in the wire's order, which puts the website before Skype
    // and YouTube last.
    const auto read = parseAccInfoRead(
        u"ok$Bob~Smith~I like cards~123~b@x.org~http://b.org/~sk~o~v~t~f~tw~in~yt$");
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.value.Name1, QStringLiteral("Bob"));
    EXPECT_EQ(read.value.About, QStringLiteral("I like cards"));
    EXPECT_EQ(read.value.WebSite, QStringLiteral("http://b.org/")) << "the wire has the site first";
    EXPECT_EQ(read.value.Skype, QStringLiteral("sk"));
    EXPECT_EQ(read.value.YouTube, QStringLiteral("yt"));
    // Fields missing from the end stay empty, an empty field between two '~' is allowed, and
    // "none" is kept as text.
    const auto partial = parseAccInfoRead(u"ok$Bob~~none");
    EXPECT_TRUE(partial.ok) << "'none' is a value, not a refusal";
    EXPECT_EQ(partial.value.About, QStringLiteral("none"));
    EXPECT_TRUE(partial.value.YouTube.isEmpty());
    EXPECT_FALSE(parseAccInfoRead(u"no$").ok);
    EXPECT_EQ(parseAccInfoRead(u"no$").value, TInfo14());
}

TEST(Operations, WorldTopTenLines)
{
    // The tokens are place, an ignored token, score, nick, country, city and R07 to R10; the game
    // id comes from the argument, not from the reply.
    const auto read = parseWtRead(u"ok$1 x 250 Ann 1-001 Tver W 5.7f 12:00_13.12.2026 #*"
                                  u"$2 x many Bob*",
                                  35);
    ASSERT_TRUE(read.ok);
    const TKyxRecord &first = read.value[0];
    EXPECT_EQ(first.Place, 1);
    EXPECT_EQ(first.Score, 250);
    EXPECT_EQ(first.Nick, QStringLiteral("Ann"));
    EXPECT_EQ(first.Country, QStringLiteral("1-001"));
    EXPECT_EQ(first.City, QStringLiteral("Tver"));
    EXPECT_EQ(first.R07, QStringLiteral("W"));
    EXPECT_EQ(first.R08, QStringLiteral("5.7f"));
    EXPECT_EQ(first.R09, QStringLiteral("12:00_13.12.2026"));
    EXPECT_EQ(first.R10, QStringLiteral("#"));
    EXPECT_EQ(first.GID, 35);
    EXPECT_EQ(read.value[1].Score, 0) << "a number that does not convert keeps its default";
    EXPECT_EQ(read.value[1].Nick, QStringLiteral("Bob"));
    // The list has ten rows, and the unfilled ones are empty but still stamped with the game id.
    EXPECT_TRUE(read.value[2].isEmpty());
    EXPECT_EQ(read.value[9].GID, 35);

    // parseWtMine accepts the unfamiliar status "xx" and reads a record that holds only a place.
    EXPECT_TRUE(parseWtMine(u"xx$5*", 135).ok);
    EXPECT_EQ(parseWtMine(u"xx$5*", 135).value[0].Place, 5);
    EXPECT_TRUE(parseWtMine(u"xx$5*", 135).value[1].isEmpty());
    // A refusal returns the same ten default rows that recordListDefaults builds for that game id.
    const auto refused = parseWtRead(u"er$", 100);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.value, recordListDefaults(100));
}

TEST(Operations, Statistics)
{
    // The tokens fill Stat1 to Stat3, the name Stat4, the twelve StatX values, StatY and StatZ in
    // that order.
    const auto read = parseStatRead(u"ok$10 20 30 Vera 1 2 3 4 5 6 7 8 9 10 11 12 99 z*", 35);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.value.GID, 35);
    EXPECT_EQ(read.value.Stat1, 10);
    EXPECT_EQ(read.value.Stat3, 30);
    EXPECT_EQ(read.value.Stat4, QStringLiteral("Vera"));
    EXPECT_EQ(read.value.StatX[0], 1);
    EXPECT_EQ(read.value.StatX[11], 12);
    EXPECT_EQ(read.value.StatY, 99);
    EXPECT_EQ(read.value.StatZ, QStringLiteral("z"));
    EXPECT_EQ(parseStatRead(u"ok$", 35).value, statDefaults(35));
    // A bare "ok$" is not enough for parseStatAnswer, while "ok$ ok#" passes.
    EXPECT_TRUE(parseStatAnswer(u"ok$ ok#"));
    EXPECT_FALSE(parseStatAnswer(u"ok$"));
}

TEST(Operations, NewsNumberIsTheFiveDigitsAfterTheMarker)
{
    // The number is the five characters right after the first "KyxNews". All five must be digits,
    // so a sign, a blank, a letter or a short tail fails with 0, and a sixth digit is ignored.
    const struct {
        const char16_t *page;
        bool ok;
        int number;
    } cases[] = {
        {u"<html><!-- KyxNews00012 --> news", true, 12},
        {u"KyxNews99999", true, 99999},
        {u"KyxNews00000", true, 0},
        {u"KyxNews12abc", false, 0},
        {u"KyxNews1234", false, 0},           // four characters left
        {u"KyxNews -123", false, 0},          // a sign or a blank is no digit
        {u"Kyx News 00012", false, 0},        // not the marker
        {u"KyxNewsx KyxNews00007", false, 0}, // only the first marker counts
        {u"KyxNews000123", true, 12},         // the sixth character is not read
        {u"", false, 0},
    };
    for (const auto &c : cases) {
        const auto parsed = parseNewsNumber(c.page);
        EXPECT_EQ(parsed.ok, c.ok) << QString::fromUtf16(c.page).toStdString();
        EXPECT_EQ(parsed.value, c.number) << QString::fromUtf16(c.page).toStdString();
    }
}
