// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "table/layout.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace moravel::table {

inline QRect toQRect(const Rect &r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

// The font of the name plates, boards, indicator and table texts.
inline QFont decorFont(int pixelSize)
{
    QFont f;
    f.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"),
                   QStringLiteral("DejaVu Sans")});
    f.setPixelSize(std::max(6, pixelSize));
    return f;
}

// Font sizes of the boards are point sizes of a 96 dpi screen.
inline int pointsToPixels(int points)
{
    return roundHalfAway(points * 96.0 / 72.0);
}

// The slot font size percent of the settings; 100 until the settings are wired.
inline constexpr int FontPercent = 100;

} // namespace moravel::table
