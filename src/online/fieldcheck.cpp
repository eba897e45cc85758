// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/fieldcheck.h"

namespace moravel::online {
namespace {

bool isCyrillic(char16_t c)
{
    // А..я is the range U+0410..U+044F. Ё (U+0401) and ё (U+0451) lie outside it and are tested on
    // their own.
    return (c >= u'\u0410' && c <= u'\u044F') || c == u'\u0401' || c == u'\u0451';
}

bool isLatinOrDigit(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

struct Limits {
    qsizetype shortest;
    qsizetype longest;
    bool latinOnly;
};

// The final return handles a value outside the enum. Its longest (0) is below its shortest (2), so
// checkField turns every text red.
Limits limitsOf(Field field)
{
    switch (field) {
    case Field::PassportName:
        return {2, 12, false};
    case Field::PassportCity:
        return {2, 15, false};
    case Field::Nick:
        return {2, 12, true};
    case Field::City:
        return {2, 15, false};
    case Field::Password:
        return {4, 12, true};
    case Field::EMail:
        return {2, 30, true};
    }
    return {2, 0, true};
}

} // namespace

bool isAllowedCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return isLatinOrDigit(u) || isCyrillic(u) || u == u'@' || u == u'!' || u == u'(' || u == u')' ||
           u == u',' || u == u'-' || u == u'.' || u == u'_';
}

Lamp checkField(Field field, QStringView text)
{
    const Limits limits = limitsOf(field);
    // Length counts UTF-16 units. For example, a one-letter nick "A" is below 2 and is red before
    // any character is looked at.
    if (text.size() < limits.shortest || text.size() > limits.longest) {
        return Lamp::Red;
    }
    Lamp lamp = Lamp::Green;
    // The first disallowed character ends the check as red. A Cyrillic letter only moves the lamp
    // to yellow and the scan goes on.
    for (const QChar c : text) {
        if (!isAllowedCharacter(c)) {
            return Lamp::Red;
        }
        if (isCyrillic(c.unicode())) {
            lamp = Lamp::Yellow;
        }
    }
    // For nick, password and e-mail a Cyrillic letter is not allowed. Passport name, passport city
    // and city keep the yellow lamp.
    if (lamp == Lamp::Yellow && limits.latinOnly) {
        return Lamp::Red;
    }
    if (field == Field::EMail) {
        const qsizetype at = text.indexOf(u'@');
        // at <= 0 covers both a missing '@' (-1) and an '@' in first place. Only the first '@' is
        // located: "a@" and "@a" are red, "a@b" is green.
        if (at <= 0 || text.endsWith(u'@')) {
            return Lamp::Red;
        }
    }
    return lamp;
}

} // namespace moravel::online
