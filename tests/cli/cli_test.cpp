// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "clirun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using moravel::clitest::cli;
using moravel::clitest::CliRun;

QByteArray readData(const char *name)
{
    QFile f(QStringLiteral(MORAVEL_TEST_DATA "/cli/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

TEST(CliChoose, AnswersEachLineWithTheCardAndItsSortedSlot)
{
    const CliRun r =
        cli({"choose"},
            // Row 1 of the top trumps, the hand given in any order.
            "{\"trump\":\"п\",\"hand\":[\"Вп\",\"7ч\",\"Тп\",\"Кб\",\"1п\",\"Тч\",\"Дп\","
            "\"6п\",\"Кп\"],\"table\":[],\"played\":[]}\n"
            "\n"
            // Fourth hand can win: the lowest diamond that beats the nine.
            "{\"trump\":\"п\",\"hand\":[\"Тб\",\"Кб\",\"1б\",\"6ч\",\"7ч\",\"8ч\",\"9ч\","
            "\"Дч\",\"Кч\"],\"table\":[\"9б\",\"7б\",\"6б\"],\"played\":[]}\r\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "{\"card\":\"1п\",\"slot\":5}\n"
                     "{\"card\":\"1б\",\"slot\":7}\n");
}

TEST(CliDeal, RecordedDealsReplayExactly)
{
    const CliRun r = cli({"deal"}, readData("deals.in.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> got = r.out.split('\n');
    const QList<QByteArray> want = readData("deals.out.jsonl").split('\n');
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].toStdString(), want[i].toStdString()) << "deal " << i + 1;
    }
}

TEST(CliDeal, OutputAccountsForTheWholeDeal)
{
    const CliRun r = cli({"deal"}, readData("deals.in.jsonl"));
    ASSERT_EQ(r.exitCode, 0);
    for (const QByteArray &line : r.out.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        EXPECT_EQ(o["plays"].toArray().size(), 36);
        EXPECT_EQ(o["winners"].toArray().size(), 9);
        const auto pair = [&](const char *key) {
            return o[QLatin1String(key)].toArray()[0].toInt() +
                   o[QLatin1String(key)].toArray()[1].toInt();
        };
        EXPECT_EQ(pair("trick_points"), 30);
        EXPECT_EQ(pair("trick_cards"), 36);
        EXPECT_EQ(o["trump_card"].toString().right(1), o["trump"].toString());
    }
}

TEST(CliSim, SeededRunsAreReproducible)
{
    const CliRun a = cli({"sim", "--matches", "300", "--seed", "11"});
    const CliRun b = cli({"sim", "--matches", "300", "--seed", "11"});
    ASSERT_EQ(a.exitCode, 0) << a.err.toStdString();
    const QJsonObject x = QJsonDocument::fromJson(a.out).object();
    const QJsonObject y = QJsonDocument::fromJson(b.out).object();
    EXPECT_EQ(x["matches"].toInt(), 300);
    for (const char *key : {"deals", "won", "drawn"}) {
        EXPECT_EQ(x[QLatin1String(key)], y[QLatin1String(key)]) << key;
    }
    EXPECT_EQ(x["won"].toArray()[0].toInt() + x["won"].toArray()[1].toInt() + x["drawn"].toInt(),
              300);
    EXPECT_GE(x["deals"].toInt(), 300 * 1);
}

TEST(CliErrors, BadInputNamesTheLineAndExitsWithTwo)
{
    const QByteArray good = "{\"trump\":\"п\",\"hand\":[\"6п\",\"7п\",\"8п\",\"9п\",\"1п\",\"Вп\","
                            "\"Дп\",\"Кп\",\"Тп\"],\"table\":[],\"played\":[]}\n";
    QByteArray deck = "[";
    for (const char *rank : {"6", "7", "8", "9", "1", "В", "Д", "К", "Т"}) {
        for (const char *suit : {"ч", "б", "к", "п"}) {
            deck += QByteArray(deck.size() > 1 ? "," : "") + "\"" + rank + suit + "\"";
        }
    }
    const QByteArray deck36 = deck + "]";
    const QByteArray deck37 = deck + ",\"6ч\"]";
    struct Case {
        const char *command;
        QByteArray line;
        const char *fault;
    };
    const Case cases[] = {
        {"choose", "{\"trump\":\"п\",\"hand\":[", "malformed JSON"},
        {"choose", "[1,2]", "expected a JSON object"},
        {"choose", "{\"trump\":\"x\",\"hand\":[],\"table\":[],\"played\":[]}", "must be a suit"},
        {"choose", "{\"trump\":\"п\",\"hand\":[\"Xп\"],\"table\":[],\"played\":[]}",
         "unknown card code"},
        {"choose", "{\"trump\":\"п\",\"hand\":[\"##\"],\"table\":[],\"played\":[]}",
         "unknown card code"},
        {"choose", "{\"trump\":\"п\",\"hand\":[\"6п\",\"6п\"],\"table\":[],\"played\":[]}",
         "duplicate card"},
        {"choose", "{\"trump\":\"п\",\"hand\":[\"6п\"],\"table\":[\"6п\"],\"played\":[]}",
         "duplicate card"},
        {"choose", "{\"trump\":\"п\",\"hand\":[\"6п\",\"7п\"],\"table\":[],\"played\":[]}",
         "must hold 9"},
        {"choose", "{\"trump\":\"п\",\"hand\":[],\"table\":[],\"played\":[]}", "must hold 9"},
        {"choose",
         "{\"trump\":\"п\",\"hand\":[\"6п\"],\"table\":[\"7ч\",\"8ч\",\"9ч\",\"1ч\"],\"played\":[]"
         "}",
         "at most 3"},
        {"choose", "{\"trump\":\"п\",\"hand\":[\"6п\"],\"table\":[],\"played\":[\"7ч\"]}",
         "whole tricks"},
        {"choose", "{\"trump\":\"п\",\"hand\":[],\"table\":[],\"played\":" + deck37 + "}",
         "more than 36"},
        {"deal", "{\"deck\":" + deck37 + ",\"first_leader\":1}", "more than 36"},
        {"deal", "{\"deck\":[\"6ч\"],\"first_leader\":1}", "a deck has 36"},
        {"deal", "{\"deck\":" + deck36 + ",\"first_leader\":5}", "first_leader"},
        {"deal", "{\"deck\":" + deck36 + ",\"first_leader\":1.5}", "first_leader"},
        {"deal", "{\"deck\":" + deck36 + "}", "first_leader"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QByteArray first = QByteArray(c.command) == "choose"
                                     ? good
                                     : "{\"deck\":" + deck36 + ",\"first_leader\":2}\n";
        const CliRun r = cli({c.command}, first + c.line + "\n" + first);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out.count('\n'), 1) << "the good line before is answered, none after";
        EXPECT_EQ(r.err.count('\n'), 1);
        EXPECT_TRUE(r.err.startsWith("moravel-cli: input line 2: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.fault)) << r.err.toStdString();
    }
}

TEST(CliErrors, BadArguments)
{
    for (const QStringList &args :
         {QStringList{}, QStringList{"fly"}, QStringList{"sim"}, QStringList{"sim", "--matches"},
          QStringList{"sim", "--matches", "0"}, QStringList{"sim", "--matches", "-3"},
          QStringList{"sim", "--matches", "5", "--seed", "x"}, QStringList{"choose", "extra"}}) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage:"));
    }
}

} // namespace
