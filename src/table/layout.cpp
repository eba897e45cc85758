// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "table/layout.h"

#include "records/windowsize.h"

#include <algorithm>
#include <cmath>

namespace moravel::table {

namespace {

// Corners in design units. Width and height are taken as right minus left and bottom minus top.
struct DesignRect {
    int left, top, right, bottom;
};

// Hand areas, indexed by seat. Entry 0 is all zeros, and layoutTable reads only entries 1..4.
constexpr DesignRect HandDesign[5] = {{0, 0, 0, 0},
                                      {10, 178, 200, 274},
                                      {285, 8, 475, 104},
                                      {560, 178, 750, 274},
                                      {180, 400, 580, 496}};
// Name plate areas, indexed by seat in the same way. For seat 1 this gives a plate 185-25 = 160
// wide and 300-278 = 22 high.
constexpr DesignRect PlateDesign[5] = {{0, 0, 0, 0},
                                       {25, 278, 185, 300},
                                       {300, 110, 460, 130},
                                       {575, 278, 735, 300},
                                       {300, 375, 460, 395}};

// Areas whose left and top follow the stretched window while their size follows s.
Rect placeDesign(const Scale &sc, const DesignRect &r)
{
    return sc.place(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

int roundHalfAway(double v)
{
    // std::lround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return static_cast<int>(std::lround(v));
}

int Scale::S(double v) const
{
    // Sizes follow the uniform factor. At s = 1.3, S(96) = 124.8, which rounds to 125.
    return roundHalfAway(v * s);
}

int Scale::X(double left, double width) const
{
    // The left edge follows the stretched sx. The element then moves right by half the extra width
    // that sx gives over s, so an element sized by s stays centred where a stretched one would be.
    // With sx = 2, s = 1.5, left 100 and width 160: 200 + 40 = 240.
    return roundHalfAway(left * sx) + roundHalfAway((sx - s) * width / 2);
}

int Scale::Y(double top, double height) const
{
    return roundHalfAway(top * sy) + roundHalfAway((sy - s) * height / 2);
}

Rect Scale::place(double left, double top, double width, double height) const
{
    return {X(left, width), Y(top, height), S(width), S(height)};
}

bool isValidMode(int mode)
{
    return mode >= 1 && mode <= 5;
}

// Checked at compile time, so scale 1 maps design units to pixels unchanged in the small window.
static_assert(records::windowClientArea(1) == records::ClientArea{DesignWidth, DesignHeight},
              "the small window is the design size");

Size fixedClientSize(int mode)
{
    // The full screen size has no fixed client area, so it gets a zero Size.
    if (mode == records::FullScreenWindowSize) {
        return {};
    }
    // Anything that is no window size gets the design size.
    const records::ClientArea area = records::windowClientArea(isValidMode(mode) ? mode : 1);
    return {area.width, area.height};
}

Scale scaleFor(int mode, Size maximisedClient)
{
    // Modes 3..5 use fixed uniform factors. Mode 2 stretches each axis to the maximised client and
    // uses the smaller factor as s, so scaled sizes fit the tighter axis. A 1520 x 750 client
    // gives sx = 2.0, sy = 1.5 and s = 1.5. Mode 1 and unknown modes get the identity scale.
    switch (mode) {
    case 3:
        return {1.3, 1.3, 1.3};
    case 4:
        return {1.7, 1.7, 1.7};
    case 5:
        return {2.0, 2.0, 2.0};
    case 2: {
        // An empty or negative client area gives the identity scale, which avoids zero factors.
        if (maximisedClient.width <= 0 || maximisedClient.height <= 0) {
            return {};
        }
        const double sx = static_cast<double>(maximisedClient.width) / DesignWidth;
        const double sy = static_cast<double>(maximisedClient.height) / DesignHeight;
        return {sx, sy, std::min(sx, sy)};
    }
    default:
        return {};
    }
}

CardMetrics cardMetrics(const Scale &scale, bool wideDeck)
{
    // Below 1.3 the fixed 71 x 96 small bitmaps are used, and from 2.0 the fixed large size.
    // Between them sizes scale: a narrow deck at s = 1.7 gives S(61) = 104 and S(96) = 163.
    if (scale.s < 1.3) {
        return {71, 96, CardImageClass::Small};
    }
    if (scale.s < 2.0) {
        return {scale.S(wideDeck ? 71 : 61), scale.S(96), CardImageClass::Medium};
    }
    return {wideDeck ? 146 : 126, 198, CardImageClass::Large};
}

int tableOffset(int mode, bool wideDeck)
{
    // Only a narrow deck outside mode 1 shifts the table places 5 design units to the right.
    return wideDeck || mode == 1 ? 0 : 5;
}

int adjustedFontSize(int a, int percent)
{
    // For example, 14 at 110 percent gives 15.4, which rounds to 15.
    return roundHalfAway(a * percent / 100.0);
}

int namePlateTextSize(const Scale &scale, int percent, const std::function<int(int)> &textWidth)
{
    // Measures each candidate at its scaled and adjusted pixel size against S(150), but returns
    // the design size. 14 is returned without being measured.
    for (int size : {18, 16}) {
        if (textWidth(adjustedFontSize(scale.S(size), percent)) <= scale.S(150)) {
            return size;
        }
    }
    return 14;
}

TableLayout layoutTable(int mode, Size client, bool wideDeck)
{
    TableLayout l;
    // Every later step uses the corrected mode, so an unknown mode lays out exactly like mode 1.
    l.mode = isValidMode(mode) ? mode : 1;
    // Only mode 2 takes the caller's client size; scaleFor then derives sx and sy from it.
    l.client = l.mode == 2 ? client : fixedClientSize(l.mode);
    l.scale = scaleFor(l.mode, l.client);
    l.card = cardMetrics(l.scale, wideDeck);
    l.offset = tableOffset(l.mode, wideDeck);
    const Scale &sc = l.scale;

    for (int seat = 1; seat <= 4; ++seat) {
        const DesignRect &h = HandDesign[seat];
        // One card high whatever the design says: the design height is the card
        // height at scale 1.
        l.hand[seat] = {sc.X(h.left, h.right - h.left), sc.Y(h.top, h.bottom - h.top),
                        sc.S(h.right - h.left), l.card.height};
        // Plates, unlike hands, keep their design height scaled by s.
        l.plate[seat] = placeDesign(sc, PlateDesign[seat]);
    }
    // Arguments are design left, top, width and height.
    l.board[1] = sc.place(28, 80, 155, 95);
    l.board[2] = sc.place(28, 301, 155, 95);
    l.table = sc.place(264, 150, 232, 200);
    l.indicator = sc.place(590, 10, 120, 150);
    l.memo = sc.place(590, 373, 130, 90);

    const int sendSide = sc.S(35);
    // The send button is a square S(35) wide. Its right edge meets the memo's right edge, and it
    // sits S(1) below the memo.
    l.sendButton = {l.memo.right() - sendSide, l.memo.bottom() + sc.S(1), sendSide, sendSide};
    // The chat line is centred on the button's height and leaves S(36) for the button and a gap.
    // At scale 1 the memo is (590,373,130,90), which puts the button at (685,464,35,35) and the
    // line at (590,472,94,20).
    l.chatLine = {l.memo.left,
                  l.memo.bottom() + sc.S(1) + roundHalfAway((sc.S(35) - sc.S(20)) / 2.0),
                  l.memo.width - sc.S(36), sc.S(20)};
    l.chatFontHeight = sc.S(14);

    // Position and width follow sx and sy directly, without the centring that place applies; only
    // the height scales by s.
    l.actionButton = {roundHalfAway(575 * sc.sx), roundHalfAway(310 * sc.sy),
                      roundHalfAway(160 * sc.sx), sc.S(30)};
    l.exitButton = l.actionButton;
    // The exit button sits 30 design units lower, scaled by sy. The sum is rounded once, so
    // rounding cannot drift by a pixel.
    l.exitButton.top = roundHalfAway(310 * sc.sy + 30 * sc.sy);
    return l;
}

Point designTablePlace(int seat, int offset)
{
    // Seat 1 is on the left, 2 at the top, 3 on the right, and any other seat at the bottom. The
    // offset moves x only.
    switch (seat) {
    case 1:
        return {0 + offset, 50};
    case 2:
        return {77 + offset, 0};
    case 3:
        return {154 + offset, 50};
    default:
        return {77 + offset, 100};
    }
}

Point tablePlace(const TableLayout &layout, int seat)
{
    const Point d = designTablePlace(seat, layout.offset);
    // Scaled by s alone, because these are offsets inside the table image.
    return {layout.scale.S(d.x), layout.scale.S(d.y)};
}

Rect tableCardRect(const TableLayout &layout, int seat)
{
    // The size comes from the card metrics, placed at the seat's window position.
    const Point p = playTarget(layout, seat);
    return {p.x, p.y, layout.card.width, layout.card.height};
}

std::vector<int> fanHand(int n, int areaWidth, int cardWidth)
{
    std::vector<int> pos;
    if (n <= 0) {
        return pos;
    }
    pos.reserve(static_cast<std::size_t>(n));
    // Card width plus a 3-pixel gap between neighbours.
    const int step = cardWidth + 3;
    const double perCard = static_cast<double>(areaWidth) / n;
    // When every card fits at a full step, or there is a single card, the row is centred on the
    // area. With n = 3, area 400 and card 71: step 74, centre 200, positions 89, 163 and 237.
    if (perCard >= step || n == 1) {
        const int c = roundHalfAway(areaWidth / 2.0);
        for (int i = 1; i <= n; ++i) {
            pos.push_back(roundHalfAway(c - step * n / 2.0 + (i - 1) * step));
        }
        return pos;
    }
    // Otherwise the cards overlap at a truncated spacing. With n = 13, area 400 and card 71:
    // perCard 30.77, d = trunc(30.77 - 43.23/12) = 27. The last card then starts at 324 and ends
    // at 395, inside the area.
    const int d = static_cast<int>(std::trunc(perCard - (step - perCard) / (n - 1)));
    for (int i = 1; i <= n; ++i) {
        pos.push_back((i - 1) * d);
    }
    return pos;
}

int slotAtPoint(const std::vector<int> &positions, int cardWidth, int x)
{
    const int n = static_cast<int>(positions.size());
    // Each card except the last answers from its own left edge to one pixel before the next card's
    // left edge. This relies on positions ascending, as fanHand gives them.
    for (int i = 1; i < n; ++i) {
        const int from = positions[static_cast<std::size_t>(i - 1)];
        const int next = positions[static_cast<std::size_t>(i)];
        if (x >= from && x <= next - 1) {
            return i;
        }
    }
    // Only the last card answers over its full width. An empty fan, or any x outside the cards,
    // gives 0.
    if (n > 0) {
        const int last = positions[static_cast<std::size_t>(n - 1)];
        if (x >= last && x <= last + cardWidth - 1) {
            return n;
        }
    }
    return 0;
}

Point playStart(const TableLayout &layout, int seat, int slotX)
{
    const Rect &h = layout.hand[seat];
    // Seat 4 leaves from its slot's offset. Every other seat leaves centred in its hand area, at
    // the area's top.
    if (seat == 4) {
        return {h.left + slotX, h.top};
    }
    return {roundHalfAway(h.left + h.width / 2.0 - layout.card.width / 2.0), h.top};
}

Point playTarget(const TableLayout &layout, int seat)
{
    const Point p = tablePlace(layout, seat);
    return {layout.table.left + p.x, layout.table.top + p.y};
}

Point collectTarget(const TableLayout &layout, int winner)
{
    // Centred the same way as playStart does for seats other than 4.
    const auto centred = [&](int seat) {
        const Rect &h = layout.hand[seat];
        return roundHalfAway(h.left + h.width / 2.0 - layout.card.width / 2.0);
    };
    // Every target lies just beyond the client area. Seat 1 is a card width left of 0, seat 2 a
    // card height above 0, seat 3 a card width past the right edge. Any other winner starts at the
    // client height, the first row below the window.
    switch (winner) {
    case 1:
        return {-layout.card.width, layout.hand[1].top};
    case 2:
        return {centred(2), -layout.card.height};
    case 3:
        return {layout.client.width + layout.card.width, layout.hand[3].top};
    default:
        return {centred(4), layout.client.height};
    }
}

} // namespace moravel::table
