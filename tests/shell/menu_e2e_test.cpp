// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "history/historyfolder.h"
#include "records/clubfile.h"
#include "records/settings.h"
#include "shell/gamewindow.h"
#include "shell/menudriver.h"
#include "table/tabledriver.h"
#include "table/tform1.h"
#include "table/xvfbenvironment.h"
#include "texts/texts.h"

#include <QAction>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace moravel::table {
namespace {

// Runs the whole program window under the virtual display, from the intro through the menu to a
// finished single-player match. It then inspects what the window wrote to the program folder. The
// first test plays a new member's match, toggles the club column and quits. It checks the club,
// history and settings files, then restarts at a larger window size. The second test seeds a
// member one match short of a cycle and checks the top ten after that match. screenshot and
// drawnShare check that the windows show real content, and DialogCloser dismisses the dialogs a
// finished match opens on its own.
const auto *const Xvfb = ::testing::AddGlobalTestEnvironment(new testing::XvfbEnvironment);

QImage screenshot(QWidget &window, const QString &name)
{
    QTest::qWait(150); // let the server show the last repaint
    // The window is grabbed from the screen, not rendered by the widget, so the picture is what
    // the display server actually shows. Each file is also saved to the temporary folder, with its
    // path printed.
    QImage image = window.screen()->grabWindow(window.winId()).toImage();
    const QString path = QDir::temp().filePath(name);
    image.save(path);
    std::printf("screenshot: %s (%dx%d)\n", qPrintable(path), image.width(), image.height());
    return image;
}

// Share of pixels that are neither black nor the same as the top-left one: the
// picture has content rather than one flat colour.
double drawnShare(const QImage &image)
{
    // Samples every fourth pixel in each direction. A sample counts when it differs from the
    // top-left pixel and its channel sum is above 30. The denominator (w/4+1)(h/4+1) is never
    // below the number of samples. For 760x500 it is 191×126 = 24066, against 190×125 = 23750
    // samples taken, so the share can only come out low.
    long hits = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            const QRgb p = image.pixel(x, y);
            hits += p != image.pixel(0, 0) && (qRed(p) + qGreen(p) + qBlue(p)) > 30;
        }
    }
    return static_cast<double>(hits) / ((image.width() / 4 + 1) * (image.height() / 4 + 1));
}

// Closes the dialogs a finished match opens on its own (the game information).
class DialogCloser {
public:
    // Every 30 ms, closes a visible FormCount or FormEndGame modal and counts closes per object
    // name. A test can then tell how many of each appeared.
    DialogCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() &&
                (modal->objectName() == QStringLiteral("FormCount") ||
                 modal->objectName() == QStringLiteral("FormEndGame"))) {
                ++closed[modal->objectName()];
                modal->close();
            }
        });
        m_timer.start(30);
    }
    QHash<QString, int> closed;

private:
    QTimer m_timer;
};

// A new member plays one match. The club, history and settings files are checked after the window
// quits, and a second start must read them back.
TEST(MenuEndToEnd, ANewPlayersMatchIsRecordedAndReadBackAfterARestart)
{
    texts::setLanguage(texts::English);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Moravel"));
    // The installed club is captured before any play, so its top ten can be compared with the file
    // after the match.
    const QByteArray defaultClub = records::defaultClubFile(records::ClubKind::Computer);

    // Holds a copy of the match state taken before the window is destroyed, for the file checks
    // outside this scope.
    MatchState finalState;
    {
        GameWindow game({records::ProgramFolder(folder), QString(), 2026});
        ASSERT_TRUE(game.start());
        TForm1 &form = game.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, 10000));
        QTest::qWait(600); // the fan of the intro opens
        const QImage intro = screenshot(form, QStringLiteral("moravel-menu-intro.png"));
        // The default window size gives a 760x500 client area.
        EXPECT_EQ(intro.size(), QSize(760, 500));
        EXPECT_GT(drawnShare(intro), 0.5);

        IntroView *introView = game.intro();
        ASSERT_NE(introView, nullptr);
        QTest::mouseClick(introView, Qt::LeftButton);
        ASSERT_EQ(game.displayState(), DisplayState::Menu);
        const QImage menu = screenshot(form, QStringLiteral("moravel-menu-mode1.png"));
        EXPECT_GT(drawnShare(menu), 0.5);

        // The welcome dialog of "New Player", typed into like a person would.
        bool welcomed = false;
        // The handler runs when the welcome dialog appears. Name and password are typed key by
        // key, with the password twice, and then confirm is invoked.
        testing::whenModal(QStringLiteral("FormPassword"), [&](QWidget *dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("EditName")),
                             QStringLiteral("Tester"));
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("EditPassword")),
                             QStringLiteral("pw1"));
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("EditPassword2")),
                             QStringLiteral("pw1"));
            screenshot(*dialog, QStringLiteral("moravel-menu-welcome.png"));
            welcomed = true;
            QMetaObject::invokeMethod(dialog, "confirm");
        });
        // Button6 opens the welcome dialog; confirming it goes straight to the table.
        QTest::mouseClick(game.menu().button(QStringLiteral("Button6")), Qt::LeftButton);
        ASSERT_TRUE(welcomed);
        ASSERT_EQ(game.displayState(), DisplayState::Table);
        ASSERT_FALSE(game.menu().isVisible());

        DialogCloser closer;
        form.setFlySpeed(6);
        testing::TableDriver driver(form);
        const MatchState &s = form.state();
        // A whole match at fly speed 6 gets up to 10 minutes.
        ASSERT_TRUE(driver.playUntil([&] { return s.MatchSummed; }, 600000));
        ASSERT_TRUE(driver.waitIdle());
        ASSERT_TRUE(QTest::qWaitFor([&] { return closer.closed.value("FormCount") == 1; }, 5000))
            << "the game information follows the summary";
        ASSERT_TRUE(form.exitButton()->isEnabled());
        // The state is copied while the table still exists, because the reference dies with the
        // window.
        finalState = s;

        QTest::mouseClick(form.exitButton(), Qt::LeftButton);
        ASSERT_EQ(game.displayState(), DisplayState::Menu);
        // FormEndGame appears only when a cycle completes, which one match does not.
        EXPECT_EQ(closer.closed.value("FormEndGame"), 0) << "one match completes no cycle";
        EXPECT_TRUE(game.menu().row(1)->text().startsWith(QStringLiteral("Tester")));
        // The settings read after exit expect clubColumn 2 from this toggle.
        game.toggleColumnMode(); // kept in the settings for the next start

        // Button11 closes the window. The wait for it to hide ensures the exit has written the
        // files before this scope ends.
        QTest::mouseClick(game.menu().button(QStringLiteral("Button11")), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
    }

    // The member's record: one match, its result as the cycle score and rating.
    records::ClubFile club(QDir(folder).filePath(QStringLiteral("Morv.clb")));
    const auto members = club.members();
    ASSERT_TRUE(members);
    const records::ClubRecord &tester = members->at(0);
    EXPECT_EQ(tester.name(), QStringLiteral("Tester"));
    EXPECT_EQ(tester.matchesPlayed(), 1);
    EXPECT_EQ(tester.cycleScore(), finalState.MatchResult);
    // The expected rating is computed with newRating(1, 0.0, result), the formula for one match
    // starting from a rating of 0.
    EXPECT_DOUBLE_EQ(*tester.rating(), records::newRating(1, 0.0, finalState.MatchResult));
    EXPECT_TRUE(records::passwordMatches(QStringLiteral("pw1"), tester.storedPassword()));
    // No cycle completed: the top ten is as installed.
    EXPECT_EQ(club.topTen()->size(), records::TopTenCount);
    const auto shipped = records::ClubData::fromBytes(defaultClub).topTen();
    for (int place = 0; place < records::TopTenCount; ++place) {
        EXPECT_EQ(club.topTen()->at(place).nameField, shipped.at(place).nameField) << place;
        EXPECT_EQ(club.topTen()->at(place).scoreField, shipped.at(place).scoreField) << place;
    }
    // One history entry in the first file.
    const history::HistoryFolder history(QDir(folder).filePath(QStringLiteral("History")));
    // One history file with a single entry. Its player, result and type "Local" must match the
    // match just played.
    const auto files = history.files();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].entries, 1);
    const auto rows = history.rows(files[0].number);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].player.trimmed(), QStringLiteral("Tester"));
    EXPECT_EQ(rows[0].result.trimmed().toInt(), finalState.MatchResult);
    EXPECT_EQ(rows[0].type, QStringLiteral("Local"));

    // The settings were written at exit; a larger window for the second start.
    records::SettingsFile settingsFile(QDir(folder).filePath(QStringLiteral("Morv.ini")));
    // The file must read as Complete. The restart then uses window size 5.
    const records::SettingsRead read = settingsFile.read();
    ASSERT_EQ(read.status, records::SettingsReadStatus::Complete);
    EXPECT_EQ(read.settings.clubColumn, 2);
    records::Settings larger = read.settings;
    // Window size 5 gives 1520x1000, twice the 760x500 of the first start.
    larger.windowSize = 5;
    ASSERT_EQ(settingsFile.write(larger), records::SettingsFile::WriteResult::Written);

    {
        GameWindow game({records::ProgramFolder(folder), QString(), 1});
        ASSERT_TRUE(game.start());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&game.window(), 10000));
        IntroView *introView = game.intro();
        ASSERT_NE(introView, nullptr);
        // Space on the intro goes straight to the menu, as the mouse click did in the first start.
        QTest::keyClick(introView, Qt::Key_Space);
        ASSERT_EQ(game.displayState(), DisplayState::Menu);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return game.window().size() == QSize(1520, 1000); }, 5000));
        const QString row = game.menu().row(1)->text();
        EXPECT_TRUE(row.startsWith(QStringLiteral("Tester"))) << row.toStdString();
        // The run of spaces around 1 is the matches-played column in the row's fixed-width text.
        EXPECT_TRUE(row.contains(QStringLiteral("      1  "))) << row.toStdString();
        // The header shows the title of column mode 2, which the first start saved.
        EXPECT_EQ(game.menu().findChild<QLabel *>(QStringLiteral("Panel4"))->text(),
                  MainMenu::columnHeader(2));
        const QImage large = screenshot(game.window(), QStringLiteral("moravel-menu-mode5.png"));
        EXPECT_EQ(large.size(), QSize(1520, 1000));
        EXPECT_GT(drawnShare(large), 0.5);

        // The menu's animation repaints a strip, never the window: its cost is
        // printed for the record, not asserted.
        const auto cpuMs = [] {
            // User plus system CPU time of the whole test process, in milliseconds.
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
        };
        const double before = cpuMs();
        QTest::qWait(2000);
        // CPU ms used over 2000 ms of waiting, divided by 20, gives percent of one core. For
        // example, 100 ms of CPU prints 5.0 %.
        std::printf("menu idle at 1520x1000: %.1f %% of a core\n", (cpuMs() - before) / 20.0);
        EXPECT_TRUE(game.menu().animating());
        game.window().close();
    }
}

// A member already on 19 matches with a cycle score of 5000 plays the 20th match. That completes
// the cycle, resets the cycle score and puts the member at the top of the ten.
TEST(MenuEndToEnd, AMembersTwentiethMatchCompletesTheCycleAndEntersTheTopTen)
{
    texts::setLanguage(texts::English);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Moravel"));
    // The club is written before the window starts, with one member. The checks below show its 19
    // and 5000 as matches played and cycle score, and its password as "c".
    ASSERT_TRUE(testing::writeClub(
        folder, {records::ClubRecord::make(QStringLiteral("Cyclist"), 1.0, 19, 5000,
                                           records::encodePassword(QStringLiteral("c")))}));

    MatchState finalState;
    {
        GameWindow game({records::ProgramFolder(folder), QString(), 77});
        ASSERT_TRUE(game.start());
        TForm1 &form = game.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, 10000));
        IntroView *introView = game.intro();
        ASSERT_NE(introView, nullptr);
        // Return on the intro also goes to the menu.
        QTest::keyClick(introView, Qt::Key_Return);
        ASSERT_EQ(game.displayState(), DisplayState::Menu);

        // The welcome dialog for an existing member only asks for the password.
        testing::whenModal(QStringLiteral("FormPassword"), [](QWidget *dialog) {
            testing::answerWelcome(dialog, {}, QStringLiteral("c"), false);
        });
        // Clicking club row 1 starts a match for that member.
        QTest::mouseClick(game.menu().row(1), Qt::LeftButton);
        ASSERT_EQ(game.displayState(), DisplayState::Table);
        // The match that starts is numbered 20, and it starts from the stored score of 5000.
        EXPECT_EQ(form.state().MatchNumber, 20);
        EXPECT_EQ(form.state().ScoreBefore, 5000);

        DialogCloser closer;
        form.setFlySpeed(6);
        testing::TableDriver driver(form);
        const MatchState &s = form.state();
        ASSERT_TRUE(driver.playUntil([&] { return s.MatchSummed; }, 600000));
        ASSERT_TRUE(driver.waitIdle());
        ASSERT_TRUE(QTest::qWaitFor([&] { return closer.closed.value("FormCount") == 1; }, 5000));
        finalState = s;
        QTest::mouseClick(form.exitButton(), Qt::LeftButton);
        // The cycle's verdict dialog must appear exactly once, when leaving the table.
        EXPECT_EQ(closer.closed.value("FormEndGame"), 1) << "the cycle's verdict was shown";
        ASSERT_EQ(game.displayState(), DisplayState::Menu);
        game.window().close();
    }

    records::ClubFile club(QDir(folder).filePath(QStringLiteral("Morv.clb")));
    const auto members = club.members();
    ASSERT_TRUE(members);
    EXPECT_EQ(members->at(0).name(), QStringLiteral("Cyclist"));
    EXPECT_EQ(members->at(0).matchesPlayed(), 20);
    // Completing the cycle resets the cycle score to 0 while the match count stays 20.
    EXPECT_EQ(members->at(0).cycleScore(), 0) << "a new cycle starts from nothing";
    const auto top = club.topTen();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->at(0).name(), QStringLiteral("Cyclist"));
    // The finished cycle's total, 5000 plus this match's result, enters the top ten at first place
    // and also appears as ScoreAfter.
    EXPECT_EQ(top->at(0).score(), 5000 + finalState.MatchResult);
    EXPECT_EQ(finalState.ScoreAfter, 5000 + finalState.MatchResult);
}

} // namespace
} // namespace moravel::table
