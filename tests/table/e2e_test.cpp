// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"
#include "table/tabledriver.h"
#include "table/tform1.h"
#include "table/xvfbenvironment.h"
#include "texts/texts.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The real window on a real X server: an Xvfb of our own on a free display,
// the xcb platform, and a whole match played by clicking like a person.
namespace moravel::table {
namespace {

using testing::TableDriver;

// Registers the Xvfb environment with googletest while statics are initialised, so its set-up runs
// before any test here; the variable exists only to make that call happen.
const auto *const Xvfb = ::testing::AddGlobalTestEnvironment(new testing::XvfbEnvironment);

// Each field is a share between 0 and 1 of the pixels that pass one colour test, as filled in by
// measure.
struct Content {
    double felt = 0;  // green table felt
    double black = 0; // nothing drawn
    double handWhite = 0;
    double boardFelt = 0; // felt showing where a board should be
};

// Clips the area to the image first, so an area wholly outside gives 0 instead of a division by
// zero; otherwise hits over pixels, e.g. 30 matching pixels in a 10x10 area give 0.3.
double fraction(const QImage &image, const QRect &area, bool (*test)(QRgb))
{
    const QRect r = area.intersected(image.rect());
    if (r.isEmpty()) {
        return 0;
    }
    long hits = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            // The bool from test adds as 0 or 1.
            hits += test(image.pixel(x, y));
        }
    }
    return static_cast<double>(hits) / (static_cast<double>(r.width()) * r.height());
}

Content measure(const QImage &image, const TableLayout &l)
{
    // Layout rectangles carry left, top, width and height, which map directly onto QRect's
    // constructor.
    const auto q = [](const Rect &r) {
        return QRect(r.left, r.top, r.width, r.height);
    };
    Content c;
    // Felt means green above red by more than 25 and above blue by more than 15; a pixel of (40,
    // 120, 60) counts, a grey (120, 120, 120) does not.
    c.felt = fraction(image, image.rect(),
                      [](QRgb p) { return qGreen(p) > qRed(p) + 25 && qGreen(p) > qBlue(p) + 15; });
    // Near-black in all three channels marks parts of the window nothing was painted on.
    c.black = fraction(image, image.rect(),
                       [](QRgb p) { return qRed(p) < 10 && qGreen(p) < 10 && qBlue(p) < 10; });
    c.handWhite = fraction(image, q(l.hand[4]), [](QRgb p) {
        return qRed(p) > 225 && qGreen(p) > 225 && qBlue(p) > 225;
    });
    const auto feltGreen = [](QRgb p) {
        return qGreen(p) > qRed(p) + 25 && qGreen(p) > qBlue(p) + 15;
    };
    // Takes the larger of the two boards, so a single board left unpainted is enough to push the
    // value up.
    c.boardFelt = std::max(fraction(image, q(l.board[1]), feltGreen),
                           fraction(image, q(l.board[2]), feltGreen));
    return c;
}

// Grabs through the screen by window id, so the picture is what the X server shows rather than a
// widget render; the saved file and printed path let a failed run be inspected afterwards.
QImage screenshot(TForm1 &form, const QString &name)
{
    QTest::qWait(100); // let the server show the last repaint
    QImage image = form.screen()->grabWindow(form.winId()).toImage();
    const QString path = QDir::temp().filePath(name);
    image.save(path);
    std::printf("screenshot: %s (%dx%d)\n", qPrintable(path), image.width(), image.height());
    return image;
}

// The grab must match the layout's client size exactly; ASSERT_EQ here returns only from this
// helper, so the caller carries on after a mismatch.
void expectTableDrawn(const QImage &image, const TForm1 &form, const char *what,
                      bool handShown = true)
{
    const TableLayout &l = form.tableLayout();
    ASSERT_EQ(image.size(), QSize(l.client.width, l.client.height)) << what;
    const Content c = measure(image, l);
    EXPECT_GT(c.felt, 0.45) << what;
    EXPECT_LT(c.black, 0.02) << what;
    if (handShown) {
        EXPECT_GT(c.handWhite, 0.25) << what;
    } else {
        EXPECT_LT(c.handWhite, 0.01) << what; // every card has been played
    }
    // Less than a fifth of felt showing inside a board means the board was drawn.
    EXPECT_LT(c.boardFelt, 0.2) << what;
}

TEST(TableEndToEnd, APersonPlaysAWholeMatchInTheRealWindow)
{
    TForm1::Options options;
    options.speed = 6;
    Match match(ai::makeComputerPlayer, 2026);
    TForm1 form(match, options);
    QSignalSpy finished(&form, &TForm1::matchFinished);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, 10000));
    form.startMatch(QStringLiteral("Mr.X"));
    TableDriver driver(form);
    ASSERT_TRUE(driver.waitIdle());
    // A reference into the form's live state, so the lambdas below see each change while the
    // driver plays.
    const MatchState &s = form.state();

    // A card in flight at the slowest speed: drawn over the felt between hand and table.
    form.setFlySpeed(1);
    // Seat 4 in phase 2 is the person to move; the first legal card is then clicked so a flight
    // starts.
    ASSERT_TRUE(driver.playUntil([&] { return s.Phase == 2 && s.Turn == 4; }, 10000));
    driver.clickSlot(driver.firstLegalSlot());
    // Waits for the flight to begin, then 120 ms more so the card has moved away from the hand; at
    // speed 1 each frame also carries a pause, which keeps it in the air.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.flightArea().isEmpty(); }, 2000));
    QTest::qWait(120);
    const QRect flying = form.flightArea();
    const QImage inFlight = screenshot(form, QStringLiteral("moravel-e2e-flight.png"));
    ASSERT_FALSE(flying.isEmpty()) << "the flight ended within 120 ms at speed 1";
    const auto cardWhite = [](QRgb p) {
        return qRed(p) > 225 && qGreen(p) > 225 && qBlue(p) > 225;
    };
    // Insetting 4 pixels per side keeps the card's edge and the felt around it out of the count.
    EXPECT_GT(fraction(inFlight, flying.adjusted(4, 4, -4, -4), cardWhite), 0.4);
    const Rect &hand = form.tableLayout().hand[4];
    // The bottom row of the hand is hand.top + hand.height - 1; a flight rectangle ending above it
    // has moved up out of the hand.
    EXPECT_LT(flying.bottom(), hand.top + hand.height - 1) << "the card has left the hand";
    form.setFlySpeed(6);

    // Small window, the first trick on the table.
    ASSERT_TRUE(driver.playUntil([&] { return s.Turn == TurnState::TrickComplete; }, 60000));
    const QImage small = screenshot(form, QStringLiteral("moravel-e2e-mode1.png"));
    expectTableDrawn(small, form, "mode 1");

    // The large window from the next deal on.
    ASSERT_TRUE(driver.playUntil(
        [&] { return s.Turn == TurnState::DealScored || s.Turn == TurnState::MatchDecided; },
        120000));
    // The size is changed after a deal is scored, and the wait confirms 1520x1000 before a trick
    // of deal 2 is checked.
    form.applyWindowSize(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.size() == QSize(1520, 1000); }, 5000));
    ASSERT_TRUE(driver.playUntil(
        [&] { return s.Turn == TurnState::TrickComplete && s.DealNumber >= 2; }, 120000));
    const QImage large = screenshot(form, QStringLiteral("moravel-e2e-mode5.png"));
    expectTableDrawn(large, form, "mode 5");

    // On to the summary.
    ASSERT_TRUE(driver.playUntil([&] { return s.MatchSummed; }, 600000));
    ASSERT_TRUE(driver.waitIdle());
    EXPECT_EQ(finished.count(), 1);
    // The match ends only once one side's score has reached TargetScore.
    EXPECT_GE(std::max(s.MatchScore[1], s.MatchScore[2]), TargetScore);
    EXPECT_FALSE(form.actionButton()->isEnabled());
    // Compared with the shared text table rather than a literal, so a change of wording updates
    // both sides.
    EXPECT_EQ(form.actionButton()->text(), texts::displayText(427));
    EXPECT_TRUE(form.exitButton()->isEnabled());
    const std::string result = std::to_string(s.MatchResult);
    const std::string plus = s.MatchResult > 0 ? "+" : "";
    // Board 2 shows the result with a plus sign when positive: 3 gives "+3", -2 gives "-2", 0
    // gives "0".
    EXPECT_EQ(form.boardFace(2).line, plus + result);
    EXPECT_EQ(form.boardFace(1).lineColour, LineColour::Red);
    const QImage summary = screenshot(form, QStringLiteral("moravel-e2e-summary.png"));
    expectTableDrawn(summary, form, "summary", false);

    // The spy must exist before the click, so the single emission of leaveRequested is caught.
    QSignalSpy leave(&form, &TForm1::leaveRequested);
    QTest::mouseClick(form.exitButton(), Qt::LeftButton);
    EXPECT_EQ(leave.count(), 1);
}

} // namespace
} // namespace moravel::table
