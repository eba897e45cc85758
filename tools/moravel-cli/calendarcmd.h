// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "extras/calendar.h"

#include <ostream>
#include <string>

namespace moravel::cli {

// What the calendar tiles show on one day, as one JSON line: the date, the zodiac
// and animal-year indices and the day's holidays in table order.
std::string calendarDayJson(const extras::Date &date);
// Every day from `from` to `to`, both included; both must be valid and in order.
void writeCalendar(std::ostream &out, const extras::Date &from, const extras::Date &to);

} // namespace moravel::cli
