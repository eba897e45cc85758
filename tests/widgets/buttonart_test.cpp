// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "widgets/buttonart.h"
#include "widgets/buttonface.h"
#include "widgets/buttonstyle.h"

#include <gtest/gtest.h>

namespace moravel {
namespace {

using buttonstyle::Rgb;

// Reads a pixel's colour without its alpha.
Rgb rgbAt(const QImage &img, int x, int y)
{
    const QRgb p = img.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

TEST(ButtonPictures, EveryPictureIsBuiltInAndSized)
{
    const QStringList names = buttonart::pictureNames();
    // The 18 names come from two sets (R and Q), three heights (29, 44 and 59) and three parts (L,
    // R and 2).
    ASSERT_EQ(names.size(), 18);
    for (const QString &name : names) {
        const QImage drawn = buttonart::drawPicture(name);
        const QImage builtin = buttonface::builtinPicture(name);
        ASSERT_FALSE(builtin.isNull()) << name.toStdString();
        // The compiled-in PNG is exactly what the generator draws.
        EXPECT_EQ(builtin, drawn.convertToFormat(builtin.format())) << name.toStdString();
        // Reads the two digits after the set letter, such as 44 from "R44_L". A picture is one row
        // shorter than its button, so a 45 pixel button uses the 44-row picture.
        const int n = name.mid(1, 2).toInt();
        EXPECT_EQ(builtin.height(), n) << name.toStdString();
        if (!name.endsWith(u'2')) {
            // Caps are capWidth of the button height, so R44_L is capWidth(45) = 13 wide; middle
            // pictures have no fixed width.
            EXPECT_EQ(builtin.width(), buttonstyle::capWidth(n + 1)) << name.toStdString();
        }
    }
    // An unknown name gives a null image from both the generator and the built-in store.
    EXPECT_TRUE(buttonart::drawPicture(QStringLiteral("R30_L")).isNull());
    EXPECT_TRUE(buttonface::builtinPicture(QStringLiteral("nothing")).isNull());
}

TEST(ButtonPictures, ClassicMiddleIsTheShadingTable)
{
    for (const int h : {30, 45, 60}) {
        // pictureName(h, false, '2') gives the classic middle picture, such as R29_2 for height
        // 30.
        const QImage middle =
            buttonart::drawPicture(QString::fromStdString(buttonstyle::pictureName(h, false, '2')));
        for (int x = 0; x < middle.width(); ++x) {
            // Table row r sits at picture row r - 1, so the h - 1 rows of the picture are exactly
            // table rows 1 to h - 1, fully opaque in every column.
            for (int row = 1; row < h; ++row) {
                EXPECT_EQ(rgbAt(middle, x, row - 1), buttonstyle::rowColour(h, row))
                    << h << " row " << row;
                EXPECT_EQ(qAlpha(middle.pixel(x, row - 1)), 255);
            }
        }
    }
}

TEST(ButtonPictures, CapsAreRoundedAndMeetTheMiddle)
{
    for (const char set : {'R', 'Q'}) {
        for (const int h : {30, 45, 60}) {
            const bool nata = set == 'Q';
            const auto name = [&](char part) {
                return QString::fromStdString(buttonstyle::pictureName(h, nata, part));
            };
            const QImage left = buttonart::drawPicture(name('L'));
            const QImage right = buttonart::drawPicture(name('R'));
            const QImage middle = buttonart::drawPicture(name('2'));
            // The right cap is the left cap mirrored left to right.
            EXPECT_EQ(right, left.mirrored(true, false)) << h;
            // Transparent top-left and bottom-left corners are what make the cap look rounded.
            EXPECT_EQ(qAlpha(left.pixel(0, 0)), 0) << set << h;
            EXPECT_EQ(qAlpha(left.pixel(0, left.height() - 1)), 0) << set << h;
            // The inner column joins the middle without a visible seam.
            const int joint = left.width() - 1;
            for (int y = 0; y < left.height(); ++y) {
                const QRgb a = left.pixel(joint, y);
                const QRgb b = middle.pixel(0, y);
                // A difference of up to 40 in alpha and in red is allowed along the joint.
                EXPECT_NEAR(qAlpha(a), qAlpha(b), 40) << set << h << " y " << y;
                EXPECT_NEAR(qRed(a), qRed(b), 40) << set << h << " y " << y;
            }
        }
    }
}

TEST(ButtonPictures, NewButtonColoursAreEitherReddishOrNeutral)
{
    // A coloured pixel far from red would keep its red tint on every scheme.
    for (const QString &name : buttonart::pictureNames()) {
        // Only new-style (Q) pictures are held to this rule.
        if (!name.startsWith(u'Q')) {
            continue;
        }
        const QImage img = buttonart::drawPicture(name);
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                if (qAlpha(img.pixel(x, y)) == 0) {
                    continue;
                }
                const Rgb c = rgbAt(img, x, y);
                // Any opaque pixel that counts as far from red must be almost grey, with its
                // largest and smallest channel at most 12 apart.
                if (buttonstyle::isFarFromRed(c)) {
                    EXPECT_LE(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 12)
                        << name.toStdString() << " " << x << "," << y;
                }
            }
        }
    }
}

TEST(ButtonPictures, PlainRedIsUnchangedAndHalfLightIsHalfwayToWhite)
{
    const QString name = QStringLiteral("R44_L");
    const QImage original = buttonface::builtinPicture(name);
    // Plain red with no lightening returns the built-in picture unchanged.
    EXPECT_EQ(buttonface::schemePicture(name, TColorSB::DRed, 0), original);
    const QImage light = buttonface::schemePicture(name, TColorSB::DRed, 50);
    for (int y = 0; y < original.height(); ++y) {
        for (int x = 0; x < original.width(); ++x) {
            // Lightening changes colour only, never alpha.
            EXPECT_EQ(qAlpha(original.pixel(x, y)), qAlpha(light.pixel(x, y)));
            const Rgb before = rgbAt(original, x, y);
            const Rgb after = rgbAt(light, x, y);
            for (const auto &[was, is] :
                 {std::pair{before.r, after.r}, std::pair{before.g, after.g},
                  std::pair{before.b, after.b}}) {
                // Half lightening halves the distance to white, within 1 for rounding. A channel
                // of 0 becomes 128, and 2 × 127 = 254 is 1 away from 255.
                EXPECT_LE(std::abs(2 * (255 - is) - (255 - was)), 1);
            }
        }
    }
    const QImage green = buttonface::schemePicture(name, TColorSB::DGreen, 0);
    // A green scheme with no lightening is the plain channel permutation of each pixel, checked at
    // column width - 1 and row 20.
    EXPECT_EQ(rgbAt(green, original.width() - 1, 20),
              buttonstyle::permute(rgbAt(original, original.width() - 1, 20), TColorSB::DGreen));
}

} // namespace
} // namespace moravel
