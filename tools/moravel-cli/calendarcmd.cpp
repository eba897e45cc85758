// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "calendarcmd.h"

#include "jsonlines.h"

#include <cstdio>

namespace moravel::cli {

namespace {

// Index into a holiday's Str texts; only this one language is written out.
constexpr int English = 0;

std::string isoDate(const extras::Date &d)
{
    // Ten characters and a terminator fit; a longer year is cut off by snprintf rather than
    // overflowing.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

} // namespace

std::string calendarDayJson(const extras::Date &date)
{
    std::string line = "{\"date\":" + quoted(isoDate(date)) +
                       ",\"zodiac\":" + std::to_string(extras::zodiacIndex(date.month, date.day)) +
                       ",\"animal\":" + std::to_string(extras::animalYearIndex(date.year)) +
                       ",\"holidays\":[";
    bool first = true;
    // Holidays are written in the order holidaysOn returns them; a day with none yields
    // "holidays":[].
    for (const extras::DayHoliday &h : extras::holidaysOn(date)) {
        // A comma goes before every holiday but the first.
        line += first ? "" : ",";
        first = false;
        line += "{\"tag\":" + quoted(h.info.Who) + ",\"picture\":" + quoted(h.info.Res) +
                ",\"text\":" + quoted(h.info.Str[English]) +
                ",\"anniversary\":" + std::to_string(h.anniversary) + "}";
    }
    return line + "]}";
}

void writeCalendar(std::ostream &out, const extras::Date &from, const extras::Date &to)
{
    // Nothing is written when `from` is after `to`; the loop ends only because nextDay reaches
    // `to`.
    for (extras::Date d = from; d <= to; d = extras::nextDay(d)) {
        out << calendarDayJson(d) << '\n';
    }
}

} // namespace moravel::cli
