// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"
#include "core/match.h"
#include "lan/address.h"
#include "lan/chatpanelwidget.h"
#include "lan/lansession.h"
#include "lan/networkpanel.h"
#include "lan/networksetup.h"
#include "lan/publicaddress.h"
#include "lan/tformwait.h"
#include "lan/waiting.h"
#include "records/clubfile.h"
#include "records/dialogshots.h"
#include "records/passworddialog.h"
#include "records/settings.h"
#include "records/testfiles.h"
#include "support/captionpixels.h"
#include "texts/texts.h"
#include "widgets/kyxcardsbutton.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace moravel::lan {
namespace {

using testdialogs::saveShot;

// One machine's match state, flow and session; the tests play no cards.
struct Machine {
    // Declared first so the match exists before `state` and `session`, which both refer to it, are
    // set up.
    Match match;
    MatchState &state = match.state();
    LanSession session{match};

    // Each machine uses computer players for the seats nobody takes, with its own seed.
    Machine(std::uint64_t seed, const QString &name) : match(ai::makeComputerPlayer, seed)
    {
        session.setPlayerName(name);
        session.setChatGap(5);
    }
};

// A port on loopback that nobody listens on (free a moment ago).
quint16 closedPort()
{
    // Listens on port 0 to get an unused port, then closes it, so connecting there is refused at
    // once.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

class WelcomeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Writes a default computer club file and loads it, so the password dialog has a club to
        // show.
        path = dir.filePath(QStringLiteral("Morv.clb"));
        testfiles::writePath(path, records::defaultClubFile(records::ClubKind::Computer));
        club = records::ClubFile(path);
        // The saved address and port are what the panel must show, and what must stay unchanged
        // until a connection is really opened.
        settings.hostAddress = QStringLiteral("10.1.2.3");
        settings.port = QStringLiteral("25666");
        dialog = std::make_unique<records::TFormPassword>(club, settings, 6);
        NetworkSetupOptions options;
        options.listenAddress = QHostAddress::LocalHost;
        // Adds the network half to the dialog; listening is limited to loopback.
        panel = attachNetworkHalf(*dialog, settings, machine.session, options);
    }

    QLineEdit *address() const { return panel->addressEdit(); }
    QLineEdit *port() const { return panel->portEdit(); }

    QTemporaryDir dir;
    QString path;
    // Starts with an empty path and is replaced in SetUp once the club file exists.
    records::ClubFile club{QString()};
    records::Settings settings;
    Machine machine{1, QStringLiteral("Host")};
    // Declared after `machine`, so the dialog is destroyed before the session it was attached to.
    std::unique_ptr<records::TFormPassword> dialog;
    NetworkPanel *panel = nullptr;
};

TEST_F(WelcomeFixture, OpensAsHostWithTheSavedPort)
{
    // The opening state: host role, address box locked and empty, the saved port shown, a disabled
    // game count of 1 out of 30, and all six address boxes hidden until addresses are listed.
    EXPECT_TRUE(dialog->networkPanel()->isVisibleTo(dialog.get()));
    EXPECT_EQ(panel->role(), NetworkPanel::Role::Host);
    EXPECT_TRUE(panel->findChild<QRadioButton *>()->isChecked());
    EXPECT_FALSE(address()->isEnabled());
    EXPECT_TRUE(address()->text().isEmpty());
    EXPECT_EQ(port()->text(), QStringLiteral("25666"));
    EXPECT_EQ(address()->maxLength(), 20);
    EXPECT_EQ(port()->maxLength(), 5);
    const auto *games = panel->findChild<QSpinBox *>(QStringLiteral("SpinEdit1"));
    EXPECT_FALSE(games->isEnabled());
    EXPECT_EQ(games->value(), 1);
    EXPECT_EQ(games->maximum(), 30);
    for (int n = 1; n <= 6; ++n) {
        EXPECT_FALSE(panel->ipBox(n)->isVisibleTo(panel));
    }
    // Network names are four characters; a longer last name gives way to "Mr.X".
    EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("EditName"))->maxLength(), 4);
}

TEST_F(WelcomeFixture, EditRulesOfTheAddressAndPortBoxes)
{
    dialog->show();
    // Joining shows the saved address; hosting empties and locks the box again.
    panel->setRole(NetworkPanel::Role::Join);
    EXPECT_TRUE(address()->isEnabled());
    EXPECT_EQ(address()->text(), QStringLiteral("10.1.2.3"));
    panel->setRole(NetworkPanel::Role::Host);
    EXPECT_TRUE(address()->text().isEmpty());
    EXPECT_FALSE(address()->isEnabled());
    panel->setRole(NetworkPanel::Role::Join);

    struct Step {
        bool portBox;      // else the address box
        const char *typed; // typed at the end of the box
        bool clearFirst;
        const char *expected;
    };
    // Each step types at the end of the box; a rejected key leaves the last accepted text, and the
    // port box's five-character limit cuts "123456" to "12345".
    const Step steps[] = {
        {false, "192.168.0.7", true, "192.168.0.7"},
        {false, "x", false, "192.168.0.7"},  // a letter: the last good text
        {false, " ", false, "192.168.0.7"},  // so is a blank
        {false, "1", false, "192.168.0.71"}, // digits and dots pass
        {true, "a", false, "25666"},
        {true, "31000", true, "31000"},
        {true, "-", false, "31000"},
        {true, "123456", true, "12345"}, // five characters at most
    };
    for (const Step &s : steps) {
        QLineEdit *box = s.portBox ? port() : address();
        SCOPED_TRACE(box->objectName().toStdString() + " typed " + s.typed);
        if (s.clearFirst) {
            box->clear();
        }
        box->setFocus();
        // Moves the cursor to the end without selecting, so the typed keys are appended.
        box->end(false);
        QTest::keyClicks(box, QString::fromLatin1(s.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(s.expected));
    }
    // Nothing is saved until a connection is opened with it.
    EXPECT_EQ(settings.hostAddress, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(settings.port, QStringLiteral("25666"));
}

TEST_F(WelcomeFixture, OkRefusesBadAddressesAndPorts)
{
    dialog->show();
    struct Case {
        NetworkPanel::Role role;
        const char *address;
        const char *port;
        int refusal;
        const char *focus;
    };
    using R = NetworkPanel::Role;
    // A refusal is status row 77 for the address and 78 for the port, with focus on Edit4 or
    // Edit5; ports must lie in 1 to 65535, and the host role does not check the address.
    const Case cases[] = {
        {R::Join, "192.168.0.7", "25666", 0, nullptr},
        {R::Join, "1.2.3.4", "1", 0, nullptr},
        {R::Join, "192.168.0.", "25666", 77, "Edit4"},   // ends with a dot
        {R::Join, "192.168.0", "25666", 77, "Edit4"},    // two dots
        {R::Join, "1.2.3.4.5", "25666", 77, "Edit4"},    // four dots
        {R::Join, "1922.168.0.1", "25666", 77, "Edit4"}, // a group of four digits
        {R::Join, "1..2.3", "25666", 77, "Edit4"},       // an empty group
        {R::Join, "300.1.1.1", "25666", 77, "Edit4"},    // no such address
        {R::Join, "", "25666", 77, "Edit4"},
        {R::Join, "192.168.0.7", "", 78, "Edit5"},
        {R::Join, "192.168.0.7", "0", 78, "Edit5"},
        {R::Join, "192.168.0.7", "65536", 78, "Edit5"},
        {R::Join, "192.168.0.", "", 77, "Edit4"}, // the address is checked first
        {R::Host, "", "25666", 0, nullptr},
        {R::Host, "", "", 78, "Edit5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.address) + " : " + c.port);
        panel->setRole(c.role);
        if (c.role == R::Join) {
            address()->setText(QString::fromLatin1(c.address));
        }
        port()->setText(QString::fromLatin1(c.port));
        // Clears the status row so each case sees only its own refusal.
        dialog->showStatus(0);
        EXPECT_EQ(panel->checkEntries(), c.refusal == 0);
        EXPECT_EQ(dialog->statusRow(), c.refusal);
        if (c.focus) {
            EXPECT_EQ(dialog->focusWidget()->objectName(), QLatin1String(c.focus));
        }
    }
    // Editing the address hides a refusal.
    panel->setRole(R::Join);
    // "1.2.3" is refused; changing the text alone, without another check, clears the status row.
    address()->setText(QStringLiteral("1.2.3"));
    EXPECT_FALSE(panel->checkEntries());
    saveShot(*dialog, QStringLiteral("lan-welcome-refused"));
    address()->setText(QStringLiteral("1.2.3.4"));
    EXPECT_EQ(dialog->statusRow(), 0);
}

// A loopback web server that answers every request with one canned reply, or
// never answers at all.
class CannedServer {
public:
    // Listens on a loopback port picked by the system; each connection's data is read and answered
    // with the reply, after which the connection is closed, while an empty reply leaves the client
    // waiting.
    explicit CannedServer(QByteArray reply) : m_reply(std::move(reply))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    s->readAll();
                    if (!m_reply.isEmpty()) {
                        s->write(m_reply);
                        s->disconnectFromHost();
                    }
                });
            }
        });
    }
    QUrl site() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
    }

private:
    QTcpServer m_server;
    QByteArray m_reply;
};

// Builds a minimal HTTP/1.0 reply; for example status "200 OK" and body "ab" give the header line,
// a text/plain type, "Content-Length: 2", a blank line and "ab".
QByteArray httpReply(const QByteArray &status, const QByteArray &body)
{
    return "HTTP/1.0 " + status +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

TEST_F(WelcomeFixture, ListsOwnAddressesThenThePublicOneAndLoopback)
{
    struct Case {
        const char *what;
        QByteArray reply; // empty: the server never answers
        const char *shown;
    };
    // Only a 200 reply whose body is an address is shown, with the surrounding blanks and CRLF
    // dropped; an error status, a body that is no address, or silence show nothing.
    const Case cases[] = {
        {"address", httpReply("200 OK", " 203.0.113.7\r\n"), "203.0.113.7"},
        {"error page", httpReply("404 Not Found", "203.0.113.7"), ""},
        {"not an address", httpReply("200 OK", "<html>hello</html>"), ""},
        {"silent server", QByteArray(), ""},
    };
    dialog->show();
    // A short timeout makes the silent-server case end in 300 ms.
    panel->setPublicAddressTimeout(300);
    // The first boxes hold the machine's own addresses; box own + 1 holds the public address
    // (empty when none is found) and box own + 2 the loopback address; the rest stay hidden.
    const int own = static_cast<int>(ownAddresses(4).size());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CannedServer server(c.reply);
        panel->setWebSite(server.site());
        // "-" means "not signalled yet", because an empty string is a real result.
        QString shown = QStringLiteral("-");
        const auto link = QObject::connect(panel, &NetworkPanel::publicAddressShown, panel,
                                           [&shown](const QString &a) { shown = a; });
        panel->listAddresses();
        ASSERT_TRUE(waitUntil([&] { return shown != u"-"; }, 5000));
        // Dropped before the next case, because `shown` belongs to this loop pass and the lambda
        // captures it by reference.
        QObject::disconnect(link);
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        EXPECT_EQ(panel->ipBox(own + 1)->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(panel->ipBox(own + 1)->toolTip(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(panel->ipBox(own + 2)->text(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(panel->ipBox(own + 2)->toolTip(), QStringLiteral("Loop"));
        for (int n = 1; n <= 6; ++n) {
            EXPECT_EQ(panel->ipBox(n)->isVisibleTo(panel), n <= own + 2) << n;
        }
    }
    saveShot(*dialog, QStringLiteral("lan-welcome"));
}

TEST(PublicAddress, FailsFastWhenNobodyListens)
{
    PublicAddressRequest request;
    QString result = QStringLiteral("-");
    QObject::connect(&request, &PublicAddressRequest::finished,
                     [&result](const QString &a) { result = a; });
    QElapsedTimer clock;
    clock.start();
    // A refused connection ends the request with an empty result long before the 10-second limit.
    request.start(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort())), 10'000);
    ASSERT_TRUE(waitUntil([&] { return result != u"-"; }, 5000));
    EXPECT_TRUE(result.isEmpty());
    // Refused at once, long before the transfer time-out.
    EXPECT_LT(clock.elapsed(), 5000);

    // A site that is no web address fails as well, and still answers later.
    result = QStringLiteral("-");
    // A non-web address is refused, but finished is not emitted during start(); it comes later
    // from the event loop, still with an empty result.
    request.start(QUrl(QStringLiteral("ftp://127.0.0.1/")), 1000);
    EXPECT_EQ(result, QStringLiteral("-"));
    ASSERT_TRUE(waitUntil([&] { return result != u"-"; }, 2000));
    EXPECT_TRUE(result.isEmpty());
}

// ---------------------------------------------------------------- waiting dialog

bool labelShown(const TFormWait &wait, int n)
{
    // Visibility is taken relative to the dialog, so a label counts as shown by the dialog's own
    // layout.
    return wait.label(n)->isVisibleTo(&wait);
}

TEST(WaitingDialog, HostStartsWithOneOrThreeJoinersNeverTwo)
{
    Machine host(1, QStringLiteral("Host"));
    // Port 0 lets the session pick a free port, read back with port() for the joiners.
    ASSERT_TRUE(host.session.host(0, QHostAddress::LocalHost));
    TFormWait wait(host.session);
    wait.startHosting();
    wait.show();
    EXPECT_EQ(wait.windowTitle(), texts::displayText(394));
    EXPECT_EQ(wait.label(1)->text(), texts::displayText(395));
    EXPECT_FALSE(wait.okButton()->isEnabled());
    EXPECT_TRUE(wait.cancelButton()->isEnabled());

    struct Expect {
        bool ok;
        bool cancel;
    };
    // After joiner 2, 3 and 4.
    const Expect expected[] = {{true, false}, {false, true}, {true, false}};
    std::vector<std::unique_ptr<Machine>> joiners;
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n + 1);
        joiners.push_back(std::make_unique<Machine>(10 + n, QStringLiteral("J%1").arg(n + 2)));
        joiners.back()->session.join(QHostAddress::LocalHost, host.session.port());
        // The host's count reads n once the (n + 1)th machine has joined.
        ASSERT_TRUE(waitUntil([&] { return host.session.joinerCount() == n; }));
        EXPECT_EQ(wait.okButton()->isEnabled(), expected[n].ok);
        EXPECT_EQ(wait.cancelButton()->isEnabled(), expected[n].cancel);
        for (int label = 2; label <= 4; ++label) {
            EXPECT_EQ(labelShown(wait, label), label <= n + 2) << label;
        }
        // Joiner labels take display texts 397, 398 and 399 in joining order.
        EXPECT_EQ(wait.label(n + 2)->text(), texts::displayText(397 + n));
        if (n == 1) {
            saveShot(wait, QStringLiteral("lan-wait-host"));
            wait.start(); // two joiners: Ok is not to be had
            EXPECT_TRUE(wait.isVisible());
            wait.reject(); // Cancel is, with two joiners
            EXPECT_FALSE(wait.isVisible());
            // Ends the test at two joiners, before a third machine joins.
            return;
        }
    }
}

TEST(WaitingDialog, HostStartsWithThreeJoiners)
{
    Machine host(1, QStringLiteral("Host"));
    ASSERT_TRUE(host.session.host(0, QHostAddress::LocalHost));
    TFormWait wait(host.session);
    wait.startHosting();
    wait.show();
    std::vector<std::unique_ptr<Machine>> joiners;
    for (int n = 0; n < 3; ++n) {
        joiners.push_back(std::make_unique<Machine>(10 + n, QStringLiteral("J%1").arg(n + 2)));
        joiners.back()->session.join(QHostAddress::LocalHost, host.session.port());
        ASSERT_TRUE(waitUntil([&] { return host.session.joinerCount() == n; }));
    }
    // With three joiners nobody can back out any more.
    wait.reject();
    EXPECT_TRUE(wait.isVisible());
    QTest::mouseClick(wait.okButton(), Qt::LeftButton);
    EXPECT_TRUE(wait.succeeded());
    EXPECT_EQ(wait.result(), QDialog::Accepted);
    EXPECT_TRUE(host.session.canStart());
    // Seat names are padded to four characters; J3 sits in seat 1 and J4 in seat 3.
    EXPECT_EQ(host.state.SeatName[1], "J3  ");
    EXPECT_EQ(host.state.SeatName[3], "J4  ");
    // Starting the match brings even the last joiner to the joined phase with chat enabled.
    ASSERT_TRUE(host.session.startMatch());
    EXPECT_TRUE(waitUntil([&] {
        return joiners[2]->session.linkPhase() == LinkPhase::Joined &&
               joiners[2]->session.chatEnabled();
    }));
}

TEST(WaitingDialog, HostCancelClosesThePort)
{
    Machine host(1, QStringLiteral("Host"));
    ASSERT_TRUE(host.session.host(0, QHostAddress::LocalHost));
    const quint16 port = host.session.port();
    TFormWait wait(host.session);
    wait.startHosting();
    wait.show();
    // Cancel stops hosting: the phase falls back to Idle and the listening port closes, so the
    // probe cannot connect.
    QTest::mouseClick(wait.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(wait.succeeded());
    EXPECT_EQ(wait.result(), QDialog::Rejected);
    EXPECT_EQ(host.session.linkPhase(), LinkPhase::Idle);
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(probe.waitForConnected(2000));
}

TEST(WaitingDialog, HostSeesAJoinerLeave)
{
    Machine host(1, QStringLiteral("Host"));
    ASSERT_TRUE(host.session.host(0, QHostAddress::LocalHost));
    TFormWait wait(host.session);
    wait.startHosting();
    wait.show();
    {
        // The inner block ends the joiner's machine, which drops its connection; while it is
        // connected Cancel stays disabled.
        Machine joiner(2, QStringLiteral("Ann"));
        joiner.session.join(QHostAddress::LocalHost, host.session.port());
        ASSERT_TRUE(waitUntil([&] { return host.session.joinerCount() == 0; }));
        EXPECT_FALSE(wait.cancelButton()->isEnabled());
    }
    // The game cannot start without it; the host may only go back.
    ASSERT_TRUE(waitUntil([&] { return wait.cancelButton()->isEnabled(); }));
    EXPECT_FALSE(wait.okButton()->isEnabled());
    // Once the joiner is gone the first label starts with display text 112, and only Cancel is
    // offered.
    EXPECT_TRUE(wait.label(1)->text().startsWith(texts::displayText(112)));
    wait.reject();
    EXPECT_EQ(wait.result(), QDialog::Rejected);
    EXPECT_EQ(host.session.linkPhase(), LinkPhase::Idle);
}

TEST(WaitingDialog, JoinerClosesWhenAccepted)
{
    Machine host(1, QStringLiteral("Host"));
    ASSERT_TRUE(host.session.host(0, QHostAddress::LocalHost));
    Machine joiner(2, QStringLiteral("Ann"));
    // A joiner's dialog closes by itself once the host accepts it; the joiner becomes number 2 and
    // its seat 2 holds the host's name.
    TFormWait wait(joiner.session);
    joiner.session.join(QHostAddress::LocalHost, host.session.port());
    wait.startJoining();
    wait.show();
    EXPECT_EQ(wait.label(1)->text(), texts::displayText(396));
    EXPECT_FALSE(wait.okButton()->isEnabled());
    EXPECT_TRUE(wait.cancelButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !wait.isVisible(); }));
    EXPECT_TRUE(wait.succeeded());
    EXPECT_EQ(joiner.session.number(), 2);
    EXPECT_EQ(joiner.state.SeatName[2], "Host");
}

TEST(WaitingDialog, JoinerFindsNoGame)
{
    struct Case {
        const char *what;
        bool listening; // something accepts the connection but never answers
    };
    // Two ways to find no game: a refused connection, and a program that accepts the connection
    // but never speaks.
    for (const Case c : {Case{"nobody listens", false}, Case{"another program", true}}) {
        SCOPED_TRACE(c.what);
        QTcpServer stranger;
        quint16 port = closedPort();
        if (c.listening) {
            ASSERT_TRUE(stranger.listen(QHostAddress::LocalHost, 0));
            port = stranger.serverPort();
        }
        Machine joiner(2, QStringLiteral("Ann"));
        TFormWait wait(joiner.session);
        // A 50 ms tick lets the no-game text appear well within the 3-second wait.
        wait.setTickInterval(50);
        joiner.session.join(QHostAddress::LocalHost, port);
        wait.startJoining();
        wait.show();
        ASSERT_TRUE(waitUntil(
            [&] { return wait.label(1)->text() == texts::displayText(NoGameText); }, 3000));
        if (c.listening) {
            saveShot(wait, QStringLiteral("lan-wait-nogame"));
        }
        QTest::mouseClick(wait.cancelButton(), Qt::LeftButton);
        EXPECT_EQ(wait.result(), QDialog::Rejected);
        EXPECT_EQ(joiner.session.linkPhase(), LinkPhase::Idle);
    }
}

// ---------------------------------------------------------------- the whole setup

// Polls every 10 ms until `act` says it is done, at most `tries` times; a test
// whose dialogs never come up fails instead of hanging.
void poll(std::function<bool()> act, int tries = 500)
{
    // Each try is scheduled afresh on a timer, so the event loop, including a modal dialog's own
    // loop, keeps running between tries; with 500 tries act runs at most 501 times, about five
    // seconds.
    QTimer::singleShot(10, [act = std::move(act), tries] {
        if (!act() && tries > 0) {
            poll(act, tries - 1);
        }
    });
}

TFormWait *openWait()
{
    // Null while the top modal widget is not a waiting dialog, for example while the welcome
    // dialog is still open.
    return qobject_cast<TFormWait *>(QApplication::activeModalWidget());
}

class SetupFixture : public WelcomeFixture {
protected:
    // Closes whatever is still open once the test has had its time.
    void SetUp() override
    {
        WelcomeFixture::SetUp();
        dialog.reset(); // runNetworkSetup builds its own
        // Using `guard` as the timer's context drops the timer when the fixture ends, so it fires
        // only if a test runs past 10 seconds.
        QTimer::singleShot(10'000, &guard, [] {
            while (QWidget *modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "still open: " << modal->objectName().toStdString();
                modal->close();
                if (auto *d = qobject_cast<QDialog *>(modal)) {
                    // done() also ends the dialog's exec loop, which close() alone may not, so
                    // runNetworkSetup can return.
                    d->done(QDialog::Rejected);
                }
            }
        });
    }
    QObject guard;
};

TEST_F(SetupFixture, HostWaitsForAJoinerAndStarts)
{
    const quint16 port = closedPort();
    std::unique_ptr<Machine> joiner;
    NetworkSetupOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    // Runs once the welcome dialog is up: fills in the name and port and confirms from the event
    // loop; the poll then waits for the waiting dialog, starts one joiner, waits for Ok to be
    // enabled and clicks it.
    options.onShown = [&](records::TFormPassword &welcome, NetworkPanel &half) {
        welcome.findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(QStringLiteral("Hugo"));
        half.portEdit()->setText(QString::number(port));
        QTimer::singleShot(0, &welcome, [&welcome] { welcome.confirm(); });
        poll([&] {
            TFormWait *wait = openWait();
            if (!wait) {
                return false;
            }
            if (!joiner) {
                joiner = std::make_unique<Machine>(5, QStringLiteral("Ann"));
                joiner->session.join(QHostAddress::LocalHost, port);
                return false;
            }
            if (!wait->okButton()->isEnabled()) {
                return false;
            }
            wait->okButton()->click();
            return true;
        });
    };
    // The host gets number 1 and sits in seat 4; the joiner is in seat 2 and the free seat 1 holds
    // "PC  "; the name and port are saved only now that hosting worked.
    const auto setup = runNetworkSetup(nullptr, club, settings, 6, machine.session, options);
    ASSERT_TRUE(setup.has_value());
    EXPECT_EQ(setup->number, 1);
    EXPECT_EQ(setup->playerName, QStringLiteral("Hugo"));
    EXPECT_EQ(settings.port, QString::number(port));
    EXPECT_EQ(settings.playerName, QStringLiteral("Hugo"));
    EXPECT_EQ(machine.state.SeatName[4], "Hugo");
    EXPECT_EQ(machine.state.SeatName[2], "Ann ");
    EXPECT_EQ(machine.state.SeatName[1], "PC  ");
    // The match started with the dialogs' Ok: the deal is on its way.
    EXPECT_EQ(machine.session.linkPhase(), LinkPhase::Dealt);
    EXPECT_TRUE(waitUntil([&] { return joiner->session.chatEnabled(); }));
    EXPECT_EQ(joiner->state.SeatName[2], "Hugo");
}

TEST_F(SetupFixture, JoinerIsAcceptedAndRemembersTheAddress)
{
    // No waiting-dialog handling is needed on this side, because a joiner's waiting dialog closes
    // by itself once the host accepts it.
    Machine host(7, QStringLiteral("Hugo"));
    ASSERT_TRUE(host.session.host(0, QHostAddress::LocalHost));
    NetworkSetupOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    options.onShown = [&](records::TFormPassword &welcome, NetworkPanel &half) {
        welcome.findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(QStringLiteral("Ann"));
        half.setRole(NetworkPanel::Role::Join);
        half.addressEdit()->setText(QStringLiteral("127.0.0.1"));
        half.portEdit()->setText(QString::number(host.session.port()));
        QTimer::singleShot(0, &welcome, [&welcome] { welcome.confirm(); });
    };
    const auto setup = runNetworkSetup(nullptr, club, settings, 6, machine.session, options);
    ASSERT_TRUE(setup.has_value());
    // The joiner becomes number 2, the host "Hugo" is in seat 2 and the player's own name is in
    // seat 4; the address and port are saved because the connection opened.
    EXPECT_EQ(setup->number, 2);
    EXPECT_EQ(settings.hostAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(settings.port, QString::number(host.session.port()));
    EXPECT_EQ(machine.session.linkPhase(), LinkPhase::Joined);
    EXPECT_EQ(machine.state.SeatName[2], "Hugo");
    EXPECT_EQ(machine.state.SeatName[4], "Ann ");
}

TEST_F(SetupFixture, TakenPortKeepsTheWelcomeOpenAndCancelGivesNothing)
{
    // Keeps a loopback port busy, so hosting on it fails.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    int refusal = -1;
    NetworkSetupOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    options.onShown = [&](records::TFormPassword &welcome, NetworkPanel &half) {
        half.portEdit()->setText(QString::number(squatter.serverPort()));
        // Confirming on the busy port keeps the welcome open with the port refusal shown;
        // rejecting it then makes runNetworkSetup return nothing, leaving the session Idle and the
        // saved port unchanged.
        QTimer::singleShot(0, &welcome, [&welcome, &refusal] {
            welcome.confirm();
            refusal = welcome.statusRow();
            welcome.reject();
        });
    };
    EXPECT_FALSE(runNetworkSetup(nullptr, club, settings, 6, machine.session, options));
    EXPECT_EQ(refusal, IncorrectPortText);
    EXPECT_EQ(machine.session.linkPhase(), LinkPhase::Idle);
    EXPECT_EQ(settings.port, QStringLiteral("25666"));
}

// ---------------------------------------------------------------- chat panel

// Pixels of exactly this colour inside the band of one chat line.
int colouredPixels(const QImage &image, const QRect &band, QRgb colour)
{
    int n = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            // Alpha is masked off, so only the colour itself is compared.
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
        }
    }
    return n;
}

class ChatFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.session.host(0, QHostAddress::LocalHost));
        joiner.session.join(QHostAddress::LocalHost, host.session.port());
        // Waits until the joiner is connected on both sides before any chat widget is built.
        ASSERT_TRUE(waitUntil([&] {
            return host.session.joinerCount() == 0 &&
                   joiner.session.linkPhase() == LinkPhase::Joined;
        }));
        window.resize(400, 300);
        hostPanel = new ChatPanelWidget(&window);
        hostPanel->setSession(&host.session);
        // The table's rectangles at scale 1.5.
        hostPanel->place(
            {QRect(30, 20, 195, 135), QRect(30, 170, 141, 30), QRect(173, 157, 53, 53), 1.5});
        window.show();
    }

    Machine host{1, QStringLiteral("Host")};
    Machine joiner{2, QStringLiteral("Ann")};
    QWidget window;
    ChatPanelWidget *hostPanel = nullptr;
};

TEST_F(ChatFixture, SendsAndShowsLinesInTheSendersColours)
{
    // The panel covers the union of the three rectangles, from (30, 20) to (225, 209), which gives
    // 196 by 190; the input sits 170 - 20 = 150 below the panel's top.
    EXPECT_EQ(hostPanel->geometry(), QRect(30, 20, 196, 190));
    EXPECT_EQ(hostPanel->input()->geometry(), QRect(0, 150, 141, 30));
    // No chat before the first deal.
    EXPECT_FALSE(hostPanel->input()->isEnabled());
    EXPECT_FALSE(hostPanel->sendButton()->isEnabled());
    // Chat becomes possible only once the match has started.
    ASSERT_TRUE(host.session.startMatch());
    ASSERT_TRUE(waitUntil([&] { return joiner.session.chatEnabled(); }));
    EXPECT_TRUE(hostPanel->input()->isEnabled());

    ChatPanelWidget joinerPanel;
    joinerPanel.setSession(&joiner.session);
    joinerPanel.place({QRect(0, 0, 130, 90), QRect(0, 98, 94, 20), QRect(95, 91, 35, 35), 1.0});
    joinerPanel.show();
    EXPECT_TRUE(joinerPanel.input()->isEnabled());

    // Enter in the box sends; so does the button; an empty box sends nothing.
    QTest::keyClicks(hostPanel->input(), QStringLiteral("hi"));
    QTest::keyClick(hostPanel->input(), Qt::Key_Return);
    EXPECT_TRUE(hostPanel->input()->text().isEmpty());
    QTest::mouseClick(hostPanel->sendButton(), Qt::LeftButton);
    joinerPanel.input()->setText(QStringLiteral("yes"));
    QTest::mouseClick(joinerPanel.sendButton(), Qt::LeftButton);
    // Each machine shows its own line at once and the other's when it arrives.
    ASSERT_TRUE(waitUntil([&] {
        // Lines are numbered from 1, and a sender is the machine's number: 1 for the host, 2 for
        // the joiner.
        return host.session.chatPanel().line(2).sender == 2 &&
               joiner.session.chatPanel().line(2).sender == 1;
    }));
    EXPECT_EQ(host.session.chatPanel().line(1).text, QStringLiteral("hi"));
    EXPECT_EQ(host.session.chatPanel().line(2).text, QStringLiteral("yes"));
    EXPECT_EQ(host.session.chatPanel().line(3).sender, 0);
    EXPECT_EQ(hostPanel->shownLine(1), QStringLiteral("hi"));

    // A long line is cut by at most twelve characters and marked.
    const QString longLine = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    hostPanel->input()->setText(longLine);
    QTest::keyClick(hostPanel->input(), Qt::Key_Return);
    const QString cut = hostPanel->shownLine(3);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("...")));
    // For this 26-character line the shown text is 17 to 28 characters long, "..." included.
    EXPECT_GE(cut.size(), longLine.size() - 12 + 3);
    EXPECT_LT(cut.size(), longLine.size() + 3);

    const QImage image = hostPanel->grab().toImage();
    const int step = 21; // 14 units at scale 1.5
    const auto band = [&](int line) {
        // Band n covers chat line n inside the grabbed panel; the host's own lines are maroon and
        // the joiner's navy.
        return QRect(30, 21 * line + 4, 150, step - 2).intersected(image.rect());
    };
    const QRgb maroon = qRgb(128, 0, 0);
    const QRgb navy = qRgb(0, 0, 128);
    EXPECT_GT(colouredPixels(image, band(1), maroon), 5);
    EXPECT_EQ(colouredPixels(image, band(1), navy), 0);
    EXPECT_GT(colouredPixels(image, band(2), navy), 5);
    EXPECT_EQ(colouredPixels(image, band(2), maroon), 0);
    EXPECT_GT(colouredPixels(image, band(3), maroon), 5);
    // The send sign can be seen on its button, the larger one at the larger scale.
    const int large = test::captionPixels(hostPanel->sendButton(), 60);
    const int small = test::captionPixels(joinerPanel.sendButton(), 60);
    EXPECT_GE(small, 12);
    EXPECT_GT(large, small);
    saveShot(window, QStringLiteral("lan-chat"));
    saveShot(joinerPanel, QStringLiteral("lan-chat-joiner"));
}

TEST_F(ChatFixture, LosingTheHostDisablesTheInput)
{
    ASSERT_TRUE(host.session.startMatch());
    ASSERT_TRUE(waitUntil([&] { return joiner.session.chatEnabled(); }));
    ChatPanelWidget joinerPanel;
    joinerPanel.setSession(&joiner.session);
    EXPECT_TRUE(joinerPanel.input()->isEnabled());
    // When the host leaves, the joiner's chat turns off, and its input and send button with it.
    host.session.leave();
    ASSERT_TRUE(waitUntil([&] { return !joiner.session.chatEnabled(); }));
    EXPECT_FALSE(joinerPanel.input()->isEnabled());
    EXPECT_FALSE(joinerPanel.sendButton()->isEnabled());
}

TEST_F(ChatFixture, TypingTheNumberOnTheSendButtonTogglesAllHands)
{
    ASSERT_TRUE(host.session.startMatch());
    ASSERT_TRUE(waitUntil([&] { return host.session.chatEnabled(); }));
    std::vector<bool> toggles;
    QObject::connect(hostPanel, &ChatPanelWidget::allHandsToggled,
                     [&toggles](bool shown) { toggles.push_back(shown); });
    hostPanel->sendButton()->setFocus();
    // Digits typed while the send button has focus switch the all-hands view on and then off
    // again, while the same digits typed into the input are only text.
    QTest::keyClicks(hostPanel->sendButton(), QStringLiteral("48213"));
    EXPECT_EQ(toggles, std::vector<bool>{true});
    EXPECT_TRUE(hostPanel->allHandsShown());
    // The same number typed in the input box is only chat text.
    QTest::keyClicks(hostPanel->input(), QStringLiteral("48213"));
    EXPECT_EQ(toggles.size(), 1u);
    QTest::keyClicks(hostPanel->sendButton(), QStringLiteral("48213"));
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace moravel::lan
