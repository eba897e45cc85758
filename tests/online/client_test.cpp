// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/waiting.h"
#include "online/addresscipher.h"
#include "online/responder.h"
#include "online/webservices.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace moravel::online;

namespace {

ServiceAddresses addressesOf(const Responder &responder)
{
    ServiceAddresses a = ServiceAddresses::defaults();
    a.account = encipherAddress(responder.url("/acc"));
    a.topTen = responder.url("/wt");
    a.statistics = responder.url("/stat");
    a.directory = responder.url("/dir");
    a.photos = responder.url("/photos/");
    a.news = responder.url("/news");
    return a;
}

// A port nothing listens on.
QString closedAddress()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("http://127.0.0.1:%1/acc").arg(server.serverPort());
}

QByteArray photoOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace

TEST(WebServices, LoginPostsTheListFormWithTheServicesHeaders)
{
    Responder responder;
    responder.answer.body = "ok$Moscow Russia 1-001 M mail 01.01.2020 xxx xxx xxx 5 0 0$";
    WebServices services(addressesOf(responder));
    std::optional<Parsed<TKyxUser>> result;
    services.accLogin(QStringLiteral("Bob"), QStringLiteral("se cr"),
                      [&](const auto &r) { result = r; });
    EXPECT_FALSE(result) << "the answer comes later, on the event loop";
    // The refused blank comes back as a failure with the defaults, without a request.
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->ok);
    EXPECT_TRUE(responder.requests.isEmpty());

    result.reset();
    services.accLogin(QStringLiteral("Bob"), QStringLiteral("secret"),
                      [&](const auto &r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(result->value.City, QStringLiteral("Moscow"));
    EXPECT_EQ(result->value.R04, 5);
    ASSERT_EQ(responder.requests.size(), 1);
    const auto &request = responder.requests.front();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.path, QByteArray("/acc"));
    EXPECT_EQ(request.body, QByteArray("nick=Bob&pw=secret&label0=0"));
    EXPECT_TRUE(request.head.contains("User-Agent: RovarEvuzErev\r\n")) << request.head.constData();
    EXPECT_TRUE(request.head.contains("Content-Type: application/x-www-form-urlencoded\r\n"));
    EXPECT_TRUE(request.head.contains("Accept: text/html, */*\r\n"));
}

TEST(WebServices, EachServiceGetsItsOwnAddressAndReplyCharset)
{
    Responder responder;
    WebServices services(addressesOf(responder));
    responder.answer.body = "ok$1 x 250 \xD0\x90\xD0\xBD\xD1\x8F 1-001 Tver W 5.7f s t*";
    responder.answer.contentType = "text/plain; charset=utf-8";
    std::optional<Parsed<RecordList>> lines;
    services.wtRead(35, [&](const auto &r) { lines = r; });
    ASSERT_TRUE(waitUntil([&] { return lines.has_value(); }));
    EXPECT_TRUE(lines->ok);
    EXPECT_EQ(lines->value[0].Nick, QString::fromUtf8("\xD0\x90\xD0\xBD\xD1\x8F"));

    responder.answer.body = "ok$ ok#";
    responder.answer.contentType = "text/html";
    std::optional<bool> liked;
    services.statLike(35, 1, QStringLiteral("Vera"), [&](bool ok) { liked = ok; });
    ASSERT_TRUE(waitUntil([&] { return liked.has_value(); }));
    EXPECT_TRUE(*liked);
    ASSERT_EQ(responder.requests.size(), 2);
    EXPECT_EQ(responder.requests[0].path, QByteArray("/wt"));
    EXPECT_EQ(responder.requests[1].path, QByteArray("/stat"));
    EXPECT_EQ(responder.requests[1].body, QByteArray("gid=35&stat3=1&stat4=Vera"));
}

TEST(WebServices, FailuresGiveTheDefaults)
{
    Responder responder;
    responder.answer.status = 500;
    responder.answer.body = "ok$7$";
    WebServices services(addressesOf(responder));
    std::optional<Parsed<int>> members;
    services.accMembers([&](const auto &r) { members = r; });
    ASSERT_TRUE(waitUntil([&] { return members.has_value(); }));
    EXPECT_FALSE(members->ok) << "an error status is no answer, whatever its body";
    EXPECT_EQ(members->value, -1);

    ServiceAddresses closed = addressesOf(responder);
    closed.account = encipherAddress(closedAddress());
    services.setAddresses(closed);
    std::optional<int> created;
    TKyxUser user;
    user.Nick = QStringLiteral("Bob");
    user.Pw = QStringLiteral("secret");
    services.accCreate(user, [&](int r) { created = r; });
    ASSERT_TRUE(waitUntil([&] { return created.has_value(); }));
    EXPECT_EQ(*created, CreateFailed);
    std::optional<Parsed<TopTenList>> top;
    services.accTop10Read([&](const auto &r) { top = r; });
    ASSERT_TRUE(waitUntil([&] { return top.has_value(); }));
    EXPECT_FALSE(top->ok);
}

TEST(WebServices, ASilentServiceFailsWithinTheReadTimeOutWhileTheLoopRuns)
{
    Responder responder;
    responder.answer.silent = true;
    WebServices services(addressesOf(responder));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);

    QElapsedTimer clock;
    clock.start();
    std::optional<Parsed<TKyxStat>> stat;
    services.statRead(35, [&](const auto &r) { stat = r; });
    ASSERT_TRUE(waitUntil([&] { return stat.has_value(); }, 8000));
    const qint64 waited = clock.elapsed();
    EXPECT_FALSE(stat->ok);
    EXPECT_EQ(stat->value, statDefaults(35));
    EXPECT_GE(waited, ReadTimeoutMs / 2) << "failed by its time-out, not at once";
    EXPECT_LT(waited, WebClient::DefaultStallMs) << "the read time-out, not the general one";
    EXPECT_GT(ticks, 20) << "the event loop kept running meanwhile";

    // Without a read time-out of its own a request still ends.
    services.client().setTimeouts(500, 2000);
    std::optional<bool> written;
    services.accGameWrite(QStringLiteral("Bob"), QStringLiteral("secret"), TKyxGame(),
                          [&](bool ok) { written = ok; });
    ASSERT_TRUE(waitUntil([&] { return written.has_value(); }, 5000));
    EXPECT_FALSE(*written);
}

TEST(WebServices, DestroyingTheServicesDropsPendingCallbacks)
{
    Responder responder;
    responder.answer.silent = true;
    bool called = false;
    {
        WebServices services(addressesOf(responder));
        services.accMembers([&](const auto &) { called = true; });
        ASSERT_TRUE(waitUntil([&] { return !responder.requests.isEmpty(); }));
        EXPECT_EQ(services.client().pendingCount(), 1);
    }
    waitUntil([] { return false; }, 200);
    EXPECT_FALSE(called);
}

TEST(WebServices, DirectoryLookup)
{
    Responder responder;
    const QString newAccount = responder.url("/acc2");
    responder.answer.body = "AccPath=" + encipherAddress(newAccount) +
                            "#StatPath=" + encipherAddress(QStringLiteral("ftp://x/")) +
                            "#WTGamesPatt=#WTGamesPause#";
    WebServices services(addressesOf(responder));
    const ServiceAddresses before = services.addresses();
    std::optional<std::pair<bool, DirectoryFlags>> looked;
    services.lookUpDirectory(
        [&](bool fetched, const DirectoryFlags &flags) { looked = std::pair(fetched, flags); });
    ASSERT_TRUE(waitUntil([&] { return looked.has_value(); }));
    EXPECT_TRUE(looked->first);
    EXPECT_TRUE(looked->second.topTenPaused);
    EXPECT_FALSE(looked->second.chatPaused);
    EXPECT_EQ(decipherAddress(services.addresses().account), newAccount);
    EXPECT_EQ(services.addresses().statistics, before.statistics) << "only http(s) is taken";
    EXPECT_EQ(services.addresses().topTen, before.topTen) << "an empty entry changes nothing";
    EXPECT_EQ(responder.requests.front().method, QByteArray("GET"));

    responder.answer.status = 404;
    looked.reset();
    const ServiceAddresses current = services.addresses();
    services.lookUpDirectory(
        [&](bool fetched, const DirectoryFlags &flags) { looked = std::pair(fetched, flags); });
    ASSERT_TRUE(waitUntil([&] { return looked.has_value(); }));
    EXPECT_FALSE(looked->first);
    EXPECT_FALSE(looked->second.topTenPaused);
    EXPECT_EQ(services.addresses(), current) << "a failed fetch keeps the addresses";
}

TEST(WebServices, PhotoGet)
{
    Responder responder;
    const QByteArray jpeg = photoOfSize(200, 250);
    responder.answer.body = jpeg;
    responder.answer.contentType = "image/jpeg";
    WebServices services(addressesOf(responder));
    std::optional<Parsed<QByteArray>> photo;
    services.accPhotoGet(QStringLiteral("Bob"), [&](const auto &r) { photo = r; });
    ASSERT_TRUE(waitUntil([&] { return photo.has_value(); }));
    EXPECT_TRUE(photo->ok);
    EXPECT_EQ(photo->value, jpeg);
    EXPECT_EQ(responder.requests.front().path, QByteArray("/photos/Bob.jpg"));

    responder.answer.body = "<html>not found</html>";
    photo.reset();
    services.accPhotoGet(QStringLiteral("Bob"), [&](const auto &r) { photo = r; });
    ASSERT_TRUE(waitUntil([&] { return photo.has_value(); }));
    EXPECT_FALSE(photo->ok);

    photo.reset();
    services.accPhotoGet(QStringLiteral("../x"), [&](const auto &r) { photo = r; });
    ASSERT_TRUE(waitUntil([&] { return photo.has_value(); }));
    EXPECT_FALSE(photo->ok);
    EXPECT_EQ(responder.requests.size(), 2) << "a nick with '/' is never asked for";
}

TEST(WebServices, NewsNumberIsReadFromTheNewsPageByGet)
{
    Responder responder;
    WebServices services(addressesOf(responder));
    responder.answer.body = "<html><!-- KyxNews00042 --><p>\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE"
                            "\xD1\x81\xD1\x82\xD1\x8C</p></html>";
    std::optional<Parsed<int>> news;
    services.newsNumber([&](const auto &r) { news = r; });
    ASSERT_TRUE(waitUntil([&] { return news.has_value(); }));
    EXPECT_TRUE(news->ok);
    EXPECT_EQ(news->value, 42);
    ASSERT_EQ(responder.requests.size(), 1);
    EXPECT_EQ(responder.requests[0].method, QByteArray("GET"));
    EXPECT_EQ(responder.requests[0].path, QByteArray("/news"));

    responder.answer.status = 404;
    news.reset();
    services.newsNumber([&](const auto &r) { news = r; });
    ASSERT_TRUE(waitUntil([&] { return news.has_value(); }));
    EXPECT_FALSE(news->ok);
    EXPECT_EQ(news->value, 0);
}
