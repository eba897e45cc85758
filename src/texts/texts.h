// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "texts/tablelayout.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <string_view>

// Every user-visible phrase comes from one compiled-in table: a row number names
// the phrase, the current language picks the column. See table.tsv.
namespace moravel::texts {

// Column order of the table; also the value kept in the settings file.
enum Language : int {
    English = 0,
    Russian,
    German,
    French,
    Spanish,
    Chinese,
    Italian,
    Czech,
    Japanese,
    Korean,
};

// Rows that hold one caption, in the Russian column, shown in every language.
inline constexpr int FirstSingleColumnRow = 1058;
inline constexpr int LastSingleColumnRow = 1064;

constexpr bool isValidRow(int row)
{
    return row >= 0 && row < RowCount;
}
constexpr bool isValidLanguage(int language)
{
    return language >= 0 && language < LanguageCount;
}
constexpr bool isSingleColumnRow(int row)
{
    return row >= FirstSingleColumnRow && row <= LastSingleColumnRow;
}

// The process-wide current language, 0 (English) until set. A value outside
// 0..9 is stored as English, so no lookup can pick a column that is not there.
int language();
void setLanguage(int language);

// The row in the current language; empty for a row outside the table. The text
// is exactly as stored: blanks kept, line breaks as LF followed by CR.
QString text(int row);
// The row in the given language; empty for a row or language outside the table.
// Single-column rows answer with their one caption whatever the language.
QString textIn(int row, int language);

// Stored line breaks are LF CR; widgets would show the CR as a glyph or as a
// second break, so for display each LF CR (and any lone CR or CR LF) becomes a
// single LF. Everything else is left alone.
QString displayForm(QStringView stored);
// text(row) ready for a label, message box or tool tip.
QString displayText(int row);

// The items of the options dialog's language list, in column order.
QStringList languageNames();
QString languageName(int language); // empty outside 0..9

// Suffix of language-specific pictures ("GFormOpt" + code): Japanese and Korean
// have none of their own and use the English ones.
inline constexpr std::array<std::string_view, LanguageCount> ImageLanguageCodes{
    "Eng", "Rus", "Deu", "Fra", "Spa", "Chi", "Ita", "Cze", "Eng", "Eng"};
// Suffix of voice clips; every language has its own.
inline constexpr std::array<std::string_view, LanguageCount> VoiceLanguageCodes{
    "Eng", "Rus", "Deu", "Fra", "Spa", "Chi", "Ita", "Cze", "Jap", "Kor"};

QString imageLanguageCode(int language); // empty outside 0..9
QString voiceLanguageCode(int language); // empty outside 0..9
QString imageLanguageCode();             // of the current language
QString voiceLanguageCode();             // of the current language

// The options dialog's large flag: "FlagO" + image code, except that Japanese
// and Korean do have flags of their own ("FlagOJap", "FlagOKor").
QString largeFlagPictureName(int language); // empty outside 0..9

// The settings file keeps the language as one character '0'..'9'; anything
// else reads as English.
int languageFromChar(char c);
char languageChar(int language); // '0' for a value outside 0..9

} // namespace moravel::texts
