// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/countries.h"

#include <array>
#include <span>

namespace moravel::online {
namespace {

// Display name and, where it differs, the wire name; index 0 is "Unknown".
struct Entry {
    // display is set in every entry; a null wire means the wire name equals the display name.
    const char *display = nullptr;
    const char *wire = nullptr;
};

// Continent 1. The array index is the three-digit part of the code, so "1-000" is Unknown;
// reordering or inserting entries changes what existing codes name.
constexpr Entry Europe[] = {
    {"Unknown"},
    {"Russia"},
    {"Albania"},
    {"Andorra"},
    {"Austria"},
    {"Belarus"},
    {"Belgium"},
    {"Bosnia & Herzegovina", "Bosnia_Herz."},
    {"Bulgaria"},
    {"Croatia"},
    {"Czech Republic", "Czech_Republic"},
    {"Denmark"},
    {"Estonia"},
    {"Faroe Islands", "Faroe_Islands"},
    {"Finland"},
    {"France"},
    {"Germany"},
    {"Gibraltar"},
    {"Greece"},
    {"Guernsey"},
    {"Hungary"},
    {"Iceland"},
    {"Ireland"},
    {"Isle of Man", "Isle_of_Man"},
    {"Italy"},
    {"Jersey"},
    {"Latvia"},
    {"Liechtenstein"},
    {"Lithuania"},
    {"Luxembourg"},
    {"Macedonia"},
    {"Malta"},
    {"Moldova"},
    {"Monaco"},
    {"Netherlands"},
    {"Norway"},
    {"Poland"},
    {"Portugal"},
    {"Romania"},
    {"San Marino", "San_Marino"},
    {"Serbia-Montenegro", "Serbia-Mont."},
    {"Slovakia"},
    {"Slovenia"},
    {"Spain"},
    {"Sweden"},
    {"Switzerland"},
    {"Ukraine"},
    {"Vatican City", "Vatican_City"},
    {"United Kingdom", "United_Kingdom"},
};

// Continent 2. As in every table, index 0 is Unknown, and each display name that holds a blank has
// a wire name without one.
constexpr Entry Asia[] = {
    {"Unknown"},
    {"Afghanistan"},
    {"Armenia"},
    {"Azerbaijan"},
    {"Bahrain"},
    {"Bangladesh"},
    {"Bhutan"},
    {"British Indian Ocean Territory", "B.I.O.T."},
    {"Brunei"},
    {"Cambodia"},
    {"China"},
    {"Cyprus"},
    {"East Timor", "East_Timor"},
    {"Georgia"},
    {"Hong Kong", "Hong_Kong"},
    {"India"},
    {"Indonesia"},
    {"Iran"},
    {"Iraq"},
    {"Israel"},
    {"Japan"},
    {"Jordan"},
    {"Kazakhstan"},
    {"Kuwait"},
    {"Kyrgyzstan"},
    {"Laos"},
    {"Lebanon"},
    {"Macau"},
    {"Malaysia"},
    {"Maledives"},
    {"Mongolia"},
    {"Myanmar"},
    {"Nepal"},
    {"North Korea", "North_Korea"},
    {"Oman"},
    {"Pakistan"},
    {"Philippines"},
    {"Qatar"},
    {"Saudi Arabia", "Saudi_Arabia"},
    {"Singapore"},
    {"South Korea", "South_Korea"},
    {"Sri-Lanka"},
    {"Syria"},
    {"Taiwan"},
    {"Tajikistan"},
    {"Thailand"},
    {"Turkey"},
    {"Turkmenistan"},
    {"United Arab Emirates", "UAE"},
    {"Uzbekistan"},
    {"Vietnam"},
    {"Yemen"},
};

// Continent 3. Wire names may be abbreviations, and findByWireName matches them only exactly.
constexpr Entry NorthAmerica[] = {
    {"Unknown"},
    {"Anguilla"},
    {"Antigua and Barbuda", "Antigua-Barbuda"},
    {"Aruba"},
    {"Bahamas"},
    {"Barbados"},
    {"Belize"},
    {"Bermuda"},
    {"British Virgin Islands", "BVI"},
    {"Canada"},
    {"Cayman Islands", "Cayman_Islands"},
    {"Costa Rica", "Costa_Rica"},
    {"Cuba"},
    {"Dominica"},
    {"Dominican Republic", "Dominican_Rep."},
    {"El Salvador", "El_Salvador"},
    {"Greenland"},
    {"Grenada"},
    {"Guatemala"},
    {"Haiti"},
    {"Honduras"},
    {"Jamaica"},
    {"Martinique"},
    {"Mexico"},
    {"Montserrat"},
    {"Nicaragua"},
    {"Panama"},
    {"Puerto Rico", "Puerto_Rico"},
    {"Saint Kitts and Nevis", "Saint_Kitts_N."},
    {"Saint Lucia", "Saint_Lucia"},
    {"Saint Pierre and Miquelon", "Saint_Pierre_M."},
    {"Saint Vincent and the Grenadines", "S.V._Grenadines"},
    {"Trinidad and Tobago", "Trinidad_Tobago"},
    {"Turks and Caicos Islands", "Turks_Caicos_I."},
    {"USA"},
    {"Virgin Islands", "Virgin_Islands"},
};

// Continent 4, with fifteen entries: lastCountryIndex(4) is 14, so "4-014" (Venezuela) is the last
// valid code.
constexpr Entry SouthAmerica[] = {
    {"Unknown"},  {"Argentina"}, {"Bolivia"},   {"Brazil"},
    {"Chile"},    {"Colombia"},  {"Equador"},   {"Falkland Islands", "Falkland_Isl."},
    {"Guyana"},   {"Paraquay"},  {"Peru"},      {"South Georgia", "South_Georgia"},
    {"Suriname"}, {"Uruquay"},   {"Venezuela"},
};

// Continent 5. Wire names may use dots or hyphens, but no blanks.
constexpr Entry Oceania[] = {
    {"Unknown"},
    {"American Samoa", "American_Samoa"},
    {"Australia"},
    {"Cook Islands", "Cook_Islands"},
    {"Fiji"},
    {"French Polynesia", "Fr._Polynesia"},
    {"Guam"},
    {"Kiribati"},
    {"Marshall Islands", "Marshall_Isl."},
    {"Micronesia"},
    {"Nauru"},
    {"New Zealand", "New_Zealand"},
    {"Niue"},
    {"Norfolk Island", "Norfolk_Island"},
    {"Northern Mariana Islands", "N._Mariana_Isl."},
    {"Palau"},
    {"Papua New Guinea", "Papua_New_G."},
    {"Pitcairn Islands", "Pitcairn_Isl."},
    {"Samoa"},
    {"Solomon Islands", "Solomon_Islands"},
    {"Tonga"},
    {"Tuvalu"},
    {"Vanuatu"},
    {"Wallis and Futuna", "Wallis-Futuna"},
};

// Continent 6, the last span in Lists.
constexpr Entry Africa[] = {
    {"Unknown"},
    {"Algeria"},
    {"Angola"},
    {"Benin"},
    {"Botswana"},
    {"Burkina Faso", "Burkina_Faso"},
    {"Burundi"},
    {"Cameroon"},
    {"Cape Verde", "Cape_Verde"},
    {"Central African Republic", "CAR"},
    {"Chad"},
    {"Comoros"},
    // An empty wire name would drop a token from every blank-separated account
    // record and shift the fields after it.
    {"Congo Republic", "Congo_Rep."},
    {"Congo Democratic Republic", "Congo_DR"},
    {"Djibouti"},
    {"Egypt"},
    {"Equatorial Guinea", "Eq._Guinea"},
    {"Eritrea"},
    {"Ethiopia"},
    {"Gabon"},
    {"Gambia"},
    {"Ghana"},
    {"Guinea"},
    {"Guinea-Bissau"},
    {"Ivory Coast (Cote Divoire)", "Cote_Divoire"},
    {"Kenya"},
    {"Lesotho"},
    {"Liberia"},
    {"Libya"},
    {"Madagascar"},
    {"Malawi"},
    {"Mali"},
    {"Mauretania"},
    {"Mauritius"},
    {"Morocco"},
    {"Mozambique"},
    {"Namibia"},
    {"Niger"},
    {"Nigeria"},
    {"Rwanda"},
    {"Saint Helena", "Saint_Helena"},
    {"Sao Tome and Principe", "Sao_Tome_Pr."},
    {"Senegal"},
    {"Seychelles"},
    {"Sierra Leone", "Sierra_Leone"},
    {"Somalia"},
    {"South Africa", "South_Africa"},
    {"Sudan"},
    {"Swaziland"},
    {"Tanzania"},
    {"Togo"},
    {"Tunisia"},
    {"Uganda"},
    {"Zambia"},
    {"Zimbabwe"},
};

// The order of Lists fixes the continent numbers 1 to 6, from Europe to Africa; ContinentNames
// must follow the same order.
constexpr std::array<std::span<const Entry>, ContinentCount> Lists = {
    std::span<const Entry>(Europe),       std::span<const Entry>(Asia),
    std::span<const Entry>(NorthAmerica), std::span<const Entry>(SouthAmerica),
    std::span<const Entry>(Oceania),      std::span<const Entry>(Africa),
};

constexpr const char *ContinentNames[ContinentCount] = {"Europe",        "Asia",    "North America",
                                                        "South America", "Oceania", "Africa"};

// An out-of-range continent gives an empty span: lastCountryIndex is then -1, and countryNames
// falls back to Europe's Unknown.
std::span<const Entry> listOf(int continent)
{
    if (continent < 1 || continent > ContinentCount) {
        return {};
    }
    return Lists[static_cast<size_t>(continent - 1)];
}

// Continents are scanned in order and entries by index, and the first hit wins, so "Unknown",
// which is in every list, resolves to 1-000.
template <typename Match> std::optional<CountryCode> findFirst(Match matches)
{
    for (int continent = 1; continent <= ContinentCount; ++continent) {
        const auto list = listOf(continent);
        for (size_t i = 0; i < list.size(); ++i) {
            if (matches(list[i])) {
                return CountryCode{continent, static_cast<int>(i)};
            }
        }
    }
    return std::nullopt;
}

} // namespace

int lastCountryIndex(int continent)
{
    // The highest valid index is the size minus one: 14 for continent 4, and -1 for an unknown
    // continent.
    return static_cast<int>(listOf(continent).size()) - 1;
}

CountryNames countryNames(int continent, int index)
{
    const auto list = listOf(continent);
    // An index out of range on either side yields Unknown rather than an error.
    const Entry &e = index >= 0 && static_cast<size_t>(index) < list.size()
                         ? list[static_cast<size_t>(index)]
                         : Europe[0];
    // The tables hold plain ASCII text, read here as Latin-1.
    const QString display = QString::fromLatin1(e.display);
    // A null wire name reuses the display text, so both names are always filled.
    return {display, e.wire ? QString::fromLatin1(e.wire) : display};
}

CountryNames countryNames(CountryCode code)
{
    return countryNames(code.continent, code.index);
}

QString continentName(int continent)
{
    if (continent < 1 || continent > ContinentCount) {
        return {};
    }
    // The order matches Lists, so continentName(4) is "South America".
    return QString::fromLatin1(ContinentNames[continent - 1]);
}

std::optional<CountryCode> parseCountryCode(QStringView code)
{
    // Only the form D-DDD passes: "1-7" and "01-007" fail on length, and "1_007" fails on the
    // dash.
    if (code.size() != 5 || code[1] != u'-') {
        return std::nullopt;
    }
    // A first character that is not a digit lands outside 1..ContinentCount ('A' gives 17) and is
    // rejected, as '0' is.
    const int continent = code[0].unicode() - u'0';
    if (continent < 1 || continent > ContinentCount) {
        return std::nullopt;
    }
    int index = 0;
    for (qsizetype i = 2; i < 5; ++i) {
        const char16_t c = code[i].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        // For "4-014" the index builds up as 0, 1, then 14.
        index = index * 10 + (c - u'0');
    }
    // Each continent has its own bound, so "4-015" fails here although its digits parse.
    if (index > lastCountryIndex(continent)) {
        return std::nullopt;
    }
    return CountryCode{continent, index};
}

bool isCountryCode(QStringView code)
{
    return parseCountryCode(code).has_value();
}

QString formatCountryCode(CountryCode code)
{
    // The index is zero-padded to three digits, so {4, 14} gives "4-014", which parseCountryCode
    // reads back.
    return QStringLiteral("%1-%2").arg(code.continent).arg(code.index, 3, 10, QLatin1Char('0'));
}

std::optional<CountryCode> findByWireName(QStringView wire)
{
    // The match uses the wire form: "Czech_Republic" finds 1-010, while "Czech Republic" finds
    // nothing.
    return findFirst(
        [wire](const Entry &e) { return wire == QLatin1StringView(e.wire ? e.wire : e.display); });
}

std::optional<CountryCode> findByDisplayName(QStringView display)
{
    // The match on display names is exact and case-sensitive, so "czech republic" is not found.
    return findFirst([display](const Entry &e) { return display == QLatin1StringView(e.display); });
}

} // namespace moravel::online
