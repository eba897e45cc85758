// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The six continent lists every online identity picks its country from. A country
// is known everywhere by its code: the continent digit, '-', the list index as
// three digits ("3-034" is the USA). Index 0 of every list is "Unknown".
namespace moravel::online {

inline constexpr int ContinentCount = 6; // 1 Europe .. 6 Africa

struct CountryNames {
    QString display; // English, on every interface language
    QString wire;    // sent as the account's Country1; never holds a blank
};

struct CountryCode {
    int continent = 1;
    int index = 0;
    bool operator==(const CountryCode &) const = default;
};

// 48, 51, 35, 14, 23, 54; -1 for a continent outside 1..6.
int lastCountryIndex(int continent);

// "Unknown" for both names when the index lies beyond the list (or the continent
// is not one of the six).
CountryNames countryNames(int continent, int index);
CountryNames countryNames(CountryCode code);

// The continent's name in the lists ("Europe"); empty outside 1..6.
QString continentName(int continent);

// Only a code of exactly five characters, continent 1..6, '-', and an index within
// that continent's list.
std::optional<CountryCode> parseCountryCode(QStringView code);
bool isCountryCode(QStringView code);
// "1-001"; the caller keeps continent and index in range.
QString formatCountryCode(CountryCode code);

// The other way: the first entry whose wire (or display) name matches exactly.
std::optional<CountryCode> findByWireName(QStringView wire);
std::optional<CountryCode> findByDisplayName(QStringView display);

} // namespace moravel::online
