// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "history/historyfolder.h"
#include "records/testfiles.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace moravel::history {
namespace {

using testfiles::crlfJoin;
using testfiles::crlfLines;
using testfiles::readData;
using testfiles::readPath;
using testfiles::writePath;

// Every entry gets this moment; rows read back show it as "09:05" and "03.02.2026".
const QDateTime When(QDate(2026, 2, 3), QTime(9, 5, 41));

// The entries of three-kinds.hst.
QList<HisStr> goldenEntries()
{
    // Four entries, one per game type, with edge cases: a non-ASCII name, a name joining four
    // players with slashes, and a 60-character name longer than the 51-character name field, which
    // comes back cut.
    return {
        {QString::fromUtf8("Вася"), 1, 100, 1.0, GameType::Local},
        {QStringLiteral("Ann/Bob/Carl/Dora"), 20, -210, -1.59, GameType::Network},
        {QString(60, QLatin1Char('x')), 999, 0, 0.05, GameType::Tournament},
        {QStringLiteral("Mr.X"), 7, 430, 12.34, GameType::Account},
    };
}

class HistoryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    HistoryFolder folder{dir.filePath(QStringLiteral("History"))};

    // Entry n gets the name "P<n>" and n games and result n, so a test can tell which file entry n
    // landed in.
    HisStr entry(int n) const { return {QStringLiteral("P%1").arg(n), n, n, 0.0, GameType::Local}; }
    QList<HisStr> entries(int count) const
    {
        QList<HisStr> out;
        for (int i = 1; i <= count; ++i) {
            out.append(entry(i));
        }
        return out;
    }
};

TEST_F(HistoryTest, WritesTheGoldenFile)
{
    // The date form is fixed whatever the user's locale.
    const QLocale before;
    // The golden file is compared byte by byte, so writing must not depend on the locale; the old
    // default is put back before any ASSERT can leave the test early with the locale changed.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto result = folder.append(goldenEntries(), When);
    QLocale::setDefault(before);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.fileNumber, 1);
    // Files are named Morv_I plus a four-digit number with the .hst suffix inside the folder given
    // to HistoryFolder.
    EXPECT_EQ(folder.filePath(1), dir.filePath(QStringLiteral("History/Morv_I0001.hst")));
    EXPECT_EQ(readPath(folder.filePath(1)), readData("history/three-kinds.hst"));
}

TEST_F(HistoryTest, ReadsTheGoldenFileIntoGridRows)
{
    const QByteArray golden = readData("history/three-kinds.hst");
    const Validation v = validateHistory(golden);
    EXPECT_TRUE(v.valid);
    EXPECT_EQ(v.entries, 4);
    // historyRows turns each entry line into display text: two-place ratings with a decimal comma,
    // and short type words such as "Net" and "Tourney".
    const QList<HistoryRow> rows = historyRows(golden);
    ASSERT_EQ(rows.size(), 4);
    struct Expected {
        const char *player, *games, *result, *rating, *type;
    };
    const Expected expected[] = {
        {"Вася", "1", "100", "1,00", "Local"},
        {"Ann/Bob/Carl/Dora", "20", "-210", "-1,59", "Net"},
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "999", "0", "0,05", "Tourney"},
        {"Mr.X", "7", "430", "12,34", "Account"},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].time, QStringLiteral("09:05"));
        EXPECT_EQ(rows[i].date, QStringLiteral("03.02.2026"));
        EXPECT_EQ(rows[i].player, QString::fromUtf8(expected[i].player));
        EXPECT_EQ(rows[i].games, QString::fromLatin1(expected[i].games));
        EXPECT_EQ(rows[i].result, QString::fromLatin1(expected[i].result));
        EXPECT_EQ(rows[i].rating, QString::fromLatin1(expected[i].rating));
        EXPECT_EQ(rows[i].type, QString::fromLatin1(expected[i].type));
    }
}

TEST(HistoryFormat, Validation)
{
    struct Case {
        const char *name;
        std::function<void(QList<QByteArray> &)> change;
        bool valid;
    };
    // Each case edits the golden file's CRLF lines and states whether the file must still be
    // valid; the lines are four 114-character entries, then an end line, then a totals line last.
    const Case cases[] = {
        {"golden", [](auto &) {}, true},
        {"trailing empty line", [](auto &l) { l.append(""); }, true},
        {"one character of an entry", [](auto &l) { l[1][20] = 'Z'; }, false},
        {"two characters that keep sum A", [](auto &l) { l[0][20]++, l[0][21]--; }, false},
        {"a checksum column only", [](auto &l) { l[2][103] = l[2][103] == '0' ? '1' : '0'; },
         false},
        {"no totals line", [](auto &l) { l.removeLast(); }, false},
        {"totals one off", [](auto &l) { l.last()[29] = l.last()[29] == '0' ? '1' : '0'; }, false},
        {"no end line", [](auto &l) { l.remove(l.size() - 2, 2); }, false},
        {"entry of 113 characters", [](auto &l) { l[3].chop(1); }, false},
        {"entry of 115 characters", [](auto &l) { l[0].append(' '); }, false},
        {"empty line among entries", [](auto &l) { l.insert(1, ""); }, false},
        {"something after the totals", [](auto &l) { l.append("more"); }, false},
        {"empty file", [](auto &l) { l.clear(); }, false},
    };
    // A trailing empty line is accepted, and so are LF-only line ends (checked below), but an
    // empty line among the entries is not.
    const QList<QByteArray> golden = crlfLines(readData("history/three-kinds.hst"));
    for (const Case &c : cases) {
        QList<QByteArray> lines = golden;
        c.change(lines);
        EXPECT_EQ(validateHistory(crlfJoin(lines)).valid, c.valid) << c.name;
    }
    QByteArray lf = readData("history/three-kinds.hst");
    lf.replace("\r\n", "\n");
    EXPECT_TRUE(validateHistory(lf).valid) << "LF line ends";
}

TEST(HistoryFormat, DamageIsNoticedAndNeverCrashesTheReader)
{
    // A fixed seed makes any failing round repeatable.
    std::mt19937 random(840);
    const QByteArray golden = readData("history/three-kinds.hst");
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = golden;
        // Each round changes one byte to a random value and, in about one round in four, also cuts
        // the file short at a random length.
        const auto at = static_cast<qsizetype>(random() % bytes.size());
        const char was = bytes[at];
        bytes[at] = static_cast<char>(random() % 256);
        if (random() % 4 == 0) {
            bytes.truncate(static_cast<qsizetype>(random() % bytes.size()));
        }
        const Validation v = validateHistory(bytes);
        // Only a change that keeps the size and really alters the byte must be refused; a cut file
        // is not required to fail.
        if (bytes.size() == golden.size() && bytes[at] != was) {
            EXPECT_FALSE(v.valid) << "byte " << at;
        }
        // Whatever the bytes, the row reader must produce exactly as many rows as the validator
        // counts entries, and must not crash.
        EXPECT_EQ(historyRows(bytes).size(), v.entries);
    }
}

TEST(HistoryFormat, EntryFields)
{
    // Ratings are written with two decimals and a comma: 1.999 rounds to "2,00", and -0.05 keeps
    // its minus sign as "-0,05".
    EXPECT_EQ(historyRatingText(0.0), QByteArray("0,00"));
    EXPECT_EQ(historyRatingText(0.05), QByteArray("0,05"));
    EXPECT_EQ(historyRatingText(12.34), QByteArray("12,34"));
    EXPECT_EQ(historyRatingText(-1.59), QByteArray("-1,59"));
    EXPECT_EQ(historyRatingText(-0.05), QByteArray("-0,05"));
    EXPECT_EQ(historyRatingText(99.99), QByteArray("99,99"));
    EXPECT_EQ(historyRatingText(1.999), QByteArray("2,00"));

    struct Case {
        HisStr in;
        int from, width;
        QByteArray expected;
    };
    // Each case checks one field of the entry line by position: name at 15 (51 wide, with CR, LF
    // and tab removed), games at 66 (3 wide, held to 999 and -99), result at 69 and rating at 79
    // (10 wide each, held to what fits), type at 89 as a letter followed by '#'; type 9 writes
    // 'L', the same letter as Local.
    const Case cases[] = {
        {{QStringLiteral("A\r\nB\tC"), 1, 0, 0, 0}, 15, 51, QByteArray("ABC").leftJustified(51)},
        {{QStringLiteral("x"), 1234, 0, 0, 0}, 66, 3, "999"},
        {{QStringLiteral("x"), -5000, 0, 0, 0}, 66, 3, "-99"},
        {{QStringLiteral("x"), 1, -2'000'000'000, 0, 0}, 69, 10, "-999999999"},
        {{QStringLiteral("x"), 1, 0, 1e12, 0}, 79, 10, "9999999,99"},
        {{QStringLiteral("x"), 1, 0, -1e12, 0}, 79, 10, "-999999,99"},
        {{QStringLiteral("x"), 1, 0, 0, 9}, 89, 10, "L#########"},
        {{QStringLiteral("x"), 1, 0, 0, GameType::Network}, 89, 10, "N#########"},
    };
    for (const Case &c : cases) {
        const QByteArray line = entryLine(c.in, When);
        ASSERT_EQ(line.size(), EntryLineLength);
        EXPECT_EQ(line.mid(c.from, c.width), c.expected) << c.in.HName.toStdString();
    }
    // The end line is checked only by its first three bytes and by having the same length as an
    // entry line.
    EXPECT_EQ(endLine().left(3), QByteArray("$\x87}"));
    EXPECT_EQ(endLine().size(), EntryLineLength);
}

TEST_F(HistoryTest, The841stEntryStartsTheNextFile)
{
    // A file holds at most 840 entries: 839 entries plus one fill file 1 exactly, and the 841st
    // entry starts file 2.
    ASSERT_TRUE(folder.append(entries(839), When).ok);
    const auto r840 = folder.append({entry(840)}, When);
    ASSERT_TRUE(r840.ok);
    EXPECT_EQ(r840.fileNumber, 1);
    EXPECT_EQ(folder.validate(1).entries, 840);
    const auto r841 = folder.append({entry(841)}, When);
    ASSERT_TRUE(r841.ok);
    EXPECT_EQ(r841.fileNumber, 2);
    EXPECT_EQ(folder.validate(2).entries, 1);
    EXPECT_EQ(folder.rows(2).first().player, QStringLiteral("P841"));

    // A list longer than the room left spills over as well.
    const auto many = folder.append(entries(900), When);
    ASSERT_TRUE(many.ok);
    EXPECT_EQ(many.fileNumber, 3);
    EXPECT_EQ(folder.validate(2).entries, 840);
    EXPECT_EQ(folder.validate(3).entries, 61);
}

TEST_F(HistoryTest, DamagedFileStaysAsItIsAndTheNextNumberIsUsed)
{
    ASSERT_TRUE(folder.append(entries(3), When).ok);
    QByteArray damaged = readPath(folder.filePath(1));
    // One changed byte inside the first entry line is enough to make the whole file invalid.
    damaged[40] = '!';
    writePath(folder.filePath(1), damaged);
    ASSERT_FALSE(folder.validate(1).valid);

    // Appending never rewrites the damaged file: the next number is taken instead, and file 1
    // keeps its damaged bytes.
    const auto result = folder.append({entry(4)}, When);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.fileNumber, 2);
    EXPECT_EQ(readPath(folder.filePath(1)), damaged);
    EXPECT_EQ(folder.validate(2).entries, 1);

    // The damaged file is left out of the list but does not hide the later ones.
    const QList<HistoryFileItem> files = folder.files();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].number, 2);
    EXPECT_TRUE(folder.rows(1).isEmpty());
}

TEST_F(HistoryTest, FileListAfterRestartAndGaps)
{
    // 840 * 2 + 5 = 1685 entries fill files 1 and 2 and put 5 in file 3; the new HistoryFolder on
    // the same path shows that the list is read from disk.
    ASSERT_TRUE(folder.append(entries(840 * 2 + 5), When).ok);
    const QList<HistoryFileItem> files = HistoryFolder(folder.folder()).files();
    ASSERT_EQ(files.size(), 3);
    // The list text ends in the current date, not in When's date.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(files[0].text, QStringLiteral("File I0001 ") + today);
    EXPECT_EQ(files[2].entries, 5);
    // With no remembered file (0) or a number not in the list (7) the last file is chosen; a
    // listed number (2) is kept; an empty list gives 0.
    EXPECT_EQ(initialHistoryFile(files, 0), 3);
    EXPECT_EQ(initialHistoryFile(files, 2), 2);
    EXPECT_EQ(initialHistoryFile(files, 7), 3);
    EXPECT_EQ(initialHistoryFile({}, 2), 0);

    // A missing 0002 hides 0003; the next entry fills the gap.
    QFile::remove(folder.filePath(2));
    EXPECT_EQ(folder.files().size(), 1);
    const auto result = folder.append({entry(1)}, When);
    EXPECT_EQ(result.fileNumber, 2);
    EXPECT_EQ(folder.files().size(), 3);
}

TEST_F(HistoryTest, SaveFailureIsReported)
{
    // A plain file where the folder should be makes the write fail, and append reports it with ok
    // false.
    writePath(dir.filePath(QStringLiteral("History")), "a file, not a folder");
    EXPECT_FALSE(folder.append({entry(1)}, When).ok);
}

TEST(HistoryEntry, BuiltFromTheMatch)
{
    // historyEntryFor takes the name from seat 4 with trailing blanks trimmed, the games from
    // MatchNumber, the result from MatchResult and the rating from its argument.
    MatchState state;
    state.MatchNumber = 12;
    state.MatchResult = -310;
    state.SeatName[1] = "West";
    state.SeatName[2] = "North";
    state.SeatName[3] = "East";
    state.SeatName[4] = "Me   ";
    HisStr e = historyEntryFor(state, 1.25);
    EXPECT_EQ(e.HName, QStringLiteral("Me"));
    EXPECT_EQ(e.HKon, 12);
    EXPECT_EQ(e.HRes, -310);
    EXPECT_EQ(e.HRei, 1.25);
    EXPECT_EQ(e.Ac, GameType::Local);

    // In a network match the name joins seats 4, 2, 1 and 3 with slashes.
    state.Network = true;
    e = historyEntryFor(state, 1.25);
    EXPECT_EQ(e.HName, QStringLiteral("Me/North/West/East"));
    EXPECT_EQ(e.Ac, GameType::Network);
    // Tournament wins over Network while both flags are set; Account is chosen only with both
    // flags off and an online-account source.
    state.Tournament = true;
    EXPECT_EQ(historyEntryFor(state, 0).Ac, GameType::Tournament);
    state.Network = state.Tournament = false;
    state.Source = PlayerSource::OnlineAccount;
    EXPECT_EQ(historyEntryFor(state, 0).Ac, GameType::Account);
}

TEST(HistoryPictures, NickIsAPlainFileName)
{
    // A nick becomes <folder>/<nick>.bmp with slashes dropped, so "../x" stays inside the folder
    // as "..x.bmp"; ".." and an empty nick give no path.
    const HistoryFolder folder(QStringLiteral("/h"));
    EXPECT_EQ(folder.playerPicturePath(QStringLiteral("Ace")), QStringLiteral("/h/Ace.bmp"));
    EXPECT_EQ(folder.playerPicturePath(QStringLiteral("../x")), QStringLiteral("/h/..x.bmp"));
    EXPECT_EQ(folder.playerPicturePath(QStringLiteral("..")), std::nullopt);
    EXPECT_EQ(folder.playerPicturePath(QString()), std::nullopt);
}

} // namespace
} // namespace moravel::history
