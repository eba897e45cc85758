// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "widgets/buttonface.h"
#include "widgets/buttonstyle.h"
#include "widgets/kyxcardsbutton.h"
#include "widgets/rgbprint.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QPainter>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace moravel {
namespace {

using buttonstyle::Rgb;

Rgb rgbAt(const QImage &img, int x, int y)
{
    const QRgb p = img.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

// Grabbing the widget and converting to RGB32 drops alpha, so pixels compare by colour alone.
QImage shot(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A null area means the whole image. Only exact matches count, so blended edge pixels are left
// out.
int countColour(const QImage &img, QColor colour, QRect area = {})
{
    if (area.isNull()) {
        area = img.rect();
    }
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (img.pixel(x, y) == colour.rgb()) {
                ++count;
            }
        }
    }
    return count;
}

// Activating the window lets setFocus take effect, and processing events lets focus land before
// the next grab.
void focusOn(TKyxCardsButton &b)
{
    b.show();
    QApplication::setActiveWindow(&b);
    b.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

class ButtonTest : public ::testing::Test {
protected:
    // Each test gets a fresh button with default settings.
    std::unique_ptr<TKyxCardsButton> button = std::make_unique<TKyxCardsButton>();
};

TEST_F(ButtonTest, NewButtonDefaults)
{
    // A new button is 100 × 30, DRed, D30, with no lightening, the outline and smoothing on, and
    // the classic (non-nata) style.
    EXPECT_EQ(button->size(), QSize(100, 30));
    EXPECT_EQ(button->colorSB(), TColorSB::DRed);
    EXPECT_EQ(button->heightSB(), THeightSB::D30);
    EXPECT_EQ(button->kLightSB(), 0);
    EXPECT_TRUE(button->kontur());
    EXPECT_TRUE(button->smooth());
    EXPECT_FALSE(button->nata());
    EXPECT_FALSE(button->isMouseOver());
    // ColorSB and KLightSB are also reachable by name through Qt's property system.
    EXPECT_EQ(button->property("ColorSB").value<TColorSB>(), TColorSB::DRed);
    button->setProperty("KLightSB", 40);
    EXPECT_EQ(button->kLightSB(), 40);
}

TEST_F(ButtonTest, HeightSettingsAndLighteningRange)
{
    button->setHeightSB(THeightSB::D45);
    // Setting the height class resizes only the height; the width stays 100.
    EXPECT_EQ(button->height(), 45);
    EXPECT_EQ(button->width(), 100);
    EXPECT_EQ(button->sizeHint().height(), 45);
    button->setHeightSB(THeightSB::D60);
    EXPECT_EQ(button->height(), 60);
    // Lightening is clamped to 0 to 100.
    button->setKLightSB(150);
    EXPECT_EQ(button->kLightSB(), 100);
    button->setKLightSB(-3);
    EXPECT_EQ(button->kLightSB(), 0);
}

// Standard heights paint the middle row by row from the shading table (DCards and
// free heights stretch the middle picture, which holds the same rows).
TEST_F(ButtonTest, MiddleRowsFollowTheTableInEveryScheme)
{
    const THeightSB heights[] = {THeightSB::D30, THeightSB::D45, THeightSB::D60};
    for (const THeightSB hs : heights) {
        button->setHeightSB(hs);
        const int h = buttonstyle::heightOf(hs);
        for (int s = 0; s < ColorSBCount; ++s) {
            for (const int k : {0, 50, 100}) {
                const auto scheme = static_cast<TColorSB>(s);
                button->setColorSB(scheme);
                button->setKLightSB(k);
                const QImage img = shot(*button);
                // Each face row at x = 50, row - 1, must be the table row recoloured for this
                // scheme and lightening.
                for (int row = 1; row < h; ++row) {
                    const Rgb want =
                        buttonstyle::recolour(buttonstyle::rowColour(h, row), scheme, k);
                    ASSERT_EQ(rgbAt(img, 50, row - 1), want)
                        << "height " << h << " scheme " << s << " k " << k << " row " << row;
                }
            }
        }
    }
}

TEST_F(ButtonTest, HeightFortyFiveUsesThe44PicturesWithThirteenPixelCaps)
{
    button->setHeightSB(THeightSB::D45);
    button->setColorSB(TColorSB::DBlue);
    const QImage img = shot(*button);
    // At height 45 the button uses the 44-row caps, which are 13 columns wide.
    const QImage cap = buttonface::schemePicture(QStringLiteral("R44_L"), TColorSB::DBlue, 0);
    ASSERT_EQ(cap.width(), 13);
    // Rows 5 to 39 at columns 8 and 12 are opaque in the cap, so the face there must show the
    // cap's colour exactly.
    for (int y = 5; y < 40; ++y) {
        for (const int x : {8, 12}) {
            ASSERT_EQ(qAlpha(cap.pixel(x, y)), 255);
            EXPECT_EQ(rgbAt(img, x, y), rgbAt(cap, x, y)) << x << "," << y;
        }
    }
    // The right cap is the mirrored picture, ending one pixel short of the edge.
    const QImage rightCap = buttonface::schemePicture(QStringLiteral("R44_R"), TColorSB::DBlue, 0);
    // The right cap starts at 100 - 13 - 1 = 86, so its column 4 lies at x 90.
    EXPECT_EQ(rgbAt(img, 100 - 13 - 1 + 4, 20), rgbAt(rightCap, 4, 20));
}

TEST_F(ButtonTest, FreeHeightStretchesTheMiddleAndSmoothsTheCaps)
{
    // 37 is no standard height, so the 44-row middle is stretched to fit.
    button->resize(100, 37);
    const QImage img = shot(*button);
    // Collects every colour the 45-pixel table holds.
    QSet<QRgb> rows45;
    for (int row = 1; row < 45; ++row) {
        const Rgb c = buttonstyle::rowColour(45, row);
        rows45.insert(qRgb(c.r, c.g, c.b));
    }
    // Nearest rows of the 44-row middle, stretched over 36 rows.
    for (int y = 0; y < 36; ++y) {
        // Each of the 36 drawn rows is the nearest row of that table; the button's last row is not
        // drawn.
        EXPECT_TRUE(rows45.contains(img.pixel(50, y))) << y;
    }
    // The first and last drawn rows are the table's two end rows.
    EXPECT_EQ(rgbAt(img, 50, 0), buttonstyle::rgbFromHex(0x800000));
    EXPECT_EQ(rgbAt(img, 50, 35), buttonstyle::rgbFromHex(0x800000));

    buttonface::FaceOptions sharp;
    sharp.smooth = false;
    // paintFace with default options (smooth) is compared with a face whose smoothing is off.
    const QImage smoothFace = buttonface::paintFace({100, 37}, {});
    const QImage sharpFace = buttonface::paintFace({100, 37}, sharp);
    // At a free height smoothing changes only the 11 columns of the left cap, never the stretched
    // middle.
    EXPECT_NE(smoothFace.copy(0, 0, 11, 36), sharpFace.copy(0, 0, 11, 36));
    EXPECT_EQ(smoothFace.copy(11, 0, 70, 36), sharpFace.copy(11, 0, 70, 36));
    // Caps are 11 wide: the middle starts right after them, and nothing is
    // drawn in the last row and column.
    EXPECT_EQ(qAlpha(smoothFace.pixel(11, 18)), 255);
    // Row 36 and column 99, the last row and column, stay transparent.
    EXPECT_EQ(qAlpha(smoothFace.pixel(50, 36)), 0);
    EXPECT_EQ(qAlpha(smoothFace.pixel(99, 18)), 0);
    // At standard heights Smooth changes nothing.
    EXPECT_EQ(buttonface::paintFace({100, 45}, {}), buttonface::paintFace({100, 45}, sharp));
}

TEST_F(ButtonTest, TinyAndHugeSizesStillDraw)
{
    // The sizes include zero, one pixel, faces narrower than two caps and a free height taller
    // than 60.
    for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(3, 3), QSize(12, 30), QSize(20, 5),
                             QSize(5, 60), QSize(400, 90)}) {
        const QImage face = buttonface::paintFace(size, {TColorSB::DOrang, 20, false, true});
        EXPECT_FALSE(face.isNull());
        // Width parity alternates the nata setting, so both styles are drawn at every size.
        button->setNata(size.width() % 2 == 0);
        button->resize(size);
        focusOn(*button);
        // The grab forces a paint with focus on; the test fails only if painting crashes.
        button->grab();
    }
    // A wide, tall free height has real caps: round(17 x 90 / 60) = 26 columns.
    const QImage face = buttonface::paintFace({400, 90}, {});
    // Column 25 is opaque at mid height because it lies inside the 26-column cap, while the corner
    // stays transparent.
    EXPECT_EQ(qAlpha(face.pixel(25, 45)), 255);
    EXPECT_EQ(qAlpha(face.pixel(0, 0)), 0);
}

TEST_F(ButtonTest, PressedFaceMovesOnePixelRightAndDown)
{
    button->setColorSB(TColorSB::DGreen);
    const QImage up = shot(*button);
    button->setDown(true);
    const QImage down = shot(*button);
    // Pressed, table row r appears at y = r instead of y = r - 1: the face moved down by one.
    for (int row = 1; row < 30; ++row) {
        const Rgb want =
            buttonstyle::recolour(buttonstyle::rowColour(30, row), TColorSB::DGreen, 0);
        EXPECT_EQ(rgbAt(down, 50, row), want) << row;
    }
    // The uncovered top row shows what lay under the bottom row before.
    EXPECT_EQ(down.pixel(50, 0), up.pixel(50, 29));
    // The whole visible block moved by exactly (1, 1).
    EXPECT_EQ(down.copy(1, 1, 99, 29), up.copy(0, 0, 99, 29));
}

TEST_F(ButtonTest, CaptionColours)
{
    QFont font = button->font();
    // A large bold caption gives well over 20 caption pixels to count.
    font.setPixelSize(22);
    font.setBold(true);
    button->setFont(font);
    button->setText(QStringLiteral("MMMM"));
    button->setFontColor(QColor(0, 0, 0));
    const QColor silver(192, 192, 192);
    const QColor mouse(255, 255, 0);
    button->setColorMouse(mouse);

    EXPECT_GT(countColour(shot(*button), Qt::black), 20);
    button->setEnabled(false);
    // Disabled without GrayDis, the caption keeps its colour.
    EXPECT_EQ(countColour(shot(*button), silver), 0);
    EXPECT_GT(countColour(shot(*button), Qt::black), 20);
    // With GrayDis a disabled caption turns silver and no black is left.
    button->setGrayDis(true);
    EXPECT_GT(countColour(shot(*button), silver), 20);
    EXPECT_EQ(countColour(shot(*button), Qt::black), 0);

    button->setEnabled(true);
    std::vector<bool> seen;
    // Both signals record isMouseOver as they fire. The flag is already set when mouseEnter fires
    // and already cleared when mouseLeave fires.
    QObject::connect(button.get(), &TKyxCardsButton::mouseEnter,
                     [&] { seen.push_back(button->isMouseOver()); });
    QObject::connect(button.get(), &TKyxCardsButton::mouseLeave,
                     [&] { seen.push_back(button->isMouseOver()); });
    // A synthetic enter event at (5, 5) is enough to trigger mouse-over.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(button.get(), &enter);
    EXPECT_EQ(seen, std::vector<bool>{true});
    // Mouse-over only changes the caption with LightFont.
    EXPECT_EQ(countColour(shot(*button), mouse), 0);
    // With LightFont, mouse-over paints the caption in the ColorMouse colour.
    button->setLightFont(true);
    EXPECT_GT(countColour(shot(*button), mouse), 20);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button.get(), &leave);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // Leaving restores the normal caption colour.
    EXPECT_EQ(countColour(shot(*button), mouse), 0);
}

// A caption whose colour no dialog chose reads on its face: on the rows behind its letters
// it keeps a contrast ratio of at least 2.5 on every face, dark or lightened (black on the
// dark red face had 2.0).
TEST(ButtonCaption, WithoutItsOwnColourTheCaptionStandsOutOnEveryFace)
{
    for (int s = 0; s < ColorSBCount; ++s) {
        for (const int light : {0, 40}) {
            for (const bool nata : {false, true}) {
                TKyxCardsButton b(QStringLiteral("Take the place of"));
                b.setColorSB(static_cast<TColorSB>(s));
                b.setKLightSB(light);
                b.setNata(nata);
                b.resize(150, 28);
                // Shooting the face with and without the caption marks the letter pixels as the
                // ones that differ.
                const QImage with = shot(b);
                b.setText(QString());
                const QImage face = shot(b);
                const QColor caption = b.captionColour();
                const double onCaption = buttonstyle::relativeLuminance(
                    {caption.red(), caption.green(), caption.blue()});
                // 21 is the highest possible contrast ratio on the (lighter + 0.05) / (darker +
                // 0.05) scale, so any real row lowers it.
                double worst = 21.0;
                for (int y = 0; y < face.height(); ++y) {
                    double sum = 0;
                    int letters = 0;
                    for (int x = 0; x < face.width(); ++x) {
                        if (with.pixel(x, y) != face.pixel(x, y)) {
                            sum += buttonstyle::relativeLuminance(rgbAt(face, x, y));
                            ++letters;
                        }
                    }
                    if (letters > 0) {
                        // The face's mean luminance behind the letters on this row. A white
                        // caption (luminance 1) over a face of luminance 0.05 gives 1.05 / 0.1 =
                        // 10.5.
                        const double behind = sum / letters;
                        worst = std::min(worst, (std::max(onCaption, behind) + 0.05) /
                                                    (std::min(onCaption, behind) + 0.05));
                    }
                }
                EXPECT_GE(worst, 2.5) << "scheme " << s << " lightened " << light << " nata "
                                      << nata << " caption " << caption.name().toStdString();
            }
        }
    }
    // The reported face: the plain dark red button gets a light caption, and a colour a
    // dialog chose is kept.
    TKyxCardsButton plain(QStringLiteral("Close"));
    // A plain button with no chosen colour gets a white caption; an explicit font colour replaces
    // it.
    EXPECT_EQ(plain.captionColour(), QColor(Qt::white));
    plain.setFontColor(Qt::black);
    EXPECT_EQ(plain.captionColour(), QColor(Qt::black));
}

TEST_F(ButtonTest, GlyphPlacesAndCaptionMargin)
{
    QPixmap glyph(10, 10);
    // A solid green glyph makes exactly its 100 pixels countable.
    glyph.fill(QColor(0, 255, 0));
    const QColor green(0, 255, 0);
    button->setGlyph(glyph);
    struct Case {
        int height;
        TKyxCardsButton::GlyphPlace place;
        QPoint at;
    };
    using Place = TKyxCardsButton::GlyphPlace;
    // A Left glyph is at x = glyphOffset(h) and y = (h - 11) / 2 rounded down, so height 30 gives
    // (15, 9). A Right glyph ends glyphOffset(h) before x 99, so height 30 gives 99 - 15 - 10 =
    // 74. A Top glyph is centred: (99 - 10) / 2 rounds down to 44.
    const Case cases[] = {
        {30, Place::Left, {15, 9}},  {45, Place::Left, {18, 17}}, {60, Place::Left, {20, 24}},
        {37, Place::Left, {18, 13}}, {30, Place::Right, {74, 9}}, {60, Place::Right, {69, 24}},
        {30, Place::Top, {44, 9}},
    };
    for (const auto &c : cases) {
        button->resize(100, c.height);
        button->setGlyphPlacement(c.place);
        EXPECT_EQ(button->glyphPosition(), c.at) << c.height;
        const QImage img = shot(*button);
        // The whole glyph is drawn unscaled and unblended.
        EXPECT_EQ(countColour(img, green), 100) << c.height;
        EXPECT_EQ(img.pixel(c.at), green.rgb()) << c.height;
        EXPECT_EQ(img.pixel(c.at + QPoint(9, 9)), green.rgb()) << c.height;
    }
    button->resize(100, 30);
    button->setGlyphPlacement(Place::Left);
    button->setDown(true);
    const QImage down = shot(*button);
    // Pressed, the glyph shifts by (1, 1), so its corners are now at (16, 10) and (25, 19).
    EXPECT_NE(down.pixel(15, 9), green.rgb());
    EXPECT_EQ(down.pixel(16, 10), green.rgb());
    EXPECT_EQ(down.pixel(25, 19), green.rgb());
    button->setDown(false);

    // The caption area is one pixel smaller than the widget in each direction.
    EXPECT_EQ(button->captionRect(), QRect(0, 0, 99, 29));
    button->setGlyphMargin(true);
    // With the margin, the caption starts past the glyph offset, the glyph width and 10 more: 15 +
    // 10 + 10 = 35, leaving 99 - 35 = 64.
    EXPECT_EQ(button->captionRect(), QRect(35, 0, 64, 29));
    button->setGlyphPlacement(Place::Right);
    // A Right glyph takes the same 35 pixels off the right side instead.
    EXPECT_EQ(button->captionRect(), QRect(0, 0, 64, 29));
    button->setHeightSB(THeightSB::D60);
    // At height 60 the margin is 20 + 10 + 10 = 40, leaving 99 - 40 = 59.
    EXPECT_EQ(button->captionRect(), QRect(0, 0, 59, 59));
    button->setNata(true);
    // The nata style raises the caption by one pixel.
    EXPECT_EQ(button->captionRect(), QRect(0, -1, 59, 59));
}

TEST_F(ButtonTest, FocusOutlineInsetAndColourPerScheme)
{
    focusOn(*button);
    ASSERT_TRUE(button->hasFocus());
    // The outline colours are listed in scheme order, one per scheme index.
    const QRgb outline[] = {qRgb(255, 200, 200), qRgb(200, 200, 255), qRgb(200, 255, 200),
                            qRgb(200, 255, 200), qRgb(255, 200, 200), qRgb(255, 255, 200),
                            qRgb(255, 128, 64),  qRgb(200, 175, 50)};
    struct Case {
        THeightSB height;
        int dx;
        int dy;
    };
    // dx and dy are focusInset's horizontal and vertical insets for each standard height.
    const Case cases[] = {{THeightSB::D30, 7, 4}, {THeightSB::D45, 9, 5}, {THeightSB::D60, 11, 6}};
    for (const auto &c : cases) {
        button->setHeightSB(c.height);
        const int h = buttonstyle::heightOf(c.height);
        for (int s = 0; s < ColorSBCount; ++s) {
            button->setColorSB(static_cast<TColorSB>(s));
            const QImage img = shot(*button);
            const int mid = (h - 1) / 2;
            // The outline runs at x = dx and x = 98 - dx at mid height, and at y = dy and y = h -
            // 2 - dy at x = 50.
            EXPECT_EQ(img.pixel(c.dx, mid), outline[s]) << h << " scheme " << s;
            EXPECT_EQ(img.pixel(98 - c.dx, mid), outline[s]) << h << " scheme " << s;
            EXPECT_EQ(img.pixel(50, c.dy), outline[s]) << h << " scheme " << s;
            EXPECT_EQ(img.pixel(50, h - 2 - c.dy), outline[s]) << h << " scheme " << s;
            // The column just outside the outline is not outline colour.
            EXPECT_NE(img.pixel(c.dx - 1, mid), outline[s]) << h << " scheme " << s;
        }
    }
    button->setKontur(false);
    // The last scheme set was DCards, whose outline colour disappears entirely once the outline is
    // off.
    EXPECT_EQ(countColour(shot(*button), QColor(200, 175, 50)), 0);
}

TEST_F(ButtonTest, NewButtonsMarkFocusWithTwoDots)
{
    button->setNata(true);
    focusOn(*button);
    ASSERT_TRUE(button->hasFocus());
    struct Case {
        int height;
        int offset;
    };
    // Each offset is dotOffset(h): 10, 13 and 15 for the standard heights and 11 for 37.
    for (const Case c : {Case{30, 10}, Case{45, 13}, Case{60, 15}, Case{37, 11}}) {
        button->resize(100, c.height);
        const int mid = (c.height - 1) / 2;
        // Each scheme has its own dot colour.
        for (const auto &[scheme, colour] : {std::pair{TColorSB::DRed, QColor(255, 255, 0)},
                                             std::pair{TColorSB::DYellow, QColor(255, 0, 0)},
                                             std::pair{TColorSB::DBlue, QColor(0, 0, 255)},
                                             std::pair{TColorSB::DNavy, QColor(0, 128, 0)},
                                             std::pair{TColorSB::DOrang, QColor(255, 255, 255)},
                                             std::pair{TColorSB::DCards, QColor(220, 179, 255)}}) {
            button->setColorSB(scheme);
            const QImage img = shot(*button);
            EXPECT_EQ(img.pixel(c.offset, mid), colour.rgb()) << c.height;
            EXPECT_EQ(img.pixel(98 - c.offset, mid), colour.rgb()) << c.height;
            // The face's centre must not be dot-coloured, so the dots mark only the two sides.
            EXPECT_NE(img.pixel(50, mid), colour.rgb()) << c.height;
            const QRect leftDot(c.offset - 4, 0, 9, c.height);
            const int d = buttonstyle::dotDiameter(c.height);
            // A round dot fills less than its square: between (d - 2)² and d² pixels, so for d = 4
            // between 4 and 16.
            EXPECT_LE(countColour(img, colour, leftDot), d * d) << c.height;
            EXPECT_GE(countColour(img, colour, leftDot), (d - 2) * (d - 2)) << c.height;
        }
    }
    // No outline with the new buttons.
    button->resize(100, 30);
    button->setColorSB(TColorSB::DRed);
    // The DRed classic outline colour never appears on a nata button.
    EXPECT_EQ(countColour(shot(*button), QColor(255, 200, 200)), 0);
}

TEST_F(ButtonTest, DrawButtonListenersPaintOverTheFace)
{
    std::vector<std::pair<QRect, ButtonDrawState>> calls;
    QObject::connect(button.get(), &TKyxCardsButton::drawButton,
                     [&](QPainter &painter, const QRect &face, ButtonDrawState state) {
                         calls.emplace_back(face, state);
                         painter.fillRect(face.left() + 40, face.top() + 10, 4, 4, Qt::cyan);
                     });
    // The listener runs after the face is painted, so its 4 × 4 cyan square survives whole: 16
    // pixels.
    EXPECT_EQ(countColour(shot(*button), Qt::cyan), 16);
    button->setDown(true);
    const QImage down = shot(*button);
    // Pressed, the face rectangle passed to the listener starts at (1, 1), so the square moves to
    // (41, 11).
    EXPECT_EQ(down.pixel(41, 11), QColor(Qt::cyan).rgb());
    button->setEnabled(false);
    shot(*button);
    // One signal per paint: up, down and disabled.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].first, QRect(0, 0, 99, 29));
    EXPECT_EQ(calls[0].second, (ButtonDrawState{false, false, false}));
    EXPECT_EQ(calls[1].first, QRect(1, 1, 99, 29));
    EXPECT_EQ(calls[1].second, (ButtonDrawState{true, false, false}));
    EXPECT_TRUE(calls[2].second.disabled);
}

TEST_F(ButtonTest, RepaintsOnlyWhenTheLookChanges)
{
    button->show();
    QApplication::processEvents();
    int paints = 0;
    QObject::connect(button.get(), &TKyxCardsButton::drawButton,
                     [&](QPainter &, const QRect &, ButtonDrawState) { ++paints; });
    // Counts drawButton emissions caused by change once the events it queued are processed.
    const auto paintsAfter = [&](auto change) {
        paints = 0;
        change();
        QApplication::processEvents();
        return paints;
    };
    // Let the first show settle.
    for (int i = 0; i < 10 && paintsAfter([] {}) != 0; ++i) {
    }
    // Setting the value the button already has causes no repaint; a new value causes exactly one.
    EXPECT_EQ(paintsAfter([&] { button->setColorSB(TColorSB::DRed); }), 0);
    EXPECT_EQ(paintsAfter([&] { button->setColorSB(TColorSB::DViolet); }), 1);
    // Lightening is already 0, so nothing is repainted.
    EXPECT_EQ(paintsAfter([&] { button->setKLightSB(0); }), 0);
    EXPECT_EQ(paintsAfter([&] { button->setKLightSB(30); }), 1);
    EXPECT_EQ(paintsAfter([&] { button->setEnabled(false); }), 1);
    EXPECT_EQ(paintsAfter([&] { button->setEnabled(true); }), 1);
    EXPECT_EQ(paintsAfter([&] { button->setDown(true); }), 1);
    EXPECT_EQ(paintsAfter([&] { button->setDown(false); }), 1);
    // A height change repaints once.
    EXPECT_EQ(paintsAfter([&] { button->setHeightSB(THeightSB::D60); }), 1);
}

// A gallery of every scheme and height, plain and new style, disabled and focused.
// Set MORAVEL_BUTTON_GALLERY to a file name to keep the picture for a look.
TEST(ButtonGallery, EverySchemeLooksDistinct)
{
    QWidget page;
    page.setAutoFillBackground(true);
    page.setPalette(QPalette(QColor(236, 233, 216)));
    auto *grid = new QGridLayout(&page);
    const char *names[] = {"DRed",    "DGreen",  "DBlue",  "DNavy",
                           "DYellow", "DViolet", "DOrang", "DCards"};
    // Collects the classic 30-pixel button of each scheme, one per row, for the colour check at
    // the end.
    std::vector<TKyxCardsButton *> plain;
    TKyxCardsButton *focused = nullptr;
    for (int s = 0; s < ColorSBCount; ++s) {
        int column = 0;
        for (const bool nata : {false, true}) {
            for (const THeightSB h : {THeightSB::D30, THeightSB::D45, THeightSB::D60}) {
                auto *b = new TKyxCardsButton(QString::fromLatin1(names[s]), &page);
                b->setColorSB(static_cast<TColorSB>(s));
                b->setHeightSB(h);
                b->setNata(nata);
                b->setFontColor(Qt::white);
                grid->addWidget(b, s, column++);
                if (!nata && h == THeightSB::D30) {
                    plain.push_back(b);
                }
                // The classic D45 button in scheme row 2 takes focus, so the gallery shows a focus
                // outline.
                if (s == 2 && !nata && h == THeightSB::D45) {
                    focused = b;
                }
            }
        }
        // Each row also gets a free 37-pixel button, with nata alternating and lightening of s ×
        // 12 (0 to 84).
        auto *free = new TKyxCardsButton(QStringLiteral("37 px"), &page);
        free->setColorSB(static_cast<TColorSB>(s));
        free->setFixedHeight(37);
        free->setNata(s % 2 == 1);
        free->setKLightSB(s * 12);
        grid->addWidget(free, s, column++);
        auto *off = new TKyxCardsButton(QStringLiteral("Disabled"), &page);
        off->setColorSB(static_cast<TColorSB>(s));
        // Disabled buttons alternate GrayDis, and the last four schemes use the nata style.
        off->setGrayDis(s % 2 == 0);
        off->setNata(s >= 4);
        off->setEnabled(false);
        grid->addWidget(off, s, column++);
    }
    QPixmap glyph(16, 16);
    glyph.fill(Qt::transparent);
    {
        QPainter p(&glyph);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 215, 0));
        p.setPen(QColor(90, 60, 0));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    }
    int column = 0;
    for (const auto place : {TKyxCardsButton::GlyphPlace::Left, TKyxCardsButton::GlyphPlace::Right,
                             TKyxCardsButton::GlyphPlace::Top}) {
        for (const bool margin : {false, true}) {
            auto *b = new TKyxCardsButton(QStringLiteral("Glyph"), &page);
            b->setGlyph(glyph);
            b->setGlyphPlacement(place);
            b->setGlyphMargin(margin);
            b->setHeightSB(place == TKyxCardsButton::GlyphPlace::Top ? THeightSB::D60
                                                                     : THeightSB::D45);
            // The column index 0 to 5 doubles as the scheme, so the six glyph buttons get
            // different colours.
            b->setColorSB(static_cast<TColorSB>(column));
            b->setFontColor(Qt::white);
            b->setNata(margin);
            grid->addWidget(b, ColorSBCount, column++);
        }
    }
    page.show();
    QApplication::setActiveWindow(&page);
    focused->setFocus();
    QApplication::processEvents();
    const QImage img = page.grab().toImage();
    // The picture is saved only when the variable names a file.
    if (const QByteArray path = qgetenv("MORAVEL_BUTTON_GALLERY"); !path.isEmpty()) {
        img.save(QString::fromLocal8Bit(path));
    }
    QSet<QRgb> middles;
    for (auto *b : plain) {
        // Samples each classic button at its horizontal centre, row 20, inside the shaded middle.
        const QPoint p = b->mapTo(&page, QPoint(b->width() / 2, 20));
        middles.insert(img.pixel(p));
    }
    // The eight schemes must give eight different middle colours.
    EXPECT_EQ(middles.size(), ColorSBCount);
}

} // namespace
} // namespace moravel
