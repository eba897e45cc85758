// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QChar>
#include <QStringView>

// The checks behind the lamps beside the passport's and the account's edits.
namespace moravel::online {

enum class Lamp { Red = 1, Yellow = 2, Green = 3 }; // Yellow: holds Cyrillic letters

enum class Field {
    PassportName, // up to 12
    PassportCity, // up to 15
    Nick,         // up to 12
    City,         // up to 15
    Password,     // 4 to 12
    EMail,        // up to 30, with '@' neither first nor last
};

// Latin and Cyrillic letters (those of Windows-1251: А..я, Ё, ё), digits, '@' and ! ( ) , - . _
bool isAllowedCharacter(QChar c);

// The lamp of one field. The account's nick, password and e-mail take no Cyrillic
// letter: for them a yellow field is red.
Lamp checkField(Field field, QStringView text);

} // namespace moravel::online
