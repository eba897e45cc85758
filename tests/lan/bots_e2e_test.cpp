// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Bound on waiting for one bot process to end; longer than the 60-second --timeout the match bots
// are given.
constexpr int FinishMs = 90'000;

// Listening on port 0 lets the system pick an unused loopback port; the probe closes on return,
// leaving the port free for the host bot.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// Runs the MORAVEL_CLI program once and keeps its standard output as one JSON object per non-empty
// line.
struct Bot {
    // Held through unique_ptr because QProcess cannot be copied or moved, while Bot must live in a
    // std::vector.
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    std::vector<QJsonObject> lines;

    void start(const QStringList &arguments)
    {
        process->setProgram(QStringLiteral(MORAVEL_CLI));
        process->setArguments(arguments);
        process->start();
    }
    // Waits for the end (bounded) and reads every output line.
    bool finish()
    {
        // On time-out the process is killed and given up to five seconds to end, and no output is
        // read, so `lines` stays empty.
        if (!process->waitForFinished(FinishMs)) {
            process->kill();
            process->waitForFinished(5000);
            return false;
        }
        for (const QByteArray &line : process->readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) {
                // A line that is not a JSON object becomes an empty object, so it matches no key
                // below.
                lines.push_back(QJsonDocument::fromJson(line).object());
            }
        }
        return true;
    }
    bool ok() const
    {
        // A crash or any non-zero exit code counts as failure.
        return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    }
    // [partnership 1, partnership 2] of each scored deal, then the match result.
    std::vector<std::pair<int, int>> scores(const char *key) const
    {
        // Gathers the two-number array of every line carrying `key`, in output order; for example
        // {"deal_score":[12,3]} gives the pair (12, 3).
        std::vector<std::pair<int, int>> out;
        for (const QJsonObject &o : lines) {
            if (o.contains(QLatin1String(key))) {
                const QJsonArray a = o.value(QLatin1String(key)).toArray();
                out.emplace_back(a.at(0).toInt(), a.at(1).toInt());
            }
        }
        return out;
    }
    std::optional<int> result() const
    {
        // The result counts only when it is on the very last line.
        if (lines.empty() || !lines.back().contains(QLatin1String("match_result"))) {
            return std::nullopt;
        }
        return lines.back().value(QLatin1String("match_result")).toInt();
    }
    int chats() const
    {
        int n = 0;
        for (const QJsonObject &o : lines) {
            n += o.contains(QLatin1String("chat")) ? 1 : 0;
        }
        return n;
    }
    std::string output() const
    {
        // For failure messages: the parsed lines again in compact form, then whatever the bot
        // wrote to standard error.
        std::string all;
        for (const QJsonObject &o : lines) {
            all += QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString() + "\n";
        }
        return all + process->readAllStandardError().toStdString();
    }
};

// Turns scores into the other partnership's view, for example (12, 3) into (3, 12).
std::vector<std::pair<int, int>> swapped(std::vector<std::pair<int, int>> scores)
{
    for (auto &[a, b] : scores) {
        std::swap(a, b);
    }
    return scores;
}

// One match setup: a name for the test, how many joiner bots take part, and whether every bot
// sends a chat line.
struct MatchCase {
    const char *name;
    int joiners;
    bool chat;
};

// Lets googletest print a case by its name in messages.
void PrintTo(const MatchCase &c, std::ostream *os)
{
    *os << c.name;
}

class LanBots : public ::testing::TestWithParam<MatchCase> {};

} // namespace

TEST_P(LanBots, PlayAMatchAndAgreeOnTheScores)
{
    const MatchCase &c = GetParam();
    const QString port = QString::number(freePort());
    const QStringList timeout{QStringLiteral("--timeout"), QStringLiteral("60")};
    const QStringList chat =
        c.chat ? QStringList{QStringLiteral("--chat"), QStringLiteral("hello")} : QStringList{};

    Bot host;
    // The host gets a fixed seed and listens on loopback only; the joiners are started only after
    // its process has started.
    host.start(QStringList{"lan-host", "--port", port, "--name", "Host", "--joiners",
                           QString::number(c.joiners), "--bind", "127.0.0.1", "--seed", "2026"} +
               timeout + chat);
    ASSERT_TRUE(host.process->waitForStarted(10'000));
    std::vector<Bot> joiners(static_cast<std::size_t>(c.joiners));
    for (std::size_t i = 0; i < joiners.size(); ++i) {
        joiners[i].start(QStringList{"lan-join", "--host", "127.0.0.1", "--port", port, "--name",
                                     QStringLiteral("J%1").arg(i)} +
                         timeout + chat);
    }
    ASSERT_TRUE(host.finish());
    for (Bot &j : joiners) {
        ASSERT_TRUE(j.finish());
    }

    ASSERT_TRUE(host.ok()) << host.output();
    const auto deals = host.scores("deal_score");
    const auto totals = host.scores("match_score");
    ASSERT_FALSE(deals.empty()) << host.output();
    ASSERT_TRUE(host.result()) << host.output();
    // The match ends once a partnership reaches 41; the result is ten times second minus first, so
    // totals (41, 30) give -110.
    EXPECT_TRUE(totals.back().first >= 41 || totals.back().second >= 41);
    EXPECT_EQ(*host.result(), 10 * (totals.back().second - totals.back().first));

    // Joiner 2 is the host's partner; joiners 3 and 4 sit in the other partnership
    // and see the scores the other way round.
    int partners = 0;
    int opponents = 0;
    for (const Bot &j : joiners) {
        ASSERT_TRUE(j.ok()) << j.output();
        ASSERT_TRUE(j.result()) << j.output();
        // A joiner either sees exactly the host's scores and result, or all of them from the other
        // side, with the pairs swapped and the result negated.
        const bool same = j.scores("deal_score") == deals && j.scores("match_score") == totals &&
                          *j.result() == *host.result();
        const bool other = j.scores("deal_score") == swapped(deals) &&
                           j.scores("match_score") == swapped(totals) &&
                           *j.result() == -*host.result();
        EXPECT_TRUE(same || other) << j.output() << "host:\n" << host.output();
        partners += same ? 1 : 0;
        opponents += other ? 1 : 0;
        // Each bot receives the line of every other bot, so with c.joiners + 1 bots that is
        // c.joiners lines.
        if (c.chat) {
            EXPECT_EQ(j.chats(), c.joiners) << j.output(); // everyone else's line
        }
    }
    // With one joiner this requires that joiner to be the host's partner; with three it requires
    // one partner and two opponents.
    EXPECT_GE(partners, 1);
    EXPECT_GE(opponents, c.joiners - 1);
    if (c.chat) {
        EXPECT_EQ(host.chats(), c.joiners) << host.output();
    }
}

INSTANTIATE_TEST_SUITE_P(Matches, LanBots,
                         ::testing::Values(MatchCase{"OneJoiner", 1, false},
                                           MatchCase{"ThreeJoiners", 3, false},
                                           MatchCase{"ThreeJoinersChatting", 3, true}),
                         [](const auto &p) { return std::string(p.param.name); });

// The host waits for three joiners but only one comes; the host gives up after 2 seconds and the
// joiner after 3, and both end with exit code 1.
TEST(LanBotsFailing, AHostThatNeverFillsItsSeatsGivesUpAtItsTimeout)
{
    const QString port = QString::number(freePort());
    Bot host;
    host.start({"lan-host", "--port", port, "--name", "Host", "--joiners", "3", "--bind",
                "127.0.0.1", "--timeout", "2"});
    ASSERT_TRUE(host.process->waitForStarted(10'000));
    Bot joiner;
    joiner.start(
        {"lan-join", "--host", "127.0.0.1", "--port", port, "--name", "J", "--timeout", "3"});
    ASSERT_TRUE(host.finish());
    ASSERT_TRUE(joiner.finish());
    EXPECT_EQ(host.process->exitCode(), 1);
    EXPECT_EQ(joiner.process->exitCode(), 1);
    ASSERT_FALSE(host.lines.empty());
    EXPECT_EQ(host.lines.back().value("error").toString(), "timeout");
    // The joiner hears the host go away while it waits for the first deal.
    ASSERT_FALSE(joiner.lines.empty());
    EXPECT_TRUE(joiner.lines.back().contains("error")) << joiner.output();
}

// The joiner with a one-second timeout quits before the match can fill; the host then reports
// "peer lost..." and aborts, and the remaining joiner reports "aborted...", both with exit code 1.
TEST(LanBotsFailing, AJoinerLeavingMakesTheHostAbortTheOthers)
{
    const QString port = QString::number(freePort());
    Bot host;
    host.start({"lan-host", "--port", port, "--name", "Host", "--joiners", "3", "--bind",
                "127.0.0.1", "--timeout", "30"});
    ASSERT_TRUE(host.process->waitForStarted(10'000));
    Bot staying;
    staying.start(
        {"lan-join", "--host", "127.0.0.1", "--port", port, "--name", "Stay", "--timeout", "30"});
    Bot leaving; // gives up before a third joiner ever comes
    leaving.start(
        {"lan-join", "--host", "127.0.0.1", "--port", port, "--name", "Gone", "--timeout", "1"});
    ASSERT_TRUE(leaving.finish());
    ASSERT_TRUE(host.finish());
    ASSERT_TRUE(staying.finish());
    EXPECT_EQ(host.process->exitCode(), 1);
    EXPECT_EQ(staying.process->exitCode(), 1);
    ASSERT_FALSE(host.lines.empty());
    EXPECT_TRUE(host.lines.back().value("error").toString().startsWith("peer lost"))
        << host.output();
    ASSERT_FALSE(staying.lines.empty());
    EXPECT_TRUE(staying.lines.back().value("error").toString().startsWith("aborted"))
        << staying.output();
}
