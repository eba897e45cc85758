// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/chatpanelwidget.h"
#include "lan/lansession.h"
#include "lan/networkpanel.h"
#include "records/clubfile.h"
#include "records/settings.h"
#include "shell/gamewindow.h"
#include "shell/menudriver.h"
#include "table/tabledriver.h"
#include "table/tform1.h"
#include "table/xvfbenvironment.h"
#include "texts/texts.h"

#include <QAbstractButton>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <csignal>

namespace moravel::table {
namespace {

// Drives the real game window over loopback against a separate command-line bot process that plays
// the partner. Each LanTable test writes settings with Multiplayer on into a temporary program
// folder, starts the window at the main menu and picks a free port. LanBot starts the bot as
// joiner or host on that port and parses the JSON report lines it prints. openFromTheMenu fills
// the welcome dialog's network half through the onShown hook and presses the wait dialog's start
// button. The tests then let TableDriver play, and compare the window's MatchState with the bot's
// report and the club files written to the folder.
const auto *const Xvfb = ::testing::AddGlobalTestEnvironment(new testing::XvfbEnvironment);

quint16 freePort()
{
    // Listening on port 0 lets the system choose an unused loopback port. The probe closes when it
    // leaves scope, which leaves the number free for the window or the bot to bind. If listen
    // fails, serverPort() returns 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The other machine: one moravel-cli LAN bot on loopback, stopped by its pid at the end.
class LanBot {
public:
    // Join makes the bot a client of the window's game; Host makes it the server that the window
    // joins.
    enum class Role { Join, Host };

    explicit LanBot(quint16 port, Role role = Role::Join)
    {
        QStringList arguments{QStringLiteral("--port"),    QString::number(port),
                              QStringLiteral("--name"),    QStringLiteral("Bot"),
                              QStringLiteral("--timeout"), QStringLiteral("60")};
        if (role == Role::Join) {
            arguments = QStringList{QStringLiteral("lan-join"), QStringLiteral("--host"),
                                    QStringLiteral("127.0.0.1")} +
                        arguments;
        } else {
            arguments = QStringList{QStringLiteral("lan-host"),  QStringLiteral("--bind"),
                                    QStringLiteral("127.0.0.1"), QStringLiteral("--joiners"),
                                    QStringLiteral("1"),         QStringLiteral("--seed"),
                                    QStringLiteral("5")} +
                        arguments;
        }
        // The program path comes from the MORAVEL_CLI macro, which the build defines.
        m_process.setProgram(QStringLiteral(MORAVEL_CLI));
        m_process.setArguments(arguments);
        m_process.start();
    }
    // A bot that is still running gets SIGKILL by its pid, so a test that stops early does not
    // leave the process behind. waitForFinished then gives it up to 5 s to be reaped. The second
    // LAN test uses this same path on purpose to simulate a partner who vanishes.
    ~LanBot()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
            m_process.waitForFinished(5000);
        }
    }
    // Blocks for up to 10 s until the process has actually started. Returns false if it fails to
    // launch.
    bool started() { return m_process.waitForStarted(10000); }
    bool finish(int ms)
    {
        // qWaitFor processes events while it polls, so QProcess can notice the exit. Returns true
        // if the bot stopped within `ms`.
        return QTest::qWaitFor([this] { return !running(); }, ms);
    }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    int exitCode() const { return m_process.exitCode(); }
    // The bot's report lines, one JSON object each.
    QList<QJsonObject> lines()
    {
        // readAllStandardOutput drains the pipe, so output is appended to m_output and the whole
        // buffer is parsed again on each call. That way reported() and last() see every line the
        // bot has written so far, not only the newest.
        m_output += m_process.readAllStandardOutput();
        QList<QJsonObject> objects;
        for (const QByteArray &line : m_output.split('\n')) {
            if (!line.trimmed().isEmpty()) {
                // A line that is not a JSON object gives an empty object, which contains no key. A
                // partial line still being written is skipped the same way until its rest arrives.
                objects << QJsonDocument::fromJson(line).object();
            }
        }
        return objects;
    }
    // True once any report line has `key`, whatever its value. The abort test uses it for "error"
    // and "match_result".
    bool reported(const QString &key)
    {
        const auto all = lines();
        return std::any_of(all.begin(), all.end(),
                           [&key](const QJsonObject &o) { return o.contains(key); });
    }
    // Returns the value of `key` from the latest line that has it. If no line has it, the result
    // is a null QJsonValue. Then toInt(-9999) gives -9999 and toString() gives an empty string, so
    // a missing report fails the comparisons that follow.
    QJsonValue last(const QString &key)
    {
        QJsonValue value;
        for (const QJsonObject &o : lines()) {
            if (o.contains(key)) {
                value = o.value(key);
            }
        }
        return value;
    }

private:
    QProcess m_process;
    // Every byte the bot has written to stdout so far.
    QByteArray m_output;
};

// Closes the game information box that follows the summary.
class GameCountCloser {
public:
    // Every 30 ms, looks for a visible modal named FormCount, closes it and counts it. Tests can
    // then check that it appeared exactly once. The timer belongs to the object, so polling stops
    // when the closer leaves scope.
    GameCountCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() && modal->objectName() == QStringLiteral("FormCount")) {
                ++closed;
                modal->close();
            }
        });
        m_timer.start(30);
    }
    int closed = 0;

private:
    QTimer m_timer;
};

// A program folder whose settings have the Multiplayer option on, and the game
// window over it at the main menu, hosting on loopback.
class LanTable : public ::testing::Test {
protected:
    // The order of steps matters. The settings file with Multiplayer on must exist before
    // GameWindow reads the folder. The window must be exposed before the intro is ended. The
    // display must be at the menu before tests click its buttons. Error boxes are collected
    // instead of shown, and every confirmation is answered yes, so nothing modal blocks a test
    // unexpectedly.
    void SetUp() override
    {
        texts::setLanguage(texts::English);
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("Moravel"));
        QDir().mkpath(folder);
        records::Settings settings;
        settings.multiplayer = true;
        ASSERT_EQ(records::SettingsFile(QDir(folder).filePath(QStringLiteral("Morv.ini")))
                      .write(settings),
                  records::SettingsFile::WriteResult::Written);

        game = std::make_unique<GameWindow>(
            GameWindow::Options{records::ProgramFolder(folder), QString(), 77});
        ASSERT_TRUE(game->start());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&game->window(), 10000));
        game->endIntro();
        ASSERT_EQ(game->displayState(), DisplayState::Menu);
        // Each error box's text goes into `errors`, which tests check is empty or holds exactly
        // one expected message.
        game->setErrorBox([this](const QString &text) { errors << text; });
        game->setConfirm([](const QString &) { return true; });
        game->window().setFlySpeed(MaxSpeed);
        // Each test gets its own port. The abort test fetches a second one for its second session.
        port = freePort();
    }

    // The window is released before the fixture's temporary folder is removed.
    void TearDown() override { game.reset(); }

    // "New Player" with Multiplayer on: the welcome dialog with its network half,
    // hosting on `port`; the wait dialog's Ok once the bot is in.
    void hostFromTheMenu() { openFromTheMenu(lan::NetworkPanel::Role::Host); }

    // Installs the hook that fills the network dialog, arms a 30 s watchdog, then clicks Button6.
    // The callers assert the Table display as soon as this returns, so the dialogs must have run
    // their course inside the click.
    void openFromTheMenu(lan::NetworkPanel::Role role)
    {
        lan::NetworkSetupOptions options;
        // The window listens only on loopback, the address the bot uses.
        options.listenAddress = QHostAddress::LocalHost;
        // The hook runs when the welcome dialog appears. It types the player name "Host", sets the
        // role, and for Join also sets the address. It then sets the port. confirm is queued
        // through singleShot(0) so it runs from the dialog's event loop rather than inside this
        // hook. Polling of the wait dialog starts here: 400 tries at 25 ms each is about 10 s.
        options.onShown = [this, role](records::TFormPassword &, lan::NetworkPanel &half) {
            QWidget *welcome = half.window();
            welcome->findChild<QLineEdit *>(QStringLiteral("EditName"))
                ->setText(QStringLiteral("Host"));
            half.setRole(role);
            if (role == lan::NetworkPanel::Role::Join) {
                half.addressEdit()->setText(QStringLiteral("127.0.0.1"));
            }
            half.portEdit()->setText(QString::number(port));
            QTimer::singleShot(0, welcome,
                               [welcome] { QMetaObject::invokeMethod(welcome, "confirm"); });
            pressStartWhenJoined(400);
        };
        game->setNetworkSetupOptions(options);
        // The dialogs never stay open for good, whatever goes wrong in them.
        QTimer::singleShot(30000, game.get(), [this] {
            for (int i = 0; i < 5 && game->displayState() == DisplayState::Menu; ++i) {
                QWidget *modal = QApplication::activeModalWidget();
                if (!modal) {
                    break;
                }
                const auto *status = modal->findChild<QLabel *>(QStringLiteral("Status"));
                ADD_FAILURE() << "still open: " << modal->objectName().toStdString() << " "
                              << (status ? status->text().toStdString() : std::string());
                modal->close();
                // reject() also ends a QDialog's exec loop, so the click that opened it can
                // return.
                if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                    dialog->reject();
                }
            }
        });
        // Button6 is the menu's "New Player" button, which opens the welcome dialog.
        QTest::mouseClick(game->menu().button(QStringLiteral("Button6")), Qt::LeftButton);
    }

    // Every 25 ms, looks for the FormWait modal's Button1 and clicks it once it is enabled. Each
    // retry schedules a new single-shot, so only one poll is pending at a time. When the tries run
    // out with a modal still up, the test records a failure and closes that modal so the click can
    // return.
    void pressStartWhenJoined(int triesLeft)
    {
        QTimer::singleShot(25, game.get(), [this, triesLeft] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *start = modal && modal->objectName() == QStringLiteral("FormWait")
                              ? modal->findChild<QAbstractButton *>(QStringLiteral("Button1"))
                              : nullptr;
            if (start && start->isEnabled()) {
                start->click();
            } else if (triesLeft > 0) {
                pressStartWhenJoined(triesLeft - 1);
            } else if (modal) {
                ADD_FAILURE() << "nobody joined; closing " << modal->objectName().toStdString();
                modal->close();
            }
        });
    }

    // Temporary root that is removed with the fixture. The program folder is a subfolder of it.
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<GameWindow> game;
    quint16 port = 0;
    // Texts of the error boxes the window raised, collected by the hook set in SetUp.
    QStringList errors;
};

// The window hosts and the bot joins as partner. The test checks the seats, the chat path and the
// all-hands key sequence. It then plays the match to its end, compares the result with the bot's,
// and checks that the match is recorded in the network club file only.
TEST_F(LanTable, TheWindowHostsAWholeMatchWithTheBotAsPartnerAndRecordsIt)
{
    LanBot bot(port);
    ASSERT_TRUE(bot.started());
    hostFromTheMenu();
    ASSERT_EQ(game->displayState(), DisplayState::Table);
    TForm1 &form = game->window();
    const MatchState &s = form.state();
    EXPECT_TRUE(s.Network);
    // Hosting gives NetRole 1; the join test below expects 2.
    EXPECT_EQ(s.NetRole, 1);
    // Seat names are padded to four characters: the bot's "Bot" becomes "Bot ", and seat 1 holds
    // "PC  ".
    EXPECT_EQ(s.SeatName[4], "Host");
    EXPECT_EQ(s.SeatName[2], "Bot ");
    EXPECT_EQ(s.SeatName[1], "PC  ");
    ASSERT_NE(game->chatPanel(), nullptr);
    EXPECT_TRUE(game->chatPanel()->isVisible());
    EXPECT_FALSE(game->chatPanel()->geometry().isEmpty());

    // The chat panel speaks through the session: the partner hears the line.
    lan::ChatPanelWidget *chat = game->chatPanel();
    auto *send = chat->findChild<QAbstractButton *>(QStringLiteral("BitBtn1"));
    ASSERT_NE(send, nullptr);
    // Text is typed only after the send button turns enabled, waiting up to 10 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return send->isEnabled(); }, 10000));
    QTest::keyClicks(chat->input(), QStringLiteral("hi partner"));
    QTest::mouseClick(send, Qt::LeftButton);
    // 48213 typed on the send button opens every hand, and closes them again.
    testing::TableDriver driver(form);
    // The table must be idle before the key sequence, so that both presses act on a settled state.
    ASSERT_TRUE(driver.waitIdle());
    // The keys go to the send button itself, not to the chat input. The same sequence typed twice
    // toggles the flag back.
    QTest::keyClicks(send, QStringLiteral("48213"));
    EXPECT_TRUE(s.AllHandsOpen);
    QTest::keyClicks(send, QStringLiteral("48213"));
    EXPECT_FALSE(s.AllHandsOpen);

    GameCountCloser closer;
    // The deal number is printed on a timeout to show how far the match got.
    ASSERT_TRUE(driver.playUntil([&] { return s.MatchSummed; }, 120000))
        << "deal " << int(s.DealNumber);
    ASSERT_TRUE(driver.waitIdle());

    // The bot leaves on its own once the match ends. Exit code 0 is expected; otherwise its last
    // "error" report is printed.
    ASSERT_TRUE(bot.finish(20000));
    EXPECT_EQ(bot.exitCode(), 0) << bot.last(QStringLiteral("error")).toString().toStdString();
    // The partner sits on the same side: the same result.
    EXPECT_EQ(bot.last(QStringLiteral("match_result")).toInt(-9999), s.MatchResult);
    EXPECT_EQ(bot.last(QStringLiteral("chat")).toString(), QStringLiteral("hi partner"));
    const int result = s.MatchResult;

    // The summary is followed by exactly one FormCount, which the closer counts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closer.closed == 1; }, 5000))
        << "the game information follows the summary";
    ASSERT_TRUE(form.exitButton()->isEnabled());
    QTest::mouseClick(form.exitButton(), Qt::LeftButton);
    ASSERT_EQ(game->displayState(), DisplayState::Menu);
    // Returning to the menu releases the network session.
    EXPECT_EQ(game->networkSession(), nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();

    // Network matches go into Morv.net. Its first member is the host, with one match and the match
    // result as cycle score. The loop below checks that Morv.clb gained no "Host" member.
    records::ClubFile net(QDir(folder).filePath(QStringLiteral("Morv.net")));
    const auto members = net.members();
    ASSERT_TRUE(members);
    EXPECT_EQ(members->at(0).name(), QStringLiteral("Host"));
    EXPECT_EQ(members->at(0).matchesPlayed(), 1);
    EXPECT_EQ(members->at(0).cycleScore(), result);
    records::ClubFile local(QDir(folder).filePath(QStringLiteral("Morv.clb")));
    const auto localMembers = local.members();
    ASSERT_TRUE(localMembers);
    for (const records::ClubRecord &member : *localMembers) {
        EXPECT_NE(member.name(), QStringLiteral("Host")) << "the local club is untouched";
    }
}

// First phase: the window leaves mid-match and the bot must stop with an error and no result.
// Second phase, from the same window: the bot is killed mid-deal, and the window must show one
// error box and drop the session and chat.
TEST_F(LanTable, LeavingMidMatchAbortsTheBotAndALostPartnerEndsTheGame)
{
    {
        // The inner scope destroys this bot and driver before the second session starts.
        LanBot bot(port);
        ASSERT_TRUE(bot.started());
        hostFromTheMenu();
        ASSERT_EQ(game->displayState(), DisplayState::Table);
        TForm1 &form = game->window();
        const MatchState &s = form.state();
        testing::TableDriver driver(form);
        // Three tricks of the first deal.
        ASSERT_TRUE(driver.playUntil([&] { return s.Phase == 2 && s.HandCount[4] <= 6; }, 30000));
        EXPECT_TRUE(bot.running());

        // "Exit to menu": the bot hears the abort.
        game->leaveMatch();
        ASSERT_EQ(game->displayState(), DisplayState::Menu);
        ASSERT_TRUE(bot.finish(15000));
        // Exit code 1 together with an "error" line and no "match_result" is how the bot shows it
        // heard the abort.
        EXPECT_EQ(bot.exitCode(), 1);
        EXPECT_TRUE(bot.reported(QStringLiteral("error")));
        EXPECT_FALSE(bot.reported(QStringLiteral("match_result")));
        // Leaving on purpose must raise no error box on the window's side.
        EXPECT_TRUE(errors.isEmpty()) << "the one who leaves sees no error box";
    }

    // A second game from the same window: this time the partner goes away.
    port = freePort();
    auto bot = std::make_unique<LanBot>(port);
    ASSERT_TRUE(bot->started());
    hostFromTheMenu();
    ASSERT_EQ(game->displayState(), DisplayState::Table);
    TForm1 &form = game->window();
    const MatchState &s = form.state();
    testing::TableDriver driver(form);
    ASSERT_TRUE(driver.playUntil([&] { return s.Phase == 2 && s.HandCount[4] <= 8; }, 30000));
    // The destructor sends SIGKILL, so the bot goes away without any orderly goodbye.
    bot.reset(); // killed by its pid
    // The window notices the lost partner by itself and returns to the menu within 15 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return game->displayState() == DisplayState::Menu; }, 15000));
    ASSERT_EQ(errors.size(), 1);
    // The single error message must begin with the display form of text 112 and contain that of
    // text 102, in the current language.
    EXPECT_TRUE(errors[0].startsWith(texts::displayForm(texts::text(112))))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(texts::displayForm(texts::text(102))));
    // The table is no longer live, and the session and chat panel are gone.
    EXPECT_FALSE(s.TableLive);
    EXPECT_EQ(game->networkSession(), nullptr);
    EXPECT_EQ(game->chatPanel(), nullptr);
}

// Roles reversed: the bot hosts and the window joins. The match is played to its end and both
// sides must report the same result.
TEST_F(LanTable, TheWindowJoinsABotsGameAndPlaysItToTheEnd)
{
    LanBot bot(port, LanBot::Role::Host);
    ASSERT_TRUE(bot.started());
    // The bot listens once it runs; the window knocks until it does.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            return probe.waitForConnected(200);
        },
        10000));
    openFromTheMenu(lan::NetworkPanel::Role::Join);
    ASSERT_EQ(game->displayState(), DisplayState::Table);
    TForm1 &form = game->window();
    const MatchState &s = form.state();
    EXPECT_TRUE(s.Network);
    // Joining gives NetRole 2; the window's player still sits in seat 4.
    EXPECT_EQ(s.NetRole, 2);
    EXPECT_EQ(s.SeatName[4], "Host");
    EXPECT_EQ(s.SeatName[2], "Bot ");

    GameCountCloser closer;
    testing::TableDriver driver(form);
    ASSERT_TRUE(driver.playUntil([&] { return s.MatchSummed; }, 120000))
        << "deal " << int(s.DealNumber);
    ASSERT_TRUE(bot.finish(20000));
    EXPECT_EQ(bot.exitCode(), 0) << bot.last(QStringLiteral("error")).toString().toStdString();
    EXPECT_EQ(bot.last(QStringLiteral("match_result")).toInt(-9999), s.MatchResult);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closer.closed == 1; }, 5000));
    QTest::mouseClick(form.exitButton(), Qt::LeftButton);
    ASSERT_EQ(game->displayState(), DisplayState::Menu);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

} // namespace
} // namespace moravel::table
