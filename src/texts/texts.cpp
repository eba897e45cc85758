// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "texts/texts.h"

#include <atomic>
#include <cstdint>

namespace moravel::texts {

namespace {

// Read by every lookup, possibly from worker threads of the server.
std::atomic<std::uint8_t> g_language{English};

// Indexed by language number in languageName, so entry k must be the name of language k.
constexpr std::array<std::u16string_view, LanguageCount> LanguageNames{
    u"English", u"Русский",  u"Deutsche", u"Français", u"Español",
    u"中文",    u"Italiano", u"Čeština",  u"日本",     u"한국인"};

// fromRawData does not copy: the returned QString points straight at `s`, so `s` must live as long
// as the program, as the table pool and LanguageNames do.
QString staticString(std::u16string_view s)
{
    // The table and the name lists live as long as the program, so no copy is needed.
    return QString::fromRawData(reinterpret_cast<const QChar *>(s.data()),
                                static_cast<qsizetype>(s.size()));
}

QString latin(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

int language()
{
    // Relaxed order is enough: the language is one value read on its own, and no other data is
    // published along with it.
    return g_language.load(std::memory_order_relaxed);
}

void setLanguage(int language)
{
    // An invalid language falls back to English, so every later lookup gets a column that exists.
    g_language.store(static_cast<std::uint8_t>(isValidLanguage(language) ? language : English),
                     std::memory_order_relaxed);
}

QString textIn(int row, int language)
{
    // A row or language out of range gives an empty string rather than reading outside TextCells.
    if (!isValidRow(row) || !isValidLanguage(language)) {
        return {};
    }
    // Rows with a single column keep their text in the Russian column, whatever language is asked
    // for.
    if (isSingleColumnRow(row)) {
        language = Russian;
    }
    // Cells are stored row by row, ten languages to a row: row 3, language 2 is cell 3 * 10 + 2 =
    // 32.
    const auto &cell = detail::TextCells[row * LanguageCount + language];
    return staticString(std::u16string_view(detail::TextPool + cell.offset, cell.size));
}

QString text(int row)
{
    return textIn(row, language());
}

QString displayForm(QStringView stored)
{
    QString shown;
    shown.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored[i];
        if (c == u'\n' || c == u'\r') {
            // A pair of different break characters is one break.
            if (i + 1 < stored.size() && (stored[i + 1] == u'\n' || stored[i + 1] == u'\r') &&
                stored[i + 1] != c) {
                ++i;
            }
            shown += u'\n';
        } else {
            shown += c;
        }
    }
    return shown;
}

QString displayText(int row)
{
    return displayForm(text(row));
}

QStringList languageNames()
{
    QStringList names;
    names.reserve(LanguageCount);
    for (const auto name : LanguageNames) {
        names.append(staticString(name));
    }
    return names;
}

QString languageName(int language)
{
    return isValidLanguage(language) ? staticString(LanguageNames[language]) : QString();
}

QString imageLanguageCode(int language)
{
    return isValidLanguage(language) ? latin(ImageLanguageCodes[language]) : QString();
}

QString voiceLanguageCode(int language)
{
    return isValidLanguage(language) ? latin(VoiceLanguageCodes[language]) : QString();
}

QString imageLanguageCode()
{
    return imageLanguageCode(language());
}

QString voiceLanguageCode()
{
    return voiceLanguageCode(language());
}

QString largeFlagPictureName(int language)
{
    // Japanese and Korean have their own picture names; every other valid language is "FlagO"
    // followed by its image code.
    switch (language) {
    case Japanese:
        return QStringLiteral("FlagOJap");
    case Korean:
        return QStringLiteral("FlagOKor");
    default:
        return isValidLanguage(language) ? QStringLiteral("FlagO") + imageLanguageCode(language)
                                         : QString();
    }
}

int languageFromChar(char c)
{
    // Any character other than a digit reads as English.
    return c >= '0' && c <= '9' ? c - '0' : English;
}

char languageChar(int language)
{
    // An invalid language is written as English's digit, so languageFromChar reads it back as
    // English.
    return static_cast<char>('0' + (isValidLanguage(language) ? language : English));
}

} // namespace moravel::texts
