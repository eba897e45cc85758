// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/waiting.h"
#include "online/responder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct CliRun {
    int exitCode = -1;
    QByteArray out, err;
};

// The real tool as a child process; the loop keeps running so the responder answers.
CliRun web(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(MORAVEL_CLI), QStringList{QStringLiteral("web")} + args);
    if (!p.waitForStarted(10000) ||
        !waitUntil([&] { return p.state() == QProcess::NotRunning; }, 30000)) {
        p.kill();
        p.waitForFinished(5000);
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

QJsonObject line(const CliRun &r)
{
    EXPECT_TRUE(r.out.endsWith('\n'));
    EXPECT_EQ(r.out.count('\n'), 1);
    return QJsonDocument::fromJson(r.out).object();
}

} // namespace

TEST(CliWeb, OperationsPrintOneJsonLineWithTheRecordFields)
{
    Responder responder;
    const QString acc = responder.url("/acc");

    responder.answer.body = "ok$Tver Russia 1-001 W ann@x.org 01.02.2024 xxx xxx xxx 20 0 0$";
    CliRun r = web({QStringLiteral("--url"), acc, QStringLiteral("AccLogin"),
                    QStringLiteral("Nick=Ann"), QStringLiteral("Pw=secret")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonObject o = line(r);
    EXPECT_TRUE(o["ok"].toBool());
    EXPECT_EQ(o["result"].toObject()["City"].toString(), QStringLiteral("Tver"));
    EXPECT_EQ(o["result"].toObject()["Sex"].toString(), QStringLiteral("W"));
    EXPECT_EQ(o["result"].toObject()["R04"].toInt(), 20);
    EXPECT_EQ(responder.requests.back().body, QByteArray("nick=Ann&pw=secret&label0=0"));

    responder.answer.body = "ok$";
    r = web({QStringLiteral("--url"), acc, QStringLiteral("AccBalanceAdd"),
             QStringLiteral("Nick=Ann"), QStringLiteral("amount=20"), QStringLiteral("from=Bob"),
             QStringLiteral("Pw=secret")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(line(r)["ok"].toBool());
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^nick=Ann&labelkyxsave=0&R04=20&from=Bob&pw=secret&req=[0-9a-f]{16}$"))
            .match(QString::fromLatin1(responder.requests.back().body))
            .hasMatch())
        << responder.requests.back().body.toStdString();

    responder.answer.body = "no$";
    r = web(
        {QStringLiteral("--url"), acc, QStringLiteral("AccPlace"), QStringLiteral("rating=12.5")});
    o = line(r);
    EXPECT_FALSE(o["ok"].toBool());
    EXPECT_EQ(o["result"].toInt(), -1);
    EXPECT_EQ(responder.requests.back().body, QByteArray("crdmorvrating=12.5"));

    responder.answer.body = "ok$1 x 250 Ann 1-001 Tver W 5.7f s t*";
    r = web({QStringLiteral("--url"), responder.url("/wt"), QStringLiteral("WtRead"),
             QStringLiteral("gid=135")});
    o = line(r);
    EXPECT_TRUE(o["ok"].toBool());
    const QJsonArray lines = o["result"].toArray();
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0].toObject()["Nick"].toString(), QStringLiteral("Ann"));
    EXPECT_EQ(lines[0].toObject()["Score"].toInt(), 250);
    EXPECT_EQ(lines[1].toObject()["Nick"].toString(), QStringLiteral("#"));
    EXPECT_EQ(lines[1].toObject()["GID"].toInt(), 135);
    EXPECT_EQ(responder.requests.back().body, QByteArray("gid=135"));

    responder.answer.body = "ok$3$";
    r = web({QStringLiteral("--url"), responder.url("/wt"), QStringLiteral("WtWrite"),
             QStringLiteral("gid=335"), QStringLiteral("Nick=Ann"), QStringLiteral("City=Tver"),
             QStringLiteral("Country=Russia"), QStringLiteral("Score=150"),
             QStringLiteral("Pw=secret")});
    o = line(r);
    EXPECT_TRUE(o["ok"].toBool());
    EXPECT_EQ(o["result"].toInt(), 3);
    EXPECT_EQ(responder.requests.back().body,
              QByteArray("gid=335&nick=Ann&city=Tver&country=Russia&score=150&R7=M&R8=5.7f&R9=&"
                         "R10=*&pw=secret"));

    responder.answer.body = "<p>KyxNews00031</p>";
    r = web({QStringLiteral("--url"), responder.url("/news"), QStringLiteral("News")});
    o = line(r);
    EXPECT_TRUE(o["ok"].toBool());
    EXPECT_EQ(o["result"].toInt(), 31);
    EXPECT_EQ(responder.requests.back().method, QByteArray("GET"));
}

TEST(CliWeb, BadArgumentsExitTwoWithOneLine)
{
    Responder responder;
    const QString acc = responder.url("/acc");
    const QList<QStringList> bad = {
        {QStringLiteral("AccLogin"), QStringLiteral("Nick=Ann"),
         QStringLiteral("Pw=x")}, // no --url
        {QStringLiteral("--url"), acc, QStringLiteral("AccFly")},
        {QStringLiteral("--url"), acc, QStringLiteral("AccLogin"), QStringLiteral("Nick=Ann")},
        {QStringLiteral("--url"), acc, QStringLiteral("AccLogin"), QStringLiteral("Nick=Ann"),
         QStringLiteral("Pw=se cret")},
        {QStringLiteral("--url"), acc, QStringLiteral("AccLogin"), QStringLiteral("Nick=Ann"),
         QStringLiteral("Pw=x"), QStringLiteral("Colour=red")},
        {QStringLiteral("--url"), acc, QStringLiteral("AccBalanceAdd"), QStringLiteral("Nick=Ann"),
         QStringLiteral("amount=lots"), QStringLiteral("from=Bob"), QStringLiteral("Pw=x")},
        {QStringLiteral("--url"), QStringLiteral("file:///etc/passwd"),
         QStringLiteral("AccMembers")},
    };
    for (const QStringList &args : bad) {
        const CliRun r = web(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith("moravel-cli web: ")) << r.err.toStdString();
    }
    EXPECT_TRUE(responder.requests.isEmpty()) << "nothing refused was sent";
}
