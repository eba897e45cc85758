// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/playlist.h"
#include "extras/radiofiles.h"
#include "records/fileio.h"

#include <gtest/gtest.h>

namespace moravel::extras {
namespace {

// Tests the radio extras: the seven-line radio state file, the station list, the country table,
// volume steps and scale pictures, playlist parsing and the playlist volume button. The state
// tests make byte files with stateFile, feed them to parseRadioState, which yields nothing on bad
// input, and to readRadioState, which falls back to RadioState::defaults(). Writing goes through
// writeRadioState, which writes the defaults in place of any state it would refuse to read. A
// station list is parsed once, then filtered by country code or searched by key.
QByteArray stateFile(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &l : lines) {
        bytes += l + "\r\n";
    }
    return bytes;
}

// Line order as the first test reads it: station, address, country, logo, playing flag, volume,
// country index; index 12 is the table's "USA" entry.
const QList<QByteArray> GoodState = {
    "Jazz One", "http://127.0.0.1:8000/jazz.ogg", "USA", "RRADIO_LOGO_JAZZ", "1", "70", "12"};

TEST(RadioState, AGoodFileReadsAsWritten)
{
    const auto s = parseRadioState(stateFile(GoodState));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->station, QStringLiteral("Jazz One"));
    EXPECT_EQ(s->address, QByteArray("http://127.0.0.1:8000/jazz.ogg"));
    EXPECT_EQ(s->country, QStringLiteral("USA"));
    EXPECT_EQ(s->logo, QStringLiteral("RRADIO_LOGO_JAZZ"));
    EXPECT_TRUE(s->playing);
    EXPECT_EQ(s->volume, 70);
    EXPECT_EQ(s->countryIndex, 12);
    // A round trip gives back the exact bytes, CRLF endings included, so writing adds nothing and
    // reorders nothing.
    EXPECT_EQ(writeRadioState(*s), stateFile(GoodState));
}

TEST(RadioState, TheDefaultsAreWrittenAndReadBackInWindows1251)
{
    const QByteArray bytes = writeRadioState(RadioState::defaults());
    // The default station name is written as Windows-1251 bytes, not UTF-8, so only the CP1251
    // form of the name matches the first line.
    EXPECT_TRUE(bytes.startsWith(records::toCp1251(QStringLiteral("Авторадио Moscow")) + "\r\n"));
    EXPECT_EQ(readRadioState(bytes), RadioState::defaults());
    EXPECT_FALSE(RadioState::defaults().playing);
    EXPECT_EQ(RadioState::defaults().volume, 30);
    EXPECT_EQ(RadioState::defaults().countryIndex, 0);
}

TEST(RadioState, ADamagedFileGivesTheDefaults)
{
    struct Case {
        const char *what;
        int line; // 0-based; -1 drops the last line
        QByteArray value;
    };
    // Each case spoils one line of GoodState. Volume 35 is refused while 30 and 70 pass, in step
    // with the ten-point steps below. Country 28 is one past the last table index, 27.
    const Case cases[] = {
        {"six lines", -1, {}},
        {"empty station", 0, ""},
        {"ftp address", 1, "ftp://127.0.0.1/jazz.ogg"},
        {"file address", 1, "file:///etc/passwd"},
        {"address without host", 1, "http://"},
        {"empty country", 2, ""},
        {"empty logo", 3, ""},
        {"playing flag 2", 4, "2"},
        {"volume 110", 5, "110"},
        {"volume -10", 5, "-10"},
        {"volume 35", 5, "35"},
        {"volume text", 5, "loud"},
        {"country 28", 6, "28"},
        {"country -1", 6, "-1"},
        {"country 1e1", 6, "1e1"},
        {"country 255 in a byte", 6, "255"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<QByteArray> lines = GoodState;
        if (c.line < 0) {
            lines.removeLast();
        } else {
            lines[c.line] = c.value;
        }
        // Every spoiled file must both fail to parse and read as the defaults.
        EXPECT_FALSE(parseRadioState(stateFile(lines)));
        EXPECT_EQ(readRadioState(stateFile(lines)), RadioState::defaults());
    }
    // An empty file counts as damaged too.
    EXPECT_EQ(readRadioState(QByteArray()), RadioState::defaults());
}

TEST(RadioState, WritingAnUnusableStateWritesTheDefaults)
{
    // The starting state is a parsed good file, so each case differs from an acceptable state in
    // one field only.
    const RadioState good = *parseRadioState(stateFile(GoodState));
    struct Case {
        const char *what;
        void (*spoil)(RadioState &);
    };
    const Case cases[] = {
        {"empty station",
         [](RadioState &s) {
             s.station.clear();
         }},
        {"empty address",
         [](RadioState &s) {
             s.address.clear();
         }},
        {"empty country",
         [](RadioState &s) {
             s.country.clear();
         }},
        {"empty logo",
         [](RadioState &s) {
             s.logo.clear();
         }},
        {"non-web address",
         [](RadioState &s) {
             s.address = "javascript:alert(1)";
         }},
        {"volume out of range",
         [](RadioState &s) {
             s.volume = 400;
         }},
        {"country out of range",
         [](RadioState &s) {
             s.countryIndex = 99;
         }},
        {"line break in a name",
         [](RadioState &s) {
             // A line break inside a field would split it over two lines and shift every later
             // field of the file.
             s.station = QStringLiteral("A\r\nB");
         }},
    };
    // Every spoiled state must produce these exact bytes.
    const QByteArray defaults = writeRadioState(RadioState::defaults());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RadioState s = good;
        c.spoil(s);
        EXPECT_EQ(writeRadioState(s), defaults);
    }
}

TEST(StationList, LinesAreReadByCodeKeyAndFields)
{
    // Seven data lines, four kept: both RADIO01 lines, JAZZ001 and RADIO02. The comment line, the
    // ftp address, the line with four fields and the bare "RUS" are dropped. The JAZZ001 line
    // shows that a trailing '#' is optional.
    const QByteArray list =
        "# comment line RUS\r\n"
        "RUS RADIO01#x#First Moscow#Russian Federation#http://127.0.0.1:8000/a.ogg#"
        "RRADIO_LOGO_A#\r\n"
        "USA JAZZ001#x#Jazz One#USA#https://127.0.0.1:8443/jazz#RRADIO_LOGO_J\r\n"
        "RUS RADIO02#x#Second#Russian Federation#http://127.0.0.1:8000/b.ogg#"
        "RRADIO_LOGO_B#\r\n"
        "RUS BADADDR#x#Bad#Russian Federation#ftp://127.0.0.1/b.ogg#L#\r\n"
        "RUS SHORT01#x#Short#Russian Federation\r\n"
        "RUS\r\n"
        "RUS RADIO01#x#First again#Russian Federation#http://127.0.0.1:8000/c.ogg#"
        "RRADIO_LOGO_C#\r\n";
    const QList<StationLine> stations = parseStationList(list);
    ASSERT_EQ(stations.size(), 4);
    EXPECT_EQ(stations[1].code, QStringLiteral("USA"));
    EXPECT_EQ(stations[1].key, QStringLiteral("JAZZ001"));
    EXPECT_EQ(stations[1].name, QStringLiteral("Jazz One"));
    EXPECT_EQ(stations[1].country, QStringLiteral("USA"));
    EXPECT_EQ(stations[1].address, QByteArray("https://127.0.0.1:8443/jazz"));
    EXPECT_EQ(stations[1].logo, QStringLiteral("RRADIO_LOGO_J"));

    // Filtering keeps the list order, so "First again" is the third Russian entry.
    const QList<StationLine> russian = stationsOf(stations, QStringLiteral("RUS"));
    ASSERT_EQ(russian.size(), 3);
    EXPECT_EQ(russian[0].name, QStringLiteral("First Moscow"));
    EXPECT_EQ(russian[1].name, QStringLiteral("Second"));
    EXPECT_TRUE(stationsOf(stations, QStringLiteral("JAP")).isEmpty());

    // Of two lines with one key the last counts.
    const auto found = stationByKey(stations, QStringLiteral("RADIO01"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("First again"));
    EXPECT_FALSE(stationByKey(stations, QStringLiteral("NOSUCH1")));
}

TEST(StationList, CountryTableEnds)
{
    // The table runs from index 0 to 27, the same bounds the state file's country index must keep.
    const auto &c = radioCountries();
    EXPECT_STREQ(c[0].name, "Russian Federation");
    EXPECT_STREQ(c[0].code, "RUS");
    EXPECT_STREQ(c[12].code, "USA");
    EXPECT_STREQ(c[27].name, "South Korea");
    EXPECT_STREQ(c[27].flag, "2-040");
}

TEST(RadioVolume, StepsAndScalePictures)
{
    struct Case {
        int volume;
        int direction;
        int after;
    };
    // A step moves by ten and clamps to 0..100; 90 up gives 100, 10 down gives 0.
    const Case steps[] = {{30, +1, 40}, {100, +1, 100}, {0, -1, 0}, {10, -1, 0}, {90, +1, 100}};
    for (const Case &c : steps) {
        SCOPED_TRACE(c.volume);
        EXPECT_EQ(stepRadioVolume(c.volume, c.direction), c.after);
    }
    // The picture number is the volume divided by ten, rounded up: 1 and 10 give 01, 11 gives 02,
    // 91 gives 10, and only 0 gives 00.
    const std::pair<int, const char *> scale[] = {{0, "RRADIO_VOLUME00"},  {1, "RRADIO_VOLUME01"},
                                                  {10, "RRADIO_VOLUME01"}, {11, "RRADIO_VOLUME02"},
                                                  {30, "RRADIO_VOLUME03"}, {91, "RRADIO_VOLUME10"},
                                                  {100, "RRADIO_VOLUME10"}};
    for (const auto &[volume, picture] : scale) {
        EXPECT_EQ(volumeScalePicture(volume), QLatin1String(picture)) << volume;
    }
}

TEST(Playlist, LinesBecomeTracks)
{
    const QUrl server(QStringLiteral("http://127.0.0.1:8035/dir"));
    // Of the eight lines, the empty one, the ones with '/' and "../" and the one ending "?y" give
    // no track. The capital ".MP3" is still taken.
    const QByteArray page = "Folk_Tunes~Korobeiniki_on_Accordion.ogg\r\n"
                            "no_tilde_here.mp3\n"
                            "\n"
                            "Two~Tildes~Here.mp3\n"
                            "../secret~x.mp3\n"
                            "a/b~c.mp3\n"
                            "q~x.mp3?y\n"
                            "Last~One.MP3";
    const QList<Track> tracks = parsePlaylist(page, server);
    // The four tracks are Folk_Tunes, no_tilde_here, Two~Tildes~Here and Last~One. Underscores
    // become spaces and the extension is dropped.
    ASSERT_EQ(tracks.size(), 4);
    EXPECT_EQ(tracks[0].caption, QStringLiteral("Folk Tunes"));
    EXPECT_EQ(tracks[0].name, QStringLiteral("Korobeiniki on Accordion"));
    // The track address replaces the server path "/dir" with "/musik/" followed by the raw line.
    EXPECT_EQ(tracks[0].address,
              QUrl(QStringLiteral(
                  "http://127.0.0.1:8035/musik/Folk_Tunes~Korobeiniki_on_Accordion.ogg")));
    // Without '~': no caption, the whole line as the name.
    EXPECT_EQ(tracks[1].caption, QString());
    EXPECT_EQ(tracks[1].name, QStringLiteral("no tilde here"));
    EXPECT_EQ(tracks[2].caption, QStringLiteral("Two"));
    // Only the first '~' splits, so later ones stay in the name.
    EXPECT_EQ(tracks[2].name, QStringLiteral("Tildes~Here"));
    EXPECT_EQ(tracks[3].name, QStringLiteral("One"));

    EXPECT_EQ(playlistAddress(server),
              QUrl(QStringLiteral("http://127.0.0.1:8035/musik/_playlist.html")));
    // Servers that are not http, and an empty address, give neither tracks nor a playlist address.
    for (const char *refused : {"ftp://127.0.0.1:8021/", "file:///tmp/", ""}) {
        SCOPED_TRACE(refused);
        EXPECT_TRUE(parsePlaylist(page, QUrl(QLatin1String(refused))).isEmpty());
        EXPECT_TRUE(playlistAddress(QUrl(QLatin1String(refused))).isEmpty());
    }
}

TEST(Playlist, VolumeButtonClicks)
{
    struct Case {
        int volume;
        int x;
        int after;
    };
    // By these cases x from 1 to 25 lowers the volume by five, x from 35 to 60 raises it by five,
    // and 0, 30 and 34 leave it alone. Results clamp, so 95 at 60 gives 100 and 5 at 5 gives 0.
    const Case cases[] = {{50, 30, 50}, {50, 35, 55},   {50, 34, 50}, {50, 25, 45},  {50, 1, 45},
                          {50, 0, 50},  {100, 40, 100}, {0, 10, 0},   {95, 60, 100}, {5, 5, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.volume << " at " << c.x);
        EXPECT_EQ(playerVolumeAfterClick(c.volume, c.x), c.after);
    }
}

} // namespace
} // namespace moravel::extras
