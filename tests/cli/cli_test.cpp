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

// Reads a fixture from the cli folder under MORAVEL_TEST_DATA; a failed open is recorded as a test
// failure and the empty read then makes the caller's comparison fail too.
QByteArray readData(const char *name)
{
    QFile f(QStringLiteral(MORAVEL_TEST_DATA "/cli/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Each input line is one request and gets one output line; the blank line between requests yields
// no output, and the trailing CRLF is accepted. The slot is the card's position in the hand as
// sorted, not in the input order.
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
    // On failure the tool's standard error is printed, which carries the reason.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "{\"card\":\"1п\",\"slot\":5}\n"
                     "{\"card\":\"1б\",\"slot\":7}\n");
}

TEST(CliDeal, RecordedDealsReplayExactly)
{
    // Replays recorded deals and compares with recorded output line by line; split keeps the empty
    // piece after the final newline in both lists, so the sizes still agree.
    const CliRun r = cli({"deal"}, readData("deals.in.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> got = r.out.split('\n');
    const QList<QByteArray> want = readData("deals.out.jsonl").split('\n');
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].toStdString(), want[i].toStdString()) << "deal " << i + 1;
    }
}

// Checks totals every deal must reach whatever the recording: 36 plays, 9 trick winners, 30 trick
// points and 36 trick cards shared by the two sides, and a trump card whose last character is the
// trump suit code.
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
        // Adds the two entries of a two-element array, one per side.
        const auto pair = [&](const char *key) {
            return o[QLatin1String(key)].toArray()[0].toInt() +
                   o[QLatin1String(key)].toArray()[1].toInt();
        };
        EXPECT_EQ(pair("trick_points"), 30);
        EXPECT_EQ(pair("trick_cards"), 36);
        EXPECT_EQ(o["trump_card"].toString().right(1), o["trump"].toString());
    }
}

// Two runs with the same seed must agree on every count; wins of both sides plus draws must equal
// the 300 matches, and each match needs at least one deal.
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

// Each seed runs 3000 matches; only deals per second is allowed to vary, and it must be positive.
TEST(CliSim, SeededCountsArePinned)
{
    // The counts of the classic players' matches for fixed seeds: a change to the
    // shuffle, the players or the match loop shows here and must be deliberate.
    struct Case {
        const char *seed;
        int deals;
        int won1;
        int won2;
        int drawn;
    };
    for (const Case &c : {Case{"11", 6664, 1502, 1481, 17}, Case{"5", 6661, 1457, 1525, 18},
                          Case{"123456789", 6710, 1513, 1465, 22}}) {
        const CliRun r = cli({"sim", "--matches", "3000", "--seed", c.seed});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        EXPECT_EQ(o["deals"].toInt(), c.deals) << c.seed;
        EXPECT_EQ(o["won"].toArray()[0].toInt(), c.won1) << c.seed;
        EXPECT_EQ(o["won"].toArray()[1].toInt(), c.won2) << c.seed;
        EXPECT_EQ(o["drawn"].toInt(), c.drawn) << c.seed;
        EXPECT_GT(o["deals_per_second"].toDouble(), 0) << c.seed;
    }
}

TEST(CliErrors, BadInputNamesTheLineAndExitsWithTwo)
{
    const QByteArray good = "{\"trump\":\"п\",\"hand\":[\"6п\",\"7п\",\"8п\",\"9п\",\"1п\",\"Вп\","
                            "\"Дп\",\"Кп\",\"Тп\"],\"table\":[],\"played\":[]}\n";
    // Builds a JSON array of all 36 codes, nine ranks by four suits; a comma is prefixed once the
    // buffer holds more than its opening bracket.
    QByteArray deck = "[";
    for (const char *rank : {"6", "7", "8", "9", "1", "В", "Д", "К", "Т"}) {
        for (const char *suit : {"ч", "б", "к", "п"}) {
            deck += QByteArray(deck.size() > 1 ? "," : "") + "\"" + rank + suit + "\"";
        }
    }
    const QByteArray deck36 = deck + "]";
    // deck37 adds a 37th entry that repeats a card already in the deck.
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
        // A deal command gets a valid deal request as its good line instead of a choose request.
        const QByteArray first = QByteArray(c.command) == "choose"
                                     ? good
                                     : "{\"deck\":" + deck36 + ",\"first_leader\":2}\n";
        // The tool must answer the first good line, stop at the bad one with exit code 2, and
        // never reach the third line.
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
    // Covers no command, an unknown command, a missing or non-positive match count, a non-numeric
    // seed and an extra argument; each must exit with 2 and print usage.
    for (const QStringList &args :
         {QStringList{}, QStringList{"fly"}, QStringList{"sim"}, QStringList{"sim", "--matches"},
          QStringList{"sim", "--matches", "0"}, QStringList{"sim", "--matches", "-3"},
          QStringList{"sim", "--matches", "5", "--seed", "x"}, QStringList{"choose", "extra"}}) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage:"));
    }
}

TEST(CliCalendar, OneLinePerDayWithTheTilesOfThatDay)
{
    // Both ends of the range are included, giving one JSON line per day.
    const CliRun r = cli({"calendar", "--from", "2026-04-04", "--to", "2026-04-06"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Palm Sunday (Orthodox Easter a week later) meets Western Easter, in table order.
    EXPECT_EQ(r.out, "{\"date\":\"2026-04-04\",\"zodiac\":0,\"animal\":6,\"holidays\":[]}\n"
                     "{\"date\":\"2026-04-05\",\"zodiac\":0,\"animal\":6,\"holidays\":["
                     "{\"tag\":\"PRA\",\"picture\":\"R_PRAKRES\",\"text\":\"The entry into "
                     "Jerusalem\",\"anniversary\":0},"
                     "{\"tag\":\"KAT\",\"picture\":\"R_PASHA00\",\"text\":\"Easter\","
                     "\"anniversary\":0}]}\n"
                     "{\"date\":\"2026-04-06\",\"zodiac\":0,\"animal\":6,\"holidays\":[]}\n");

    struct Case {
        const char *day;
        int zodiac, animal;
        const char *texts; // English texts joined by '|'
        int anniversary;   // of the first holiday
    };
    const Case cases[] = {
        {"2025-05-09", 1, 5, "Victory day in Great Patriotic war", 80},
        {"2028-09-12", 5, 8, "Programmer`s day", 0},
        {"2027-09-13", 5, 7, "Programmer`s day", 0},
        {"2026-01-19", 9, 6, "Martin Luther King Jr. Day|Epiphany", 0},
        {"2024-12-22", 9, 4, "The day of power branch workers", 0},
        {"2024-02-29", 11, 4, "", 0},
    };
    for (const Case &c : cases) {
        const CliRun day = cli({"calendar", "--from", c.day, "--to", c.day});
        ASSERT_EQ(day.exitCode, 0) << c.day;
        ASSERT_EQ(day.out.count('\n'), 1) << c.day;
        // Reading with a default of -1 keeps a missing field from passing as a valid index of
        // zero.
        const QJsonObject o = QJsonDocument::fromJson(day.out).object();
        EXPECT_EQ(o.value("date").toString(), QLatin1String(c.day));
        EXPECT_EQ(o.value("zodiac").toInt(-1), c.zodiac) << c.day;
        EXPECT_EQ(o.value("animal").toInt(-1), c.animal) << c.day;
        QStringList texts;
        for (const QJsonValue &h : o.value("holidays").toArray()) {
            texts << h.toObject().value("text").toString();
        }
        // Holiday texts are joined in output order, so both the set and the order of a day's
        // holidays are checked; an empty string means no holidays.
        EXPECT_EQ(texts.join('|'), QString::fromUtf8(c.texts)) << c.day;
        // The anniversary is checked only on the first holiday, and only when the day has one.
        if (!texts.isEmpty()) {
            EXPECT_EQ(o.value("holidays").toArray().at(0).toObject().value("anniversary").toInt(-1),
                      c.anniversary)
                << c.day;
        }
    }

    // A whole leap year: one line a day, every day in order.
    const CliRun year = cli({"calendar", "--from", "2028-01-01", "--to", "2028-12-31"});
    ASSERT_EQ(year.exitCode, 0);
    // trimmed drops the final newline, so no empty piece is counted; 31 plus 28 earlier days put
    // the leap day at index 59 and the last day at index 365.
    const QList<QByteArray> lines = year.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 366);
    EXPECT_TRUE(lines.at(59).startsWith("{\"date\":\"2028-02-29\""));
    EXPECT_TRUE(lines.at(365).startsWith("{\"date\":\"2028-12-31\""));
}

TEST(CliCalendar, BadDatesAndOrderExitWithTwo)
{
    struct Case {
        QStringList args;
        const char *fault;
    };
    // Covers missing bounds, impossible or badly padded dates, an out-of-range year, a reversed
    // range and an unknown option.
    const Case cases[] = {
        {{"calendar"}, "needs --from and --to"},
        {{"calendar", "--from", "2026-01-01"}, "needs --from and --to"},
        {{"calendar", "--from", "2025-02-29", "--to", "2025-03-01"}, "not 2025-02-29"},
        {{"calendar", "--from", "2026-01-01", "--to", "2026-13-01"}, "not 2026-13-01"},
        {{"calendar", "--from", "2026-1-1", "--to", "2026-01-02"}, "not 2026-1-1"},
        {{"calendar", "--from", "1500-01-01", "--to", "2026-01-02"}, "not 1500-01-01"},
        {{"calendar", "--from", "2026-01-01", "--to"}, "--to needs a date"},
        {{"calendar", "--from", "2026-01-02", "--to", "2026-01-01"}, "on or before --to"},
        {{"calendar", "--from", "2026-01-01", "--to", "2026-01-02", "--lang", "2"},
         "unknown option --lang"},
    };
    for (const Case &c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        // A rejected range writes nothing to standard output, not even the days before the fault.
        EXPECT_TRUE(r.out.isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.fault)) << r.err.toStdString();
    }
}

} // namespace
