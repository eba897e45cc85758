// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "history/historyfolder.h"
#include "online/addresscipher.h"
#include "online/serviceaddresses.h"
#include "online/userfile.h"
#include "online/webservices.h"
#include "online/worldwindows.h"
#include "records/programfolder.h"
#include "records/settings.h"
#include "server/harness.h"
#include "shell/gamewindow.h"
#include "shell/menudriver.h"
#include "shell/tournamentgame.h"
#include "support/captionpixels.h"
#include "table/tabledriver.h"
#include "table/tform1.h"
#include "table/xvfbenvironment.h"
#include "texts/texts.h"
#include "tournament/moveclockface.h"
#include "tournament/tourlink.h"
#include "tournament/tourservices.h"
#include "tournament/tourtopten.h"
#include "widgets/kyxcardsbutton.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>

namespace moravel::table {
namespace {

// gtest takes ownership of the environment and calls its SetUp once before the first test and its
// TearDown after the last; the pointer is kept only so that the registration runs during static
// initialisation.
const auto *const Xvfb = ::testing::AddGlobalTestEnvironment(new testing::XvfbEnvironment);

// Seat captions as the lobby shows them: an offered seat reads Take, a seat not yet offered reads
// Free, and the seat the player holds reads Log off.
const QString Take = QStringLiteral("Take the place of");
const QString Free = QStringLiteral("Free");
const QString LogOff = QStringLiteral("Log off");

// A base port whose ten table ports are free on loopback now.
quint16 freeBasePort()
{
    // Each of up to 50 tries lets the OS pick an unused loopback port by listening on port 0,
    // takes that port as the base, then checks that base+1 through base+10, one per table, can
    // also be bound.
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            continue;
        }
        const quint16 base = probe.serverPort();
        // The probe is closed before the table ports are tried, so the base port itself is free
        // again for the server that SetUp starts with it.
        probe.close();
        // Bases above 65000 are skipped so that base+10 fits in 16 bits; a base of 65530 would
        // give quint16(65540), which wraps to 4.
        if (base > 65000) {
            continue;
        }
        bool allFree = true;
        for (int t = 1; t <= 10 && allFree; ++t) {
            // Each probe server is destroyed at the end of its iteration and releases its port;
            // the loop stops at the first table port that cannot be bound.
            QTcpServer table;
            allFree = table.listen(QHostAddress::LocalHost, quint16(base + t));
        }
        if (allFree) {
            return base;
        }
    }
    // Zero means no usable base was found, and SetUp asserts against it.
    return 0;
}

QString serverBase(quint16 port)
{
    // Plain HTTP on IPv4 loopback; every service address and each bot's --server argument are
    // built from this string.
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

online::ServiceAddresses addressesAt(quint16 port)
{
    online::ServiceAddresses addresses = online::ServiceAddresses::defaults();
    const QString base = serverBase(port);
    addresses.account = online::encipherAddress(base + QStringLiteral("/acc"));
    addresses.topTen = base + QStringLiteral("/wt");
    addresses.statistics = base + QStringLiteral("/stat");
    addresses.directory = base + QStringLiteral("/dir");
    addresses.photos = base + QStringLiteral("/photos/");
    addresses.tournament = base + QStringLiteral("/tour");
    return addresses;
}

// Returns true only when the service answers within 15 seconds and the answer is 0; a late answer
// and a non-zero code both count as failure.
bool createAccount(online::WebServices &web, const QString &nick, const QString &pw)
{
    online::TKyxUser user;
    user.Nick = nick;
    user.Pw = pw;
    user.City = QStringLiteral("Riga");
    user.Country1 = QStringLiteral("Latvia");
    user.Country2 = QStringLiteral("1-001");
    user.Sex = u'M';
    user.EMail = nick + QStringLiteral("@mail.lv");
    // An empty optional tells "no answer yet" apart from every result code, including 0.
    std::optional<int> created;
    web.accCreate(user, [&](int result) { created = result; });
    // Comparing the optional with 0 is false while it is empty, so a timed-out wait cannot pass.
    return QTest::qWaitFor([&] { return created.has_value(); }, 15000) && created == 0;
}

// A tournament bot of moravel-cli at one table, stopped by its pid at the end.
class TourBot {
public:
    // Launches the MORAVEL_CLI program in tour-join mode for one table; every bot uses the
    // password botpw1, which is why the tests create the bot accounts with it.
    TourBot(quint16 port, const QString &nick, int table)
    {
        m_process.setProgram(QStringLiteral(MORAVEL_CLI));
        m_process.setArguments({QStringLiteral("tour-join"), QStringLiteral("--server"),
                                serverBase(port), QStringLiteral("--nick"), nick,
                                QStringLiteral("--pw"), QStringLiteral("botpw1"),
                                QStringLiteral("--table"), QString::number(table),
                                QStringLiteral("--timeout"), QStringLiteral("240")});
        // start() returns at once; started() is what reports whether the process really launched.
        m_process.start();
    }
    // A bot still running when its test ends is killed with SIGKILL through its pid, with up to
    // five seconds to be reaped, so no bot outlives the test that made it.
    ~TourBot()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
            m_process.waitForFinished(5000);
        }
    }
    // Blocks for up to ten seconds.
    bool started() { return m_process.waitForStarted(10000); }
    // readAllStandardOutput empties the pipe, so output is kept across calls and a failure message
    // shows everything read so far.
    QByteArray output()
    {
        m_output += m_process.readAllStandardOutput();
        return m_output;
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// The short wait lets pending paints and layout run before the grab; the picture goes to the
// system temp folder and its path is printed so it can be found after the run.
void screenshot(QWidget &widget, const QString &name)
{
    QTest::qWait(150);
    const QString path = QDir::temp().filePath(name);
    widget.grab().save(path);
    std::printf("screenshot: %s\n", qPrintable(path));
}

// Each test gets a fresh program folder (dir), a fresh server data folder (data), a server on free
// ports, an address file pointing every service at that server, the account Tester with password
// secret1, and a saved login for it.
class TourWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // English captions are needed because the tests compare texts; the top-ten measure is set
        // to Score before every test.
        texts::setLanguage(texts::English);
        tournament::rememberMeasure(tournament::TopMeasure::Score);
        ASSERT_TRUE(dir.isValid() && data.isValid());
        // The server's tables sit at basePort+1 through basePort+10, the ports freeBasePort
        // checked.
        basePort = freeBasePort();
        ASSERT_NE(basePort, 0);
        // On failure the server's log is streamed into the assertion message. The message is
        // passed with underscores, and the lobby later reads Final round today with spaces.
        ASSERT_TRUE(
            server.start({QStringLiteral("--data"), data.path(), QStringLiteral("--base-port"),
                          QString::number(basePort), QStringLiteral("--message"),
                          QStringLiteral("Final_round_today")}))
            << server.log().data();
        folder = dir.filePath(QStringLiteral("Moravel"));
        QDir().mkpath(folder);
        // The services are addressed at server.port(), which is queried after start rather than
        // taken from basePort.
        const online::ServiceAddresses addresses = addressesAt(server.port());
        // GameWindow gets only the program folder, so this address file is how it reaches the test
        // server.
        QFile file(QDir(folder).filePath(QLatin1String(online::AddressFileName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) &&
                    file.write(online::writeAddressFile(addresses)) > 0);
        file.close();
        // The tests' own service client, used to create accounts and, in one test, to seat a rival
        // directly.
        web = std::make_unique<online::WebServices>(addresses);
        ASSERT_TRUE(createAccount(*web, nick, QStringLiteral("secret1")));
        // Signed in at start from the saved login.
        const online::UserFile user(online::userFilePath(records::ProgramFolder(folder)));
        // The password is stored through encipherPasswordText; TheIconAsksForASignInFirst deletes
        // this file to begin signed out.
        ASSERT_TRUE(user.write({nick, online::encipherPasswordText(QStringLiteral("secret1"))}));
    }

    // The message sink is set before start so that messages raised while starting are caught. A
    // failed ASSERT here returns only from this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void openToMenu(GameWindow &game)
    {
        game.setTournamentMessage([this](const QString &title, const QString &text) {
            // Messages are kept as "title: text", giving entries such as "Moravel: Server
            // connection error!".
            messages << title + QStringLiteral(": ") + text;
        });
        ASSERT_TRUE(game.start());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&game.window(), 10000));
        // A click on the intro leads to the menu; the online start is awaited before the saved
        // login is checked.
        QTest::mouseClick(game.intro(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return game.onlineStartDone(); }, 20000));
        ASSERT_TRUE(game.account().loggedIn()) << "signed in from the saved login";
    }

    // The lobby, opened from the menu's tournament icon, after its first refresh.
    tournament::TFTour4 *openLobby(GameWindow &game)
    {
        // Returns nullptr when the click opened no lobby, or when the lobby has not finished its
        // first refresh and become idle within 15 seconds.
        QTest::mouseClick(game.menu().tournamentImage(), Qt::LeftButton);
        tournament::TFTour4 *lobby = game.tournament() ? game.tournament()->lobby() : nullptr;
        if (lobby == nullptr ||
            !QTest::qWaitFor([&] { return lobby->refreshesDone() >= 1 && !lobby->busy(); },
                             15000)) {
            return nullptr;
        }
        return lobby;
    }

    // t is the table from 1 to 10, s the seat at it.
    static QString caption(tournament::TFTour4 *lobby, int t, int s)
    {
        return lobby->seatButton(t, s)->text();
    }

    // Both temporary folders are removed with the fixture, so no test sees another's files or
    // server data.
    QTemporaryDir dir;
    QTemporaryDir data;
    servertest::ServerProcess server;
    quint16 basePort = 0;
    QString folder;
    std::unique_ptr<online::WebServices> web;
    const QString nick = QStringLiteral("Tester");
    QStringList messages;
};

// Unlike openToMenu, this sink keeps only the text, without the title.
TEST_F(TourWindow, TheIconAsksForASignInFirst)
{
    // Removes the saved login written by SetUp, so the game starts signed out.
    ASSERT_TRUE(online::UserFile(online::userFilePath(records::ProgramFolder(folder))).remove());
    GameWindow game({records::ProgramFolder(folder), QString(), 3});
    game.setTournamentMessage([this](const QString &, const QString &text) { messages << text; });
    ASSERT_TRUE(game.start());
    QTest::mouseClick(game.intro(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.onlineStartDone(); }, 20000));
    QTest::mouseClick(game.menu().tournamentImage(), Qt::LeftButton);
    // Exactly one message, and no lobby is opened.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Log in to your account!")});
    EXPECT_TRUE(game.tournament() == nullptr || game.tournament()->lobby() == nullptr);
}

TEST_F(TourWindow, LobbyTakesASeatFollowsTheServiceOnItsTimerAndGivesTheSeatUp)
{
    GameWindow game({records::ProgramFolder(folder), QString(), 4});
    ASSERT_NO_FATAL_FAILURE(openToMenu(game));
    tournament::TFTour4 *lobby = openLobby(game);
    ASSERT_NE(lobby, nullptr);
    // Result 1 holds the nick, so a non-empty value shows the player's own results were read; 3
    // and 6 are the place and the city.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lobby->resultValue(1).isEmpty(); }, 10000));
    // The public address, as the tournament's own server sees the player.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return game.tournament()->lobbyState().own.ip == QLatin1String("127.0.0.1"); },
        10000))
        << game.tournament()->lobbyState().own.ip.toStdString();

    // The underscores given to the server come back as spaces.
    EXPECT_EQ(lobby->messageLabel()->text(), QStringLiteral("Final round today"));
    EXPECT_EQ(lobby->statusPicture()->accessibleName(), QStringLiteral("Server On"));
    EXPECT_EQ(lobby->resultValue(1), nick);
    EXPECT_NE(lobby->resultValue(3), QStringLiteral("No Connect")) << "the place was read";
    EXPECT_EQ(lobby->resultValue(6), QStringLiteral("Riga"));
    EXPECT_FALSE(lobby->administratorBox()->isVisible()) << "no administrator named";
    // Before any seat is taken, seat 1 of every table is offered and seat 2 is still Free and
    // closed.
    for (int t = 1; t <= 10; ++t) {
        EXPECT_EQ(caption(lobby, t, 1), Take) << t;
        EXPECT_TRUE(lobby->seatButton(t, 1)->isEnabled()) << t;
        EXPECT_EQ(caption(lobby, t, 2), Free) << t;
        EXPECT_FALSE(lobby->seatButton(t, 2)->isEnabled()) << t;
    }

    // Seat 1 of table 3: the link connects and announces at the table's port.
    tour::TourLink &link = game.tournament()->link();
    // The held seat is recorded first, then the link announces, then the caption turns to Log off;
    // the waits follow that order.
    QTest::mouseClick(lobby->seatButton(3, 1), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return game.tournament()->lobbyState().held == tournament::HeldSeat{3, 1};
        },
        10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.state() == tour::LinkState::Announced; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return caption(lobby, 3, 1) == LogOff; }, 10000));
    EXPECT_TRUE(lobby->seatButton(3, 1)->isEnabled());
    // Seat 2 now reads Take but stays closed for a player who already holds a seat.
    EXPECT_TRUE(lobby->seatButton(3, 2)->text() == Take && !lobby->seatButton(3, 2)->isEnabled())
        << "the next seat is offered to others, not to a player with a seat";
    EXPECT_FALSE(lobby->seatButton(1, 1)->isEnabled()) << "one seat at a time";
    EXPECT_FALSE(lobby->closeButton()->isEnabled());
    EXPECT_FALSE(lobby->refreshButton()->isEnabled());
    // close() is refused while a seat is held.
    lobby->close();
    EXPECT_TRUE(lobby->isVisible()) << "a held seat keeps the lobby open";

    // Another player sits down at seat 2; the ten-second timer shows it unasked.
    ASSERT_TRUE(createAccount(*web, QStringLiteral("Rival"), QStringLiteral("botpw1")));
    tour::TourServices calls(*web);
    tour::TKyxClient rival;
    rival.Nick = QStringLiteral("Rival");
    // The claimed score of 7 is what the later caption check shows is ignored.
    rival.Score = 7;
    std::optional<tour::SeatResult> seated;
    // Seats Rival at table 3, seat 2, the place the caption check reads next.
    calls.tourSeat(2, 3, tour::TakeSeat, rival, [&](tour::SeatResult r) { seated = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return seated.has_value(); }, 10000));
    ASSERT_EQ(*seated, tour::SeatDone);
    // No refresh is requested here, so a higher count can only come from the lobby's own timer.
    const int before = lobby->refreshesDone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lobby->refreshesDone() > before; }, 15000));
    EXPECT_EQ(caption(lobby, 3, 2), QStringLiteral("Rival : 0"))
        << "the service shows its own booked score, not the one a seat request claims";
    EXPECT_FALSE(lobby->seatButton(3, 2)->isEnabled());
    EXPECT_EQ(caption(lobby, 3, 3), Take);
    // Closed seats, another player's and a free one, are still readable: their
    // captions stand out from the face they are drawn on.
    for (const auto &[t, s] : {std::pair{3, 2}, std::pair{5, 3}}) {
        // The threshold of 20 pixels at 85 is taken as given.
        EXPECT_GT(test::captionPixels(lobby->seatButton(t, s), 85), 20)
            << "table " << t << " seat " << s << ": " << caption(lobby, t, s).toStdString();
    }

    // Giving up seat 1 clears the seats after it, closes the link and frees the lobby.
    QTest::mouseClick(lobby->seatButton(3, 1), Qt::LeftButton);
    // The caption returns first; the wait on busy then makes sure the rest of the release has
    // finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return caption(lobby, 3, 1) == Take; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lobby->busy(); }, 10000));
    EXPECT_FALSE(game.tournament()->lobbyState().held.held());
    EXPECT_EQ(link.state(), tour::LinkState::None);
    // Rival's seat 2 was cleared together with seat 1.
    EXPECT_EQ(caption(lobby, 3, 2), Free) << "seat 2 went with seat 1";
    EXPECT_TRUE(lobby->seatButton(1, 1)->isEnabled());
    EXPECT_TRUE(lobby->closeButton()->isEnabled());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // The close button works again now that no seat is held.
    QTest::mouseClick(lobby->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return game.tournament()->lobby() == nullptr; }, 5000));
}

// The message band over the tables stands only while the operator has a message out.
TEST_F(TourWindow, TheMessageBandIsShownOnlyWhileTheServerSendsAMessage)
{
    GameWindow game({records::ProgramFolder(folder), QString(), 4});
    ASSERT_NO_FATAL_FAILURE(openToMenu(game));
    tournament::TFTour4 *lobby = openLobby(game);
    ASSERT_NE(lobby, nullptr);
    QLabel *band = lobby->messageLabel();
    // Sets the server's message with a server command, then presses refresh and waits for the
    // count to rise; ASSERTs inside the lambda return only from it, hence ASSERT_NO_FATAL_FAILURE
    // at each call.
    const auto messageAndRefresh = [&](const QString &message) {
        const auto [code, output] =
            servertest::runServerCommand({QStringLiteral("tour"), QStringLiteral("--data"),
                                          data.path(), QStringLiteral("--message"), message});
        ASSERT_EQ(code, 0) << output.toStdString();
        const int before = lobby->refreshesDone();
        QTest::mouseClick(lobby->refreshButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return lobby->refreshesDone() > before; }, 15000));
        // The label's visibility change reaches the layout only after further events.
        QTest::qWait(100); // the layout follows
    };
    EXPECT_TRUE(band->isVisible());
    EXPECT_EQ(band->text(), QStringLiteral("Final round today"));
    screenshot(*lobby, QStringLiteral("moravel-lobby-message.png"));
    // Position of table 1's caption with the band shown, the reference for both later checks.
    const QPoint tablesWithBand = lobby->tableCaption(1)->mapTo(lobby, QPoint());

    // An empty message hides the band and lets the tables move up.
    ASSERT_NO_FATAL_FAILURE(messageAndRefresh(QString()));
    EXPECT_FALSE(band->isVisible()) << "no empty band";
    EXPECT_LT(lobby->tableCaption(1)->mapTo(lobby, QPoint()).y(), tablesWithBand.y())
        << "the tables move up into its place";
    EXPECT_EQ(lobby->statusPicture()->accessibleName(), QStringLiteral("Server On"));
    screenshot(*lobby, QStringLiteral("moravel-lobby-no-message.png"));

    ASSERT_NO_FATAL_FAILURE(messageAndRefresh(QStringLiteral("Semi-finals at 8")));
    EXPECT_TRUE(band->isVisible());
    EXPECT_EQ(band->text(), QStringLiteral("Semi-finals at 8"));
    // With the band back, the tables return to exactly the same spot.
    EXPECT_EQ(lobby->tableCaption(1)->mapTo(lobby, QPoint()), tablesWithBand);
    QTest::mouseClick(lobby->closeButton(), Qt::LeftButton);
}

// With the graphical design the top ten button shows the world viewer's tournament
// page over the lobby, not the lobby's own top-ten window.
TEST_F(TourWindow, WithTheGraphicalDesignTheTopTenIsTheWorldViewersTournamentPage)
{
    records::Settings settings;
    // Written before GameWindow is made, so the game reads it at start.
    settings.auxDesign4 = true;
    ASSERT_EQ(records::SettingsFile(QDir(folder).filePath(QLatin1String(records::SettingsFileName)))
                  .write(settings),
              records::SettingsFile::WriteResult::Written);
    GameWindow game({records::ProgramFolder(folder), QString(), 4});
    ASSERT_NO_FATAL_FAILURE(openToMenu(game));
    tournament::TFTour4 *lobby = openLobby(game);
    ASSERT_NE(lobby, nullptr);
    bool ownTopTen = false;
    // Armed before the click because a modal window would block inside the click; if the lobby's
    // own top ten did open, the callback marks it and closes it, and otherwise the retries end
    // after 500 tries of 10 ms.
    testing::whenModal(QStringLiteral("FormTourTop10"), [&](QWidget *modal) {
        ownTopTen = true;
        modal->close();
    });
    QTest::mouseClick(lobby->topButton(), Qt::LeftButton);
    EXPECT_FALSE(ownTopTen);
    // The world viewer appears instead, as a child of the lobby.
    online::TFormServerRead *viewer = game.worldTopTenDialog();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->parentWidget(), lobby) << "over the lobby, which stays open";
    EXPECT_EQ(viewer->board().category, 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->board().tournament != nullptr; }, 15000))
        << "the tournament's top ten was read";
    // Closes the viewer so the test ends without an open dialog.
    viewer->reject();
}

TEST_F(TourWindow, AFailedLinkFreesTheSeatThroughTheOneSecondCheck)
{
    // The administrator may send the link elsewhere; nothing listens on 127.0.0.2.
    QFile admin(QDir(folder).filePath(QLatin1String(tournament::AdministratorFileName)));
    // The line Administrator=Tester names the player as administrator, which shows the
    // administrator box.
    ASSERT_TRUE(admin.open(QIODevice::WriteOnly) &&
                admin.write("Administrator=" + nick.toUtf8() + "\n") > 0);
    admin.close();
    GameWindow game({records::ProgramFolder(folder), QString(), 5});
    ASSERT_NO_FATAL_FAILURE(openToMenu(game));
    tournament::TFTour4 *lobby = openLobby(game);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(lobby->administratorBox()->isVisible());
    // The address typed here becomes the link's target; nothing answers on it.
    lobby->administratorBox()->setText(QStringLiteral("127.0.0.2"));
    QTest::mouseClick(lobby->seatButton(5, 1), Qt::LeftButton);
    // The error message comes first; the seat is released afterwards, so the two are awaited
    // separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 15000));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Moravel: Server connection error!")});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !lobby->busy() && caption(lobby, 5, 1) == Take; }, 15000));
    EXPECT_FALSE(game.tournament()->lobbyState().held.held());
    EXPECT_TRUE(lobby->seatButton(5, 1)->isEnabled());

    // A host name from the box is refused before any connection, the same way.
    messages.clear();
    // A name rather than an address gets the same error and the same release.
    lobby->administratorBox()->setText(QStringLiteral("game.example.org"));
    QTest::mouseClick(lobby->seatButton(6, 1), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 15000));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Moravel: Server connection error!")});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !lobby->busy() && caption(lobby, 6, 1) == Take; }, 15000));
}

TEST_F(TourWindow, TheWindowPlaysAWholeMatchAgainstThreeBotsAndFindsItselfInTheTopTen)
{
    // Bot accounts use botpw1, the password TourBot passes.
    for (const char *bot : {"BotB", "BotC", "BotD"}) {
        ASSERT_TRUE(createAccount(*web, QString::fromLatin1(bot), QStringLiteral("botpw1")));
    }
    GameWindow game({records::ProgramFolder(folder), QString(), 6});
    ASSERT_NO_FATAL_FAILURE(openToMenu(game));
    tournament::TFTour4 *lobby = openLobby(game);
    ASSERT_NE(lobby, nullptr);
    QTest::mouseClick(lobby->seatButton(1, 1), Qt::LeftButton);
    tour::TourLink &link = game.tournament()->link();
    // The player sits at seat 1 and is announced before any bot starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.state() == tour::LinkState::Announced; }, 10000));

    std::vector<std::unique_ptr<TourBot>> bots;
    for (const char *bot : {"BotB", "BotC", "BotD"}) {
        bots.push_back(std::make_unique<TourBot>(server.port(), QString::fromLatin1(bot), 1));
        ASSERT_TRUE(bots.back()->started());
        // One after the other, so the seats go 2, 3, 4 in order.
        const int seat = int(bots.size()) + 1;
        // The last seat's deal closes the lobby at once.
        const QPointer<tournament::TFTour4> open = lobby;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !open || open->seatButton(1, seat)->text().startsWith(QLatin1String("Bot"));
            },
            20000))
            << bots.back()->output().data();
    }

    TForm1 &form = game.window();
    // The table is shown once the first deal arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.displayState() == DisplayState::Table; }, 20000));
    EXPECT_EQ(game.tournament()->lobby(), nullptr) << "the first deal closed the lobby";
    EXPECT_EQ(game.playerSource(), 8);
    const MatchState &s = form.state();
    EXPECT_TRUE(s.Tournament);
    // The tournament place matches the seat 1 taken at table 1.
    EXPECT_EQ(s.TourPlace, 1);
    ASSERT_NE(game.tournament()->chat(), nullptr);
    EXPECT_TRUE(game.tournament()->chat()->input()->isEnabled());

    // Starts at -1 so that any shown value is recorded; the test later requires more than 0.
    int ownClockSeen = -1;
    testing::TableDriver driver(form);
    // Plays until the link is over and the match summed, up to four minutes; the extra callable
    // records the highest seconds on clock face 4 while Turn is 4.
    ASSERT_TRUE(driver.playUntil(
        [&] { return link.state() == tour::LinkState::Over && s.MatchSummed; }, 240000,
        [&] {
            const tournament::MoveClockFace *own = game.tournament()->clockFace(4);
            if (s.Turn == 4 && own->seconds() > ownClockSeen) {
                ownClockSeen = own->seconds();
            }
        }))
        << "turn " << int(s.Turn) << " " << messages.join(QLatin1Char('|')).toStdString()
        << bots[0]->output().data();
    EXPECT_TRUE(s.MatchOver);
    EXPECT_GT(ownClockSeen, 0) << "the own move clock ran while it was the player's turn";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // SeatName[1] holds another place's name, read from the bots.
    EXPECT_EQ(QString::fromStdString(s.SeatName[1]).left(3), QStringLiteral("Bot"))
        << "the other places' names were read";

    // "Exit to menu": the history entry, then the lobby again.
    ASSERT_TRUE(driver.waitIdle());
    // Exit is enabled only after the table is idle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.exitButton()->isEnabled(); }, 10000));
    QTest::mouseClick(form.exitButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.tournament()->lobby() != nullptr; }, 10000));
    EXPECT_EQ(game.displayState(), DisplayState::Menu);
    // Entries are summed over every history file, and exactly one must be found for the one match.
    const history::HistoryFolder history(QDir(folder).filePath(QStringLiteral("History")));
    const QList<history::HistoryFileItem> files = history.files();
    int entries = 0;
    for (const history::HistoryFileItem &file : files) {
        entries += file.entries;
    }
    EXPECT_EQ(entries, 1) << "the match is in the history";

    // The result is booked: the top ten by games lists the player.
    lobby = game.tournament()->lobby();
    // The lobby reopened by Exit is a new window, so its first refresh is awaited again.
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return lobby->refreshesDone() >= 1 && !lobby->busy(); }, 15000));
    // Inside the callback the measure is switched to Games and the read is awaited before the
    // shown list is copied; the modal is closed in every case so the click below returns.
    std::optional<tournament::TourTopTen> shown;
    testing::whenModal(QStringLiteral("FormTourTop10"), [&](QWidget *modal) {
        auto *top = qobject_cast<tournament::TFormTourTop10 *>(modal);
        if (top != nullptr) {
            top->chooseMeasure(tournament::TopMeasure::Games);
            if (QTest::qWaitFor([&] { return top->read(); }, 15000)) {
                shown = top->shown();
            }
        }
        modal->close();
    });
    // The click returns only after the modal closes, by which time shown is set if the read
    // finished.
    QTest::mouseClick(lobby->topButton(), Qt::LeftButton);
    ASSERT_TRUE(shown.has_value());
    ASSERT_TRUE(shown->lines.has_value());
    bool listed = false;
    for (const online::TKyxRecord &line : *shown->lines) {
        if (line.Nick == nick) {
            listed = true;
            // Under the Games measure the score is the number of games, one here.
            EXPECT_EQ(line.Score, 1) << "one game played";
        }
    }
    EXPECT_TRUE(listed);
    ASSERT_TRUE(shown->place.has_value());
    EXPECT_GE(*shown->place, 1);
    EXPECT_LE(*shown->place, 5) << "one of the five accounts";
}

TEST_F(TourWindow, TheOwnClockRunningOutEndsTheGameWithTheExitButton)
{
    for (const char *bot : {"BotB", "BotC", "BotD"}) {
        ASSERT_TRUE(createAccount(*web, QString::fromLatin1(bot), QStringLiteral("botpw1")));
    }
    GameWindow game({records::ProgramFolder(folder), QString(), 7});
    ASSERT_NO_FATAL_FAILURE(openToMenu(game));
    tournament::TFTour4 *lobby = openLobby(game);
    ASSERT_NE(lobby, nullptr);
    // Table 2 this time, joined by the bots the same way.
    QTest::mouseClick(lobby->seatButton(2, 1), Qt::LeftButton);
    tour::TourLink &link = game.tournament()->link();
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.state() == tour::LinkState::Announced; }, 10000));
    std::vector<std::unique_ptr<TourBot>> bots;
    for (const char *bot : {"BotB", "BotC", "BotD"}) {
        bots.push_back(std::make_unique<TourBot>(server.port(), QString::fromLatin1(bot), 2));
        ASSERT_TRUE(bots.back()->started());
        const int seat = int(bots.size()) + 1;
        const QPointer<tournament::TFTour4> open = lobby;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !open || open->seatButton(2, seat)->text().startsWith(QLatin1String("Bot"));
            },
            20000));
    }
    TForm1 &form = game.window();
    const MatchState &s = form.state();
    testing::TableDriver driver(form);
    // Up to the player's own move, which is then never made.
    ASSERT_TRUE(
        driver.playUntil([&] { return s.Tournament && s.Phase == 2 && s.Turn == 4; }, 60000));
    const tournament::MoveClock &clock = game.tournament()->clock();
    // The running clock belongs to seat 4, the player's.
    ASSERT_EQ(clock.seat(), 4);
    // The clock's seconds, without waiting for them.
    for (int second = 0; second < tournament::MoveSeconds && clock.running(); ++second) {
        game.tournament()->clockTick();
    }
    // Title "You lose!" and text "Your time is up!", joined by the sink from openToMenu.
    EXPECT_EQ(messages, QStringList{QStringLiteral("You lose!: Your time is up!")});
    EXPECT_EQ(link.state(), tour::LinkState::Over);
    EXPECT_TRUE(s.MatchSummed);
    EXPECT_EQ(s.Turn, TurnState::Scoring) << "no more cards";
    ASSERT_TRUE(driver.waitIdle());
    EXPECT_FALSE(form.actionButton()->isEnabled());
    EXPECT_TRUE(form.exitButton()->isEnabled());
    // -1 seconds on the face means the clock has been cleared.
    EXPECT_EQ(game.tournament()->clockFace(4)->seconds(), -1) << "the clocks are cleared";
    // Zero means no legal card, so the later click would prove nothing.
    const int slot = driver.firstLegalSlot();
    ASSERT_NE(slot, 0);
    const int held = s.HandCount[4];
    driver.clickSlot(slot);
    EXPECT_EQ(s.HandCount[4], held) << "a click after the time-out plays nothing";

    // Exit returns to the menu with the lobby open again and play over.
    QTest::mouseClick(form.exitButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.tournament()->lobby() != nullptr; }, 10000));
    EXPECT_EQ(game.displayState(), DisplayState::Menu);
    EXPECT_FALSE(game.tournament()->playing());
}

} // namespace
} // namespace moravel::table
