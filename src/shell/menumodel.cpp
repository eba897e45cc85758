// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "shell/menumodel.h"

#include "records/clubrecord.h"

#include <algorithm>

namespace moravel::table {

QString memberRowText(const records::MemberRowView &row, int columnMode,
                      const std::function<int(const QString &)> &textWidth)
{
    // Column mode 2 takes games and rating with two-blank gaps. Every other mode takes cycle games
    // and score with four-blank gaps. The `rest` part is never shortened.
    const QString rest =
        columnMode == 2
            ? QStringLiteral("  ") + row.games + QStringLiteral("  ") + row.rating
            : QStringLiteral("    ") + row.cycleGames + QStringLiteral("    ") + row.score;
    // With truncate set to true, the name is padded with blanks or cut to exactly NameWidth
    // characters.
    const QString name = row.name.leftJustified(records::NameWidth, QLatin1Char(' '), true);
    int cut = static_cast<int>(name.size());
    // Drops one character at a time from the name until the whole row measures under the limit or
    // the name is empty.
    while (cut > 0 && textWidth(name.left(cut) + rest) >= MemberRowWidthLimit) {
        --cut;
    }
    QString kept = name.left(cut);
    const QString removed = name.mid(cut);
    const bool lostText = std::any_of(removed.cbegin(), removed.cend(), [](QChar c) {
        return c != QLatin1Char(' ') && c != QLatin1Char('#');
    });
    if (lostText) {
        // The start is clamped at 0, so a kept part shorter than three characters becomes just
        // "...". For example, "Anna Kar" (8 characters) gives start 5 and becomes "Anna ...".
        const int start = std::max<int>(0, static_cast<int>(kept.size()) - 3);
        kept = kept.left(start) + QStringLiteral("...");
    }
    return kept + rest;
}

PopupItems popupItems(DisplayState state, bool clubPlayer)
{
    // speed, help and about keep their default true in every state.
    PopupItems items;
    const bool match = state == DisplayState::Table;
    items.genCount = match;
    items.quit = match;
    items.changeName = match && clubPlayer;
    // Both open their windows from the menu and from the table once the intro is over.
    items.radio = state != DisplayState::Intro;
    items.chat = state != DisplayState::Intro;
    return items;
}

} // namespace moravel::table
