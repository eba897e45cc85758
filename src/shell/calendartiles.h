// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "extras/calendar.h"
#include "resources/store.h"

#include <QFont>
#include <QPixmap>
#include <QString>
#include <array>
#include <optional>

namespace moravel::table {

// `TInfoCal`: the calendar's tiles. Tile 1 (index 0) is the date, tile 2 the
// year's animal, tiles 3 to `count` the day's holidays in table order.
struct TInfoCal {
    static constexpr int TileWidth = 60;
    static constexpr int TileHeight = 100;
    std::array<QPixmap, 8> TB;
    std::array<QString, 8> Hint;
    int count = 0;
};

// Draws the tiles of `today` over the pieces of background that lie under the two
// tile places; nullopt when the calendar pack is in none of the store's folders.
// A picture missing from the pack leaves its place on the tile empty.
std::optional<TInfoCal> buildCalendar(const resources::ResourceStore &store, const QFont &font,
                                      int language, const extras::Date &today,
                                      const QPixmap &leftBackground,
                                      const QPixmap &rightBackground);

} // namespace moravel::table
