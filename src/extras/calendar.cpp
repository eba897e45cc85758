// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/calendar.h"

#include <algorithm>
#include <charconv>

namespace moravel::extras {

namespace {

// The Russian text that names the programmers' day: the 256th day of the year.
constexpr std::string_view ProgrammersDay = "День программиста";
// The resolved code for a row whose rule misses the day. Its "00.00" prefix never equals the
// "dd.mm" of a real day, so holidaysOn skips such rows.
constexpr std::string_view NoDate = "00.00.0000";

// Gives a remainder in 0..m-1 even for a negative a. For example, mod(-5, 12) is 7 where -5 % 12
// is -5. The Easter and animal-year sums rely on this.
int mod(int a, int m)
{
    const int r = a % m;
    return r < 0 ? r + m : r;
}

int daysInYear(int year)
{
    return isLeapYear(year) ? 366 : 365;
}

// True only for a non-empty run of ASCII digits. Every number() call on table text is guarded by
// it.
bool digits(std::string_view text)
{
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Reads a digit run as an int. The value stays 0 if from_chars cannot parse, so callers check
// digits() first.
int number(std::string_view text)
{
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Keeps only the last two digits, with a leading zero: 7 gives "07" and 123 gives "23".
std::string twoDigits(int n)
{
    return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// The day's code with the year written as "0000", so only the first five characters "dd.mm" carry
// the date.
std::string fixedCode(const Date &d)
{
    return twoDigits(d.day) + "." + twoDigits(d.month) + ".0000";
}

// "****W.D.MM" or "****l.D.MM" against the day.
bool weekdayRuleMatches(std::string_view code, const Date &date)
{
    // Expected layout: four stars, then a week digit or 'l' at 4, '.', a weekday 1..7 at 6, '.',
    // and the month at 8..9.
    if (code.size() != 10 || code.substr(0, 4) != "****" || code[5] != '.' || code[7] != '.' ||
        !digits(code.substr(6, 1)) || !digits(code.substr(8, 2))) {
        return false;
    }
    if (number(code.substr(8, 2)) != date.month || number(code.substr(6, 1)) != weekday(date)) {
        return false;
    }
    // 'l' means the last such weekday of the month, which is one of the final seven days, e.g.
    // 25..31 in a 31-day month.
    if (code[4] == 'l') {
        return date.day > daysInMonth(date.year, date.month) - 7;
    }
    // Otherwise week n holds days 7n-6..7n. For example, day 10 gives (10-1)/7+1 = 2.
    return digits(code.substr(4, 1)) && (date.day - 1) / 7 + 1 == number(code.substr(4, 1));
}

// "pasha.p-07": the signed offset from Easter; nullopt when not of that form.
std::optional<int> easterOffset(std::string_view code)
{
    // Characters 7..9 are either "000" or a sign and two digits. "pasha.k+49" gives 49 and
    // "pasha.p-07" gives -7.
    if (code.substr(7) == "000") {
        return 0;
    }
    if ((code[7] != '+' && code[7] != '-') || !digits(code.substr(8, 2))) {
        return std::nullopt;
    }
    const int n = number(code.substr(8, 2));
    return code[7] == '-' ? -n : n;
}

} // namespace

std::string resolveDateCode(std::string_view code, const Date &date)
{
    // A code must be exactly ten characters; any other length resolves to no date.
    if (code.size() != 10) {
        return std::string(NoDate);
    }
    // 'p' at position 6 picks Orthodox Easter and 'k' picks Western Easter; the offset may cross
    // into a neighbouring year, which dateFromDayOfYear absorbs. The result is the Easter-based
    // date whether or not it is the given day, and holidaysOn compares it afterwards.
    if (code.substr(0, 7) == "pasha.p" || code.substr(0, 7) == "pasha.k") {
        const std::optional<int> offset = easterOffset(code);
        if (!offset) {
            return std::string(NoDate);
        }
        const int easter =
            code[6] == 'p' ? orthodoxEasterDay(date.year) : westernEasterDay(date.year);
        return fixedCode(dateFromDayOfYear(date.year, easter + *offset));
    }
    // A weekday rule resolves to the day itself only when the rule matches that day.
    if (code.substr(0, 4) == "****") {
        return weekdayRuleMatches(code, date) ? fixedCode(date) : std::string(NoDate);
    }
    // Any other code counts as a fixed date and is returned unchanged.
    return std::string(code);
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> Lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    return Lengths[static_cast<std::size_t>(month - 1)] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

// A month outside 1..12 is rejected too: daysInMonth then gives 0, and no day can be both at least
// 1 and at most 0.
bool isValidDate(const Date &date)
{
    return date.year >= FirstCalendarYear && date.year <= LastCalendarYear && date.day >= 1 &&
           date.day <= daysInMonth(date.year, date.month);
}

int weekday(const Date &date)
{
    // Sakamoto's method: 0 = Sunday.
    static constexpr std::array<int, 12> T{0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as months of the previous year, so the leap day falls at the end
    // of the counted year.
    const int y = date.month < 3 ? date.year - 1 : date.year;
    // The final + 1 turns the 0..6 result into 1 = Sunday .. 7 = Saturday, matching the weekday
    // digit of the rules.
    return (y + y / 4 - y / 100 + y / 400 + T[static_cast<std::size_t>(date.month - 1)] +
            date.day) %
               7 +
           1;
}

int dayOfYear(const Date &date)
{
    // Adds the lengths of the earlier months to the day. For example, 1 March 2024 gives 31 + 29 +
    // 1 = 61.
    int n = date.day;
    for (int m = 1; m < date.month; ++m) {
        n += daysInMonth(date.year, m);
    }
    return n;
}

Date dateFromDayOfYear(int year, int n)
{
    // Borrows whole years while n is below 1 or beyond the year's length, then walks the months.
    // For example, (2024, 0) gives 31 December 2023 and (2023, 366) gives 1 January 2024.
    while (n < 1) {
        --year;
        n += daysInYear(year);
    }
    while (n > daysInYear(year)) {
        n -= daysInYear(year);
        ++year;
    }
    int month = 1;
    while (n > daysInMonth(year, month)) {
        n -= daysInMonth(year, month);
        ++month;
    }
    return {year, month, n};
}

Date nextDay(const Date &date)
{
    // On 31 December this rolls over to 1 January of the next year.
    if (date.day < daysInMonth(date.year, date.month)) {
        return {date.year, date.month, date.day + 1};
    }
    return date.month < 12 ? Date{date.year, date.month + 1, 1} : Date{date.year + 1, 1, 1};
}

std::optional<Date> parseIsoDate(std::string_view text)
{
    // Requires the exact "YYYY-MM-DD" shape with dashes at 4 and 7; a sign, a space or a short
    // field fails.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(text.substr(0, 4)) ||
        !digits(text.substr(5, 2)) || !digits(text.substr(8, 2))) {
        return std::nullopt;
    }
    const Date date{number(text.substr(0, 4)), number(text.substr(5, 2)),
                    number(text.substr(8, 2))};
    if (!isValidDate(date)) {
        return std::nullopt;
    }
    return date;
}

int orthodoxEasterDay(int year)
{
    // Finds the Julian-calendar date with d and e, then shifts it by julianLag. For 2024: d = 25
    // and e = 6, so day 113 plus 13 gives day 126, which is 5 May.
    const int d = (19 * (year % 19) + 15) % 30;
    const int e = (2 * (year % 4) + 4 * (year % 7) + 6 * d + 6) % 7;
    const int leap = isLeapYear(year) ? 1 : 0;
    // The Julian date, moved by the calendars' distance in that century (13 days
    // from 1900 to 2099; a fixed 13 would drift by a day each century after).
    const int julianLag = year / 100 - year / 400 - 2;
    // When d + e is at most 9, the date falls in March on day 22 + d + e; otherwise it falls in
    // April on day d + e - 9. Here 59 + leap and 90 + leap are the day counts before 1 March and 1
    // April.
    const int julian = d + e <= 9 ? 59 + leap + 22 + d + e : 90 + leap + d + e - 9;
    return julian + julianLag;
}

int westernEasterDay(int year)
{
    // n becomes a March date, and a value above 31 runs into April. For 2024: e = 19 and n = 25,
    // then n becomes 25 + 7 - 1 = 31, so the result is 59 + 1 + 31 = 91, which is 31 March.
    const int g = year % 19 + 1;
    const int c = year / 100 + 1;
    const int x = (3 * c) / 4 - 12;
    const int z = (8 * c + 5) / 25 - 5;
    const int f = (5 * year) / 4 - x - 10;
    int e = mod(11 * g + 20 + z - x, 30);
    if (e == 24 || (e == 25 && g > 11)) {
        ++e;
    }
    int n = 44 - e;
    if (n < 21) {
        n += 30;
    }
    n = n + 7 - mod(f + n, 7);
    return 59 + (isLeapYear(year) ? 1 : 0) + n;
}

int zodiacIndex(int month, int day)
{
    // The first day of each sign, from Capricorn's turn of the year on.
    struct Start {
        int month, day, sign;
    };
    static constexpr std::array<Start, 12> Starts{{{1, 21, 10},
                                                   {2, 21, 11},
                                                   {3, 21, 0},
                                                   {4, 21, 1},
                                                   {5, 21, 2},
                                                   {6, 22, 3},
                                                   {7, 23, 4},
                                                   {8, 24, 5},
                                                   {9, 24, 6},
                                                   {10, 24, 7},
                                                   {11, 23, 8},
                                                   {12, 22, 9}}};
    // The table is in calendar order, so the last start on or before the day wins. 15 February
    // passes only the 21 January entry and gives 10, while 25 December passes every entry and
    // gives 9.
    int sign = 9; // Capricorn until 20 January
    for (const Start &s : Starts) {
        if (month > s.month || (month == s.month && day >= s.day)) {
            sign = s.sign;
        }
    }
    return sign;
}

int animalYearIndex(int year)
{
    // 4 AD was a year of the rat.
    return mod(year - 4, 12);
}

std::optional<TInfoX> parseHolidayRow(std::string_view row)
{
    // Fixed layout: date code at 0..9 with the year at 6..9, '#' at 10, a three-letter tag at
    // 11..13, '#' at 14, a nine-character picture name at 15..23, '#' at 24, and the texts from
    // 25.
    if (row.size() < 26 || row[10] != '#' || row[14] != '#' || row[24] != '#') {
        return std::nullopt;
    }
    TInfoX info;
    info.Year = std::string(row.substr(6, 4));
    info.Who = std::string(row.substr(11, 3));
    info.Res = std::string(row.substr(15, 9));
    // Stored Russian first, then English; kept by language, English first.
    static constexpr std::array<int, CalendarLanguageCount> Slot{1, 0, 2, 3, 4, 5, 6, 7, 8, 9};
    // Each of the ten texts ends at the next '#'. A missing '#' rejects the row, and anything
    // after the tenth text is ignored.
    std::size_t at = 25;
    for (int text = 0; text < CalendarLanguageCount; ++text) {
        const std::size_t end = row.find('#', at);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        info.Str[static_cast<std::size_t>(Slot[static_cast<std::size_t>(text)])] =
            std::string(row.substr(at, end - at));
        at = end + 1;
    }
    return info;
}

std::array<std::string, HolidayRowCount> resolveTable(const Date &date)
{
    std::array<std::string, HolidayRowCount> codes;
    const auto &table = holidayTable();
    // Only the first ten characters of each row, its date code, are resolved.
    for (std::size_t i = 0; i < table.size(); ++i) {
        codes[i] = resolveDateCode(table[i].substr(0, 10), date);
        // In a leap year this row is pinned to 12 September, the 256th day there, since 244 days
        // run to the end of August.
        if (isLeapYear(date.year) && table[i].find(ProgrammersDay) != std::string_view::npos) {
            codes[i] = "12.09.0000";
        }
    }
    return codes;
}

std::vector<DayHoliday> holidaysOn(const Date &date)
{
    std::vector<DayHoliday> found;
    // An invalid date, including a year outside FirstCalendarYear..LastCalendarYear, yields an
    // empty list.
    if (!isValidDate(date)) {
        return found;
    }
    const auto codes = resolveTable(date);
    const auto &table = holidayTable();
    // Only "dd.mm" is compared, so the year inside a fixed code does not stop a match.
    const std::string today = fixedCode(date).substr(0, 5);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i].substr(0, 5) != today) {
            continue;
        }
        // The resolved code replaces the stored one in front of the rest of the row. As a result,
        // an Easter row or a weekday rule reads "0000" as its year.
        std::optional<TInfoX> info = parseHolidayRow(codes[i] + std::string(table[i].substr(10)));
        if (!info) {
            continue;
        }
        DayHoliday holiday{static_cast<int>(i), std::move(*info), 0};
        // An event year of 1961 seen in 2024 gives 63. "0000" or a non-digit year leaves 0.
        if (holiday.info.Year != "0000" && digits(holiday.info.Year)) {
            // A day before the event's first anniversary has none to show.
            holiday.anniversary = std::max(0, date.year - number(holiday.info.Year));
        }
        found.push_back(std::move(holiday));
    }
    return found;
}

std::string holidayHint(const DayHoliday &holiday, int language)
{
    // A language outside 0..CalendarLanguageCount-1 falls back to index 0, English.
    const int lang = language >= 0 && language < CalendarLanguageCount ? language : 0;
    std::string hint = holiday.info.Str[static_cast<std::size_t>(lang)];
    std::string parts;
    // Anniversary 25 with tag "RUS" in language 0 gives "text (25-th anniversary, Russian
    // Festival)". With neither part present, the bare text is returned.
    if (holiday.anniversary > 0) {
        parts = std::to_string(holiday.anniversary) + std::string(anniversarySuffix(lang));
    }
    const std::string_view country = countryNote(holiday.info.Who, lang);
    if (!country.empty()) {
        parts += (parts.empty() ? "" : ", ") + std::string(country);
    }
    if (!parts.empty()) {
        hint += " (" + parts + ")";
    }
    return hint;
}

} // namespace moravel::extras
