// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/countries.h"
#include "records/settings.h"

#include <QSet>
#include <gtest/gtest.h>

namespace moravel::online {
namespace {

TEST(Countries, ListLengthsAndTheirEnds)
{
    struct Case {
        int continent;
        int last;
        const char *continentName;
        const char *first;
        const char *lastName;
    };
    const Case cases[] = {
        {1, 48, "Europe", "Russia", "United Kingdom"},
        {2, 51, "Asia", "Afghanistan", "Yemen"},
        {3, 35, "North America", "Anguilla", "Virgin Islands"},
        {4, 14, "South America", "Argentina", "Venezuela"},
        {5, 23, "Oceania", "American Samoa", "Wallis and Futuna"},
        {6, 54, "Africa", "Algeria", "Zimbabwe"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.continent);
        EXPECT_EQ(lastCountryIndex(c.continent), c.last);
        EXPECT_EQ(continentName(c.continent), QLatin1String(c.continentName));
        EXPECT_EQ(countryNames(c.continent, 0).display, QStringLiteral("Unknown"));
        EXPECT_EQ(countryNames(c.continent, 0).wire, QStringLiteral("Unknown"));
        EXPECT_EQ(countryNames(c.continent, 1).display, QLatin1String(c.first));
        EXPECT_EQ(countryNames(c.continent, c.last).display, QLatin1String(c.lastName));
        EXPECT_EQ(countryNames(c.continent, c.last + 1).display, QStringLiteral("Unknown"));
        EXPECT_EQ(countryNames(c.continent, c.last + 1).wire, QStringLiteral("Unknown"));
    }
    for (const int outside : {0, 7, -1}) {
        EXPECT_EQ(lastCountryIndex(outside), -1);
        EXPECT_TRUE(continentName(outside).isEmpty());
        EXPECT_EQ(countryNames(outside, 1).display, QStringLiteral("Unknown"));
    }
}

TEST(Countries, NamesByCode)
{
    struct Case {
        const char *code;
        const char *display;
        const char *wire;
    };
    const Case cases[] = {
        {"1-001", "Russia", "Russia"},
        {"1-007", "Bosnia & Herzegovina", "Bosnia_Herz."},
        {"1-040", "Serbia-Montenegro", "Serbia-Mont."},
        {"1-048", "United Kingdom", "United_Kingdom"},
        {"2-007", "British Indian Ocean Territory", "B.I.O.T."},
        {"2-026", "Lebanon", "Lebanon"},
        {"2-048", "United Arab Emirates", "UAE"},
        {"3-008", "British Virgin Islands", "BVI"},
        {"3-031", "Saint Vincent and the Grenadines", "S.V._Grenadines"},
        {"3-034", "USA", "USA"},
        {"4-007", "Falkland Islands", "Falkland_Isl."},
        {"4-013", "Uruquay", "Uruquay"},
        {"5-014", "Northern Mariana Islands", "N._Mariana_Isl."},
        {"5-023", "Wallis and Futuna", "Wallis-Futuna"},
        {"6-009", "Central African Republic", "CAR"},
        {"6-012", "Congo Republic", "Congo_Rep."},
        {"6-013", "Congo Democratic Republic", "Congo_DR"},
        {"6-024", "Ivory Coast (Cote Divoire)", "Cote_Divoire"},
        {"6-054", "Zimbabwe", "Zimbabwe"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const auto code = parseCountryCode(QString::fromLatin1(c.code));
        ASSERT_TRUE(code);
        EXPECT_EQ(countryNames(*code).display, QLatin1String(c.display));
        EXPECT_EQ(countryNames(*code).wire, QLatin1String(c.wire));
    }
}

TEST(Countries, CodeValidity)
{
    const char *const valid[] = {"1-000", "1-048", "2-051", "3-035", "4-014", "5-023", "6-054"};
    const char *const invalid[] = {"",      "1-01",  "1-0001", "0-001", "7-001", "1_001",
                                   "1-049", "2-052", "3-036",  "4-015", "5-024", "6-055",
                                   "1-0a1", "1--01", "a-001",  "1-999", " 1-001"};
    for (const char *code : valid) {
        EXPECT_TRUE(isCountryCode(QString::fromLatin1(code))) << code;
        EXPECT_TRUE(records::isValidCountryCode(QLatin1String(code))) << code;
    }
    for (const char *code : invalid) {
        EXPECT_FALSE(isCountryCode(QString::fromLatin1(code))) << code;
        EXPECT_FALSE(records::isValidCountryCode(QLatin1String(code))) << code;
    }
}

// Every entry: code, names and reverse lookups agree, and wire names are fit for the wire.
TEST(Countries, EveryEntryRoundTrips)
{
    QSet<QString> wires;
    QSet<QString> displays;
    int entries = 0;
    for (int continent = 1; continent <= ContinentCount; ++continent) {
        for (int index = 0; index <= lastCountryIndex(continent); ++index) {
            const CountryCode code{continent, index};
            const QString text = formatCountryCode(code);
            SCOPED_TRACE(text.toStdString());
            ASSERT_EQ(text.size(), 5);
            ASSERT_EQ(parseCountryCode(text), code);
            const CountryNames names = countryNames(code);
            ASSERT_FALSE(names.display.isEmpty());
            ASSERT_FALSE(names.wire.isEmpty());
            for (const QChar c : names.wire) {
                ASSERT_TRUE(c.unicode() > u' ' && c.unicode() < 0x7f &&
                            !QStringLiteral("$*~#&=").contains(c));
            }
            ASSERT_LE(names.wire.size(), 15);
            if (index == 0) {
                ASSERT_EQ(findByWireName(names.wire), (CountryCode{1, 0}));
                continue;
            }
            ++entries;
            ASSERT_EQ(findByWireName(names.wire), code);
            ASSERT_EQ(findByDisplayName(names.display), code);
            wires.insert(names.wire);
            displays.insert(names.display);
        }
    }
    EXPECT_EQ(entries, 48 + 51 + 35 + 14 + 23 + 54);
    EXPECT_EQ(wires.size(), entries);
    EXPECT_EQ(displays.size(), entries);
    EXPECT_FALSE(findByWireName(u"Atlantis"));
    EXPECT_FALSE(findByDisplayName(u"USA "));
}

} // namespace
} // namespace moravel::online
