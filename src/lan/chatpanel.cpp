// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/chatpanel.h"

namespace moravel::lan {

// Any sender outside 1..4, including 0, gets the all-zero colour, black.
ChatColour chatColour(int sender)
{
    switch (sender) {
    case 1:
        return {128, 0, 0};
    case 2:
        return {0, 0, 128};
    case 3:
        return {0, 128, 0};
    case 4:
        return {128, 128, 0};
    default:
        return {};
    }
}

QString fitChatText(const QString &text, const std::function<int(const QString &)> &width,
                    int limit)
{
    QString fitted = text;
    int removed = 0;
    // The width is measured on the text alone. The "..." is added after the loop, and after 12
    // cuts the text is returned however wide it still is.
    while (removed < 12 && !fitted.isEmpty() && width(fitted) > limit) {
        fitted.chop(1);
        ++removed;
    }
    return removed > 0 ? fitted + QStringLiteral("...") : fitted;
}

void ChatPanel::add(int sender, const QString &text)
{
    // The first line with sender 0 takes the new text, so lines fill from 1 to 4.
    for (ChatLine &line : m_lines) {
        if (line.sender == 0) {
            line = {text, sender};
            return;
        }
    }
    for (int n = 1; n < 4; ++n) {
        m_lines[n] = m_lines[n + 1];
    }
    m_lines[4] = {text, sender};
}

} // namespace moravel::lan
