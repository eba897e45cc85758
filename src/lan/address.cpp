// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/address.h"

#include <QStringList>

namespace moravel::lan {

namespace {

// Returns true for empty text, so each caller rejects emptiness on its own. Only the ASCII digits
// 0 to 9 pass.
bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<quint32> parseAddress(const QString &text)
{
    const QStringList groups = text.split(u'.');
    if (groups.size() != 4) {
        return std::nullopt;
    }
    quint32 address = 0;
    for (const QString &group : groups) {
        // Groups may carry leading zeros: "010" is three digits and reads as 10.
        if (group.isEmpty() || group.size() > 3 || !allDigits(group)) {
            return std::nullopt;
        }
        const int value = group.toInt();
        if (value > 255) {
            return std::nullopt;
        }
        address = address << 8 | static_cast<quint32>(value);
    }
    return address;
}

std::optional<quint16> parsePort(const QString &text)
{
    // The five-character cap keeps toInt within int before the range check. "00080" still passes
    // as port 80.
    if (text.isEmpty() || text.size() > 5 || !allDigits(text)) {
        return std::nullopt;
    }
    const int value = text.toInt();
    if (value < 1 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<quint16>(value);
}

int addressRefusal(const QString &text)
{
    return parseAddress(text) ? 0 : IncorrectAddressText;
}

int portRefusal(const QString &text)
{
    return parsePort(text) ? 0 : IncorrectPortText;
}

} // namespace moravel::lan
