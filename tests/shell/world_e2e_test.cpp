// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/addresscipher.h"
#include "online/chatwindow.h"
#include "online/playrules.h"
#include "online/ratedgames.h"
#include "online/serviceaddresses.h"
#include "online/tfacc1.h"
#include "online/webaccountservice.h"
#include "online/webservices.h"
#include "online/worldwindows.h"
#include "records/programfolder.h"
#include "server/harness.h"
#include "shell/gamewindow.h"
#include "table/tabledriver.h"
#include "table/tform1.h"
#include "table/xvfbenvironment.h"
#include "texts/texts.h"
#include "widgets/kyxcardsbutton.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QToolTip>
#include <cstdio>
#include <memory>
#include <optional>
#include <tuple>

namespace moravel::table {
namespace {

// Registers the X virtual framebuffer environment with GoogleTest at static initialisation, before
// any test runs; GoogleTest owns the object, and the pointer is kept only so the call has
// somewhere to go.
const auto *const Xvfb = ::testing::AddGlobalTestEnvironment(new testing::XvfbEnvironment);

// The game's own address file, every service on `port` of loopback.
bool pointServicesAt(const QString &folder, quint16 port)
{
    // Starts from the defaults so any address not replaced below keeps its default value; the
    // listed services are each pointed at a path under the harness port on loopback.
    online::ServiceAddresses addresses = online::ServiceAddresses::defaults();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    // Only the account address passes through encipherAddress before it is stored; the other
    // addresses are stored as plain text.
    addresses.account = online::encipherAddress(base + QStringLiteral("/acc"));
    addresses.topTen = base + QStringLiteral("/wt");
    addresses.statistics = base + QStringLiteral("/stat");
    addresses.directory = base + QStringLiteral("/dir");
    addresses.photos = base + QStringLiteral("/photos/");
    addresses.news = base + QStringLiteral("/news");
    // mkpath creates the program folder and its parents, so opening the file does not fail in a
    // fresh temporary directory.
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QLatin1String(online::AddressFileName)));
    // Fails if the file cannot be opened or if write reports zero bytes or an error (-1), since
    // both fail the > 0 test.
    return file.open(QIODevice::WriteOnly) && file.write(online::writeAddressFile(addresses)) > 0;
}

// Uses fatal assertions inside a void helper, so a failure only returns from here; each caller
// wraps it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void openToMenu(GameWindow &game)
{
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&game.window(), 10000));
    IntroView *intro = game.intro();
    ASSERT_NE(intro, nullptr);
    // The intro view leaves for the menu on a mouse click, and the state is checked straight after
    // the click with no wait, so the switch is expected to happen during the click.
    QTest::mouseClick(intro, Qt::LeftButton);
    ASSERT_EQ(game.displayState(), DisplayState::Menu);
    // Waits up to 20 s for the online start to finish, so later steps do not race the game's first
    // requests to the harness.
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.onlineStartDone(); }, 20000));
}

void screenshot(QWidget &widget, const QString &name)
{
    // The short wait lets queued paint events run, so the grab shows the widget as last changed.
    QTest::qWait(150);
    const QString path = QDir::temp().filePath(name);
    // The image goes to the system temporary folder and its path is printed, so a run's output
    // lists every picture; a failed save is not checked.
    widget.grab().save(path);
    std::printf("screenshot: %s\n", qPrintable(path));
}

// The names of `window`'s controls that Tab visits, in its order, from `first`.
QStringList tabOrder(QWidget *window, QWidget *first)
{
    // Walks the focus chain from first and keeps the widgets that take Tab focus, have an object
    // name and belong to window, so unnamed helpers and other windows' controls are skipped.
    QStringList names;
    QWidget *w = first;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && !w->objectName().isEmpty() &&
            w->window() == window) {
            names << w->objectName();
        }
        w = w->nextInFocusChain();
    } while (w != first && names.size() < 50);
    return names;
}

// Turns a callback-style call into a returned value: the callback stores its argument, events are
// pumped for up to 15 s, and if no answer came a non-fatal failure is recorded and T{} is returned
// (0 for int, false for bool).
template <typename T> T waitFor(std::function<void(std::function<void(const T &)>)> call)
{
    std::optional<T> got;
    call([&](const T &value) { got = value; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 15000));
    return got.value_or(T{});
}

// A loopback relay in front of the server. Once told, it keeps the reply to the next rated
// record write from the client: the server has written it, the client gets a gateway failure.
// Or it drops the connection of the next request holding a marker once the server answered,
// as a connection lost on the way back.
class LossyRelay : public QObject {
public:
    // Each accepted connection is handled by relayNew; nothing is relayed until listen succeeds.
    explicit LossyRelay(quint16 target) : m_target(target)
    {
        connect(&m_listener, &QTcpServer::newConnection, this, &LossyRelay::relayNew);
    }
    // Port 0 lets the system choose a free loopback port, so port() is only meaningful after
    // listen returns true.
    bool listen() { return m_listener.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_listener.serverPort(); }
    // One-shot: the first request afterwards that holds GameCode followed by kon= clears the flag,
    // so only one reply is lost.
    void loseNextWriteReply() { m_armed = true; }
    // One-shot as well: the marker is cleared on the first request that contains it.
    void dropNextReplyTo(const QByteArray &marker) { m_dropMarker = marker; }
    // Counts both the replies turned into a 502 and the connections dropped.
    int lost() const { return m_lost; }
    // Counts the requests that hold `marker` from now on.
    void count(const QByteArray &marker) { m_seen.insert(marker, 0); }
    // Returns 0 for a marker never given to count, as QHash::value does for a missing key.
    int requestsWith(const QByteArray &marker) const { return m_seen.value(marker); }

private:
    void relayNew()
    {
        // Drains every pending connection in one call, since several may be queued by the time the
        // signal is handled.
        while (QTcpSocket *client = m_listener.nextPendingConnection()) {
            // The upstream socket is a child of the client socket, so deleting the client also
            // deletes its upstream.
            auto *upstream = new QTcpSocket(client);
            upstream->connectToHost(QHostAddress::LocalHost, m_target);
            // Connects to the server synchronously, waiting up to 5 s; on failure the client is
            // aborted and deleted and the loop goes on to the next connection.
            if (!upstream->waitForConnected(5000)) {
                client->abort();
                client->deleteLater();
                continue;
            }
            // The request bytes since the last reply, and whether its reply is to be lost.
            auto request = std::make_shared<QByteArray>();
            // Held in shared pointers so both lambdas of one connection share the same flags and
            // buffer for as long as either lambda lives.
            auto losing = std::make_shared<bool>(false);
            auto dropping = std::make_shared<bool>(false);
            connect(client, &QTcpSocket::readyRead, upstream,
                    [this, client, upstream, request, losing, dropping] {
                        const QByteArray bytes = client->readAll();
                        *request += bytes;
                        // Matches against the whole buffered request, not just this chunk, so a
                        // marker split across two reads is still found.
                        if (m_armed && request->contains(online::GameCode + QByteArray("kon="))) {
                            m_armed = false;
                            *losing = true;
                        }
                        if (!m_dropMarker.isEmpty() && request->contains(m_dropMarker)) {
                            m_dropMarker.clear();
                            *dropping = true;
                        }
                        // The request is always forwarded, even when its reply is to be lost or
                        // dropped, so the server does carry out the write or transfer.
                        upstream->write(bytes);
                    });
            connect(upstream, &QTcpSocket::readyRead, client,
                    [this, client, upstream, request, losing, dropping] {
                        const QByteArray bytes = upstream->readAll();
                        // Counting happens when the reply starts, once per request and marker
                        // however often it occurs; because the buffer is cleared just after, later
                        // chunks of the same reply add nothing. For example, a request sent twice
                        // counts 2.
                        for (auto it = m_seen.begin(); it != m_seen.end(); ++it) {
                            it.value() += request->contains(it.key()) ? 1 : 0;
                        }
                        request->clear();
                        // Aborting both sides without forwarding anything makes the client see a
                        // lost connection after the server has already answered.
                        if (*dropping) {
                            ++m_lost;
                            client->abort();
                            upstream->abort();
                            return;
                        }
                        if (*losing) {
                            // A whole reply, so the client library does not send the request
                            // again by itself.
                            ++m_lost;
                            // A complete 502 reply with an empty body and Connection: close, so
                            // the client library sees a finished response and does not resend on
                            // its own.
                            client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n"
                                          "Connection: close\r\n\r\n");
                            client->disconnectFromHost();
                            // Aborting upstream throws away the rest of the server's real reply.
                            upstream->abort();
                            return;
                        }
                        client->write(bytes);
                    });
            // When the server closes its side, the client's side is closed too, so keep-alive
            // connections end together.
            connect(upstream, &QTcpSocket::disconnected, client,
                    [client] { client->disconnectFromHost(); });
            // The client is deleted once it disconnects, and its upstream child goes with it.
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        }
    }

    QTcpServer m_listener;
    // The server port every connection is relayed to.
    quint16 m_target;
    // Set by loseNextWriteReply and cleared by the first matching request.
    bool m_armed = false;
    // Empty means no request's connection is to be dropped.
    QByteArray m_dropMarker;
    // Marker to the number of requests that contained it since count registered it.
    QHash<QByteArray, int> m_seen;
    int m_lost = 0;
};

// The service addresses with the account service reached through `relay`.
online::ServiceAddresses accountsThrough(const LossyRelay &relay)
{
    // Only the account service goes through the relay; every other address keeps its default
    // value, not the harness address.
    online::ServiceAddresses addresses = online::ServiceAddresses::defaults();
    // Enciphered in the same way pointServicesAt stores the account address.
    addresses.account =
        online::encipherAddress(QStringLiteral("http://127.0.0.1:%1/acc").arg(relay.port()));
    return addresses;
}

class WorldEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixes the language so the English message texts compared below match.
        texts::setLanguage(texts::English);
        ASSERT_TRUE(dir.isValid() && data.isValid());
        // Starts the harness on the temporary data folder; its log is printed if it does not
        // start.
        ASSERT_TRUE(server.start({QStringLiteral("--data"), data.path()})) << server.log().data();
        // The program folder sits inside dir, so the chat and news files the tests look for in dir
        // lie beside it.
        folder = dir.filePath(QStringLiteral("Moravel"));
        // Writes the address file that sends this program folder's services to the harness port.
        ASSERT_TRUE(pointServicesAt(folder, server.port()));
    }

    // Reads a world table the way any client does; a failed read records a non-fatal failure and
    // still returns the value, which is a default-constructed list if no answer came.
    online::RecordList readTable(GameWindow &game, int gid)
    {
        const auto read = waitFor<online::Parsed<online::RecordList>>(
            [&](auto done) { game.webServices().wtRead(gid, done); });
        EXPECT_TRUE(read.ok);
        return read.value;
    }

    // Holds the program folder and the chat and news files written beside it.
    QTemporaryDir dir;
    // The server's data folder, also written to directly by storeTableLines and by the server
    // commands.
    QTemporaryDir data;
    // Declared after both temporary folders, so it is destroyed before they are removed.
    servertest::ServerProcess server;
    QString folder;
};

// A chat line of another member, Ann of Riga, as the chat board stores it.
online::TKyxRecord chatLineOfAnn(int number, const QString &text)
{
    // Score carries the chat line's number, and R09 holds a fixed stamp in the same
    // time_date_program form the first test matches for a line written by the client.
    online::TKyxRecord line;
    line.Nick = QStringLiteral("Ann");
    line.City = QStringLiteral("Riga");
    line.Country = QStringLiteral("1-001");
    line.Score = number;
    line.R07 = QStringLiteral("W");
    line.R09 = QStringLiteral("10:00_01.01.2026_Moravel");
    line.R10 = text;
    return line;
}

TEST_F(WorldEndToEnd, AChatLineWrittenInTheWindowIsReadBackAndRaisesTheOtherSiren)
{
    GameWindow game({records::ProgramFolder(folder), QString(), 3});
    QStringList messages;
    // Collects the account messages, both to check the error texts and to print them when a wait
    // times out.
    game.setAccountMessage([&](const QString &text) { messages << text; });
    ASSERT_NO_FATAL_FAILURE(openToMenu(game));
    // The chat file lies in dir, beside the program folder, not inside it.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("KyxChatKyx.ini"))))
        << "the chat file is created beside the program folder";

    game.openChat();
    online::TFormChat *chat = game.chatWindow();
    ASSERT_NE(chat, nullptr);
    // read only says the first read finished; ok says whether it succeeded, so they are checked
    // apart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->board().read; }, 15000));
    EXPECT_TRUE(chat->board().ok);
    ASSERT_TRUE(chat->input()->isEnabled()) << "the default passport is valid";
    // The typed text holds characters the board does not store as typed: space, $ and # each
    // become an underscore, so "Hello world! $cost#1" is stored as Hello_world!__cost_1.
    QTest::keyClicks(chat->input(), QStringLiteral("Hello world! $cost#1"));
    QTest::keyClick(chat->input(), Qt::Key_Return);
    // An emptied input is the sign that the send was accepted; on a timeout the collected messages
    // are printed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->input()->text().isEmpty(); }, 15000))
        << messages.join(u'|').toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return chat->board().ok && !chat->board().lines[0].isEmpty(); }, 15000));
    const online::TKyxRecord shown = chat->board().lines[0];
    // Showing turns every underscore back into a space, so " $" yields two spaces in the shown
    // text.
    EXPECT_EQ(shown.R10, QStringLiteral("Hello_world!__cost_1"));
    EXPECT_EQ(online::chatShownText(shown.R10), QStringLiteral("Hello world!  cost 1"));
    // Input stays closed after a send until the window's timer opens it again.
    EXPECT_FALSE(chat->input()->isEnabled()) << "until the timer opens it again";
    chat->resize(700, 640);
    screenshot(*chat, QStringLiteral("moravel-chat.png"));
    // Only named controls that take Tab focus are listed, starting from the input.
    EXPECT_EQ(tabOrder(chat, chat->input()),
              (QStringList{QStringLiteral("ChatInput"), QStringLiteral("Send"),
                           QStringLiteral("LastAtBottom"), QStringLiteral("OpenOnNew"),
                           QStringLiteral("Refresh"), QStringLiteral("Passport"),
                           QStringLiteral("Close")}))
        << "Tab follows the rows as they are seen";

    // Read back from the service as another client sees it.
    const online::RecordList lines = readTable(game, online::ChatGameId);
    // Score 1 is the first line number on a fresh server, and the nick and city come from the
    // default passport the input was enabled for.
    EXPECT_EQ(lines[0].Score, 1);
    EXPECT_EQ(lines[0].Nick, QStringLiteral("Incognito"));
    EXPECT_EQ(lines[0].City, QStringLiteral("Moscow"));
    EXPECT_EQ(lines[0].R10, QStringLiteral("Hello_world!__cost_1"));
    // Matches a stamp written by the client: hours and minutes, day.month.four-digit year, then
    // the program's name.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d_\\d\\d\\.\\d\\d\\.\\d{4}_Moravel$"))
            .match(lines[0].R09)
            .hasMatch())
        << lines[0].R09.toStdString();
    // Only one line exists, so the second is empty.
    EXPECT_TRUE(lines[1].isEmpty());

    // With the newest at the bottom, line 1 is drawn in slot 10.
    chat->bottomBox()->setChecked(true);
    EXPECT_EQ(chat->slotOfLine(1), 10);
    // Toggling the box disables it until the next timer step.
    EXPECT_FALSE(chat->bottomBox()->isEnabled());
    // Calls the timer step directly instead of waiting for the timer, which enables both the box
    // and the input again.
    chat->timerStep();
    EXPECT_TRUE(chat->bottomBox()->isEnabled());
    EXPECT_TRUE(chat->input()->isEnabled());
    // The timer step reads the board again; this waits for that read to succeed before the picture
    // is taken.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->board().ok; }, 15000));
    screenshot(*chat, QStringLiteral("moravel-chat-bottom.png"));
    // Closing the window saves the last seen line number, 1 here, in the game's chat state and in
    // the chat file.
    chat->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.chatWindow() == nullptr; }, 5000));
    EXPECT_EQ(game.chatState().lastSeen, 1);
    EXPECT_EQ(online::readChatFile(dir.filePath(QStringLiteral("KyxChatKyx.ini"))),
              (online::ChatFile{1, true, false}));

    // Someone else writes: the timer's check raises the chat siren.
    game.checkChat(true);
    QTest::qWait(500);
    EXPECT_FALSE(game.chatState().newChat) << "nothing newer than what was seen";
    // Line number 2, written straight to the chat table as another member would, so it is newer
    // than the line last seen.
    const online::TKyxRecord other = chatLineOfAnn(2, QStringLiteral("Hi"));
    const auto written = waitFor<online::Parsed<int>>(
        [&](auto done) { game.webServices().wtWrite(online::ChatGameId, other, done); });
    ASSERT_TRUE(written.ok);
    game.checkChat(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.chatState().newChat; }, 15000));
    EXPECT_TRUE(game.menu().sirenFlag(MainMenu::ChatSiren));
    EXPECT_TRUE(game.menu().sirenAnimating(MainMenu::ChatSiren));
    // The news siren stays down, so the two sirens are raised independently.
    EXPECT_FALSE(game.menu().sirenFlag(MainMenu::NewsSiren));

    // A failed send says so and keeps the typed text.
    ASSERT_TRUE(server.stop());
    game.openChat();
    chat = game.chatWindow();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->board().read; }, 15000));
    // The read finished but failed, which the board shows as No Connect.
    EXPECT_FALSE(chat->board().ok) << "the board draws No Connect";
    const qsizetype before = messages.size();
    chat->input()->setText(QStringLiteral("lost"));
    // Sends directly instead of through the key press; the failure arrives as an account message.
    chat->sendMessage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() > before; }, 15000));
    EXPECT_EQ(messages.last(), QStringLiteral("Unable to send a message!"));
    // A failed send leaves the typed text in place so it can be sent again.
    EXPECT_EQ(chat->input()->text(), QStringLiteral("lost"));
    chat->reject();
    game.window().close();
}

TEST_F(WorldEndToEnd, AMessageOfEightyWideLettersStaysWithinTheBoard)
{
    GameWindow game({records::ProgramFolder(folder), QString(), 3});
    ASSERT_NO_FATAL_FAILURE(openToMenu(game));
    // Fills the whole input limit with W, one of the widest letters, as the widest message a
    // member can write.
    const online::TKyxRecord wide = chatLineOfAnn(1, QString(online::ChatInputLimit, u'W'));
    ASSERT_TRUE(waitFor<online::Parsed<int>>([&](auto done) {
                    game.webServices().wtWrite(online::ChatGameId, wide, done);
                }).ok);
    game.openChat();
    online::TFormChat *chat = game.chatWindow();
    ASSERT_NE(chat, nullptr);
    // Waits for a successful read, so the board draws the stored line and not No Connect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->board().ok; }, 15000));
    auto *board = chat->findChild<QWidget *>(QStringLiteral("Board"));
    ASSERT_NE(board, nullptr);
    const QImage image = board->grab().toImage();
    // The columns of the message's row that hold dark (text) pixels.
    int left = image.width(), right = -1;
    // Rows 26 to 49 are scanned as the message's row, and a pixel with grey value under 100 counts
    // as text.
    for (int y = 26; y < 50; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // The dark span must cover over half the board width, so the message is really there.
    EXPECT_GT(right - left, image.width() / 2) << "the message is drawn";
    // The last dark column must stay at least 6 px inside the right edge, so the text ends before
    // the border rather than being cut by it.
    EXPECT_LT(right, image.width() - 6) << "and ends before the board's edge, not cut by it";
    screenshot(*chat, QStringLiteral("moravel-chat-wide.png"));
    chat->reject();
    game.window().close();
}

TEST_F(WorldEndToEnd, ANewsItemRaisesTheNewsSirenUntilTheNewsAreOpened)
{
    GameWindow game({records::ProgramFolder(folder), QString(), 4});
    QList<QUrl> opened;
    // URLs the game would open are collected instead of being opened.
    game.setOpenUrl([&](const QUrl &url) { opened << url; });
    ASSERT_NO_FATAL_FAILURE(openToMenu(game));
    game.checkNews();
    // One second lets the check's answer arrive before the flag is tested.
    QTest::qWait(1000);
    EXPECT_FALSE(game.newsFlagged()) << "no news yet";

    // Adds a news item to the server store through the server's own command; its output is printed
    // if it exits with a non-zero code.
    const auto [code, out] = servertest::runServerCommand(
        {QStringLiteral("news"), QStringLiteral("--data"), data.path(), QStringLiteral("add"),
         QStringLiteral("Tournament on Sunday")});
    ASSERT_EQ(code, 0) << out.constData();
    game.checkNews();
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.newsFlagged(); }, 15000));
    EXPECT_TRUE(game.menu().sirenAnimating(MainMenu::NewsSiren));
    screenshot(game.window(), QStringLiteral("moravel-menu-news.png"));

    // Clicking the news button opens the news address (path /news, as pointServicesAt wrote it)
    // and lowers both the flag and the siren.
    QTest::mouseClick(game.menu().button(QStringLiteral("ImageNews")), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].path(), QStringLiteral("/news"));
    EXPECT_FALSE(game.newsFlagged());
    EXPECT_FALSE(game.menu().sirenFlag(MainMenu::NewsSiren));
    // The news file keeps the count of news items read, 1 here.
    EXPECT_EQ(online::readNewsFile(dir.filePath(QStringLiteral("KyxNewsKyx.ini"))), 1);
    game.checkNews();
    QTest::qWait(1000);
    // With the saved count equal to the server's count, the check raises nothing.
    EXPECT_FALSE(game.newsFlagged()) << "the number read is the number seen";
    game.window().close();
}

TEST_F(WorldEndToEnd, ACycleResultIsSentAndShownInTheWorldTopTen)
{
    GameWindow game({records::ProgramFolder(folder), QString(), 5});
    QStringList messages;
    game.setAccountMessage([&](const QString &text) { messages << text; });
    ASSERT_NO_FATAL_FAILURE(openToMenu(game));

    // Offers a result of 321; the submit dialog opens at once.
    game.offerCycleResult(321);
    online::TFormServerWrite *submit = game.submitDialog();
    ASSERT_NE(submit, nullptr);
    // "Incognito" still: the passport opens by itself; a name is typed there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return submit->passportDialog() != nullptr; }, 5000));
    online::TFormServerInfo *passport = submit->passportDialog();
    auto *name = passport->findChild<QLineEdit *>(QStringLiteral("EditName"));
    ASSERT_NE(name, nullptr);
    // The field holds the default name, so it is cleared before typing.
    name->clear();
    QTest::keyClicks(name, QStringLiteral("Tester"));
    passport->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return submit->passportDialog() == nullptr; }, 5000));
    ASSERT_TRUE(submit->sendButton()->isEnabled());
    QTest::mouseClick(submit->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return submit->sent(); }, 15000))
        << messages.join(u'|').toStdString();
    // The first result in an empty table takes place 1.
    EXPECT_EQ(submit->place(), 1);
    EXPECT_FALSE(submit->sendButton()->isEnabled()) << "one send per offer";
    screenshot(*submit, QStringLiteral("moravel-world-submit.png"));
    // The buttons stand as far apart as in the other dialogs' button rows.
    const auto *close = submit->findChild<QWidget *>(QStringLiteral("Close"));
    ASSERT_NE(close, nullptr);
    // geometry().right() is the last pixel column, so x minus right is the gap plus one: a value
    // of 12 means an 11 px gap between the buttons.
    EXPECT_GE(submit->passportButton()->x() - submit->sendButton()->geometry().right(), 12);
    EXPECT_GE(close->x() - submit->passportButton()->geometry().right(), 12);
    // The name typed in the passport is saved in the game's settings.
    EXPECT_EQ(game.settings().nickname, QStringLiteral("Tester")) << "the passport is kept";
    submit->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.submitDialog() == nullptr; }, 5000));

    // The viewer's category is static state that outlives a dialog; 6 is set here to check that it
    // reopens as 3.
    online::TFormServerRead::setCategory(6);
    game.openWorldTopTen();
    online::TFormServerRead *viewer = game.worldTopTenDialog();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->board().category, 3) << "category 6 reopens as 3";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return viewer->board().tableRead && viewer->board().mineRead; }, 15000));
    // The game count arrives by its own request, so a short fixed wait comes before it is checked.
    QTest::qWait(300); // the count answers on its own
    const online::WorldBoard &board = viewer->board();
    ASSERT_TRUE(board.tableOk);
    EXPECT_EQ(board.lines[0].Nick, QStringLiteral("Tester"));
    EXPECT_EQ(board.lines[0].Score, 321);
    EXPECT_TRUE(board.lines[1].isEmpty());
    ASSERT_TRUE(board.count.has_value());
    // One game stored, so the count is 1 and the own lines hold the single result.
    EXPECT_EQ(*board.count, 1);
    EXPECT_TRUE(board.mineOk);
    EXPECT_EQ(board.mine[0].Score, 321);
    viewer->resize(800, 620);
    screenshot(*viewer, QStringLiteral("moravel-world-viewer.png"));
    // The chosen category stands out from the others.
    const auto meanGrey = [](QWidget *w) {
        const QImage image = w->grab().toImage();
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                sum += qGray(image.pixel(x, y));
            }
        }
        return sum / std::max<qint64>(1, qint64(image.width()) * image.height());
    };
    // The chosen button must be more than 60 grey levels darker than its neighbour.
    EXPECT_GT(meanGrey(viewer->categoryButton(2)) - meanGrey(viewer->categoryButton(3)), 60);
    const QStringList tabs = tabOrder(viewer, viewer->categoryButton(1));
    // Only the names from index 7 on are compared, so the names before them do not affect this
    // check.
    EXPECT_EQ(tabs.mid(7), (QStringList{QStringLiteral("Refresh"), QStringLiteral("Passport"),
                                        QStringLiteral("Button1")}))
        << tabs.join(u' ').toStdString();

    // A refresh hides the picture until the timer shows it again.
    viewer->refresh();
    // The refresh button stays hidden until the timer shows it again.
    EXPECT_TRUE(viewer->refreshButton()->isHidden());

    // Without an account the account table has no own lines to look for: the
    // table is shown and no "No Connect" stands under it.
    ASSERT_FALSE(game.account().loggedIn());
    // Category 2 shows the account table; without a login no own lines are read, so mineRead stays
    // false.
    viewer->showCategory(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->board().tableRead; }, 15000));
    QTest::qWait(300);
    EXPECT_TRUE(viewer->board().tableOk);
    EXPECT_FALSE(viewer->board().mineRead);

    // The tournament table of category 5 fails to read even with the server running.
    viewer->showCategory(5);
    EXPECT_EQ(viewer->board().category, 5);
    EXPECT_FALSE(viewer->board().tableOk) << "the tournament's table draws No Connect";
    viewer->showCategory(6);
    // Category 6 shows the ten local lines without asking the server.
    EXPECT_EQ(viewer->board().local.size(), 10) << "the local top ten as installed";
    screenshot(*viewer, QStringLiteral("moravel-world-local.png"));
    viewer->showCategory(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->board().tableRead; }, 15000));
    screenshot(*viewer, QStringLiteral("moravel-world-android.png"));
    viewer->accept();
    // Closing stores the shown category, 4, in the static state for the next opening.
    EXPECT_EQ(online::TFormServerRead::category(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.worldTopTenDialog() == nullptr; }, 5000));

    // Without the service every read draws No Connect in its own area only.
    ASSERT_TRUE(server.stop());
    game.openWorldTopTen();
    viewer = game.worldTopTenDialog();
    ASSERT_NE(viewer, nullptr);
    // Reopens on 4 because categories 2 to 4 are kept, unlike 6, which came back as 3.
    EXPECT_EQ(viewer->board().category, 4) << "categories 2 to 4 are kept";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return viewer->board().tableRead && viewer->board().mineRead; }, 15000));
    EXPECT_FALSE(viewer->board().tableOk);
    EXPECT_FALSE(viewer->board().mineOk);
    // With no answer the count stays empty, so no number is drawn.
    EXPECT_FALSE(viewer->board().count.has_value()) << "no number of games is drawn";
    screenshot(*viewer, QStringLiteral("moravel-world-noconnect.png"));
    viewer->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.worldTopTenDialog() == nullptr; }, 5000));

    // A failed send keeps the dialog open with Send enabled.
    game.offerCycleResult(50);
    submit = game.submitDialog();
    ASSERT_NE(submit, nullptr);
    ASSERT_TRUE(submit->sendButton()->isEnabled());
    const qsizetype before = messages.size();
    QTest::mouseClick(submit->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() > before; }, 15000));
    EXPECT_EQ(messages.last(), QStringLiteral("Unable to write the result of the game!"));
    // After a failure Send stays enabled and sent stays false, so the result can be sent again.
    EXPECT_TRUE(submit->sendButton()->isEnabled());
    EXPECT_FALSE(submit->sent());
    submit->reject();
    game.window().close();
}

// Lines of a world table put straight into the server's store, as the phone table's own
// program leaves them; empty texts are "#".
void storeTableLines(const QString &dataFolder, int gid,
                     const QList<std::tuple<QString, QString, QString, int>> &lines)
{
    {
        // Uses a named connection, so the default database connection of the process is left
        // alone.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wt"));
        // Writes into the server's own store file in its data folder, while the server is running.
        db.setDatabaseName(QDir(dataFolder).filePath(QStringLiteral("moravel.sqlite")));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        int cycle = 0;
        // Each tuple gives nick, city, country and score; the key columns receive the lower-cased
        // nick and city.
        for (const auto &[nick, city, country, score] : lines) {
            // The other text columns are fixed: W, then # for each empty text, with one fixed
            // time.
            query.prepare(QStringLiteral(
                "INSERT INTO wt_lines (gid, score, nick, nick_key, city, city_key, country, r07, "
                "r08, r09, r10, cycle, at) VALUES (?, ?, ?, ?, ?, ?, ?, 'W', '#', '#', '#', ?, "
                "'2026-01-01T10:00:00.000Z')"));
            for (const QVariant &value :
                 {QVariant(gid), QVariant(score), QVariant(nick), QVariant(nick.toLower()),
                  QVariant(city), QVariant(city.toLower()), QVariant(country), QVariant(++cycle)}) {
                query.addBindValue(value);
            }
            // Fatal assertion in a void helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
            ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
        }
        // The query and the database handle are released inside the block, so no copy of the
        // connection is still in use when removeDatabase runs after it.
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("wt"));
}

// A city and country longer than their column are shortened with an ellipsis and shown
// whole in a tooltip; given the room, the column widens and shows them whole.
TEST_F(WorldEndToEnd, LongCityAndCountryTextsAreShortenedWithTheWholeTextInATooltip)
{
    // Stored with underscores; the cell shows them as spaces and joins city and country with a
    // comma, as the expected whole texts below show.
    const QString longCountry = QStringLiteral("Saint_Vincent_and_the_Grenadines");
    // Two lines in the phone table (category 4) and one in the account table (category 2); in each
    // table only one place is longer than its column.
    ASSERT_NO_FATAL_FAILURE(storeTableLines(
        data.path(), online::GameId + online::PhoneTableOffset,
        {{QStringLiteral("Lena"), QStringLiteral("Petropavlovsk"), longCountry, 410},
         {QStringLiteral("Ivo"), QStringLiteral("Riga"), QStringLiteral("Latvia"), 300}}));
    ASSERT_NO_FATAL_FAILURE(
        storeTableLines(data.path(), online::GameId + online::AccountTableOffset,
                        {{QStringLiteral("Marta"), QStringLiteral("Nizhny_Novgorod"),
                          QStringLiteral("Bosnia_and_Herzegovina"), 520}}));
    GameWindow game({records::ProgramFolder(folder), QString(), 9});
    ASSERT_NO_FATAL_FAILURE(openToMenu(game));
    // Sets the category before opening, so the viewer starts on the phone table.
    online::TFormServerRead::setCategory(4);
    game.openWorldTopTen();
    online::TFormServerRead *viewer = game.worldTopTenDialog();
    ASSERT_NE(viewer, nullptr);
    QWidget *board = viewer->boardView();
    // Measures with the board's own font, so the width check matches what is drawn.
    const QFontMetrics metrics(board->font());
    const std::pair<int, QString> longTexts[] = {
        {4, QStringLiteral("Petropavlovsk, Saint Vincent and the Grenadines")},
        {2, QStringLiteral("Nizhny Novgorod, Bosnia and Herzegovina")}};
    for (const auto &[category, whole] : longTexts) {
        viewer->showCategory(category);
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->board().tableRead; }, 15000));
        ASSERT_TRUE(viewer->board().tableOk);
        // The smallest size the viewer suggests gives the narrowest columns, which forces the long
        // place to be cut.
        viewer->resize(viewer->minimumSizeHint());
        screenshot(*viewer, QStringLiteral("moravel-world-long-%1.png").arg(category));
        // A grab paints the board, so the cut cells are those of the current size.
        board->grab();
        const QList<online::CutCell> cut = viewer->cutCells();
        // Only the long place is cut, never the short one beside it.
        ASSERT_EQ(cut.size(), 1) << "only the long place is shortened, in category " << category;
        const online::CutCell &cell = cut.front();
        EXPECT_EQ(cell.whole, whole);
        // The shown text ends with the ellipsis character (U+2026), and without it is a prefix of
        // the whole text.
        EXPECT_TRUE(cell.shown.endsWith(QChar(0x2026))) << cell.shown.toStdString();
        EXPECT_TRUE(whole.startsWith(cell.shown.chopped(1)));
        // The shortened text fits within its cell's width in the board's font.
        EXPECT_LE(metrics.horizontalAdvance(cell.shown), cell.area.width());
        // A tooltip event at the centre of the cut cell, with both local and global positions,
        // asks the board for its tooltip text.
        QHelpEvent tip(QEvent::ToolTip, cell.area.center(), board->mapToGlobal(cell.area.center()));
        QApplication::sendEvent(board, &tip);
        EXPECT_EQ(QToolTip::text(), whole);
        // Given the room, the place is shown whole.
        viewer->resize(1400, viewer->height());
        board->grab();
        EXPECT_TRUE(viewer->cutCells().isEmpty()) << "category " << category;
        // Hides the tooltip so the next category's check does not read a stale text.
        QToolTip::hideText();
    }
    viewer->accept();
    game.window().close();
}

TEST_F(WorldEndToEnd, StartsAreCountedOnceUniquelyAndALikeIsSentOnce)
{
    // Two starts of the same program folder: the first is a new installation, the second a later
    // start of it.
    for (int run = 1; run <= 2; ++run) {
        GameWindow game({records::ProgramFolder(folder), QString(), 8});
        ASSERT_NO_FATAL_FAILURE(openToMenu(game));
        ASSERT_TRUE(QTest::qWaitFor([&] { return game.settings().firstReportMade; }, 15000))
            << "a new installation's first report succeeds";
        // A later start is reported without waiting for its answer: wait until the
        // server has counted it before the dialog reads the counters.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Shared storage so an answer arriving after a poll has given up still writes into
                // a live object.
                auto read = std::make_shared<std::optional<online::Parsed<online::TKyxStat>>>();
                game.webServices().statRead(
                    online::GameId,
                    [read](const online::Parsed<online::TKyxStat> &r) { *read = r; });
                return QTest::qWaitFor([&] { return read->has_value(); }, 5000) && (*read)->ok &&
                       (*read)->value.Stat1 >= run;
            },
            15000))
            << "start " << run << " counted";

        QTest::mouseClick(game.menu().button(QStringLiteral("ImageStat")), Qt::LeftButton);
        online::TFStat *stat = game.statisticsDialog();
        ASSERT_NE(stat, nullptr);
        // The dialog reads its values on its own; an empty first value means they have not arrived
        // yet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !stat->values().at(0).isEmpty(); }, 15000));
        const auto *note = stat->findChild<QLabel *>(QStringLiteral("Note"));
        ASSERT_NE(note, nullptr);
        // The note must fit on one line: a height under two line spacings.
        EXPECT_LT(note->height(), 2 * note->fontMetrics().lineSpacing())
            << "the short note is not broken over two lines";
        const QStringList values = stat->values();
        // Value 0 counts every start, so it equals run; value 1 counts unique starts and stays 1.
        EXPECT_EQ(values.at(0), QString::number(run)) << "every start counts";
        EXPECT_EQ(values.at(1), QStringLiteral("1")) << "only the first start is unique";
        if (run == 1) {
            ASSERT_TRUE(stat->likeButton()->isEnabled());
            // "Incognito" asks for a name: a red answer is asked again, cancel sends nothing.
            int asked = 0;
            // A cancelled name prompt is asked once and sends nothing, so Like stays enabled.
            stat->setAskNick([&]() -> std::optional<QString> {
                ++asked;
                return std::nullopt;
            });
            stat->like();
            EXPECT_EQ(asked, 1);
            EXPECT_TRUE(stat->likeButton()->isEnabled());
            // The prompt is answered in turn with a one-letter name, a name that is too long and a
            // valid one; each refused name leads to a new prompt.
            QStringList answers{QStringLiteral("x"), QStringLiteral("LikerWithALongName"),
                                QStringLiteral("Liker")};
            stat->setAskNick([&]() -> std::optional<QString> {
                // Once the answers run out the hook cancels, so a further prompt ends the like
                // rather than asking forever.
                if (answers.isEmpty()) {
                    return std::nullopt;
                }
                return answers.takeFirst();
            });
            stat->like();
            ASSERT_TRUE(QTest::qWaitFor([&] { return game.settings().likeSent; }, 15000));
            EXPECT_TRUE(answers.isEmpty()) << "a one-letter and a too long name are refused";
            EXPECT_FALSE(stat->likeButton()->isEnabled());
            // Value 2 is the like count and value 3 the name the like was sent under, which also
            // becomes the passport's nickname.
            EXPECT_EQ(stat->values().at(2), QStringLiteral("1"));
            EXPECT_EQ(stat->values().at(3), QStringLiteral("Liker"));
            EXPECT_EQ(game.settings().nickname, QStringLiteral("Liker")) << "the passport's name";
            stat->resize(420, 380);
            screenshot(*stat, QStringLiteral("moravel-statistics.png"));
        } else {
            // The like is remembered between runs, so the button starts disabled and the values
            // stay.
            EXPECT_FALSE(stat->likeButton()->isEnabled()) << "liked in the first run";
            EXPECT_EQ(values.at(2), QStringLiteral("1"));
            EXPECT_EQ(values.at(3), QStringLiteral("Liker"));
        }
        stat->accept();
        game.window().close();
    }
}

TEST_F(WorldEndToEnd, ARatedMatchIsBookedAndSettledOnTheServer)
{
    GameWindow game({records::ProgramFolder(folder), QString(), 6});
    QStringList messages;
    game.setAccountMessage([&](const QString &text) { messages << text; });
    // Every confirmation the game asks for is answered with no.
    game.setConfirm([](const QString &) { return false; });
    ASSERT_NO_FATAL_FAILURE(openToMenu(game));

    online::TKyxUser user;
    user.Nick = QStringLiteral("Rater");
    user.Pw = QStringLiteral("secret1");
    user.City = QStringLiteral("Riga");
    user.Country1 = QStringLiteral("Latvia");
    user.Country2 = QStringLiteral("1-020");
    user.Sex = u'M';
    user.EMail = QStringLiteral("rater@mail.lv");
    const int created = waitFor<int>([&](auto done) { game.webServices().accCreate(user, done); });
    // accCreate answers 0 for a created account.
    ASSERT_EQ(created, 0);

    // Signed in through the account dialog.
    QTest::mouseClick(game.menu().accountImage(), Qt::LeftButton);
    online::TFAcc1 *dialog = game.accountDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.account().membersRead; }, 15000));
    dialog->nickEdit()->setText(user.Nick);
    // setText does not emit textEdited, which Qt sends only for user edits, so the signal is
    // emitted by hand to make the dialog react as to typing.
    emit dialog->nickEdit()->textEdited(user.Nick);
    dialog->passwordEdit()->setText(user.Pw);
    emit dialog->passwordEdit()->textEdited(user.Pw);
    // Login opens only once both fields are filled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->loginButton()->isEnabled(); }, 5000));
    QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.account().loggedIn(); }, 15000))
        << messages.join(u'|').toStdString();
    dialog->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.accountDialog() == nullptr; }, 5000));
    EXPECT_FALSE(game.menu().ratedMarkShown());

    // Row 5 opens the dialog before play; the rating box books the game on closing.
    QTest::mouseClick(game.menu().row(5), Qt::LeftButton);
    dialog = game.accountDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->ratedBox()->isEnabled(); }, 15000));
    dialog->ratedBox()->click();
    // Ticking the rating box marks the next game as rated.
    ASSERT_EQ(game.account().state, online::AccountSession::State::RatedNext);
    // Closing the dialog books the game and moves to the table.
    dialog->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.displayState() == DisplayState::Table; }, 15000))
        << messages.join(u'|').toStdString();
    EXPECT_TRUE(game.account().ratedGameInProgress);

    const auto booked = waitFor<online::Parsed<online::TKyxGame>>(
        [&](auto done) { game.webServices().accGameRead(user.Nick, user.Pw, done); });
    ASSERT_TRUE(booked.ok);
    EXPECT_EQ(booked.value.Kon, 1);
    // The booked record carries the first game's deduction as its rating until the game is
    // settled.
    EXPECT_NEAR(booked.value.Rating, -999.95, 1e-6) << "the first game carries the deduction";

    TForm1 &form = game.window();
    form.setFlySpeed(6);
    // Every 30 ms closes the modal named FormCount, if it is showing, so the automatic play is not
    // held up by it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && modal->objectName() == QStringLiteral("FormCount")) {
            modal->close();
        }
    });
    closer.start(30);
    testing::TableDriver driver(form);
    const MatchState &s = form.state();
    // Plays for up to 600 s until the match is summed, then waits for the table to settle.
    ASSERT_TRUE(driver.playUntil([&] { return s.MatchSummed; }, 600000));
    ASSERT_TRUE(driver.waitIdle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.exitButton()->isEnabled(); }, 10000));
    // The match result is kept before leaving the table, since it is compared with the settled
    // record.
    const int result = s.MatchResult;
    QTest::mouseClick(form.exitButton(), Qt::LeftButton);
    ASSERT_EQ(game.displayState(), DisplayState::Menu);
    // Leaving the table settles the rated game; the test waits up to 20 s for that to finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.ratedSettled(); }, 20000));

    const auto settled = waitFor<online::Parsed<online::TKyxGame>>(
        [&](auto done) { game.webServices().accGameRead(user.Nick, user.Pw, done); });
    ASSERT_TRUE(settled.ok);
    EXPECT_EQ(settled.value.Kon, 1);
    // A first game settles to the result plus 0.05: a result of 120 gives a rating of 120.05.
    EXPECT_NEAR(settled.value.Rating, result + 0.05, 1e-6) << "m + 0.05 after a first game";
    EXPECT_EQ(settled.value.KonL, 1);
    EXPECT_EQ(settled.value.Score, result);
    EXPECT_FALSE(game.account().ratedGameInProgress);
    // After settling the session returns to plain LoggedIn, so the next rated game must be chosen
    // again.
    EXPECT_EQ(game.account().state, online::AccountSession::State::LoggedIn)
        << "every rated game is chosen anew";
    EXPECT_EQ(game.account().game.KonL, 1);
    EXPECT_FALSE(game.menu().ratedMarkShown());
    game.window().close();
}

// The settlement reaches the server but its reply is lost: "Repeat?" finds the record
// already settled and does not send it again, which the server would refuse.
TEST_F(WorldEndToEnd, ASettlementWhoseReplyWasLostIsNotSentAgain)
{
    // Only the account service is reached through the relay; no game window is used here.
    LossyRelay relay(server.port());
    ASSERT_TRUE(relay.listen());
    online::WebServices web(accountsThrough(relay));
    online::WebAccountService accounts(web);

    online::AccountSession session;
    session.user.Nick = QStringLiteral("Rater");
    session.user.Pw = QStringLiteral("secret1");
    session.user.City = QStringLiteral("Riga");
    session.user.Country1 = QStringLiteral("Latvia");
    session.user.Country2 = QStringLiteral("1-020");
    session.user.Sex = u'M';
    session.user.EMail = QStringLiteral("rater@mail.lv");
    ASSERT_EQ(waitFor<int>([&](auto done) { web.accCreate(session.user, done); }), 0);
    // The session is put straight into the state the rating box would set.
    session.state = online::AccountSession::State::RatedNext;

    QStringList questions;
    online::RatedGames::Hooks hooks;
    // Records every question and answers yes only to the first, so at most one repeat is made.
    hooks.ask = [&](const QString &question) {
        questions << question;
        return questions.size() == 1; // repeat once
    };
    online::RatedGames rated(accounts, web, session, hooks);
    // Starting books the game on the server, which the next read confirms.
    ASSERT_TRUE(waitFor<bool>([&](auto done) { rated.start(done); }));
    const auto booked = waitFor<online::Parsed<online::TKyxGame>>(
        [&](auto done) { web.accGameRead(session.user.Nick, session.user.Pw, done); });
    ASSERT_TRUE(booked.ok);
    ASSERT_EQ(booked.value.Kon, 1);

    relay.loseNextWriteReply();
    // The server writes the settlement but the client gets a 502; the repeat finds the record
    // already settled and reports success without writing again.
    EXPECT_TRUE(waitFor<bool>([&](auto done) { rated.settle(120, 120, done); }))
        << questions.join(u'|').toStdString();
    EXPECT_EQ(relay.lost(), 1);
    // Exactly one reply was lost and exactly one question was asked.
    EXPECT_EQ(questions.size(), 1) << "one lost reply, one question";

    // The server holds the one settlement, and so does the session.
    const auto settled = waitFor<online::Parsed<online::TKyxGame>>(
        [&](auto done) { web.accGameRead(session.user.Nick, session.user.Pw, done); });
    ASSERT_TRUE(settled.ok);
    EXPECT_EQ(settled.value.Kon, 1);
    EXPECT_EQ(settled.value.KonL, 1);
    EXPECT_EQ(settled.value.Score, 120);
    // Result 120 in a first game gives 120.05, as in the rated match test.
    EXPECT_NEAR(settled.value.Rating, 120.05, 1e-6);
    // The session's copy of the game matches the settled record on the server.
    EXPECT_TRUE(online::showsSettlement(settled.value, session.game));
    EXPECT_TRUE(session.gameRead);
    EXPECT_EQ(session.state, online::AccountSession::State::LoggedIn);
    EXPECT_FALSE(session.ratedGameInProgress);
}

// The connection of a transfer is lost once the server has moved the Kyxs: the client
// library sends the request again by itself, and the server moves them once and answers the
// repeat as it answered the first. The player's own second transfer of the same amount to the
// same member at once is a new one and moves again.
TEST_F(WorldEndToEnd, ATransferWhoseAnswerWasLostIsSentAgainAndMovesTheKyxsOnce)
{
    LossyRelay relay(server.port());
    ASSERT_TRUE(relay.listen());
    online::WebServices web(accountsThrough(relay));
    online::WebAccountService accounts(web);
    for (const char *nick : {"Payer", "Friend"}) {
        online::TKyxUser user;
        user.Nick = QLatin1String(nick);
        user.Pw = QStringLiteral("secret1");
        user.City = QStringLiteral("Riga");
        user.Country1 = QStringLiteral("Latvia");
        user.Country2 = QStringLiteral("1-020");
        user.Sex = u'M';
        user.EMail = user.Nick + QStringLiteral("@mail.lv");
        // Each account must be created (0) before the transfer; the nick is printed if not.
        ASSERT_EQ(waitFor<int>([&](auto done) { web.accCreate(user, done); }), 0) << nick;
    }
    // Gives the payer 50 through the server's own command.
    const auto [code, output] =
        servertest::runServerCommand({QStringLiteral("grant"), QStringLiteral("--data"),
                                      data.path(), QStringLiteral("Payer"), QStringLiteral("50")});
    ASSERT_EQ(code, 0) << output.toStdString();
    // Reads a balance, giving -1 when the read fails or no answer comes within 15 s.
    const auto balance = [&](const QString &nick) {
        std::optional<int> read;
        accounts.balanceRead(nick, [&](bool ok, int value) { read = ok ? value : -1; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, 15000));
        return read.value_or(-1);
    };

    const QByteArray transfer("labelkyxsave=");
    // The transfer marker is both counted and armed for dropping, so the first transfer's
    // connection is lost after the server's answer.
    relay.count(transfer);
    relay.dropNextReplyTo(transfer);
    EXPECT_TRUE(waitFor<bool>([&](auto done) {
        accounts.balanceAdd(QStringLiteral("Friend"), 20, QStringLiteral("Payer"),
                            QStringLiteral("secret1"), done);
    }));
    EXPECT_EQ(relay.lost(), 1);
    // Two requests with the marker show the client library sent the transfer again after the lost
    // connection.
    EXPECT_EQ(relay.requestsWith(transfer), 2) << "the client library sent it again";
    // Moved once despite two requests: 50 − 20 = 30 for the payer and 20 for the friend.
    EXPECT_EQ(balance(QStringLiteral("Payer")), 30);
    EXPECT_EQ(balance(QStringLiteral("Friend")), 20);

    EXPECT_TRUE(waitFor<bool>([&](auto done) {
        accounts.balanceAdd(QStringLiteral("Friend"), 20, QStringLiteral("Payer"),
                            QStringLiteral("secret1"), done);
    }));
    // A second transfer made by the player is a new request, so the count reaches 3.
    EXPECT_EQ(relay.requestsWith(transfer), 3);
    // It moves again: 30 − 20 = 10 for the payer and 20 + 20 = 40 for the friend.
    EXPECT_EQ(balance(QStringLiteral("Payer")), 10);
    EXPECT_EQ(balance(QStringLiteral("Friend")), 40);
}

} // namespace
} // namespace moravel::table
