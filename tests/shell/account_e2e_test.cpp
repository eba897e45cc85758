// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/addresscipher.h"
#include "online/serviceaddresses.h"
#include "online/tfacc1.h"
#include "online/tfacc2.h"
#include "online/userfile.h"
#include "online/webservices.h"
#include "records/programfolder.h"
#include "server/harness.h"
#include "shell/gamewindow.h"
#include "shell/menudriver.h"
#include "table/tform1.h"
#include "table/xvfbenvironment.h"
#include "texts/texts.h"
#include "widgets/kyxcardsbutton.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace moravel::table {
namespace {

// Registering the virtual X display as a global environment makes it run before any test here. The
// returned pointer is kept only to force this at start-up.
const auto *const Xvfb = ::testing::AddGlobalTestEnvironment(new testing::XvfbEnvironment);

// The game's own address file, every service on `port` of loopback.
bool pointServicesAt(const QString &folder, quint16 port, const QString &photoStore)
{
    // Only the account address is enciphered, while the other services get plain URLs. All point
    // at the same loopback port.
    online::ServiceAddresses addresses = online::ServiceAddresses::defaults();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    addresses.account = online::encipherAddress(base + QStringLiteral("/acc"));
    addresses.topTen = base + QStringLiteral("/wt");
    addresses.statistics = base + QStringLiteral("/stat");
    addresses.directory = base + QStringLiteral("/dir");
    addresses.photos = base + QStringLiteral("/photos/");
    addresses.photoStore = photoStore;
    // The folder is created first so the address file can be written. The result is false if the
    // file cannot be opened or nothing is written.
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QLatin1String(online::AddressFileName)));
    return file.open(QIODevice::WriteOnly) && file.write(online::writeAddressFile(addresses)) > 0;
}

void type(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    // setText alone does not emit textEdited, which Qt only sends for user edits. Emitting it by
    // hand makes the dialog react as it would to typing.
    emit edit->textEdited(text);
}

// A started window past its intro, its start-up sign-in finished.
void openToMenu(GameWindow &game)
{
    // These are fatal assertions inside a void helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test when one fails.
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&game.window(), 10000));
    IntroView *intro = game.intro();
    ASSERT_NE(intro, nullptr);
    QTest::mouseClick(intro, Qt::LeftButton);
    ASSERT_EQ(game.displayState(), DisplayState::Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.onlineStartDone(); }, 20000));
}

online::TInfo14 readInfo(GameWindow &game, const QString &nick)
{
    std::optional<online::Parsed<online::TInfo14>> read;
    // The answer arrives through a callback, so the optional stays empty until it runs. After 15
    // seconds without an answer, a default TInfo14 is returned.
    game.webServices().accInfoRead(nick,
                                   [&](const online::Parsed<online::TInfo14> &r) { read = r; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, 15000));
    EXPECT_TRUE(read && read->ok);
    return read ? read->value : online::TInfo14{};
}

TEST(AccountEndToEnd, CreatedAccountSignsInAgainAndAutomaticallyAfterARestart)
{
    texts::setLanguage(texts::English);
    QTemporaryDir dir;
    QTemporaryDir data;
    ASSERT_TRUE(dir.isValid() && data.isValid());
    // The photo store writes where the server serves photos from.
    servertest::FtpStoreProcess store;
    QString storeError;
    // The photo store writes under the same data folder the server is started with. A photo it
    // receives is served back under /photos/.
    ASSERT_TRUE(store.start(QStringLiteral(MORAVEL_FTP_STORE),
                            QDir(data.path()).filePath(QStringLiteral("photos")), &storeError))
        << storeError.toStdString();
    servertest::ServerProcess server;
    ASSERT_TRUE(server.start({QStringLiteral("--data"), data.path()})) << server.log().data();
    const QString folder = dir.filePath(QStringLiteral("Moravel"));
    ASSERT_TRUE(pointServicesAt(folder, server.port(), store.url()));
    // A 200 by 250 portrait lets the test check later that the photo shown after reading it back
    // has the same size.
    QImage portrait(200, 250, QImage::Format_RGB32);
    portrait.fill(Qt::darkCyan);
    const QString photoFile = dir.filePath(QStringLiteral("me.jpg"));
    ASSERT_TRUE(portrait.save(photoFile, "JPG"));
    const QString nick = QStringLiteral("Tester7");
    const QString userFile = online::userFilePath(records::ProgramFolder(folder));

    {
        GameWindow game({records::ProgramFolder(folder), QString(), 7});
        QStringList messages;
        game.setAccountMessage([&](const QString &text) { messages << text; });
        ASSERT_NO_FATAL_FAILURE(openToMenu(game));
        EXPECT_FALSE(game.account().loggedIn());
        EXPECT_TRUE(game.menu().rowEmpty(5));

        QTest::mouseClick(game.menu().accountImage(), Qt::LeftButton);
        online::TFAcc1 *dialog = game.accountDialog();
        ASSERT_NE(dialog, nullptr);
        // Each sign-in or sign-out emits sessionChanged. The count runs 1 after creating the
        // account, 2 after signing out and 3 after signing in again.
        QSignalSpy changed(dialog, &online::TFAcc1::sessionChanged);
        ASSERT_TRUE(QTest::qWaitFor([&] { return game.account().membersRead; }, 15000))
            << "the dialog reads the club from the server";

        type(dialog->nickEdit(), nick);
        type(dialog->passwordEdit(), QStringLiteral("secret1"));
        type(dialog->cityEdit(), QStringLiteral("Riga"));
        type(dialog->emailEdit(), QStringLiteral("tester@mail.lv"));
        // The create button's state is only checked through a wait up to five seconds, so it is
        // not expected to be enabled the moment the fields are typed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->createButton()->isEnabled(); }, 5000));
        QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }, 20000))
            << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(game.account().loggedIn());
        EXPECT_EQ(game.account().user.City, QStringLiteral("Riga"));
        EXPECT_TRUE(game.menu().row(5)->text().startsWith(nick)) << "row 5 is the account's";

        // Out, and in again with the password typed.
        QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
        ASSERT_EQ(changed.count(), 2);
        EXPECT_FALSE(game.account().loggedIn());
        type(dialog->nickEdit(), nick);
        type(dialog->passwordEdit(), QStringLiteral("wrong11"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->loginButton()->isEnabled(); }, 5000));
        // A wrong password does not change the session, so the wait is for a new account message
        // instead.
        const qsizetype before = messages.size();
        QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() > before; }, 15000));
        EXPECT_FALSE(game.account().loggedIn()) << "a wrong password is refused";
        type(dialog->passwordEdit(), QStringLiteral("secret1"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->loginButton()->isEnabled(); }, 15000));
        QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 3; }, 20000));
        ASSERT_TRUE(game.account().loggedIn());

        // Personal information and a photo through the second window, saved on the server.
        bool saved = false;
        QImage shownPhoto;
        // The handler runs when the FAcc2 modal opens, while openInfoDialog is still blocked in
        // it. It does the whole exchange, then accepts the dialog. Any other modal is closed.
        testing::whenModal(QStringLiteral("FAcc2"), [&](QWidget *modal) {
            auto *info = qobject_cast<online::TFAcc2 *>(modal);
            if (info == nullptr) {
                modal->close();
                return;
            }
            QSignalSpy infoChanged(info, &online::TFAcc2::infoChanged);
            info->edit(online::TFAcc2::Name)->setText(QStringLiteral("Anna"));
            info->edit(online::TFAcc2::About)->setText(QStringLiteral("Plays on Sundays"));
            QTest::mouseClick(info->infoButton(), Qt::LeftButton);
            saved = QTest::qWaitFor([&] { return infoChanged.count() == 1; }, 15000);
            QSignalSpy photoChanged(info, &online::TFAcc2::photoChanged);
            info->choosePhoto(photoFile);
            QTest::mouseClick(info->photoButton(), Qt::LeftButton);
            if (QTest::qWaitFor([&] { return photoChanged.count() == 1; }, 30000)) {
                shownPhoto = photoChanged.first().first().value<QImage>();
            }
            info->accept();
        });
        dialog->openInfoDialog();
        ASSERT_TRUE(saved);
        EXPECT_EQ(shownPhoto.size(), QSize(200, 250)) << "uploaded, read back and shown";
        QFile sent(photoFile);
        ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
        // The served bytes must equal the file sent, so the upload is stored without being
        // re-encoded.
        const servertest::HttpResult served =
            servertest::httpRequest(server.port(), "GET", "/photos/" + nick.toLatin1() + ".jpg");
        EXPECT_EQ(served.status, 200);
        EXPECT_EQ(served.body, sent.readAll());
        const online::TInfo14 info = readInfo(game, nick);
        EXPECT_EQ(info.Name1, QStringLiteral("Anna"));
        EXPECT_EQ(info.About, QStringLiteral("Plays on Sundays"));

        // Saving writes the user file that the next window signs in from at start-up.
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(userFile));
        dialog->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return game.accountDialog() == nullptr; }, 5000));
    }

    {
        // A new window on the same program folder must sign in from the saved user file and read
        // the game record without any dialog.
        GameWindow game({records::ProgramFolder(folder), QString(), 8});
        ASSERT_NO_FATAL_FAILURE(openToMenu(game));
        ASSERT_TRUE(game.account().loggedIn()) << "signed in from the user file";
        EXPECT_EQ(game.account().user.Nick, nick);
        EXPECT_EQ(game.account().user.City, QStringLiteral("Riga"));
        EXPECT_TRUE(game.account().gameRead);
        EXPECT_FALSE(game.menu().rowEmpty(5));
        EXPECT_TRUE(game.menu().row(5)->text().startsWith(nick));
    }

    // Without the server nothing blocks: the menu plays on, logged out.
    ASSERT_TRUE(server.stop());
    {
        // With the server stopped, sign-in fails at start-up, but the saved user file must
        // survive.
        GameWindow game({records::ProgramFolder(folder), QString(), 9});
        ASSERT_NO_FATAL_FAILURE(openToMenu(game));
        EXPECT_FALSE(game.account().loggedIn());
        EXPECT_TRUE(QFile::exists(userFile)) << "a failed sign-in keeps the saved login";
        bool welcomed = false;
        // Pressing Button6 brings up the FormPassword modal. Answering it lets play reach the
        // table without the server.
        testing::whenModal(QStringLiteral("FormPassword"), [&](QWidget *modal) {
            welcomed = true;
            testing::answerWelcome(modal, QStringLiteral("Offline"), QStringLiteral("pw1"), true);
        });
        QTest::mouseClick(game.menu().button(QStringLiteral("Button6")), Qt::LeftButton);
        EXPECT_TRUE(welcomed);
        EXPECT_EQ(game.displayState(), DisplayState::Table);
    }
}

} // namespace
} // namespace moravel::table
