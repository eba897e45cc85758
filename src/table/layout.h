// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <functional>
#include <vector>

// Placement of every table element: designed for a 760 x 500 client area and
// carried to any window size by three scale functions. Pure, so the numbers can
// be checked without a window.
namespace moravel::table {

inline constexpr int DesignWidth = 760;
inline constexpr int DesignHeight = 500;

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point &, const Point &) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; } // one past the last column
    int bottom() const { return top + height; }
    bool contains(int x, int y) const
    {
        return x >= left && x < right() && y >= top && y < bottom();
    }
    friend bool operator==(const Rect &, const Rect &) = default;
};

// Rounds half away from zero, the same way for every measure.
int roundHalfAway(double v);

struct Scale {
    double sx = 1.0;
    double sy = 1.0;
    double s = 1.0;

    int S(double v) const;
    int X(double left, double width) const;
    int Y(double top, double height) const;
    // A design rectangle given by left, top, width and height.
    Rect place(double left, double top, double width, double height) const;
};

// Fixed client sizes of modes 1, 3, 4 and 5; mode 2 (full screen) has none.
struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size &, const Size &) = default;
};
bool isValidMode(int mode);
Size fixedClientSize(int mode);
// Mode 2 takes the maximised client area; any other mode ignores it.
Scale scaleFor(int mode, Size maximisedClient = {});

enum class CardImageClass { Medium = 0, Small = 1, Large = 2 };
struct CardMetrics {
    int width = 71;
    int height = 96;
    CardImageClass imageClass = CardImageClass::Small;
};
CardMetrics cardMetrics(const Scale &scale, bool wideDeck);
int tableOffset(int mode, bool wideDeck);

// Font size a asked for in a font class whose slot is scaled by `percent`.
int adjustedFontSize(int a, int percent);

// The design size of a name plate's text: 18, or 16 and then 14 while the name
// is wider than S(150). `textWidth` measures the name at a pixel size.
int namePlateTextSize(const Scale &scale, int percent, const std::function<int(int)> &textWidth);

// Every element at one window size. Index 1..4 of the per-seat arrays is the seat.
struct TableLayout {
    int mode = 1;
    Size client{DesignWidth, DesignHeight};
    Scale scale;
    CardMetrics card;
    int offset = 0;
    Rect hand[5];      // ImageCards1..4
    Rect plate[5];     // ImageSay1..4
    Rect board[3];     // ImageTab1, ImageTab2
    Rect table;        // ImageStol
    Rect indicator;    // ImageKon
    Rect memo;         // ImageMemo
    Rect chatLine;     // Edit1
    Rect sendButton;   // BitBtn1
    Rect actionButton; // Button7
    Rect exitButton;   // Button8
    int chatFontHeight = 14;
};
TableLayout layoutTable(int mode, Size client, bool wideDeck);

// Top-left corner of the seat's card on the table, in design units inside the table.
Point designTablePlace(int seat, int offset);
// The same in pixels inside the table image.
Point tablePlace(const TableLayout &layout, int seat);
// The seat's table place as a card-sized rectangle in window pixels.
Rect tableCardRect(const TableLayout &layout, int seat);

// x positions of n cards fanned over an area `areaWidth` wide (index 0 is slot 1).
std::vector<int> fanHand(int n, int areaWidth, int cardWidth);
// The slot (1..n) under x inside the hand area, or 0. A card answers on its
// visible strip including the gap after it; the last one over its whole width.
int slotAtPoint(const std::vector<int> &positions, int cardWidth, int x);

// Where a card leaves a hand when played: seat 4 from its own place in the fan,
// the other seats from the middle of their area. `slotX` is the card's position
// inside the area (seat 4 only).
Point playStart(const TableLayout &layout, int seat, int slotX);
// The seat's table place in window pixels.
Point playTarget(const TableLayout &layout, int seat);
// Where a collected trick leaves the window: the winner's edge.
Point collectTarget(const TableLayout &layout, int winner);

} // namespace moravel::table
