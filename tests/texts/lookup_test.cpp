// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "texts/texts.h"

#include <gtest/gtest.h>

namespace moravel::texts {
namespace {

// The current language is process-wide; every case leaves it at English.
class TextLookup : public ::testing::Test {
protected:
    // TearDown runs even when an expectation fails, so the reset happens whatever the case did.
    void TearDown() override { setLanguage(English); }
};

TEST_F(TextLookup, StartsInEnglish)
{
    // Holds only if no earlier case left another language current, which the fixture's TearDown
    // ensures.
    EXPECT_EQ(language(), English);
    EXPECT_EQ(text(4), QStringLiteral("Exit"));
}

TEST_F(TextLookup, TextFollowsTheCurrentLanguage)
{
    for (int lang = 0; lang < LanguageCount; ++lang) {
        // Once lang is current, text(row) must equal textIn(row, lang); the sampled rows include
        // the first row, 0, and the last, 1064.
        setLanguage(lang);
        EXPECT_EQ(language(), lang);
        for (const int row : {0, 7, 79, 1042, 1064}) {
            EXPECT_EQ(text(row), textIn(row, lang)) << "row " << row << " language " << lang;
        }
    }
    setLanguage(Russian);
    EXPECT_EQ(text(4), QStringLiteral("Выход"));
    setLanguage(English);
    EXPECT_EQ(text(4), QStringLiteral("Exit"));
}

TEST_F(TextLookup, OutsideTheTableGivesNothing)
{
    setLanguage(Russian);
    // A negative row, exactly RowCount and a far larger row all give empty text instead of
    // failing, and so do language indices outside 0..LanguageCount-1.
    for (const int row : {-1, RowCount, 100000}) {
        EXPECT_TRUE(text(row).isEmpty()) << row;
        EXPECT_TRUE(textIn(row, English).isEmpty()) << row;
    }
    for (const int lang : {-1, LanguageCount, 255}) {
        EXPECT_TRUE(textIn(0, lang).isEmpty()) << lang;
    }
    // The last valid row is not empty, so the empty results above come from the bounds check and
    // not from blank rows.
    EXPECT_FALSE(textIn(RowCount - 1, Russian).isEmpty());
}

TEST_F(TextLookup, LanguageOutsideTheColumnsFallsBackToEnglish)
{
    setLanguage(Czech);
    // An out-of-range value does not keep the previous language (Czech here) but resets to
    // English; both a value that is too high and a negative one are checked.
    setLanguage(LanguageCount);
    EXPECT_EQ(language(), English);
    setLanguage(Korean);
    setLanguage(-3);
    EXPECT_EQ(language(), English);
}

TEST_F(TextLookup, SingleColumnRowsReadTheRussianColumnInEveryLanguage)
{
    // Rows 1062 to 1064 hold one caption for all languages, and text() and textIn() both return it
    // whatever language is asked for.
    const std::pair<int, QString> captions[] = {
        {1062, QStringLiteral("WINDOWS. ONLINE TOURNAMENT")},
        {1063, QStringLiteral("WINDOWS. LOCAL GAMES WITH PC")},
        {1064, QStringLiteral("WINDOWS. NET GAMES")},
    };
    for (int lang = 0; lang < LanguageCount; ++lang) {
        setLanguage(lang);
        for (const auto &[row, caption] : captions) {
            EXPECT_EQ(text(row), caption) << "row " << row << " language " << lang;
            EXPECT_EQ(textIn(row, lang), caption) << "row " << row << " language " << lang;
        }
    }
    // The neighbours are ordinary rows and keep their own columns.
    EXPECT_EQ(textIn(1056, English), QStringLiteral("Games"));
    EXPECT_EQ(textIn(1056, Russian), QStringLiteral("Коны"));
}

TEST_F(TextLookup, StoredLineBreakIsShownAsOneBreak)
{
    // Line breaks are stored as LF followed by CR; displayText turns each such pair into a single
    // LF.
    EXPECT_TRUE(text(76).contains(QStringLiteral("\n\r")));
    EXPECT_EQ(
        displayText(76),
        QStringLiteral("Your name and/or the password were successfully changed!\nNew name: "));
    setLanguage(Russian);
    // Row 291 in Russian holds one stored break, so splitting on LF gives two parts and no CR is
    // left.
    EXPECT_EQ(displayText(291).split(u'\n').size(), 2);
    EXPECT_FALSE(displayText(291).contains(u'\r'));

    // LF CR, CR LF and a lone CR each become one LF, while LF LF stays two breaks; "a\n\r\n\rb"
    // gives two LFs because the pairs are taken from left to right, and text without breaks passes
    // through unchanged.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a\n\rb\n\rc"), QStringLiteral("a\nb\nc")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\rb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\n\nb"), QStringLiteral("a\n\nb")},
        {QStringLiteral("a\n\r\n\rb"), QStringLiteral("a\n\nb")},
        {QStringLiteral("end\n\r"), QStringLiteral("end\n")},
        {QStringLiteral(" Result: "), QStringLiteral(" Result: ")},
        {QString(), QString()},
    };
    for (const auto &[stored, shown] : cases) {
        EXPECT_EQ(displayForm(stored), shown) << stored.toStdString();
    }
}

TEST(Languages, NamesCodesAndFlags)
{
    struct Row {
        const char16_t *name;
        const char *image;
        const char *voice;
        const char *flag;
    };
    // Japanese and Korean use the English image code but their own voice code, so the two codes
    // are checked separately.
    const Row rows[LanguageCount] = {
        {u"English", "Eng", "Eng", "FlagOEng"},  {u"Русский", "Rus", "Rus", "FlagORus"},
        {u"Deutsche", "Deu", "Deu", "FlagODeu"}, {u"Français", "Fra", "Fra", "FlagOFra"},
        {u"Español", "Spa", "Spa", "FlagOSpa"},  {u"中文", "Chi", "Chi", "FlagOChi"},
        {u"Italiano", "Ita", "Ita", "FlagOIta"}, {u"Čeština", "Cze", "Cze", "FlagOCze"},
        {u"日本", "Eng", "Jap", "FlagOJap"},     {u"한국인", "Eng", "Kor", "FlagOKor"},
    };
    const QStringList names = languageNames();
    ASSERT_EQ(names.size(), LanguageCount);
    for (int lang = 0; lang < LanguageCount; ++lang) {
        const Row &r = rows[lang];
        EXPECT_EQ(names[lang], QString::fromUtf16(r.name)) << lang;
        EXPECT_EQ(languageName(lang), QString::fromUtf16(r.name)) << lang;
        EXPECT_EQ(imageLanguageCode(lang), QLatin1String(r.image)) << lang;
        EXPECT_EQ(voiceLanguageCode(lang), QLatin1String(r.voice)) << lang;
        EXPECT_EQ(largeFlagPictureName(lang), QLatin1String(r.flag)) << lang;
        // Without an argument, the code functions answer for the current language.
        setLanguage(lang);
        EXPECT_EQ(imageLanguageCode(), QLatin1String(r.image)) << lang;
        EXPECT_EQ(voiceLanguageCode(), QLatin1String(r.voice)) << lang;
    }
    setLanguage(English);
    // Indices just outside the range give empty strings from all four lookups.
    for (const int bad : {-1, LanguageCount}) {
        EXPECT_TRUE(languageName(bad).isEmpty());
        EXPECT_TRUE(imageLanguageCode(bad).isEmpty());
        EXPECT_TRUE(voiceLanguageCode(bad).isEmpty());
        EXPECT_TRUE(largeFlagPictureName(bad).isEmpty());
    }
}

TEST(Languages, SettingsCharacter)
{
    for (int lang = 0; lang < LanguageCount; ++lang) {
        // Language lang is stored as the digit '0'+lang, so Russian, index 1, is written as '1'.
        EXPECT_EQ(languageChar(lang), static_cast<char>('0' + lang));
        EXPECT_EQ(languageFromChar(languageChar(lang)), lang);
    }
    // '/' and ':' sit just below '0' and just above '9'; they, letters, space, NUL and a high byte
    // all fall back to English.
    for (const char c : {'/', ':', 'a', 'A', ' ', '\0', '\xD0'}) {
        EXPECT_EQ(languageFromChar(c), English) << int(c);
    }
    // Out-of-range languages are written as '0', the character for English.
    EXPECT_EQ(languageChar(LanguageCount), '0');
    EXPECT_EQ(languageChar(-1), '0');
}

} // namespace
} // namespace moravel::texts
