// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
//
// The pictures of the AppStream file, taken from the real window under Xvfb: the main
// menu and a deal in progress. Written to MORAVEL_SCREENSHOT_DIR when set
// (scripts/screenshots.sh points it at assets/screenshots/), else to a temporary folder;
// the stored pictures must have the size the window has now, or they show an old layout.
#include "records/clubrecord.h"
#include "records/settings.h"
#include "shell/gamewindow.h"
#include "shell/menudriver.h"
#include "table/tabledriver.h"
#include "table/tform1.h"
#include "table/xvfbenvironment.h"
#include "texts/texts.h"

#include <QDir>
#include <QImageReader>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>

namespace moravel::table {
namespace {

const auto *const Xvfb = ::testing::AddGlobalTestEnvironment(new testing::XvfbEnvironment);

// Share of sampled pixels that differ from the top-left one and are not near black.
double drawnShare(const QImage &image)
{
    long hits = 0;
    long samples = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            const QRgb p = image.pixel(x, y);
            hits += p != image.pixel(0, 0) && (qRed(p) + qGreen(p) + qBlue(p)) > 30;
            ++samples;
        }
    }
    return samples ? static_cast<double>(hits) / static_cast<double>(samples) : 0.0;
}

QImage grab(QWidget &window)
{
    QTest::qWait(300); // the server shows the last repaint
    return window.screen()->grabWindow(window.winId()).toImage();
}

TEST(Screenshots, MenuAndTableAreTakenAtTheStoredSize)
{
    texts::setLanguage(texts::English);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Moravel"));
    ASSERT_TRUE(QDir().mkpath(folder));
    records::Settings settings;
    settings.windowSize = 3; // 990 x 650: wide enough for software centres, small on disk
    settings.musicOn = false;
    settings.soundOn = false;
    records::SettingsFile file(QDir(folder).filePath(QStringLiteral("Morv.ini")));
    ASSERT_EQ(file.write(settings), records::SettingsFile::WriteResult::Written);
    // A club with a few members, as a player's menu looks after some evenings.
    using records::ClubRecord;
    const QByteArray password = records::encodePassword(QStringLiteral("pw"));
    ASSERT_TRUE(testing::writeClub(
        folder, {ClubRecord::make(QStringLiteral("Alex"), 12.5, 9, 38, password),
                 ClubRecord::make(QStringLiteral("Maria"), 8.0, 6, 21, password),
                 ClubRecord::make(QStringLiteral("Ivan"), -3.5, 4, -7, password)}));

    const QString out = qEnvironmentVariable("MORAVEL_SCREENSHOT_DIR", dir.path());
    const QSize expected(990, 650);
    QHash<QString, QImage> shots;

    GameWindow game({records::ProgramFolder(folder), QString(), 2026});
    ASSERT_TRUE(game.start());
    TForm1 &form = game.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, 10000));
    QTest::mouseClick(game.intro(), Qt::LeftButton);
    ASSERT_EQ(game.displayState(), DisplayState::Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.size() == expected; }, 5000));
    shots[QStringLiteral("menu")] = grab(form);

    testing::whenModal(QStringLiteral("FormPassword"), [](QWidget *dialog) {
        testing::answerWelcome(dialog, {}, QStringLiteral("pw"), false);
    });
    QTest::mouseClick(game.menu().row(1), Qt::LeftButton);
    ASSERT_EQ(game.displayState(), DisplayState::Table);
    form.setFlySpeed(6);
    testing::TableDriver driver(form);
    const MatchState &s = form.state();
    // Mid-deal with cards on the table: the picture a player knows the game by.
    ASSERT_TRUE(driver.playUntil(
        [&] { return s.TableLive && s.Phase == 2 && s.HandCount[4] <= 6 && s.TrickPos == 3; },
        120000));
    shots[QStringLiteral("table")] = grab(form);

    for (auto it = shots.cbegin(); it != shots.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it.value().size(), expected);
        EXPECT_GT(drawnShare(it.value()), 0.5);
        const QString path = QDir(out).filePath(it.key() + QStringLiteral(".png"));
        ASSERT_TRUE(it.value().save(path)) << path.toStdString();
        std::printf("screenshot: %s\n", qPrintable(path));
        const QString stored =
            QStringLiteral(MORAVEL_STORED_SCREENSHOTS "/") + it.key() + QStringLiteral(".png");
        EXPECT_EQ(QImageReader(stored).size(), expected)
            << stored.toStdString() << " is missing or out of date: run scripts/screenshots.sh";
    }
}

} // namespace
} // namespace moravel::table
