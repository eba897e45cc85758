// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "widgets/buttonstyle.h"
#include "widgets/rgbprint.h"

#include <gtest/gtest.h>

namespace moravel::buttonstyle {
namespace {

// One input colour, the scheme applied and the expected result.
struct RecolourCase {
    Rgb in;
    TColorSB scheme;
    Rgb out;
};

TEST(ButtonColours, EverySchemePermutesAsDesigned)
{
    using enum TColorSB;
    // The rows give each scheme's mapping. DGreen swaps R and G, and DBlue gives (B, R, R). DNavy
    // swaps R and B, DYellow gives (R, R, B) and DViolet gives (R, G, R). DCards gives 0.7 × R
    // rounded, then 0, then R, so 232 becomes 162 and 10 becomes 7. DOrang changes only pixels
    // whose G and B are both below R.
    const RecolourCase cases[] = {
        {{255, 0, 0}, DRed, {255, 0, 0}},
        {{255, 0, 0}, DGreen, {0, 255, 0}},
        {{255, 0, 0}, DBlue, {0, 255, 255}},
        {{255, 0, 0}, DNavy, {0, 0, 255}},
        {{255, 0, 0}, DYellow, {255, 255, 0}},
        {{255, 0, 0}, DViolet, {255, 0, 255}},
        {{255, 0, 0}, DOrang, {255, 102, 0}},
        {{255, 0, 0}, DCards, {179, 0, 255}}, // 178.5 rounds up
        {{232, 173, 173}, DRed, {232, 173, 173}},
        {{232, 173, 173}, DGreen, {173, 232, 173}},
        {{232, 173, 173}, DBlue, {173, 232, 232}},
        {{232, 173, 173}, DNavy, {173, 173, 232}},
        {{232, 173, 173}, DYellow, {232, 232, 173}},
        {{232, 173, 173}, DViolet, {232, 173, 232}},
        {{232, 173, 173}, DOrang, {232, 165, 121}},
        {{232, 173, 173}, DCards, {162, 0, 232}},
        {{10, 200, 30}, DGreen, {200, 10, 30}},
        {{10, 200, 30}, DBlue, {30, 10, 10}},
        {{10, 200, 30}, DNavy, {30, 200, 10}},
        {{10, 200, 30}, DYellow, {10, 10, 30}},
        {{10, 200, 30}, DViolet, {10, 200, 10}},
        // The orange rule needs both G and B below R.
        {{10, 200, 30}, DOrang, {10, 200, 30}},
        {{100, 100, 100}, DOrang, {100, 100, 100}},
        {{100, 99, 100}, DOrang, {100, 99, 100}},
        {{100, 99, 99}, DOrang, {100, 81, 69}},
        {{10, 200, 30}, DCards, {7, 0, 10}},
        {{0, 0, 0}, DCards, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        // The same case through recolour with lightening 0 must equal the bare permutation.
        EXPECT_EQ(permute(c.in, c.scheme), c.out) << "scheme " << static_cast<int>(c.scheme);
        EXPECT_EQ(recolour(c.in, c.scheme, 0), c.out) << "scheme " << static_cast<int>(c.scheme);
    }
}

TEST(ButtonColours, LighteningMovesTowardWhite)
{
    EXPECT_EQ(lighten({255, 0, 0}, 0), (Rgb{255, 0, 0}));
    // Lightening by k moves each channel k percent of the way to 255 and rounds. At 50, 0 becomes
    // 127.5, rounded to 128, and 232 becomes 243.5, rounded to 244. At 25, 0 becomes 63.75,
    // rounded to 64.
    EXPECT_EQ(lighten({255, 0, 0}, 50), (Rgb{255, 128, 128}));
    EXPECT_EQ(lighten({232, 173, 173}, 50), (Rgb{244, 214, 214}));
    EXPECT_EQ(lighten({0, 0, 0}, 25), (Rgb{64, 64, 64}));
    EXPECT_EQ(lighten({17, 128, 200}, 100), (Rgb{255, 255, 255}));
    // Out-of-range percentages must not push channels past white or below the colour.
    EXPECT_EQ(lighten({17, 128, 200}, 180), (Rgb{255, 255, 255}));
    EXPECT_EQ(lighten({17, 128, 200}, -20), (Rgb{17, 128, 200}));
    // Permutation first, then lightening.
    EXPECT_EQ(recolour({255, 0, 0}, TColorSB::DGreen, 50), (Rgb{128, 255, 128}));
    // DCards first gives (179, 0, 255); half lightening then gives 179 + 38 = 217, 128 and 255.
    EXPECT_EQ(recolour({255, 0, 0}, TColorSB::DCards, 50), (Rgb{217, 128, 255}));
}

TEST(ButtonColours, HalfLighteningHalvesTheDistanceToWhite)
{
    // Every grey level from 0 to 255 is checked.
    for (int v = 0; v <= 255; ++v) {
        const Rgb c = lighten({v, v, v}, 50);
        const int before = 255 - v;
        const int after = 255 - c.r;
        EXPECT_LE(std::abs(2 * after - before), 1) << v;
    }
}

TEST(ButtonColours, NewButtonPicturesKeepTheirNeutralParts)
{
    const Rgb charcoal{60, 60, 60};
    // Far from red: neither the cards mapping nor lightening touch it.
    EXPECT_TRUE(isFarFromRed(charcoal));
    // The last argument marks a new-button picture. Its far-from-red pixels skip both the DCards
    // mapping and the lightening.
    EXPECT_EQ(recolour(charcoal, TColorSB::DCards, 50, true), charcoal);
    EXPECT_EQ(recolour(charcoal, TColorSB::DRed, 100, true), charcoal);
    // Other permutations still apply to a far pixel.
    EXPECT_EQ(recolour({10, 200, 30}, TColorSB::DGreen, 40, true), (Rgb{200, 10, 30}));
    // Classic pictures have no exemption.
    EXPECT_EQ(recolour(charcoal, TColorSB::DCards, 0, false), (Rgb{42, 0, 60}));
    // Without the flag, charcoal at half lightening goes from 60 to 157.5, rounded to 158, on each
    // channel.
    EXPECT_EQ(recolour(charcoal, TColorSB::DRed, 50, false), (Rgb{158, 158, 158}));
    // A reddish pixel of a new-button picture is recoloured as usual.
    EXPECT_FALSE(isFarFromRed({200, 40, 40}));
    EXPECT_EQ(recolour({200, 40, 40}, TColorSB::DCards, 0, true), (Rgb{140, 0, 200}));
    // The threshold: 180 exactly keeps, 179 does not.
    EXPECT_EQ(recolour({75, 0, 0}, TColorSB::DCards, 0, true), (Rgb{75, 0, 0}));
    // (76, 0, 0) is recoloured: 0.7 × 76 = 53.2 gives 53.
    EXPECT_EQ(recolour({76, 0, 0}, TColorSB::DCards, 0, true), (Rgb{53, 0, 76}));
}

TEST(ButtonColours, OnlyPlainRedSkipsRecolouring)
{
    // Only DRed with no lightening may keep the picture as it is; one percent of lightening
    // already needs a recolour.
    EXPECT_FALSE(needsRecolouring(TColorSB::DRed, 0));
    EXPECT_TRUE(needsRecolouring(TColorSB::DRed, 1));
    // Starting at 1 covers every scheme except the first, DRed, and each needs recolouring even at
    // 0.
    for (int s = 1; s < ColorSBCount; ++s) {
        EXPECT_TRUE(needsRecolouring(static_cast<TColorSB>(s), 0)) << s;
    }
}

TEST(ButtonGeometry, HeightClassesAndCaps)
{
    struct Case {
        int height;
        int heightClass;
        int cap;
        const char *left;
    };
    // The standard heights 30, 45 and 60 have classes 1 to 3 and caps of 8, 13 and 17; every other
    // height is class 0. A free height takes the picture set at or above it (29, 44 or 59) and
    // scales that set's cap by its height. For example, 37 gets 13 × 37 / 45 ≈ 10.7, rounded to
    // 11.
    const Case cases[] = {
        {30, 1, 8, "R29_L"},  {45, 2, 13, "R44_L"}, {60, 3, 17, "R59_L"},
        {37, 0, 11, "R44_L"}, {29, 0, 8, "R29_L"},  {20, 0, 5, "R29_L"},
        {31, 0, 9, "R44_L"},  {46, 0, 13, "R59_L"}, {90, 0, 26, "R59_L"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(heightClass(c.height), c.heightClass) << c.height;
        EXPECT_EQ(capWidth(c.height), c.cap) << c.height;
        EXPECT_EQ(pictureName(c.height, false, 'L'), c.left) << c.height;
    }
    // A true second argument switches the set letter from R to Q.
    EXPECT_EQ(pictureName(45, true, '2'), "Q44_2");
    EXPECT_EQ(pictureName(60, true, 'R'), "Q59_R");
    EXPECT_EQ(heightOf(THeightSB::D30), 30);
    EXPECT_EQ(heightOf(THeightSB::D45), 45);
    EXPECT_EQ(heightOf(THeightSB::D60), 60);
}

TEST(ButtonGeometry, RowTablesCoverEveryRowOfTheMiddle)
{
    for (const int h : {30, 45, 60}) {
        const auto table = rowTable(h);
        // The table has one entry per middle row, rows 1 to h - 1.
        ASSERT_EQ(table.size(), static_cast<std::size_t>(h - 1)) << h;
        EXPECT_EQ(rowColour(h, 1), rgbFromHex(0x800000)) << h;
        EXPECT_EQ(rowColour(h, h - 1), rgbFromHex(0x800000)) << h;
        // Rows 0 and h lie outside the table and give a default colour.
        EXPECT_EQ(rowColour(h, 0), Rgb{}) << h;
        EXPECT_EQ(rowColour(h, h), Rgb{}) << h;
    }
    EXPECT_EQ(rowColour(30, 3), rgbFromHex(0x875B5B));
    EXPECT_EQ(rowColour(45, 43), rgbFromHex(0xF40000));
    EXPECT_EQ(rowColour(60, 58), rgbFromHex(0xF60000));
    // A free height has no table of its own, so every row lookup gives a default colour.
    EXPECT_TRUE(rowTable(37).empty());
    EXPECT_EQ(rowColour(37, 1), Rgb{});
}

TEST(ButtonGeometry, FocusMarksAndGlyphPlaces)
{
    struct Case {
        int height;
        FocusInset inset;
        int dot;
        int dotOffset;
        int glyph;
    };
    // The free heights 20, 21, 25, 37, 50 and 90 check the scaling between and beyond the three
    // standard heights, not just the standard values.
    const Case cases[] = {
        {30, {7, 4, 7}, 4, 10, 15},  {45, {9, 5, 9}, 5, 13, 18},   {60, {11, 6, 11}, 6, 15, 20},
        {37, {9, 5, 10}, 5, 11, 18}, {20, {4, 3, 6}, 3, 5, 8},     {25, {6, 4, 8}, 4, 7, 11},
        {21, {5, 4, 8}, 4, 6, 10},   {50, {11, 5, 10}, 6, 14, 22}, {90, {21, 6, 12}, 7, 26, 42},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(focusInset(c.height), c.inset) << c.height;
        EXPECT_EQ(dotDiameter(c.height), c.dot) << c.height;
        EXPECT_EQ(dotOffset(c.height), c.dotOffset) << c.height;
        EXPECT_EQ(glyphOffset(c.height), c.glyph) << c.height;
        // The caption margin is always the glyph offset plus 10.
        EXPECT_EQ(captionGlyphMargin(c.height), c.glyph + 10) << c.height;
    }
    // The dot grows by one just past 20, 30, 45 and 60, so 31, 46 and 61 are each one larger than
    // 30, 45 and 60.
    EXPECT_EQ(dotDiameter(61), 7);
    EXPECT_EQ(dotDiameter(46), 6);
    EXPECT_EQ(dotDiameter(31), 5);
}

} // namespace
} // namespace moravel::buttonstyle
