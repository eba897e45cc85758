// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/hiddenmode.h"

namespace moravel::lan {

namespace {

// Reads as the integer 48213: digits only, leading zeros allowed.
bool readsAsSwitch(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == u'0') {
        ++start;
    }
    return QStringView(text).sliced(start) == u"48213";
}

} // namespace

bool HiddenModeBuffer::type(QChar c)
{
    m_text.append(c);
    if (m_text.size() > Cap) {
        m_text.remove(0, m_text.size() - Cap);
    }
    if (!readsAsSwitch(m_text)) {
        return false;
    }
    m_text.clear();
    return true;
}

} // namespace moravel::lan
