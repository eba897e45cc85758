// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "records/evaluation.h"

#include <QString>
#include <functional>

// What the main menu shows and allows, apart from any widget.
namespace moravel::table {

// Rows at least this wide in the menu font at height 11 are shortened.
inline constexpr int MemberRowWidthLimit = 361;

// One member row: the name field, then in column mode 1 the match within the
// cycle and the cycle score, in mode 2 the matches played and the rating. While
// the row measures `MemberRowWidthLimit` or more, the name field loses characters
// from its end; when any of them was neither a blank nor "#", the three
// characters before the cut become "...".
QString memberRowText(const records::MemberRowView &row, int columnMode,
                      const std::function<int(const QString &)> &textWidth);

// Which of the window's three states is on.
enum class DisplayState { Intro, Menu, Table };

// The enabled state of the pop-up items.
struct PopupItems {
    bool genCount = false;
    bool quit = false;
    bool changeName = false;
    bool speed = true;
    bool help = true;
    bool about = true;
    bool radio = false;
    bool chat = false;
    bool operator==(const PopupItems &) const = default;
};
// `clubPlayer`: the match is against the computer and its player has a club
// record or is a new player.
PopupItems popupItems(DisplayState state, bool clubPlayer);

} // namespace moravel::table
