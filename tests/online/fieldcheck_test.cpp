// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/fieldcheck.h"

#include <QString>
#include <gtest/gtest.h>

namespace moravel::online {
namespace {

// Table-driven checks of how checkField grades text as a red, yellow or green lamp for each kind
// of field, and of which single characters isAllowedCharacter accepts. The cases pin the length
// limits: a passport name of 2 to 12 characters, a passport city longer than one and at most 15, a
// password of 4 to 12, and an e-mail of at most 30. Cyrillic letters give yellow in the passport
// name and city but red in a nick, password or e-mail. An e-mail also needs text on both sides of
// an '@'.
TEST(FieldCheck, Lamps)
{
    struct Case {
        Field field;
        const char *utf8;
        Lamp lamp;
    };
    using F = Field;
    using L = Lamp;
    const Case cases[] = {
        {F::PassportName, "", L::Red},
        {F::PassportName, "A", L::Red}, // one character
        {F::PassportName, "Al", L::Green},
        {F::PassportName, "Иван", L::Yellow},
        {F::PassportName, "Ёжик_ё", L::Yellow},
        {F::PassportName, "Twelve_chars", L::Green},
        {F::PassportName, "Thirteen_char", L::Red},
        {F::PassportName, "ab c", L::Red},
        {F::PassportName, "Zoë", L::Red},  // outside Windows-1251's letters
        {F::PassportName, "Київ", L::Red}, // Ukrainian і has no place in the set
        {F::PassportName, "a!(),-._@9", L::Green},
        {F::PassportName, "semi;colon", L::Red},
        {F::PassportCity, "Fifteen_chars_x", L::Green},
        {F::PassportCity, "Sixteen_chars_xx", L::Red},
        {F::PassportCity, "M", L::Red},
        {F::City, "Москва", L::Yellow},
        {F::Nick, "Вася", L::Red}, // only the city may hold Cyrillic letters
        {F::Nick, "ab c", L::Red},
        {F::Nick, "Bob", L::Green},
        {F::Password, "abc", L::Red},
        {F::Password, "abcd", L::Green},
        {F::Password, "abcdefghijkl", L::Green},
        {F::Password, "abcdefghijklm", L::Red},
        {F::Password, "пароль", L::Red},
        {F::EMail, "a@b.ru", L::Green},
        {F::EMail, "@b.ru", L::Red},
        {F::EMail, "ab.ru@", L::Red},
        {F::EMail, "ab.ru", L::Red},
        {F::EMail, "a@b@c", L::Green},
        {F::EMail, "я@b.ru", L::Red},
        {F::EMail, "abcdefghij@abcdefghij.abcdefghi", L::Red}, // 31
        {F::EMail, "abcdefghij@abcdefghij.abcdefgh", L::Green},
    };
    for (const Case &c : cases) {
        // The literals hold UTF-8 bytes, so they must be decoded here; read as Latin-1, each
        // Cyrillic letter would become two wrong characters.
        const QString text = QString::fromUtf8(c.utf8);
        // The field is printed as its number next to the text so a failing row can be found in the
        // table.
        EXPECT_EQ(checkField(c.field, text), c.lamp) << static_cast<int>(c.field) << " " << c.utf8;
    }
}

TEST(FieldCheck, AllowedCharacters)
{
    // Both ends of each Latin range, the digits, the accepted punctuation and the Cyrillic letters
    // including Ё and ё must each pass on their own.
    for (const QChar c : QStringLiteral("azAZ09@!(),-._АяЁё")) {
        EXPECT_TRUE(isAllowedCharacter(c)) << static_cast<int>(c.unicode());
    }
    // The blank, the tab and the no-break space are refused, so spacing that only looks like a
    // blank is caught too, along with symbols such as '#', '&', '=' and ';', é and the Ukrainian
    // і.
    for (const QChar c : QStringLiteral(" #$&=*~;:/\\'\"\t\u00e9\u0456\u00a0")) {
        EXPECT_FALSE(isAllowedCharacter(c)) << static_cast<int>(c.unicode());
    }
}

} // namespace
} // namespace moravel::online
