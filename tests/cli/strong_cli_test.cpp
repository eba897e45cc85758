// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "clirun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using moravel::clitest::CliRun;

CliRun cli(const QStringList &args, const QByteArray &input = {})
{
    return moravel::clitest::cli(args, input, 300000); // a strong duel takes a while
}

// One line out for one line in, while the input is still open: another program
// can play against the strong level move by move.
TEST(CliStrong, ChooseAnswersEachLineBeforeTheNextArrives)
{
    QProcess p;
    p.start(QStringLiteral(MORAVEL_CLI), {"choose", "--level", "strong"});
    ASSERT_TRUE(p.waitForStarted(10000));
    const QByteArray lines[] = {
        // First lead of a deal.
        "{\"trump\":\"п\",\"hand\":[\"Вп\",\"7ч\",\"Тп\",\"Кб\",\"1п\",\"Тч\",\"Дп\",\"6п\","
        "\"Кп\"],\"table\":[],\"played\":[]}\n",
        // Trick 2 with the first leader known: seat 1 led and won the first trick,
        // seat 3 failed to follow hearts; the table's spade lead must be followed.
        "{\"trump\":\"п\",\"hand\":[\"Вп\",\"Тп\",\"Кб\",\"1п\",\"8ч\",\"Дп\",\"6п\",\"Кп\"],"
        "\"table\":[\"9п\",\"8п\",\"7п\"],\"played\":[\"Тч\",\"Дч\",\"6к\",\"7ч\"],"
        "\"first_leader\":1,\"trump_card\":\"9п\"}\n",
    };
    const char *allowed[] = {"", "Вп Тп 1п Дп 6п Кп"};
    for (int i = 0; i < 2; ++i) {
        p.write(lines[i]);
        QByteArray answer;
        for (int waited = 0; !answer.contains('\n') && waited < 120; ++waited) {
            p.waitForReadyRead(1000);
            answer += p.readAllStandardOutput();
        }
        ASSERT_TRUE(answer.endsWith('\n')) << "no answer to line " << i + 1;
        const QJsonObject o = QJsonDocument::fromJson(answer).object();
        const QString card = o["card"].toString();
        EXPECT_EQ(card.size(), 2) << answer.toStdString();
        EXPECT_GE(o["slot"].toInt(), 1);
        if (*allowed[i] != '\0') {
            EXPECT_TRUE(QString::fromUtf8(allowed[i]).split(' ').contains(card))
                << "must follow spades: " << card.toStdString();
        }
    }
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
}

TEST(CliStrong, FirstLeaderThatDoesNotFitThePlayIsRefused)
{
    // Seat 4 to move at trick 2 means seat 4 won trick 1; with seat 2 leading
    // "Вч" and trumps absent, seat 2 would have won it.
    const CliRun r =
        cli({"choose", "--level", "strong"},
            "{\"trump\":\"п\",\"hand\":[\"Вп\",\"7ч\",\"Кб\",\"1п\",\"Тч\",\"Дп\",\"6п\",\"Кп\"],"
            "\"table\":[],\"played\":[\"Вч\",\"Дч\",\"6ч\",\"7б\"],\"first_leader\":2}\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("input line 1")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("first_leader")) << r.err.toStdString();
}

// With one level on both sides the two plays of a deal mirror each other, so the
// margin is exactly 0 and every duplicate match is drawn.
TEST(CliStrong, DuelOfALevelWithItselfIsEven)
{
    const CliRun r =
        cli({"duel", "--deals", "40", "--a", "classic", "--b", "classic", "--seed", "9"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    const QJsonObject o = QJsonDocument::fromJson(lines.last()).object();
    EXPECT_EQ(o["deals"].toInt(), 40);
    EXPECT_EQ(o["margin"].toDouble(), 0.0);
    EXPECT_EQ(o["ci95"].toArray()[0].toDouble(), 0.0);
    EXPECT_EQ(o["ci95"].toArray()[1].toDouble(), 0.0);
    EXPECT_EQ(o["matches_won"].toDouble(), 0.5);
    for (const char *key : {"median_ms_a", "max_ms_a"}) {
        EXPECT_TRUE(o.contains(QLatin1String(key))) << key;
    }
}

TEST(CliStrong, SimWithLevelsPlaysWholeMatches)
{
    const CliRun r = cli({"sim", "--matches", "1", "--seed", "4", "--level", "strong,classic"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(o["matches"].toInt(), 1);
    EXPECT_GE(o["deals"].toInt(), 1);
}

TEST(CliStrong, BadLevelArguments)
{
    for (const QStringList &args :
         {QStringList{"choose", "--level", "expert"}, QStringList{"choose", "--level"},
          QStringList{"sim", "--matches", "1", "--level", "strong,"},
          QStringList{"duel", "--deals", "5", "--a", "strong"},
          QStringList{"duel", "--deals", "0", "--a", "strong", "--b", "classic"},
          QStringList{"duel", "--deals", "5", "--a", "weak", "--b", "classic"}}) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage")) << args.join(' ').toStdString();
    }
}

} // namespace
