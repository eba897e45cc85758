// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

// The window sizes of the settings (line 8) and the client area each gives the
// table: size 1 is the area the table is designed for, 3 to 5 enlarge it, and
// full screen (2) takes what the screen gives. The table's layout and the
// options dialog's list both read this one table.
namespace moravel::records {

struct ClientArea {
    int width = 0;
    int height = 0;
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    friend constexpr bool operator==(const ClientArea &, const ClientArea &) = default;
};

inline constexpr int FullScreenWindowSize = 2;

// Empty for full screen and for a number that is no window size.
constexpr ClientArea windowClientArea(int windowSize)
{
    switch (windowSize) {
    case 1:
        return {760, 500};
    case 3:
        return {990, 650};
    case 4:
        return {1290, 850};
    case 5:
        return {1520, 1000};
    default:
        return {};
    }
}

} // namespace moravel::records
