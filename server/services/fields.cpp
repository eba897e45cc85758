// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "services/fields.h"

#include "texts/cp1251.h"

#include <QLocale>
#include <cmath>

namespace moravel::server {

// Control characters below 0x20 and DEL are refused even when blanks are allowed, so tabs and
// newlines never pass. blanksAllowed only relaxes the isSpace test, which also catches non-ASCII
// spaces.
bool isCleanValue(QStringView value, bool blanksAllowed)
{
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == '$' || u == '*' || u == '~' || u == '#' || u == '&' ||
            u == '=') {
            return false;
        }
        if (!blanksAllowed && c.isSpace()) {
            return false;
        }
    }
    // Replies go out in Windows-1251; a value without bytes there would come back as '?'.
    return cp1251::canEncode(value);
}

bool isValidNick(QStringView nick)
{
    // Only ASCII characters pass the loop, so each one counts as a single unit in the length
    // check.
    if (nick.size() < 2 || nick.size() > 12) {
        return false;
    }
    for (const QChar c : nick) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || QStringView(u"@!(),-._").contains(c);
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool isWordValue(QStringView value, int minLength, int maxLength)
{
    if (value.size() < minLength || value.size() > maxLength) {
        return false;
    }
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        // Cyrillic covers U+0410 to U+044F plus U+0401 and U+0451, which sit outside that block.
        const bool cyrillic = u == 0x401 || u == 0x451 || (u >= 0x410 && u <= 0x44F);
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || cyrillic || QStringView(u"@!(),-._").contains(c);
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::optional<qint64> parseInteger(QStringView text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // The tests after toLongLong refuse a leading '+' and any space, whatever the conversion
    // accepts. "2147483648" is refused for size, while "-2147483648" passes.
    if (!ok || value < INT32_MIN || value > INT32_MAX || text.startsWith(u'+') ||
        text.contains(u' ')) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseReal(QStringView text)
{
    QString normal = text.toString();
    // A comma becomes a dot and the C locale is used, so "3,25" and "3.25" both give 3.25 on any
    // system locale. Infinities, NaN and magnitudes above 1e9 are refused.
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(normal, &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e9) {
        return std::nullopt;
    }
    return value;
}

QString formatReal(double value)
{
    // Values within 0.00001 of zero print as "0" rather than an exponent form. Others use up to 15
    // significant digits, so 12.5 prints as "12.5".
    if (std::fabs(value) < 0.00001) {
        return QStringLiteral("0");
    }
    return QString::number(value, 'g', 15);
}

} // namespace moravel::server
