// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The holiday calendar of the main menu: dates, the holiday table and its rules,
// zodiac signs and animal years. Standard library only; texts are UTF-8.
namespace moravel::extras {

inline constexpr int CalendarLanguageCount = 10; // the text table's column order
inline constexpr int HolidayRowCount = 82;
// Years the rules are worked for: the whole Gregorian era a four-digit code can name.
inline constexpr int FirstCalendarYear = 1583;
inline constexpr int LastCalendarYear = 9999;

struct Date {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    friend bool operator==(const Date &, const Date &) = default;
    // Calendar order.
    constexpr int key() const { return (year * 100 + month) * 100 + day; }
    friend constexpr bool operator<(const Date &a, const Date &b) { return a.key() < b.key(); }
    friend constexpr bool operator<=(const Date &a, const Date &b) { return a.key() <= b.key(); }
};

bool isLeapYear(int year);
int daysInMonth(int year, int month); // 0 for a month outside 1..12
bool isValidDate(const Date &date);   // also inside FirstCalendarYear..LastCalendarYear
// 1 = Sunday .. 7 = Saturday, the numbering of the weekday rules.
int weekday(const Date &date);
int dayOfYear(const Date &date); // 1 = 1 January
// Day n of the year (1-based, may run into the next year or back into the previous).
Date dateFromDayOfYear(int year, int n);
Date nextDay(const Date &date);
// "YYYY-MM-DD", exactly; nullopt for anything else or a day that does not exist.
std::optional<Date> parseIsoDate(std::string_view text);

// Easter Sunday as a day of the year (Gregorian calendar).
int orthodoxEasterDay(int year);
int westernEasterDay(int year);

// 0 Aries .. 11 Pisces, by the sign's dates.
int zodiacIndex(int month, int day);
// 0 rat .. 11 pig; the year changes on 1 January.
int animalYearIndex(int year);

// `TInfoX`: one parsed row of the holiday table.
struct TInfoX {
    std::string Year; // "0000" or the year of the event, for the anniversary
    std::string Who;  // "RUS", "USA", ..., "ALL", "RU-"
    std::string Res;  // picture name in the calendar pack, nine characters
    std::array<std::string, CalendarLanguageCount> Str; // by language: English 0, Russian 1, ...
};

// The stored row: date code '#' tag '#' picture '#' then ten texts (Russian,
// English, German, French, Spanish, Chinese, Italian, Czech, Japanese, Korean)
// each ended by '#', then a free note.
const std::array<std::string_view, HolidayRowCount> &holidayTable();
// Parses a row whose date code is already resolved; nullopt when the row is malformed.
std::optional<TInfoX> parseHolidayRow(std::string_view row);

// One holiday that falls on a day.
struct DayHoliday {
    int row = 0; // index in the holiday table
    TInfoX info;
    int anniversary = 0; // years since the event; 0 when the row names no year
};

// The holidays of the day, in table order (at most six fall on one day).
std::vector<DayHoliday> holidaysOn(const Date &date);
// One date code resolved for the day: a fixed date "dd.mm.yyyy" stays, an Easter
// row or a weekday rule that falls on the day gives "dd.mm.0000", a rule that
// misses the day gives "00.00.0000".
std::string resolveDateCode(std::string_view code, const Date &date);
// The resolved date codes of the table for the given day: a fixed date
// "dd.mm.yyyy" for every row, "00.00.0000" for a weekday rule that misses it.
std::array<std::string, HolidayRowCount> resolveTable(const Date &date);

// The calendar's language tables.
std::string_view monthName(int month, int language); // genitive where the language has one
std::string_view zodiacName(int index, int language);
std::string_view animalYearName(int index, int language);
std::string_view countryNote(std::string_view tag, int language); // empty for "ALL", "RU-"
std::string_view anniversarySuffix(int language);

// A tile's hint for a holiday: its text in the language, then " (" anniversary
// ", " country note ")" with either part left out when absent.
std::string holidayHint(const DayHoliday &holiday, int language);

// The picture names of the calendar pack.
std::string zodiacPicture(int index); // "R_01" .. "R_12"
std::string_view animalPicture(int index);
inline constexpr std::string_view TileFramePicture = "R_BASE";

} // namespace moravel::extras
