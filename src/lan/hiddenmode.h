// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QString>

namespace moravel::lan {

// The characters typed while the chat's send button has focus. When the whole
// buffer reads as the number 48213 it is emptied and the all-hands-open display
// toggles. Only the last Cap characters are kept, so the buffer cannot grow
// without bound and a stray key is forgotten after a while instead of blocking
// the switch for good.
class HiddenModeBuffer {
public:
    static constexpr int Cap = 16;

    // True when this character toggled the display.
    bool type(QChar c);
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace moravel::lan
