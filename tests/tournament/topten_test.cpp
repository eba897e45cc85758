// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "texts/texts.h"
#include "tournament/tourtopten.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace moravel::tournament {
namespace {

// Paints the list onto a white image of the panel size, so the pixel areas below are in panel
// coordinates.
QImage painted(const TourTopTen &topTen)
{
    QImage image(TopTenPanel, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paintTourTopTen(p, image.rect(), topTen);
    return image;
}

// Pixels of the list's red text inside `r`.
int redPixels(const QImage &image, const QRect &r)
{
    // Counts only strong red (R over 180, G and B under 80), so soft edges and the darker maroon
    // text stay out of the count.
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 180 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    }
    return count;
}

// Counts maroon (R between 90 and 170, G and B under 40). This band does not overlap redPixels, so
// the own-place text is counted apart from the list.
int maroonPixels(const QImage &image, const QRect &r)
{
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 90 && c.red() < 170 && c.green() < 40 && c.blue() < 40 ? 1 : 0;
        }
    }
    return count;
}

// Fills only the first three of the list's slots, with places 1 to 3 and scores 300, 290 and 280.
// The remaining slots keep their defaults and must paint nothing.
online::RecordList threeLines()
{
    online::RecordList lines;
    const char *nicks[] = {"Anna", "Bob", "Cid"};
    for (int i = 0; i < 3; ++i) {
        online::TKyxRecord &r = lines[static_cast<std::size_t>(i)];
        r.Place = i + 1;
        r.Nick = QString::fromLatin1(nicks[i]);
        r.City = QStringLiteral("Riga");
        r.Country = QStringLiteral("1-001");
        r.R07 = QStringLiteral("M");
        r.Score = 300 - 10 * i;
    }
    return lines;
}

QRect lineArea(int n)
{
    return {160, 20 * n + 50, 440, 20};
}

TEST(TourTopTen, DrawsOneLinePerRecordAndNoConnectWhenTheListFailed)
{
    texts::setLanguage(texts::English);
    // The first member is the list and the second the own place; nullopt for the place means it
    // was not read.
    const QImage three = painted({threeLines(), std::nullopt});
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(redPixels(three, lineArea(n)) > 0, n <= 3) << "line " << n;
    }
    // The region of the no-connect message, which must stay free of red while a list is present.
    const QRect noConnect(150, 185, 330, 30);
    EXPECT_EQ(redPixels(three, noConnect), 0);
    // A missing list stands for a failed read, so the message is drawn in red.
    const QImage failed = painted({std::nullopt, 5});
    EXPECT_GT(redPixels(failed, noConnect), 0);
    for (int n = 1; n <= 10; ++n) {
        // Lines that overlap the message area are skipped, since its red would be counted as list
        // text.
        if (!noConnect.intersects(lineArea(n))) {
            EXPECT_EQ(redPixels(failed, lineArea(n)), 0) << "line " << n;
        }
    }
}

TEST(TourTopTen, PlaceOneToTenGetsTheMedalAndLaterPlacesTheirNumber)
{
    texts::setLanguage(texts::English);
    // The region under the list where the own place, medal or number is drawn.
    const QRect placeArea(150, 295, 330, 110);
    const QImage none = painted({threeLines(), std::nullopt});
    const QImage seventh = painted({threeLines(), 7});
    const QImage eleventh = painted({threeLines(), 11});
    const QImage first = painted({threeLines(), 1});
    // Painting the same input twice gives identical pixels, so every difference below comes from
    // the place value alone.
    EXPECT_EQ(none.copy(placeArea), painted({threeLines(), std::nullopt}).copy(placeArea));
    EXPECT_EQ(maroonPixels(none, placeArea), 0) << "a failed place read shows nothing";
    // Place 7 draws a medal, and it differs from place 1 because the medal carries its own number.
    EXPECT_NE(seventh.copy(placeArea), none.copy(placeArea)) << "the medal is drawn";
    EXPECT_NE(seventh.copy(placeArea), first.copy(placeArea)) << "with the place's own number";
    // A place past ten draws a maroon "Your place:" label in the upper band and the number in the
    // band below it.
    EXPECT_GT(maroonPixels(eleventh, QRect(150, 300, 330, 35)), 0) << "\"Your place:\"";
    EXPECT_GT(maroonPixels(eleventh, QRect(150, 335, 330, 60)), 0) << "the number";
}

TEST(TourTopTen, ScalesIntoAnyRectangle)
{
    // This is exactly half the panel: the red rectangle below is lineArea(1) = (160, 70, 440, 20)
    // with every coordinate halved.
    QImage image(QSize(315, 250), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paintTourTopTen(p, image.rect(), {threeLines(), std::nullopt});
    p.end();
    EXPECT_GT(redPixels(image, QRect(80, 35, 220, 10)), 0) << "line 1 at half size";
    EXPECT_EQ(redPixels(image, QRect(80, 67, 220, 68)), 0) << "lines 4 to 10 empty";
}

TEST(TourTopTen, KeepsItsShapeInAWideOrTallRectangle)
{
    struct Case {
        QSize size;
        QRect untouched; // outside the centred list
        QRect firstLine;
    };
    const Case cases[] = {
        {QSize(1260, 500), QRect(0, 0, 300, 500), QRect(380, 70, 440, 20)},
        {QSize(630, 1000), QRect(0, 0, 630, 240), QRect(80, 320, 440, 20)},
    };
    for (const Case &c : cases) {
        QImage image(c.size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        paintTourTopTen(p, image.rect(), {threeLines(), std::nullopt});
        p.end();
        // Any pixel that is not pure white in the untouched strip counts as painted.
        int painted = 0;
        for (int y = c.untouched.top(); y <= c.untouched.bottom(); ++y) {
            for (int x = c.untouched.left(); x <= c.untouched.right(); ++x) {
                painted += image.pixel(x, y) != qRgb(255, 255, 255);
            }
        }
        EXPECT_EQ(painted, 0) << c.size.width() << "x" << c.size.height();
        EXPECT_GT(redPixels(image, c.firstLine), 0) << c.size.width() << "x" << c.size.height();
    }
}

// A source that answers on the event loop and records what was asked.
struct RecordingSource {
    // Records each request in call order as "list <letter>" or "place <letter> <value>".
    QStringList asked;
    // Both callbacks answer through a zero-delay single shot, so answers arrive only while the
    // event loop runs. The list answer is always threeLines and the place answer is always 12. The
    // lambdas capture this, so the recorder must outlive every pending request.
    TourTopTenSource source()
    {
        return {[this](QChar letter, std::function<void(std::optional<online::RecordList>)> done) {
                    asked << QStringLiteral("list ") + letter;
                    QTimer::singleShot(0, [done] { done(threeLines()); });
                },
                [this](QChar letter, int value, std::function<void(std::optional<int>)> done) {
                    asked << QStringLiteral("place %1 %2").arg(letter).arg(value);
                    QTimer::singleShot(0, [done] { done(12); });
                }};
    }
};

TEST(TourTopTen, TheWindowAsksByTheChosenMeasureAndReopensWithIt)
{
    texts::setLanguage(texts::English);
    // The remembered measure is what a new window starts with; the test resets it to Score at the
    // end so later tests start alike.
    rememberMeasure(TopMeasure::Score);
    RecordingSource recording;
    // Place requests send 40 for the score measure 's' and 7 for the games measure 'k', as the
    // expected request list shows.
    const OwnStanding own{40, 1600, 7};
    {
        TFormTourTop10 window(recording.source(), own);
        // read() turns true once both answers have arrived; qWaitFor spins the event loop so the
        // single shots can fire.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.read(); }, 5000));
        EXPECT_EQ(window.measure(), TopMeasure::Score);
        // Choosing another measure sends a fresh list and place request with the letter k.
        window.chooseMeasure(TopMeasure::Games);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.read(); }, 5000));
        // The shown place is the fake's answer of 12.
        EXPECT_EQ(window.shown().place, 12);
    }
    // After the window is destroyed, the requests are exactly a list then a place for each
    // measure, in the order the measures were used.
    EXPECT_EQ(recording.asked, (QStringList{"list s", "place s 40", "list k", "place k 7"}));
    recording.asked.clear();
    TFormTourTop10 reopened(recording.source(), own);
    // A new window opens with the last chosen measure, so chooseMeasure also remembers it.
    EXPECT_EQ(reopened.measure(), TopMeasure::Games);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reopened.read(); }, 5000));
    EXPECT_EQ(recording.asked, (QStringList{"list k", "place k 7"}));
    rememberMeasure(TopMeasure::Score);
}

} // namespace
} // namespace moravel::tournament
