// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/gifframe.h"

#include <QLocale>
#include <cstdint>
#include <cstring>

namespace moravel::extras {

// Trims equal rows from the top and then the bottom with whole-row memcmp, and only then narrows
// the columns, inside the band of rows left. Example: two 4×3 pictures that differ only at (1,1)
// and (2,1) give top 1 and bottom 1, then left 1 and right 2, so the result is a 2×1 rectangle at
// (1,1).
QRect changedRect(const QImage &before, const QImage &after)
{
    // Pixels cannot be compared one to one across different sizes or depths, so every pixel counts
    // as changed.
    if (before.size() != after.size() || before.depth() != 32 || after.depth() != 32) {
        return after.rect();
    }
    const int width = after.width();
    const int height = after.height();
    // A 32-bit scan line holds exactly width×4 bytes of pixels, and all four bytes of each pixel
    // are compared, alpha included.
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    const auto rowA = [&](int y) {
        return reinterpret_cast<const std::uint32_t *>(before.constScanLine(y));
    };
    const auto rowB = [&](int y) {
        return reinterpret_cast<const std::uint32_t *>(after.constScanLine(y));
    };
    int top = 0;
    while (top < height && std::memcmp(rowA(top), rowB(top), rowBytes) == 0) {
        ++top;
    }
    // Every row matched, so the two pictures are equal.
    if (top == height) {
        return {};
    }
    int bottom = height - 1;
    // This stops at `top` because that row is known to differ, so `bottom` never ends up above
    // `top`.
    while (bottom > top && std::memcmp(rowA(bottom), rowB(bottom), rowBytes) == 0) {
        --bottom;
    }
    // Each row only has to be searched outside the columns already known to differ.
    int left = width;
    // Starting at -1 lets the first differing row's search from the right cover every column.
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint32_t *a = rowA(y);
        const std::uint32_t *b = rowB(y);
        // Rows in the band may hold no difference at all; for them both loops run to their bound
        // and change nothing.
        for (int x = 0; x < left; ++x) {
            if (a[x] != b[x]) {
                left = x;
                break;
            }
        }
        for (int x = width - 1; x > right; --x) {
            if (a[x] != b[x]) {
                right = x;
                break;
            }
        }
    }
    // Row `top` holds at least one differing pixel, which has set both `left` and `right`, so left
    // ≤ right here. The two-point QRect constructor includes both corners.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QString gifFileName(const QDateTime &when)
{
    // The C locale keeps the digits and the format the same whatever the user's locale is.
    return QLocale::c().toString(when, QStringLiteral("yyyy.MM.dd-hh.mm.ss")) +
           QStringLiteral(".gif");
}

} // namespace moravel::extras
