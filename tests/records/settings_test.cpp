// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/fileio.h"
#include "records/programfolder.h"
#include "records/settings.h"
#include "records/testfiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <utility>
#include <vector>

namespace moravel::records {
namespace {

using testfiles::cp1251;
using testfiles::crlfJoin;
using testfiles::crlfLines;
using testfiles::readData;
using testfiles::readPath;
using testfiles::writePath;

// The values held in settings-custom.ini.
Settings customSettings()
{
    // Starts from a default-constructed Settings, so any field not assigned here keeps its
    // default, and the golden custom file must hold that default on the matching line.
    Settings s;
    s.language = 7;
    s.soundOn = true;
    s.musicOn = false;
    s.animations = false;
    s.clubColumn = 2;
    s.multiplayer = true;
    s.ownCursor = false;
    s.flightSpeed = 6;
    s.windowSize = 5;
    s.firstReportMade = false;
    s.likeSent = true;
    s.radioFromDiskFirst = true;
    s.titleColour = 7;
    s.newButtons = true;
    s.auxDesign4 = true;
    s.auxDesign = 3;
    s.menuDesign = 1;
    s.tableDesign = 1;
    s.fireworkButtons = false;
    s.fireworkCards = true;
    s.faceSet = 47;
    s.backDesign = 7;
    s.oneBackAlways = true;
    s.leadShowsTrumps = true;
    // Non-Latin font and player names make the golden comparison cover the writer's text encoding,
    // not only ASCII.
    s.fontName = {QString::fromUtf8("Дежавю Санс"), QStringLiteral("Liberation Serif"),
                  QStringLiteral("Terminus"), QStringLiteral("DejaVu Sans Mono")};
    s.fontScale = {50, 150, 75, 120};
    s.hostAddress = QStringLiteral("192.168.1.20");
    s.port = QStringLiteral("25667");
    s.background = 4;
    s.tint = 3;
    s.playerName = QString::fromUtf8("Вася Пупкин");
    // Raw bytes, two of them above 0x7F, so the byte-for-byte check covers address content that is
    // not plain text.
    s.topTenAddress = QByteArray("Qk3x+/\x98\xFF");
    s.nickname = QString::fromUtf8("Ёжик");
    s.country = QStringLiteral("2-051");
    s.city = QString::fromUtf8("Прага");
    s.gender = QStringLiteral("W");
    // An empty statistics address, so the custom file also covers how an empty byte field is
    // written and read back.
    s.statsAddress = QByteArray();
    s.saveGif = true;
    s.gifContents = 2;
    s.gifDelay = 10;
    return s;
}

// Compares whole files, line ends included, so any change to field order, padding or encoding
// fails here first.
TEST(SettingsFormat, WritesGoldenFilesByteForByte)
{
    EXPECT_EQ(serializeSettings(Settings{}), readData("records/settings-default.ini"));
    EXPECT_EQ(serializeSettings(customSettings()), readData("records/settings-custom.ini"));
}

TEST(SettingsFormat, ReadsGoldenFilesBack)
{
    // Reads both golden files back and expects the same Settings that produced them, closing the
    // loop with the writing test above.
    for (const auto &[file, expected] :
         {std::pair{"records/settings-default.ini", Settings{}},
          std::pair{"records/settings-custom.ini", customSettings()}}) {
        const SettingsRead read = parseSettings(readData(file));
        EXPECT_EQ(read.status, SettingsReadStatus::Complete) << file;
        // Settings is compared with == inside EXPECT_TRUE, so a failure names only the file, not
        // the differing field.
        EXPECT_TRUE(read.settings == expected) << file;
    }
}

// How single fields are written, byte for byte.
TEST(SettingsFormat, FieldEncodings)
{
    // Each case edits a default Settings; line is 1-based in the serialized file and expected is
    // that whole line without its CRLF.
    struct Case {
        const char *name;
        std::function<void(Settings &)> change;
        int line;
        QByteArray expected;
    };
    const Case cases[] = {
        {"Czech", [](Settings &s) { s.language = 7; }, 2, "711110141RL010020011"},
        {"sound on, music off", [](Settings &s) { s.musicOn = false; }, 2, "021110141RL010020011"},
        {"sound off, music on", [](Settings &s) { s.soundOn = false; }, 2, "031110141RL010020011"},
        {"no report, no like", [](Settings &s) { s.firstReportMade = s.likeSent = false; }, 2,
         "011110141##010020011"},
        {"design 4 keeps design 3", [](Settings &s) { s.auxDesign4 = true, s.auxDesign = 3; }, 2,
         "011110141RL010130011"},
        {"back 7, one back", [](Settings &s) { s.backDesign = 7, s.oneBackAlways = true; }, 6,
         "071"},
        {"back 12", [](Settings &s) { s.backDesign = 12; }, 6, "120"},
        {"background 4 tint 3", [](Settings &s) { s.background = 4, s.tint = 3; }, 22, "043"},
        {"background 10 tint 6", [](Settings &s) { s.background = 10, s.tint = 6; }, 22, "106"},
        {"GIF on", [](Settings &s) { s.saveGif = true; }, 33, "\xE8"},
        {"trump option", [](Settings &s) { s.leadShowsTrumps = true; }, 8, "1#####"},
        // Values the reader would refuse are written as their defaults, so one bad value
        // in memory never costs the lines after it at the next start.
        {"empty player name", [](Settings &s) { s.playerName.clear(); }, 24, "Mr.X"},
        {"one-letter font", [](Settings &s) { s.fontName[2] = QStringLiteral("X"); }, 12,
         "FixedSys"},
        {"bad country", [](Settings &s) { s.country = QStringLiteral("2-052"); }, 28, "1-001"},
        {"line break in city", [](Settings &s) { s.city = QStringLiteral("Ri\r\nga"); }, 29,
         "Riga"},
        {"long nickname", [](Settings &s) { s.nickname = QStringLiteral("abcdefghijklmnop"); }, 27,
         "abcdefghijkl"},
        {"face set out of range", [](Settings &s) { s.faceSet = 48; }, 4, "0"},
        {"delay out of range", [](Settings &s) { s.gifDelay = 9; }, 35, "1000"},
    };
    // Every case serializes one whole default Settings and picks out a single line, so a shift in
    // line count fails the ASSERT before wrong lines are compared.
    for (const Case &c : cases) {
        Settings s;
        c.change(s);
        const QList<QByteArray> lines = crlfLines(serializeSettings(s));
        ASSERT_EQ(lines.size(), SettingsLineCount) << c.name;
        EXPECT_EQ(lines[c.line - 1], c.expected) << c.name;
        // Only flag-line cases are read back, because the other cases deliberately write defaults
        // for refused values, and their read-back would then differ from s.
        if (c.line == 2) {
            const Settings back = parseSettings(serializeSettings(s)).settings;
            EXPECT_TRUE(back == s) << c.name << ": flags do not read back";
        }
    }
}

// One damaged-file case. change edits the golden custom lines; status and stoppedAt are the
// expected read result, with 0 when nothing stopped; check inspects the settings the reader
// produced.
struct Variant {
    const char *name;
    std::function<void(QList<QByteArray> &)> change;
    SettingsReadStatus status;
    int stoppedAt;
    std::function<void(const Settings &)> check;
};

// n is 1-based, matching the line numbers used throughout these tests.
void setLine(QList<QByteArray> &lines, int n, const QByteArray &value)
{
    lines[n - 1] = value;
}

TEST(SettingsReading, DamagedShortAndLongFiles)
{
    const Settings custom = customSettings();
    const Settings defaults;
    const Variant variants[] = {
        {"34 lines", [](auto &l) { l.removeLast(); }, SettingsReadStatus::Short, 35,
         [&](const Settings &s) {
             // A short file yields plain defaults, not its 34 readable lines, so shortness
             // discards everything it held. stoppedAt is the first missing line, 35 here.
             EXPECT_TRUE(s == defaults);
         }},
        {"empty file", [](auto &l) { l.clear(); }, SettingsReadStatus::Short, 1,
         [&](const Settings &s) {
             // With no lines at all, the first missing line is 1.
             EXPECT_TRUE(s == defaults);
         }},
        {"extra lines after 35",
         [](auto &l) {
             l << "junk"
               << ""
               << "more";
         },
         SettingsReadStatus::Complete, 0,
         [&](const Settings &s) {
             // Lines after the last expected one are ignored, and the read still counts as
             // Complete.
             EXPECT_TRUE(s == custom);
         }},
        {"backs line \"05\"", [](auto &l) { setLine(l, 6, "05"); }, SettingsReadStatus::Stopped, 6,
         [&](const Settings &s) {
             EXPECT_EQ(s.language, 7);
             EXPECT_EQ(s.faceSet, 47);
             EXPECT_EQ(s.backDesign, 0);
             EXPECT_FALSE(s.oneBackAlways);
             EXPECT_FALSE(s.leadShowsTrumps);
             EXPECT_EQ(s.playerName, QStringLiteral("Mr.X"));
             EXPECT_EQ(s.gifDelay, 1000);
         }},
        {"face set not a number", [](auto &l) { setLine(l, 4, "4x"); }, SettingsReadStatus::Stopped,
         4,
         [&](const Settings &s) {
             // Unlike an out-of-range face set, which falls back and reads on, a value that is not
             // a number stops the reading at its own line.
             EXPECT_EQ(s.language, 7);
             EXPECT_EQ(s.faceSet, 0);
             EXPECT_EQ(s.backDesign, 0);
         }},
        {"flag 13 not a digit", [](auto &l) { setLine(l, 2, "720121065#L1A1131101"); },
         SettingsReadStatus::Stopped, 2,
         [&](const Settings &s) {
             // The 13th flag is A. Flags 1 to 12 are applied (language 7, radio from disk), flag
             // 13 onward stays default (titleColour 1, not the file's 7), and lines after 2 are
             // never read.
             EXPECT_EQ(s.language, 7);
             EXPECT_TRUE(s.radioFromDiskFirst);
             EXPECT_EQ(s.titleColour, 1);
             EXPECT_FALSE(s.newButtons);
             EXPECT_EQ(s.faceSet, 0);
         }},
        {"one-character font name", [](auto &l) { setLine(l, 12, "F"); },
         SettingsReadStatus::Stopped, 12,
         [&](const Settings &s) {
             EXPECT_EQ(s.fontName[1], custom.fontName[1]);
             EXPECT_EQ(s.fontName[2], defaults.fontName[2]);
             EXPECT_EQ(s.fontScale[0], 100);
             EXPECT_EQ(s.background, 2);
         }},
        {"empty marker line 18", [](auto &l) { setLine(l, 18, ""); }, SettingsReadStatus::Stopped,
         18,
         [&](const Settings &s) {
             EXPECT_EQ(s.fontScale[3], 120);
             EXPECT_EQ(s.hostAddress, defaults.hostAddress);
         }},
        {"empty host taken as it is", [](auto &l) { setLine(l, 19, ""); },
         SettingsReadStatus::Complete, 0,
         [&](const Settings &s) {
             // An empty host is a valid value, and the delay of 10 shows reading went on to the
             // last line.
             EXPECT_TRUE(s.hostAddress.isEmpty());
             EXPECT_EQ(s.gifDelay, 10);
         }},
        {"background without tint", [](auto &l) { setLine(l, 22, "4"); },
         SettingsReadStatus::Stopped, 22,
         [&](const Settings &s) {
             EXPECT_EQ(s.port, custom.port);
             EXPECT_EQ(s.background, 2);
             EXPECT_EQ(s.playerName, defaults.playerName);
         }},
        {"empty player name", [](auto &l) { setLine(l, 24, ""); }, SettingsReadStatus::Stopped, 24,
         [&](const Settings &s) {
             // An empty player name stops the reading, unlike on writing, where it is replaced by
             // the default name.
             EXPECT_EQ(s.background, 4);
             EXPECT_EQ(s.tint, 3);
             EXPECT_EQ(s.playerName, defaults.playerName);
             EXPECT_EQ(s.nickname, defaults.nickname);
         }},
        {"delay not a number", [](auto &l) { setLine(l, 35, "1e3"); }, SettingsReadStatus::Stopped,
         35,
         [&](const Settings &s) {
             // Only plain digits count as a number here.
             EXPECT_EQ(s.gifContents, 2);
             EXPECT_EQ(s.gifDelay, 1000);
         }},
        {"LF line ends", [](auto &) {}, SettingsReadStatus::Complete, 0,
         [&](const Settings &s) {
             // Same content as the golden file, but with bare LF line ends. The conversion is done
             // in the loop after joining.
             EXPECT_TRUE(s == custom);
         }},
    };
    const QList<QByteArray> golden = crlfLines(readData("records/settings-custom.ini"));
    for (const Variant &v : variants) {
        QList<QByteArray> lines = golden;
        v.change(lines);
        QByteArray bytes = crlfJoin(lines);
        // This is the only variant chosen by name. Line ends can only be changed after crlfJoin,
        // so they cannot go in change.
        if (std::string_view(v.name) == "LF line ends") {
            bytes.replace("\r\n", "\n");
        }
        const SettingsRead read = parseSettings(bytes);
        EXPECT_EQ(read.status, v.status) << v.name;
        EXPECT_EQ(read.stoppedAtLine, v.stoppedAt) << v.name;
        // Set after the status checks, which already name the variant. The trace labels failures
        // inside check.
        SCOPED_TRACE(v.name);
        v.check(read.settings);
    }
}

TEST(SettingsReading, SingleValueRules)
{
    struct Case {
        int line;
        QByteArray value;
        std::function<void(const Settings &)> check;
    };
    const Settings d;
    const Case cases[] = {
        // Country codes against the numbering of the continents.
        {28, "2-052",
         [&](const Settings &s) {
             // Continent 2 takes 051 but not 052.
             EXPECT_EQ(s.country, d.country);
         }},
        {28, "2-051",
         [](const Settings &s) {
             EXPECT_EQ(s.country, QStringLiteral("2-051"));
         }},
        {28, "6-054",
         [](const Settings &s) {
             // A different continent accepts a higher number, so the limit is per continent.
             EXPECT_EQ(s.country, QStringLiteral("6-054"));
         }},
        {28, "7-001",
         [&](const Settings &s) {
             // Continent 7 is refused outright.
             EXPECT_EQ(s.country, d.country);
         }},
        // Entry 0 of every continent is "Unknown", a choice the passport offers.
        {28, "5-000",
         [](const Settings &s) {
             EXPECT_EQ(s.country, QStringLiteral("5-000"));
         }},
        {28, "1_001",
         [&](const Settings &s) {
             // The separator must be exactly a hyphen and the code exactly three digits, as the
             // next two cases also show.
             EXPECT_EQ(s.country, d.country);
         }},
        {28, "1-0a1",
         [&](const Settings &s) {
             EXPECT_EQ(s.country, d.country);
         }},
        {28, "3-0050",
         [&](const Settings &s) {
             EXPECT_EQ(s.country, d.country);
         }},
        {30, "F",
         [](const Settings &s) {
             // Only exact gender values pass; F and MW both give the default M.
             EXPECT_EQ(s.gender, QStringLiteral("M"));
         }},
        {30, "MW",
         [](const Settings &s) {
             EXPECT_EQ(s.gender, QStringLiteral("M"));
         }},
        {33, "\xE8\xE8",
         [](const Settings &s) {
             EXPECT_FALSE(s.saveGif);
         }},
        {33, "\xE9",
         [](const Settings &s) {
             EXPECT_FALSE(s.saveGif);
         }},
        {33, "",
         [](const Settings &s) {
             EXPECT_FALSE(s.saveGif);
         }},
        {27, "abcdefghijklmnop",
         [](const Settings &s) {
             // Nicknames are clipped to 12 characters and cities to 15, without stopping.
             EXPECT_EQ(s.nickname, QStringLiteral("abcdefghijkl"));
         }},
        {29, "1234567890123456789",
         [](const Settings &s) {
             EXPECT_EQ(s.city, QStringLiteral("123456789012345"));
         }},
        {24, cp1251("Пётр"),
         [](const Settings &s) {
             // The player name is stored in the file as CP1251 bytes and decoded to Unicode on
             // reading.
             EXPECT_EQ(s.playerName, QString::fromUtf8("Пётр"));
         }},
        // Out-of-range indexes fall back to their defaults and the reading goes on.
        {4, "48",
         [](const Settings &s) {
             EXPECT_EQ(s.faceSet, 0);
         }},
        {4, "-1",
         [](const Settings &s) {
             EXPECT_EQ(s.faceSet, 0);
         }},
        {6, "131",
         [](const Settings &s) {
             EXPECT_EQ(s.backDesign, 0);
             // The back design of 13 is refused but the trailing digit is still applied.
             EXPECT_TRUE(s.oneBackAlways);
         }},
        {14, "49",
         [](const Settings &s) {
             // Scales outside 50 to 150 fall back to 100.
             EXPECT_EQ(s.fontScale[0], 100);
         }},
        {17, "151",
         [](const Settings &s) {
             EXPECT_EQ(s.fontScale[3], 100);
         }},
        {22, "113",
         [](const Settings &s) {
             // Background and tint are checked separately: 11 and 0 are refused as backgrounds
             // (default 2), 7 is refused as a tint (default 0), and the accepted half is kept.
             EXPECT_EQ(s.background, 2);
             EXPECT_EQ(s.tint, 3);
         }},
        {22, "047",
         [](const Settings &s) {
             EXPECT_EQ(s.background, 4);
             EXPECT_EQ(s.tint, 0);
         }},
        {22, "002",
         [](const Settings &s) {
             EXPECT_EQ(s.background, 2);
             EXPECT_EQ(s.tint, 2);
         }},
        {34, "3",
         [](const Settings &s) {
             // 3 is outside the contents range and falls back to 1; the custom file's 2 is
             // accepted.
             EXPECT_EQ(s.gifContents, 1);
         }},
        {35, "5001",
         [](const Settings &s) {
             // Delays of 9 and 5001 fall back to 1000, while 10 is accepted.
             EXPECT_EQ(s.gifDelay, 1000);
         }},
        {2, "720121065#L1013110",
         [](const Settings &s) {
             // Title colours 0 and 8 fall back to 1, while 7 passes. These 18-character flag lines
             // also show that a flag line shorter than 20 characters still reads as Complete.
             EXPECT_EQ(s.titleColour, 1);
         }},
        {2, "720121065#L1813110",
         [](const Settings &s) {
             EXPECT_EQ(s.titleColour, 1);
         }},
    };
    const QList<QByteArray> golden = crlfLines(readData("records/settings-custom.ini"));
    for (const Case &c : cases) {
        QList<QByteArray> lines = golden;
        lines[c.line - 1] = c.value;
        const SettingsRead read = parseSettings(crlfJoin(lines));
        SCOPED_TRACE(::testing::PrintToString(c.line) + " = " + c.value.toStdString());
        EXPECT_EQ(read.status, SettingsReadStatus::Complete);
        if (c.line != 35) {
            EXPECT_EQ(read.settings.gifDelay, 10) << "reading stopped early";
        }
        c.check(read.settings);
    }
}

TEST(SettingsReading, FlagCharactersOutsideTheTable)
{
    struct Case {
        const char *flags;
        std::function<void(const Settings &)> check;
    };
    const Settings d;
    const Case cases[] = {
        {"7",
         [](const Settings &s) {
             EXPECT_EQ(s.language, 7);
             EXPECT_TRUE(s.musicOn);
         }},
        {"",
         [&](const Settings &s) {
             // An empty flag line changes nothing and does not stop the reading.
             EXPECT_TRUE(s == d);
         }},
        {"x9xxxxxxxrxx",
         [&](const Settings &s) {
             EXPECT_EQ(s.language, 0);
             EXPECT_TRUE(s.soundOn && s.musicOn);
             EXPECT_TRUE(s.animations); // anything but "0" is on
             EXPECT_TRUE(s.flyingCards);
             EXPECT_EQ(s.clubColumn, 1);  // unlisted keeps the default
             EXPECT_FALSE(s.multiplayer); // anything but "1" is off
             EXPECT_TRUE(s.ownCursor);
             EXPECT_EQ(s.flightSpeed, 4);
             EXPECT_EQ(s.windowSize, 1);
             EXPECT_FALSE(s.firstReportMade); // only "R"
             EXPECT_FALSE(s.likeSent);
             EXPECT_TRUE(s.radioFromDiskFirst); // only "0" means the server first
         }},
        {"0000000700001x4xxx",
         [](const Settings &s) {
             // A flight speed of 7 is outside the table and keeps the default 4, and unlisted
             // characters in later positions fall back or switch by each flag's own rule.
             EXPECT_EQ(s.flightSpeed, 4);
             EXPECT_FALSE(s.newButtons);
             EXPECT_EQ(s.auxDesign, 2);
             EXPECT_EQ(s.menuDesign, 0);
             EXPECT_TRUE(s.fireworkButtons);
         }},
    };
    const QList<QByteArray> golden = crlfLines(readData("records/settings-default.ini"));
    for (const Case &c : cases) {
        QList<QByteArray> lines = golden;
        lines[1] = c.flags;
        SCOPED_TRACE(c.flags);
        c.check(parseSettings(crlfJoin(lines)).settings);
    }
}

TEST(SettingsReading, StartsFromTheGivenDefaults)
{
    // The second argument to parseSettings is the base for every field the file does not supply.
    // With empty input the whole result comes from it.
    Settings defaults;
    defaults.topTenAddress = "built-in";
    const SettingsRead read = parseSettings(QByteArray(), defaults);
    EXPECT_EQ(read.settings.topTenAddress, QByteArray("built-in"));
}

// Whatever the file held, what we write back reads in full and unchanged.
TEST(SettingsReading, AnyInputRoundTripsAfterOneWrite)
{
    // The fixed seed makes every round reproducible. The hex dump in the ASSERT messages gives the
    // exact failing input.
    std::mt19937 random(20261212);
    const QByteArray golden = readData("records/settings-custom.ini");
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = golden;
        // 1 to 8 random edits per round. The inner loop stops early if deletions empty the buffer,
        // since random() % 0 would be undefined.
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < edits && !bytes.isEmpty(); ++i) {
            const auto at = static_cast<qsizetype>(random() % bytes.size());
            // The three edits are overwriting a byte, deleting 1 to 4 bytes, or inserting one
            // byte, which together shift lines, split them and merge them.
            switch (random() % 3) {
            case 0:
                bytes[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                bytes.remove(at, 1 + random() % 4);
                break;
            default:
                bytes.insert(at, static_cast<char>(random() % 256));
                break;
            }
        }
        // The first read may end with any status. The property under test is that the writer's
        // output reads as Complete and serializes back to the same bytes.
        const Settings first = parseSettings(bytes).settings;
        const QByteArray written = serializeSettings(first);
        const SettingsRead again = parseSettings(written);
        ASSERT_EQ(again.status, SettingsReadStatus::Complete) << bytes.toHex().toStdString();
        ASSERT_EQ(serializeSettings(again.settings), written) << bytes.toHex().toStdString();
    }
}

// Values made only of control characters are dropped on writing; the line they
// leave behind must still be one the reader takes, or the file would end there.
TEST(SettingsReading, ValuesOfOnlyControlsStillWriteAReadableFile)
{
    // Each case fills a field with control characters only. The writer must not leave behind a
    // value the reader stops at, such as an empty marker or a one-letter font.
    const std::vector<std::pair<const char *, std::function<void(Settings &)>>> cases = {
        {"top ten address",
         [](Settings &s) {
             s.topTenAddress = "\t";
         }},
        {"statistics address",
         [](Settings &s) {
             s.statsAddress = "\x01\x02";
         }},
        {"host address",
         [](Settings &s) {
             s.hostAddress = QStringLiteral("\t");
         }},
        {"port",
         [](Settings &s) {
             s.port = QStringLiteral("\x7f\t");
         }},
        {"player name",
         [](Settings &s) {
             s.playerName = QStringLiteral("\x1b");
         }},
        {"nickname",
         [](Settings &s) {
             s.nickname = QStringLiteral("\t\t");
         }},
        {"city",
         [](Settings &s) {
             s.city = QStringLiteral("\x03");
         }},
        {"font",
         [](Settings &s) {
             // Stripping the tab leaves the one-letter font A, which the reader refuses (see the F
             // case), so the writer has to fall back to the default font.
             s.fontName[2] = QStringLiteral("\tA");
         }},
    };
    for (const auto &[name, damage] : cases) {
        Settings s;
        damage(s);
        // Only the status is checked: a Stopped result would show the writer's output cutting the
        // file short.
        const SettingsRead read = parseSettings(serializeSettings(s));
        EXPECT_EQ(read.status, SettingsReadStatus::Complete)
            << name << " stopped at line " << read.stoppedAtLine;
    }
}

TEST(ProgramFolder, FollowsTheDataHome)
{
    QTemporaryDir home;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // ProgramFolder::standard() reads XDG_DATA_HOME when called. The variable is set back right
    // after that call, so later tests see the old value.
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    const ProgramFolder folder = ProgramFolder::standard();
    qputenv("XDG_DATA_HOME", saved);
    // The settings folder sits two levels below the data home, and the settings file name is
    // joined onto it.
    EXPECT_EQ(folder.path(), home.path() + QStringLiteral("/Kyx/Moravel"));
    EXPECT_EQ(folder.parentPath(), home.path() + QStringLiteral("/Kyx"));
    EXPECT_EQ(folder.file(QString::fromLatin1(SettingsFileName)),
              home.path() + QStringLiteral("/Kyx/Moravel/Morv.ini"));
}

class SettingsFileTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary directory, deleted afterwards. The settings path lies in a
    // Moravel subfolder that does not exist until something creates it.
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("Moravel/Morv.ini")); }
};

TEST_F(SettingsFileTest, MissingFileGivesDefaultsAndIsCreatedOnWrite)
{
    SettingsFile file(path());
    const SettingsRead read = file.read();
    // Reading a missing file reports Missing, and writing then has to create the Moravel folder as
    // well as the file.
    EXPECT_EQ(read.status, SettingsReadStatus::Missing);
    ASSERT_EQ(file.write(customSettings()), SettingsFile::WriteResult::Written);
    EXPECT_EQ(readPath(path()), readData("records/settings-custom.ini"));
    // No backup is made when there was no file to replace.
    EXPECT_FALSE(QFileInfo::exists(file.backupPath()));
    EXPECT_TRUE(SettingsFile(path()).read().settings == customSettings());
}

TEST_F(SettingsFileTest, DamagedFileIsKeptAsBackupBeforeItIsReplaced)
{
    QList<QByteArray> lines = crlfLines(readData("records/settings-custom.ini"));
    lines[5] = "05";
    const QByteArray damaged = crlfJoin(lines);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath()));
    writePath(path(), damaged);

    SettingsFile file(path());
    EXPECT_EQ(file.read().status, SettingsReadStatus::Stopped);
    ASSERT_EQ(file.write(Settings{}), SettingsFile::WriteResult::Written);
    // The first write after a damaged read saves the old bytes unchanged beside the new file.
    EXPECT_EQ(readPath(file.backupPath()), damaged);
    EXPECT_EQ(readPath(path()), readData("records/settings-default.ini"));

    // Only what was there first is kept; later writes leave the backup alone.
    ASSERT_EQ(file.write(customSettings()), SettingsFile::WriteResult::Written);
    // The second write replaces the file again but not the backup, which still holds the damaged
    // original.
    EXPECT_EQ(readPath(file.backupPath()), damaged);
}

TEST_F(SettingsFileTest, ShortFileIsBackedUpToo)
{
    QList<QByteArray> lines = crlfLines(readData("records/settings-custom.ini"));
    lines.removeLast();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath()));
    writePath(path(), crlfJoin(lines));
    SettingsFile file(path());
    EXPECT_EQ(file.read().status, SettingsReadStatus::Short);
    // A file cut short is kept as a backup too, not only one that stopped on a bad value.
    ASSERT_EQ(file.write(Settings{}), SettingsFile::WriteResult::Written);
    EXPECT_EQ(readPath(file.backupPath()), crlfJoin(lines));
}

TEST_F(SettingsFileTest, BlockedWritesLeaveTheFileAlone)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath()));
    writePath(path(), readData("records/settings-custom.ini"));
    SettingsFile file(path());
    file.read();
    file.setWriteBlocked(true);
    // With writes blocked, write returns Blocked and the golden file on disk stays byte-identical.
    EXPECT_EQ(file.write(Settings{}), SettingsFile::WriteResult::Blocked);
    EXPECT_EQ(readPath(path()), readData("records/settings-custom.ini"));
}

TEST_F(SettingsFileTest, WriteFailureIsReported)
{
    // A plain file where the folder should be.
    writePath(dir.filePath(QStringLiteral("Moravel")), "x");
    SettingsFile file(path());
    // The folder cannot be created over a plain file of the same name, so write returns Failed.
    EXPECT_EQ(file.write(Settings{}), SettingsFile::WriteResult::Failed);
}

} // namespace
} // namespace moravel::records
