// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "table/layout.h"

#include <gtest/gtest.h>

namespace moravel::table {
namespace {

// One window mode's expected layout. Rects read left, top, width, height, since each hand's last
// field equals the card height. The mode-1 row is the design at scale 1, and the other fixed rows
// scale it: in mode 3, hand 4's left becomes 180 × 1.3 = 234.
struct ModeCase {
    int mode;
    Size client;
    double sx, sy, s;
    int cardWidth, cardHeight;
    CardImageClass imageClass;
    Rect hand4;
    Rect hand1;
    Rect button7;
    int exitTop;
};

class LayoutByMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LayoutByMode, PlacesEveryElementByTheScaleRule)
{
    const ModeCase &c = GetParam();
    // Every row passes true. Passing false gives the narrower deck, as in
    // NarrowDecksAndTheTableOffset.
    const TableLayout l = layoutTable(c.mode, c.client, true);
    EXPECT_DOUBLE_EQ(l.scale.sx, c.sx);
    EXPECT_DOUBLE_EQ(l.scale.sy, c.sy);
    EXPECT_DOUBLE_EQ(l.scale.s, c.s);
    // Card sizes round 71 × 96 times s. At 1.3, 92.3 and 124.8 become 92 and 125; at 1.7, 120.7
    // and 163.2 become 121 and 163. Mode 5's 146 × 198 is not 142 × 192.
    EXPECT_EQ(l.card.width, c.cardWidth);
    EXPECT_EQ(l.card.height, c.cardHeight);
    EXPECT_EQ(l.card.imageClass, c.imageClass);
    EXPECT_EQ(l.hand[4], c.hand4);
    EXPECT_EQ(l.hand[1], c.hand1);
    EXPECT_EQ(l.actionButton, c.button7);
    EXPECT_EQ(l.exitButton.top, c.exitTop);
    // Every hand area is exactly one card high, whatever its design height.
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_EQ(l.hand[seat].height, l.card.height) << "seat " << seat;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LayoutByMode,
    ::testing::Values(ModeCase{1,
                               {},
                               1.0,
                               1.0,
                               1.0,
                               71,
                               96,
                               CardImageClass::Small,
                               {180, 400, 400, 96},
                               {10, 178, 190, 96},
                               {575, 310, 160, 30},
                               340},
                      ModeCase{3,
                               {},
                               1.3,
                               1.3,
                               1.3,
                               92,
                               125,
                               CardImageClass::Medium,
                               {234, 520, 520, 125},
                               {13, 231, 247, 125},
                               {748, 403, 208, 39},
                               442},
                      ModeCase{4,
                               {},
                               1.7,
                               1.7,
                               1.7,
                               121,
                               163,
                               CardImageClass::Medium,
                               {306, 680, 680, 163},
                               {17, 303, 323, 163},
                               {978, 527, 272, 51},
                               578},
                      ModeCase{5,
                               {},
                               2.0,
                               2.0,
                               2.0,
                               146,
                               198,
                               CardImageClass::Large,
                               {360, 800, 800, 198},
                               {20, 356, 380, 198},
                               {1150, 620, 320, 60},
                               680},
                      // Full screen 1900 x 1000: sizes follow s = 2, places follow the stretch.
                      ModeCase{2,
                               {1900, 1000},
                               2.5,
                               2.0,
                               2.0,
                               146,
                               198,
                               CardImageClass::Large,
                               {550, 800, 800, 198},
                               {73, 356, 380, 198},
                               {1438, 620, 400, 60},
                               680}));

TEST(Layout, FixedModesIgnoreTheScreenAndModeTwoFollowsIt)
{
    // Mode 5 always gives 760 × 500 times 2, whatever the screen.
    EXPECT_EQ(layoutTable(5, {1900, 1000}, true).client, (Size{1520, 1000}));
    // Here sx = 1280 / 760 ≈ 1.684 and sy = 2, and the client keeps the screen's size.
    const TableLayout wide = layoutTable(2, {1280, 1000}, true);
    EXPECT_DOUBLE_EQ(wide.scale.s, 1280.0 / 760); // the narrower stretch wins
    EXPECT_EQ(wide.client, (Size{1280, 1000}));
    // An unknown mode is the small window.
    EXPECT_EQ(layoutTable(9, {}, true).client, (Size{760, 500}));
}

// The window sizes come from the settings' table and the scales from the layout's:
// a fixed window must hold the design area at its scale, give or take rounding.
TEST(Layout, EveryFixedWindowSizeHoldsTheDesignAtItsScale)
{
    // The tolerance of 2 allows for rounding, for example mode 3's 760 × 1.3 = 988 by 500 × 1.3 =
    // 650.
    for (int mode : {1, 3, 4, 5}) {
        const Size client = fixedClientSize(mode);
        const Scale scale = scaleFor(mode);
        EXPECT_NEAR(client.width, DesignWidth * scale.s, 2.0) << "mode " << mode;
        EXPECT_NEAR(client.height, DesignHeight * scale.s, 2.0) << "mode " << mode;
    }
    EXPECT_EQ(fixedClientSize(2), Size{});
}

TEST(Layout, NarrowDecksAndTheTableOffset)
{
    EXPECT_EQ(cardMetrics(scaleFor(1), false).width, 71); // small bitmaps are one size
    // With the flag false, mode 3 gets 79 instead of the normal deck's 92, and mode 5 gets 126
    // instead of 146.
    EXPECT_EQ(cardMetrics(scaleFor(3), false).width, 79);
    EXPECT_EQ(cardMetrics(scaleFor(5), false).width, 126);
    // Only mode 3's narrow deck has an offset here; the narrow tablePlace below adds it before
    // scaling.
    EXPECT_EQ(tableOffset(1, false), 0);
    EXPECT_EQ(tableOffset(3, true), 0);
    EXPECT_EQ(tableOffset(3, false), 5);

    const TableLayout l = layoutTable(5, {}, true);
    EXPECT_EQ(tablePlace(l, 1), (Point{0, 100}));
    EXPECT_EQ(tablePlace(l, 4), (Point{154, 200}));
    EXPECT_EQ(playTarget(l, 2), (Point{528 + 154, 300}));
    const TableLayout narrow = layoutTable(3, {}, false);
    EXPECT_EQ(tablePlace(narrow, 3), (Point{207, 65})); // S(154 + 5), S(50)
}

TEST(Layout, ChatLineAndSendButtonSitUnderTheHistory)
{
    const TableLayout l = layoutTable(1, {}, true);
    // At mode 1 the memo ends at 373 + 90 = 463, one pixel above the send button's top.
    EXPECT_EQ(l.memo, (Rect{590, 373, 130, 90}));
    EXPECT_EQ(l.sendButton, (Rect{685, 464, 35, 35}));
    EXPECT_EQ(l.chatLine.left, 590);
    EXPECT_EQ(l.chatLine.top, 464 + 8); // Round(15 / 2) rounds half away from zero
    // 94 is one less than the 685 − 590 = 95 pixels from the memo's left to the send button's.
    EXPECT_EQ(l.chatLine.width, 94);
}

TEST(Fanning, SpacingOfTheDesignHands)
{
    // Positions are left edges within the hand area, for 71-pixel cards.
    struct Case {
        int n, width;
        std::vector<int> positions;
    };
    // Cards sit side by side with 3-pixel gaps when n × 74 − 3 fits in width − 3, and are centred
    // there: two cards need 145 of 187, so they start at (187 − 145) / 2 = 21. Otherwise the step
    // is (width − 3 − 71) / (n − 1), rounded down: 116 / 8 = 14.5 gives 14, and 326 / 8 = 40.75
    // gives 40.
    const Case cases[] = {
        {9, 190, {0, 14, 28, 42, 56, 70, 84, 98, 112}},      // side hand, overlapping
        {3, 190, {0, 58, 116}},                              // still overlapping
        {2, 190, {21, 95}},                                  // side by side, 3-pixel gap, centred
        {1, 190, {58}},                                      // one card is always centred
        {9, 400, {0, 40, 80, 120, 160, 200, 240, 280, 320}}, // the local hand
        {5, 400, {15, 89, 163, 237, 311}},
        {0, 400, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fanHand(c.n, c.width, 71), c.positions) << c.n << " cards in " << c.width;
    }
    // An overlapping fan ends three pixels before the right edge.
    const std::vector<int> big = fanHand(9, 800, 146);
    // Here the step is 651 / 8, rounded down to 81, so the last card ends at 648 + 146 = 794.
    EXPECT_LE(big.back() + 146, 800 - 3);
}

TEST(HitTesting, VisibleStripsGapsAndTheLastCard)
{
    const std::vector<int> sideBySide = fanHand(2, 190, 71); // 21 and 95
    const std::vector<int> overlapped = fanHand(9, 190, 71);
    struct Case {
        const std::vector<int> *positions;
        int x, slot;
    };
    // Slots count from 1, and 0 means no card. A side-by-side card owns its 71 pixels and the gap
    // after it. An overlapped card owns only its 14-pixel strip, except the last, which owns 112
    // to 182.
    const Case cases[] = {
        {&sideBySide, 20, 0},  {&sideBySide, 21, 1},  {&sideBySide, 91, 1},
        {&sideBySide, 92, 1}, // a click on the 3-pixel gap selects the left card
        {&sideBySide, 94, 1},  {&sideBySide, 95, 2},  {&sideBySide, 165, 2},
        {&sideBySide, 166, 0}, {&overlapped, 0, 1},   {&overlapped, 13, 1},
        {&overlapped, 14, 2},  {&overlapped, 111, 8}, {&overlapped, 112, 9},
        {&overlapped, 182, 9}, {&overlapped, 183, 0}, {&overlapped, -1, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(slotAtPoint(*c.positions, 71, c.x), c.slot) << "x " << c.x;
    }
    EXPECT_EQ(slotAtPoint({}, 71, 10), 0);
}

TEST(FlightEnds, StartsAndTargetsOfPlayedAndCollectedCards)
{
    const TableLayout l = layoutTable(1, {}, true);
    // For seat 4 the position is added to hand 4's left, 180 + 40 = 220, at the hand's top.
    EXPECT_EQ(playStart(l, 4, 40), (Point{220, 400}));
    EXPECT_EQ(playStart(l, 1, 999), (Point{70, 178})); // middle of the hand: 10 + 95 - 35.5
    EXPECT_EQ(playTarget(l, 4), (Point{341, 250}));
    // Collected cards end just outside the 760 × 500 window, a card width or height past the
    // seat's edge: −71, −96, 760 + 71 and 500.
    EXPECT_EQ(collectTarget(l, 1), (Point{-71, 178}));
    EXPECT_EQ(collectTarget(l, 2), (Point{345, -96}));
    EXPECT_EQ(collectTarget(l, 3), (Point{760 + 71, 178}));
    EXPECT_EQ(collectTarget(l, 4), (Point{345, 500}));
}

TEST(Fonts, ANameTooWideForThePlateShrinksTwice)
{
    // A name that is 9 pixels wide per pixel of font size.
    const auto name = [](int size) {
        return 9 * size;
    };
    struct Case {
        int mode, percent, size;
    };
    // Sizes start at 18 and drop by 2, each measured at the slot percent and the mode's scale.
    // Mode 1 at 100% measures 162 against a 150-pixel plate, then 144. Mode 5 measures double
    // against 300 yet returns 16, the unscaled size.
    const Case cases[] = {
        {1, 100, 16}, // 162 > 150, 144 fits
        {1, 50, 18},  // 81 fits at once
        {1, 150, 14}, // 243 and 216 too wide: 14 whatever its width
        {5, 100, 16}, // 324 > 300, 288 fits
    };
    for (const Case &c : cases) {
        EXPECT_EQ(namePlateTextSize(scaleFor(c.mode), c.percent, name), c.size)
            << "mode " << c.mode << ", " << c.percent << "%";
    }
    // A name exactly as wide as the plate fits.
    EXPECT_EQ(namePlateTextSize(scaleFor(1), 100, [](int) { return 150; }), 18);
}

TEST(Fonts, AdjustedSizesFollowTheSlotPercent)
{
    // The result is size × percent / 100, rounded: 36 at 50% gives 18, and 30 at 150% gives 45.
    EXPECT_EQ(adjustedFontSize(18, 100), 18);
    EXPECT_EQ(adjustedFontSize(36, 50), 18);
    EXPECT_EQ(adjustedFontSize(30, 150), 45);
    EXPECT_EQ(adjustedFontSize(15, 110), 17); // 16.5 rounds up
}

} // namespace
} // namespace moravel::table
