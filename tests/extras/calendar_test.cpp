// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/calendar.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace moravel::extras {
namespace {

// Language indices passed to the name and hint lookups; the same numbers index the Str texts of a
// parsed row.
constexpr int English = 0;
constexpr int Russian = 1;
constexpr int German = 2;

// Collects the table row numbers of a date's holidays in the order holidaysOn returns them, so a
// whole day compares as one vector.
std::vector<int> rowsOn(const Date &date)
{
    std::vector<int> rows;
    for (const DayHoliday &h : holidaysOn(date)) {
        rows.push_back(h.row);
    }
    return rows;
}

// Builds each holiday's hint for the date in one language, keeping the holidaysOn order.
std::vector<std::string> hintsOn(const Date &date, int language)
{
    std::vector<std::string> hints;
    for (const DayHoliday &h : holidaysOn(date)) {
        hints.push_back(holidayHint(h, language));
    }
    return hints;
}

// Turns a day number counted from the start of the year into a date, so an Easter offset added to
// the day number still lands on the right date across a month boundary.
Date easterDate(int year, int dayNumber)
{
    return dateFromDayOfYear(year, dayNumber);
}

// Each year's Orthodox and Western Easter day numbers, once converted, must equal the listed
// Gregorian dates.
TEST(EasterTable, MatchesThePublishedDates2000To2040)
{
    struct Row {
        int year;
        struct {
            int month, day;
        } orthodox, western;
    };
    // Published Easter Sunday dates (Gregorian calendar) for both churches.
    const Row published[] = {
        {2000, {4, 30}, {4, 23}}, {2001, {4, 15}, {4, 15}}, {2002, {5, 5}, {3, 31}},
        {2003, {4, 27}, {4, 20}}, {2004, {4, 11}, {4, 11}}, {2005, {5, 1}, {3, 27}},
        {2006, {4, 23}, {4, 16}}, {2007, {4, 8}, {4, 8}},   {2008, {4, 27}, {3, 23}},
        {2009, {4, 19}, {4, 12}}, {2010, {4, 4}, {4, 4}},   {2011, {4, 24}, {4, 24}},
        {2012, {4, 15}, {4, 8}},  {2013, {5, 5}, {3, 31}},  {2014, {4, 20}, {4, 20}},
        {2015, {4, 12}, {4, 5}},  {2016, {5, 1}, {3, 27}},  {2017, {4, 16}, {4, 16}},
        {2018, {4, 8}, {4, 1}},   {2019, {4, 28}, {4, 21}}, {2020, {4, 19}, {4, 12}},
        {2021, {5, 2}, {4, 4}},   {2022, {4, 24}, {4, 17}}, {2023, {4, 16}, {4, 9}},
        {2024, {5, 5}, {3, 31}},  {2025, {4, 20}, {4, 20}}, {2026, {4, 12}, {4, 5}},
        {2027, {5, 2}, {3, 28}},  {2028, {4, 16}, {4, 16}}, {2029, {4, 8}, {4, 1}},
        {2030, {4, 28}, {4, 21}}, {2031, {4, 13}, {4, 13}}, {2032, {5, 2}, {3, 28}},
        {2033, {4, 24}, {4, 17}}, {2034, {4, 9}, {4, 9}},   {2035, {4, 29}, {3, 25}},
        {2036, {4, 20}, {4, 13}}, {2037, {4, 5}, {4, 5}},   {2038, {4, 25}, {4, 25}},
        {2039, {4, 17}, {4, 10}}, {2040, {5, 6}, {4, 1}},
    };
    // Catches a row dropped from the list, since 2000 to 2040 inclusive is 41 years.
    ASSERT_EQ(std::size(published), 41u);
    for (const Row &r : published) {
        EXPECT_EQ(easterDate(r.year, orthodoxEasterDay(r.year)),
                  (Date{r.year, r.orthodox.month, r.orthodox.day}))
            << "Orthodox " << r.year;
        EXPECT_EQ(easterDate(r.year, westernEasterDay(r.year)),
                  (Date{r.year, r.western.month, r.western.day}))
            << "Western " << r.year;
    }
}

TEST(EasterTable, FeastsCountedFromEasterKeepTheirWeekdays)
{
    // A wrong offset shows as a feast on the wrong weekday: Palm Sunday and Trinity
    // on Sundays, Ascension on a Thursday (the fortieth day, counting Easter).
    for (int year = 1900; year <= 2200; ++year) {
        const int easter = orthodoxEasterDay(year);
        // Weekday 1 is Sunday, so both Easter computations must give a Sunday in every year from
        // 1900 to 2200.
        EXPECT_EQ(weekday(easterDate(year, easter)), 1) << year;
        EXPECT_EQ(weekday(easterDate(year, westernEasterDay(year))), 1) << year;
        // Offsets count from Orthodox Easter. Minus 7 is the Sunday before, plus 39 is the
        // fortieth day counting Easter itself, and plus 49 is seven weeks on, again a Sunday.
        const std::vector<int> palm = rowsOn(easterDate(year, easter - 7));
        const std::vector<int> ascension = rowsOn(easterDate(year, easter + 39));
        const std::vector<int> trinity = rowsOn(easterDate(year, easter + 49));
        // Rows 57, 58 and 59 need only appear among the day's holidays, since other holidays may
        // share the day.
        EXPECT_NE(std::find(palm.begin(), palm.end(), 57), palm.end()) << year;
        EXPECT_NE(std::find(ascension.begin(), ascension.end(), 58), ascension.end()) << year;
        EXPECT_NE(std::find(trinity.begin(), trinity.end(), 59), trinity.end()) << year;
        // Weekday 5 is Thursday, because 39 days is five weeks and four days after a Sunday.
        EXPECT_EQ(weekday(easterDate(year, easter + 39)), 5) << year;
    }
}

TEST(HolidaysOn, KnownDaysOfSeveralYears)
{
    struct Case {
        Date date;
        std::vector<int> rows; // table order
    };
    // Row 56 is Orthodox Easter and row 74 Western Easter: both fall on April 20 in 2025, and they
    // split to April 12 and April 5 in 2026. The 256th day moves with leap years. January to
    // August fill 243 days in a common year, so it falls on September 13 in 2027 and 2100 (2100
    // not being a leap year) and on September 12 in 2028 and 2000.
    const Case cases[] = {
        // Both Easters on one day; Orthodox Trinity seven weeks later.
        {{2025, 4, 20}, {56, 74}},
        {{2025, 6, 8}, {59}},
        {{2025, 5, 29}, {21, 58}},
        // Orthodox Easter a week after the Western one: Palm Sunday meets Easter.
        {{2026, 4, 5}, {57, 74}},
        {{2026, 4, 12}, {13, 56}},
        // The third Monday of January, and only that day.
        {{2026, 1, 19}, {4, 62}},
        {{2026, 1, 12}, {}},
        {{2026, 1, 26}, {}},
        {{2027, 1, 18}, {4}},
        // The fourth Thursday of November.
        {{2024, 11, 28}, {50}},
        {{2025, 11, 27}, {50}},
        {{2026, 11, 26}, {50}},
        {{2026, 11, 19}, {}},
        // The 256th day of the year.
        {{2027, 9, 13}, {40}},
        {{2027, 9, 12}, {}},
        {{2028, 9, 12}, {40}},
        {{2028, 9, 13}, {}},
        {{2000, 9, 12}, {40}},
        {{2100, 9, 13}, {40}},
        // Fixed dates of several tags.
        {{2025, 1, 1}, {0}},
        {{2025, 5, 9}, {19}},
        {{2030, 5, 8}, {18}},
        {{2024, 1, 7}, {60}},
        {{2024, 12, 25}, {81}},
        {{2031, 9, 8}, {39, 78}},
        {{2031, 9, 21}, {41, 70}},
        {{2031, 2, 2}, {5, 75}},
        {{2031, 3, 3}, {}},
    };
    // The whole vector is compared, so a missing row, an extra row or a changed order all fail.
    for (const Case &c : cases) {
        EXPECT_EQ(rowsOn(c.date), c.rows)
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
}

// Walks every day of 101 years and stops at the first day with more than six holidays.
TEST(HolidaysOn, NeverMoreThanSixOnADay)
{
    // The tiles hold the date, the year and six holidays.
    for (int year = 2000; year <= 2100; ++year) {
        // The loop ends when nextDay steps past December 31 into the next year.
        for (Date d{year, 1, 1}; d.year == year; d = nextDay(d)) {
            ASSERT_LE(holidaysOn(d).size(), 6u) << year << "-" << d.month << "-" << d.day;
        }
    }
}

TEST(HolidayHint, AnniversaryAndCountryParts)
{
    struct Case {
        Date date;
        int language;
        std::vector<std::string> hints;
    };
    // The anniversary count is the year shown minus the event's year: 2025 gives 80 and 1946 gives
    // 1, and in 1945 or earlier no count appears. The count and the country note sit together
    // inside parentheses, count first. A holiday with neither part, such as Labor Day here, gets
    // no parentheses.
    const Case cases[] = {
        {{2025, 5, 9},
         English,
         {"Victory day in Great Patriotic war (80-th anniversary, Russian Festival)"}},
        {{2025, 5, 9},
         Russian,
         {"День Победы в Великой Отечественной войне (80-я годовщина, Российский праздник)"}},
        {{2025, 4, 20}, English, {"Easter (The Orthodox holiday)", "Easter (Catholic feast)"}},
        {{2026, 5, 1}, English, {"Labor Day"}},
        // "RU-" names no country.
        {{2026, 6, 22}, English, {"Day of remembrance and mourning"}},
        {{2026, 9, 8},
         German,
         {"Tag der Schlacht von Borodino (214. Jahrestag, Russischer Feiertag)",
          "Mariä Geburt (Katholisches Fest)"}},
        // Before the event's first anniversary there is none to tell.
        {{1900, 5, 9}, English, {"Victory day in Great Patriotic war (Russian Festival)"}},
        {{1945, 5, 9}, English, {"Victory day in Great Patriotic war (Russian Festival)"}},
        {{1946, 5, 9},
         English,
         {"Victory day in Great Patriotic war (1-th anniversary, Russian Festival)"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(hintsOn(c.date, c.language), c.hints) << c.date.year << "-" << c.date.month;
    }
}

TEST(HolidayTable, EveryRowIsWellFormed)
{
    const std::set<std::string> tags{"RUS", "USA", "FRA", "ISP", "DEU",
                                     "ENG", "PRA", "KAT", "ALL", "RU-"};
    int orthodoxEaster = -1;
    int westernEaster = -1;
    // Every row of the table must parse; the index goes into each message so a failure points at
    // its row.
    for (std::size_t i = 0; i < holidayTable().size(); ++i) {
        const std::string_view row = holidayTable()[i];
        const std::optional<TInfoX> info = parseHolidayRow(row);
        ASSERT_TRUE(info) << i;
        // The tag must be one of the ten in the set, and the picture name must be nine characters
        // starting with "R_".
        EXPECT_TRUE(tags.count(info->Who)) << i;
        EXPECT_EQ(info->Res.size(), 9u) << i;
        EXPECT_EQ(info->Res.substr(0, 2), "R_") << i;
        for (const std::string &text : info->Str) {
            EXPECT_FALSE(text.empty()) << i;
        }
        // The first ten characters hold the date code. Each row that counts from an Easter must
        // come after that Easter's base row, which the loop checks by recording the base row's
        // index when it reaches it.
        const std::string_view code = row.substr(0, 10);
        if (code == "pasha.p000") {
            orthodoxEaster = static_cast<int>(i);
        } else if (code == "pasha.k000") {
            westernEaster = static_cast<int>(i);
        } else if (code.substr(0, 7) == "pasha.p") {
            EXPECT_GE(orthodoxEaster, 0) << "offset row " << i << " before its Easter";
        } else if (code.substr(0, 7) == "pasha.k") {
            EXPECT_GE(westernEaster, 0) << "offset row " << i << " before its Easter";
        }
    }
    // The English text of the first row, and the stored order Russian then English.
    EXPECT_EQ(parseHolidayRow(holidayTable()[0])->Str[English], "New Year");
    EXPECT_EQ(parseHolidayRow(holidayTable()[0])->Str[Russian], "Новый год");
    // A row with only two texts is refused, and so is one whose date is followed by '-' instead of
    // '#'.
    EXPECT_FALSE(parseHolidayRow("01.01.0000#ALL#R_NEWYEAR#one#two#"));
    EXPECT_FALSE(parseHolidayRow("01.01.0000-ALL#R_NEWYEAR#1#2#3#4#5#6#7#8#9#10#"));
}

TEST(DateCodes, RulesResolveForTheDay)
{
    struct Case {
        const char *code;
        Date date;
        const char *resolved;
    };
    // A full date resolves to itself whatever the day. A "****N.W.MM" code resolves to the day
    // only when that day is the Nth weekday W of month MM, with 'l' meaning the last one, and
    // gives zeros otherwise. For example, 2026-01-19 is the third Monday (weekday 2) of January,
    // while May 18, 2026 is a Monday outside the month's last seven days. Easter codes resolve
    // within the given year whatever the day: April 5, 2026 minus 46 days is February 18. Letters
    // where digits belong give zeros.
    const Case cases[] = {
        {"09.05.1945", {2026, 1, 1}, "09.05.1945"},
        {"****3.2.01", {2026, 1, 19}, "19.01.0000"},
        {"****3.2.01", {2026, 1, 20}, "00.00.0000"},
        {"****3.2.01", {2026, 2, 16}, "00.00.0000"},
        // The last Monday of May: the month's last seven days only.
        {"****l.2.05", {2026, 5, 25}, "25.05.0000"},
        {"****l.2.05", {2026, 5, 18}, "00.00.0000"},
        {"****l.2.05", {2027, 5, 31}, "31.05.0000"},
        // The last Sunday of February, in a leap year and in a common one.
        {"****l.1.02", {2032, 2, 29}, "29.02.0000"},
        {"****l.1.02", {2032, 2, 22}, "00.00.0000"},
        {"****l.1.02", {2026, 2, 22}, "22.02.0000"},
        {"pasha.p000", {2026, 7, 1}, "12.04.0000"},
        {"pasha.p-07", {2026, 7, 1}, "05.04.0000"},
        {"pasha.k+01", {2026, 7, 1}, "06.04.0000"},
        {"pasha.k-46", {2026, 7, 1}, "18.02.0000"},
        {"pasha.kxyz", {2026, 7, 1}, "00.00.0000"},
        {"****9.x.01", {2026, 1, 19}, "00.00.0000"},
    };
    // The resolved date carries year 0000 unless the code itself fixed a year.
    for (const Case &c : cases) {
        EXPECT_EQ(resolveDateCode(c.code, c.date), c.resolved) << c.code;
    }
}

TEST(Zodiac, SignBoundaries)
{
    struct Case {
        int month, day, sign;
    };
    // Index 0 starts on March 21, and sign 9 runs across the new year. February 29 falls within
    // sign 11.
    const Case cases[] = {
        {1, 1, 9},   {1, 20, 9},  {1, 21, 10}, {2, 20, 10}, {2, 21, 11}, {2, 29, 11}, {3, 20, 11},
        {3, 21, 0},  {4, 20, 0},  {4, 21, 1},  {5, 20, 1},  {5, 21, 2},  {6, 21, 2},  {6, 22, 3},
        {7, 22, 3},  {7, 23, 4},  {8, 23, 4},  {8, 24, 5},  {9, 23, 5},  {9, 24, 6},  {10, 23, 6},
        {10, 24, 7}, {11, 22, 7}, {11, 23, 8}, {12, 21, 8}, {12, 22, 9}, {12, 31, 9},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(zodiacIndex(c.month, c.day), c.sign) << c.month << "-" << c.day;
    }
    EXPECT_EQ(zodiacName(0, English), "Aries");
    EXPECT_EQ(zodiacName(11, Russian), "Рыбы");
    // Picture names number the signs from 01, one above their index.
    EXPECT_EQ(zodiacPicture(0), "R_01");
    EXPECT_EQ(zodiacPicture(11), "R_12");
}

TEST(AnimalYear, TwelveYearCycle)
{
    struct Case {
        int year, animal;
        const char *english;
        const char *picture;
    };
    // The cycle is anchored so that 2020, 2032 and 1900, all multiples of twelve years from 2020,
    // map to index 0.
    const Case cases[] = {
        {2020, 0, "Year Of The Rat", "R_VOSKRIS"},     {2021, 1, "Year Of The Ox", "R_VOSBULL"},
        {2024, 4, "Year Of The Dragon", "R_VOSDRAG"},  {2026, 6, "Year Of The Horse", "R_VOSHORS"},
        {2027, 7, "Year Of The Goat", "R_VOSKOZA"},    {2028, 8, "Year Of The Monkey", "R_VOSMONK"},
        {2029, 9, "Year Of The Rooster", "R_VOSPETU"}, {2030, 10, "Year Of The Dog", "R_VOSDOG0"},
        {2031, 11, "Year Of The Pig", "R_VOSPIG0"},    {2032, 0, "Year Of The Rat", "R_VOSKRIS"},
        {1900, 0, "Year Of The Rat", "R_VOSKRIS"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(animalYearIndex(c.year), c.animal) << c.year;
        EXPECT_EQ(animalYearName(c.animal, English), c.english) << c.year;
        EXPECT_EQ(animalPicture(c.animal), c.picture) << c.year;
    }
}

TEST(Dates, WeekdaysAndParsing)
{
    // Weekdays run from 1 for Sunday to 7 for Saturday.
    EXPECT_EQ(weekday({2026, 12, 13}), 1); // a Sunday
    EXPECT_EQ(weekday({2000, 1, 1}), 7);   // a Saturday
    EXPECT_EQ(weekday({2024, 2, 29}), 5);  // a Thursday
    EXPECT_EQ(nextDay({2024, 2, 28}), (Date{2024, 2, 29}));
    EXPECT_EQ(nextDay({2025, 2, 28}), (Date{2025, 3, 1}));
    EXPECT_EQ(nextDay({2025, 12, 31}), (Date{2026, 1, 1}));
    EXPECT_EQ(parseIsoDate("2024-02-29"), (Date{2024, 2, 29}));
    EXPECT_EQ(parseIsoDate("9999-12-31"), (Date{9999, 12, 31}));
    // Parsing wants exactly four year digits, two month and two day digits, dashes only and
    // nothing after them, and checks that the day exists; 1582-12-31 is refused while 9999-12-31
    // is accepted.
    for (const char *bad :
         {"2025-02-29", "2026-13-01", "2026-00-10", "2026-01-00", "2026-1-01", "20260101",
          "2026-01-01x", "1582-12-31", "abcd-ef-gh", "", "2026/01/01", "+026-01-01"}) {
        EXPECT_FALSE(parseIsoDate(bad)) << bad;
    }
}

TEST(LanguageTables, EveryLanguageHasEveryWord)
{
    for (int language = 0; language < CalendarLanguageCount; ++language) {
        for (int i = 0; i < 12; ++i) {
            EXPECT_FALSE(monthName(i + 1, language).empty()) << language << " " << i;
            EXPECT_FALSE(zodiacName(i, language).empty()) << language << " " << i;
            EXPECT_FALSE(animalYearName(i, language).empty()) << language << " " << i;
        }
        for (const char *tag : {"ENG", "RUS", "DEU", "FRA", "ISP", "USA", "PRA", "KAT"}) {
            EXPECT_FALSE(countryNote(tag, language).empty()) << language << " " << tag;
        }
        // Tags ALL and RU- have no country note, which is why their hints carry no country part.
        EXPECT_TRUE(countryNote("ALL", language).empty());
        EXPECT_TRUE(countryNote("RU-", language).empty());
        EXPECT_FALSE(anniversarySuffix(language).empty());
    }
    EXPECT_EQ(monthName(9, Russian), "Сентября");
    EXPECT_EQ(monthName(12, English), "December");
    // Month numbers run from 1 to 12, and 13 yields an empty name.
    EXPECT_TRUE(monthName(13, English).empty());
}

} // namespace
} // namespace moravel::extras
