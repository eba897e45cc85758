// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/onebased.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace moravel::lan {

struct ChatColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const ChatColour &, const ChatColour &) = default;
};

// The colour of a sender number: 1 maroon, 2 navy, 3 green, 4 olive.
ChatColour chatColour(int sender);

struct ChatLine {
    QString text;
    int sender = 0; // 0: the line is empty
};

// Cuts a line that is wider than `limit` (in the caller's units) by one character
// at a time, at most 12 times, and marks a cut line with "...".
QString fitChatText(const QString &text, const std::function<int(const QString &)> &width,
                    int limit);

// The four lines of the chat panel: a new line fills the first empty one; once all
// four are in use the lines move up and the new one becomes the last.
class ChatPanel {
public:
    void add(int sender, const QString &text);
    void clear() { m_lines = {}; }
    const ChatLine &line(int n) const { return m_lines[n]; } // 1..4

private:
    OneBased<ChatLine, 4> m_lines;
};

} // namespace moravel::lan
