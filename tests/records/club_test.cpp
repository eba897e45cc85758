// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/clubfile.h"
#include "records/clubrecord.h"
#include "records/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace moravel::records {
namespace {

using testfiles::cp1251;
using testfiles::crlfJoin;
using testfiles::crlfLines;
using testfiles::readData;
using testfiles::readPath;
using testfiles::writePath;

// Builds a member from UTF-8 text with the password already run through encodePassword, so the
// record compares equal to lines read back from a file.
ClubRecord member(const char *utf8Name, double rating, int played, int score, const char *pw)
{
    return ClubRecord::make(QString::fromUtf8(utf8Name), rating, played, score,
                            encodePassword(QString::fromUtf8(pw)));
}

// The members of club-members.clb, best rating first.
ClubRecord olga()
{
    // Read back from the file this password comes out as "ключ " with a trailing blank, and
    // logging in with either form is accepted.
    return member("Ольга", 12.5, 139, 2310, "ключ");
}
ClubRecord peter()
{
    // A negative cycle score beside a positive rating, and no password.
    return member("Peter", 2.1, 9, -410, "");
}
ClubRecord zoe()
{
    // Rating zero falls between the positive and the negative members.
    return member("Zoe", 0, 1, 0, "ab");
}
ClubRecord ivan()
{
    return member("Ivan", -1.59, 10, -210, "12345");
}

// Only the computer club has a golden file to match byte for byte; the network default only has to
// parse without a fault.
TEST(ClubFormat, DefaultFileIsTheGoldenOne)
{
    EXPECT_EQ(defaultClubFile(ClubKind::Computer), readData("records/club-default.clb"));
    EXPECT_EQ(ClubData::fromBytes(defaultClubFile(ClubKind::Network)).fault(), ClubFault::None);
}

// The members go in out of rating order yet the bytes must equal the golden file, so insertMember
// places each record by rating; each call returns the line it took, 1 or more.
TEST(ClubFormat, BuildsGoldenFileFromMembersInAnyOrder)
{
    ClubData data = ClubData::fromBytes(readData("records/club-default.clb"));
    for (const ClubRecord &r : {zoe(), ivan(), olga(), peter()}) {
        EXPECT_GT(data.insertMember(r), 0);
    }
    // The trailer holds the start-screen flag and the tag "idd" that ReadsGoldenFile reads back.
    data.setTrailer(true, "idd");
    EXPECT_EQ(data.toBytes(), readData("records/club-members.clb"));
}

TEST(ClubFormat, ReadsGoldenFile)
{
    const ClubData data = ClubData::fromBytes(readData("records/club-members.clb"));
    ASSERT_EQ(data.fault(), ClubFault::None);
    EXPECT_TRUE(data.russianStartScreen());
    EXPECT_EQ(data.distributionTag(), QByteArray("idd"));
    // Member lines are numbered from 1, as the login sources are.
    const ClubRecord first = data.member(1);
    EXPECT_EQ(first.name(), QString::fromUtf8("Ольга"));
    // The stored name is the CP1251 bytes padded with blanks to twenty, while name() gives the
    // decoded text.
    EXPECT_EQ(first.nameField(), cp1251("Ольга").leftJustified(20, ' '));
    EXPECT_EQ(first.rating(), 12.5);
    EXPECT_EQ(first.matchesPlayed(), 139);
    EXPECT_EQ(first.cycleScore(), 2310);
    EXPECT_EQ(decodePassword(first.storedPassword()), QString::fromUtf8("ключ "));
    EXPECT_EQ(data.member(4).rating(), -1.59);
    // The club has five member lines, and the fifth holds the unused filler.
    EXPECT_TRUE(data.member(5).isUnused());
    // Top-ten places also count from 1; the shipped ladder runs from 1000 down to 100.
    EXPECT_EQ(data.topTenEntry(1).name(), QStringLiteral("Anna"));
    EXPECT_EQ(data.topTenEntry(10).score(), 100);
}

// Ratings are right-aligned in ten characters with a comma and six decimals, and anything past
// 99.99 either way is held at the bound: 150.3 gives " 99,990000".
TEST(ClubFormat, RatingText)
{
    const std::pair<double, const char *> cases[] = {
        {2.1, "  2,100000"},   {12.5, " 12,500000"},  {0.0, "  0,000000"},
        {-1.59, " -1,590000"}, {-0.05, " -0,050000"}, {0.000001, "  0,000001"},
        {99.99, " 99,990000"}, {150.3, " 99,990000"}, {-150.0, "-99,990000"},
    };
    for (const auto &[rating, text] : cases) {
        EXPECT_EQ(ratingText(rating), QByteArray(text)) << rating;
    }
}

// Comma, point and semicolon all count as the decimal mark and a bare integer is read, while the
// '#' filler and a blank field give no value.
TEST(ClubFormat, RatingWithAnyDecimalMark)
{
    const std::pair<const char *, std::optional<double>> cases[] = {
        {"  2,100000", 2.1},          {"  2.100000", 2.1},          {" -1;590000", -1.59},
        {" 12,500000", 12.5},         {"  0,000000", 0.0},          {"        -3", -3.0},
        {"##########", std::nullopt}, {"          ", std::nullopt},
    };
    for (const auto &[text, value] : cases) {
        EXPECT_EQ(parseRating(text), value) << text;
    }
}

// Each of the five password positions becomes a group of three digits, fifteen in all; "ab" fills
// two groups and the rest get the group an empty password has everywhere.
TEST(ClubFormat, Passwords)
{
    EXPECT_EQ(encodePassword(QString()), QByteArray("266266266266266"));
    EXPECT_EQ(encodePassword(QStringLiteral("ab")), QByteArray("331332266266266"));
    // Cyrillic bytes above 200 still give three digits.
    EXPECT_EQ(encodePassword(QString::fromUtf8("я")), QByteArray("489266266266266"));
    const QByteArray stored = encodePassword(QStringLiteral("ab"));
    struct Case {
        const char *typed;
        bool matches;
    };
    // Typed text is padded with blanks to five characters before the compare, so "ab" plus up to
    // three blanks matches, six characters never do, and case counts.
    for (const Case &c :
         {Case{"ab", true}, Case{"ab ", true}, Case{"ab   ", true}, Case{"ab    ", false},
          Case{"a", false}, Case{"abc", false}, Case{"AB", false}}) {
        EXPECT_EQ(passwordMatches(QString::fromLatin1(c.typed), stored), c.matches) << c.typed;
    }
    // Thirteen digits is the wrong length; a fifteen-digit string whose first group encodePassword
    // never produces is refused as well.
    EXPECT_EQ(decodePassword("2662662662662"), std::nullopt);
    EXPECT_EQ(decodePassword("233266266266266"), std::nullopt);
}

// Every field is clamped to its width so the line length holds: the name is cut at twenty,
// dropping the CRLF, and a stored password that is not fifteen digits becomes the empty-password
// digits.
TEST(ClubFormat, FieldsKeepTheirWidths)
{
    const ClubRecord r = ClubRecord::make(QStringLiteral("A name longer than twenty\r\n"), 150.0,
                                          12'345'678, -123'456, "bad");
    ASSERT_EQ(r.line().size(), MemberLineLength);
    EXPECT_EQ(r.name(), QStringLiteral("A name longer than t"));
    EXPECT_EQ(r.rating(), 99.99);
    EXPECT_EQ(r.matchesPlayed(), 9'999'999);
    EXPECT_EQ(r.cycleScore(), -99'999);
    EXPECT_EQ(r.storedPassword(), encodePassword(QString()));
    // An unused line is '#' filler split by one blank, 37 + 1 + 21 = 59 characters.
    EXPECT_EQ(ClubRecord().line(), QByteArray(37, '#') + ' ' + QByteArray(21, '#'));
}

// The golden file has 17 CRLF lines: five members (0 to 4), ten top-ten entries (5 to 14), a
// marker line (15) and a checksum line (16).
TEST(ClubChecks, Faults)
{
    struct Case {
        const char *name;
        std::function<void(QList<QByteArray> &)> change;
        bool renewChecksum;
        ClubFault fault;
    };
    const Case cases[] = {
        {"golden", [](auto &) {}, false, ClubFault::None},
        {"one character changed", [](auto &l) { l[1][3] = 'X'; }, false, ClubFault::Checksum},
        {"score changed in the top ten", [](auto &l) { l[5][25] = '9'; }, false,
         ClubFault::Checksum},
        {"one character changed, checksum renewed", [](auto &l) { l[1][3] = 'X'; }, true,
         ClubFault::None},
        {"16 lines", [](auto &l) { l.removeLast(); }, false, ClubFault::Shape},
        {"18 lines", [](auto &l) { l.append(""); }, false, ClubFault::Shape},
        {"member line of 58", [](auto &l) { l[2].chop(1); }, true, ClubFault::Shape},
        {"top ten line of 27", [](auto &l) { l[8].append(' '); }, true, ClubFault::Shape},
        {"marker byte", [](auto &l) { l[15][0] = 'X'; }, true, ClubFault::Marker},
        {"marker brace", [](auto &l) { l[15][1] = '{'; }, true, ClubFault::Marker},
        {"checksum not digits", [](auto &l) { l[16][12] = ' '; }, false, ClubFault::Checksum},
    };
    const QList<QByteArray> golden = crlfLines(readData("records/club-members.clb"));
    for (const Case &c : cases) {
        QList<QByteArray> lines = golden;
        c.change(lines);
        QByteArray bytes = crlfJoin(lines);
        // A round trip renews the checksum but keeps the damaged content, so shape and marker
        // faults must be found even when the checksum agrees.
        if (c.renewChecksum) {
            bytes = ClubData::fromBytes(bytes).toBytes();
        }
        EXPECT_EQ(ClubData::fromBytes(bytes).fault(), c.fault) << c.name;
    }
}

// Edits keep the layout whatever odd values the lines hold.
TEST(ClubChecks, EditsKeepTheLayoutOfAnySoundFile)
{
    // A fixed seed makes every run mutate the same bytes.
    std::mt19937 random(35);
    const QByteArray golden = readData("records/club-members.clb");
    int sound = 0;
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = golden;
        for (int i = 0; i < 3; ++i) {
            // Three bytes anywhere get random values, CR, LF and '#' included.
            const auto at = static_cast<qsizetype>(random() % bytes.size());
            bytes[at] = static_cast<char>(random() % 256);
        }
        // The first round trip renews the checksum, so only rounds whose shape and marker survived
        // reach the edits.
        ClubData data = ClubData::fromBytes(ClubData::fromBytes(bytes).toBytes());
        if (data.fault() != ClubFault::None) {
            continue;
        }
        ++sound;
        data.removeMember(1 + static_cast<int>(random() % 5));
        data.insertMember(member("New", (static_cast<int>(random() % 400) - 200) / 2.0, 3, 7, "x"));
        data.enterTopTen(clubNameField(QStringLiteral("Top")),
                         static_cast<int>(random() % 2000) - 500);
        const ClubData after = ClubData::fromBytes(data.toBytes());
        // The hex of the mutated input lets a failing round be replayed.
        ASSERT_EQ(after.fault(), ClubFault::None) << bytes.toHex().toStdString();
        for (const ClubRecord &r : after.members()) {
            EXPECT_EQ(r.line().size(), MemberLineLength);
        }
    }
    // Over half the rounds must survive, so the edits are checked on many different files.
    EXPECT_GT(sound, 1000);
}

// Each test starts from a fresh folder holding the golden club as Morv.clb, opened and checked.
class ClubFileTest : public ::testing::Test {
protected:
    void SetUp() override { put(readData("records/club-members.clb")); }
    // Writes the bytes, opens a new ClubFile on them and requires a passing check; tests needing
    // another start call it again.
    void put(const QByteArray &bytes)
    {
        writePath(path(), bytes);
        club = ClubFile(path());
        ASSERT_EQ(club.check().status, ClubCheck::Status::Ok);
    }
    QString path() const { return dir.filePath(QStringLiteral("Morv.clb")); }
    // Reads the disk afresh, so tests see what was written rather than anything ClubFile holds.
    ClubData onDisk() const { return ClubData::fromBytes(readPath(path())); }
    QList<QString> names() const
    {
        QList<QString> out;
        for (const ClubRecord &r : onDisk().members()) {
            out.append(r.isUnused() ? QStringLiteral("-") : r.name());
        }
        return out;
    }

    QTemporaryDir dir;
    // Empty path until SetUp points it at the temporary file.
    ClubFile club{QString()};
};

TEST_F(ClubFileTest, CheckReportsMissingIncorrectAndReadOnlyFiles)
{
    EXPECT_EQ(checkClubFile(dir.filePath(QStringLiteral("Morv.net"))).status,
              ClubCheck::Status::Missing);

    // Both files get the shape check: a wrong length with a renewed checksum fails.
    QList<QByteArray> lines = crlfLines(readData("records/club-members.clb"));
    // A shortened line under a renewed checksum leaves the shape check as the only one that can
    // fail.
    lines[0].chop(1);
    const QString net = dir.filePath(QStringLiteral("Morv.net"));
    writePath(net, ClubData::fromBytes(crlfJoin(lines)).toBytes());
    const ClubCheck bad = checkClubFile(net);
    EXPECT_EQ(bad.status, ClubCheck::Status::Incorrect);
    EXPECT_EQ(bad.fault, ClubFault::Shape);

    const ClubCheck good = club.check();
    EXPECT_EQ(good.distributionTag, QByteArray("idd"));
    EXPECT_FALSE(good.wrongAttributes);

    // Without write bits the file still passes but is flagged; reading works, removePlayer returns
    // NotWritable and the bytes stay the same.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const ClubCheck readOnly = club.check();
    EXPECT_EQ(readOnly.status, ClubCheck::Status::Ok);
    EXPECT_TRUE(readOnly.wrongAttributes);
    EXPECT_TRUE(club.members().has_value()) << "a read-only club still reads";
    EXPECT_EQ(club.removePlayer(1, olga()), ClubFile::Status::NotWritable);
    EXPECT_EQ(readPath(path()), readData("records/club-members.clb"));
}

TEST_F(ClubFileTest, LogIn)
{
    struct Case {
        int source;
        const char *name;
        const char *pw;
        const char *pw2;
        ClubFile::Login status;
    };
    const Case cases[] = {
        {1, "", "ключ", "", ClubFile::Login::Ok},
        {1, "", "ключ ", "", ClubFile::Login::Ok},
        {1, "", "клю", "", ClubFile::Login::WrongPassword},
        {2, "", "", "", ClubFile::Login::Ok},
        {5, "", "", "", ClubFile::Login::NoMember},
        {6, "", "a", "a", ClubFile::Login::EmptyName},
        {6, "   ", "a", "a", ClubFile::Login::EmptyName},
        {6, "Neu", "a", "b", ClubFile::Login::PasswordsDiffer},
        {6, "Neu", "a", "a", ClubFile::Login::Ok},
    };
    for (const Case &c : cases) {
        const auto result = club.logIn(c.source, QString::fromUtf8(c.name), QString::fromUtf8(c.pw),
                                       QString::fromUtf8(c.pw2));
        EXPECT_EQ(result.status, c.status) << c.source << " " << c.name << " " << c.pw;
    }
    // The match record's matchNumber is one above matchesPlayed, 139 + 1 = 140; a newcomer starts
    // at 1.
    const auto member = club.logIn(1, QString(), QString::fromUtf8("ключ"), QString());
    EXPECT_EQ(member.record.asRecord(), olga());
    EXPECT_EQ(member.record.matchNumber(), 140);
    EXPECT_EQ(member.record.cycleScore, 2310);
    EXPECT_EQ(member.record.rating, 12.5);
    const auto newcomer =
        club.logIn(6, QStringLiteral("Neu"), QStringLiteral("a"), QStringLiteral("a"));
    EXPECT_EQ(newcomer.record.matchNumber(), 1);
    EXPECT_EQ(newcomer.record.nameField, QByteArray("Neu").leftJustified(20, ' '));
    EXPECT_EQ(newcomer.record.storedPassword, encodePassword(QStringLiteral("a")));
}

TEST_F(ClubFileTest, LeavingMemberDisappearsAndTheOthersMoveUp)
{
    ASSERT_EQ(club.removePlayer(2, peter()), ClubFile::Status::Ok);
    EXPECT_EQ(names(), (QList<QString>{QString::fromUtf8("Ольга"), "Zoe", "Ivan", "-", "-"}));
    EXPECT_EQ(onDisk().fault(), ClubFault::None);
    // New players, the account and tournament players have no line to remove.
    for (int source : {6, 7, 8}) {
        EXPECT_EQ(club.removePlayer(source, olga()), ClubFile::Status::Ok);
    }
    EXPECT_EQ(names().first(), QString::fromUtf8("Ольга"));
}

TEST_F(ClubFileTest, StaleSourceNeverRemovesSomebodyElse)
{
    // Peter's source says line 1: his own line is found by name and password.
    ASSERT_EQ(club.removePlayer(1, peter()), ClubFile::Status::Ok);
    EXPECT_EQ(names(), (QList<QString>{QString::fromUtf8("Ольга"), "Zoe", "Ivan", "-", "-"}));
    // Somebody who is no longer in the club removes nothing.
    ASSERT_EQ(club.removePlayer(1, member("Ghost", 0, 0, 0, "ab")), ClubFile::Status::Ok);
    EXPECT_EQ(names(), (QList<QString>{QString::fromUtf8("Ольга"), "Zoe", "Ivan", "-", "-"}));
}

TEST_F(ClubFileTest, RecordingMovesTheMemberByRating)
{
    // Ivan (line 4) wins: rating 3.0 puts him above Peter (2.1).
    const ClubRecord after = member("Ivan", 3.0, 11, 200, "12345");
    // false means no cycle ended, so no top-ten place is sought.
    const auto result = club.recordMatch(4, after, false);
    ASSERT_EQ(result.status, ClubFile::Status::Ok);
    EXPECT_EQ(result.line, 2);
    EXPECT_EQ(result.topTenPlace, 0);
    EXPECT_EQ(names(), (QList<QString>{QString::fromUtf8("Ольга"), "Ivan", "Peter", "Zoe", "-"}));
    EXPECT_EQ(onDisk().member(2), after);
    EXPECT_EQ(onDisk().fault(), ClubFault::None);
}

TEST_F(ClubFileTest, NewPlayerBelowAFullClubIsNotKept)
{
    ASSERT_EQ(club.recordMatch(6, member("Fifth", -2.0, 1, -200, ""), false).line, 5);
    const QByteArray full = readPath(path());
    const auto result = club.recordMatch(6, member("Sixth", -3.0, 1, -300, ""), false);
    EXPECT_EQ(result.status, ClubFile::Status::Ok);
    EXPECT_EQ(result.line, 0);
    EXPECT_EQ(readPath(path()), full);
}

TEST_F(ClubFileTest, TwentiethMatchEntersTheTopTen)
{
    struct Case {
        int score;
        int place;
    };
    // Scores 1000, 900, ..., 100: an equal score goes above the entry.
    for (const Case c : {Case{900, 2}, Case{1001, 1}, Case{100, 10}, Case{99, 0}}) {
        // Each case restores the golden file, since recordMatch writes to disk.
        put(readData("records/club-members.clb"));
        const ClubRecord after = member("Peter", 2.2, 20, c.score, "");
        // true ends the cycle: the score may enter the top ten and the line's cycle score is
        // reset.
        const auto result = club.recordMatch(2, after, true);
        ASSERT_EQ(result.status, ClubFile::Status::Ok);
        EXPECT_EQ(result.topTenPlace, c.place) << c.score;
        EXPECT_EQ(result.cycleScore, c.score);
        const ClubData data = onDisk();
        EXPECT_EQ(data.member(2).cycleScore(), 0) << "the next cycle starts from zero";
        EXPECT_EQ(data.member(2).matchesPlayed(), 20);
        EXPECT_EQ(data.member(2).rating(), 2.2);
        const QList<TopTenEntry> top = data.topTen();
        ASSERT_EQ(top.size(), 10);
        if (c.place > 0) {
            EXPECT_EQ(top[c.place - 1].name(), QStringLiteral("Peter"));
            EXPECT_EQ(top[c.place - 1].score(), c.score);
            if (c.place < 10) {
                // The entry pushed down keeps its score: 900 sits below Peter's 900, and 1001
                // pushes the old 1000 to second.
                EXPECT_EQ(top[c.place].score(), c.score == 1001 ? 1000 : c.score);
            }
        } else {
            // 99 is below tenth place's 100, so the ladder is untouched.
            EXPECT_EQ(top.last().name(), QStringLiteral("Jonas"));
        }
        EXPECT_EQ(data.fault(), ClubFault::None);
    }
}

TEST_F(ClubFileTest, RenamedMemberKeepsStandingAndTheMatchFollowsHim)
{
    // Two members on equal ratings: renaming the lower one moves him up a line.
    ClubData data = ClubData::fromBytes(readData("records/club-default.clb"));
    data.insertMember(member("Top", 2.0, 5, 10, "t"));
    data.insertMember(member("Bea", 1.0, 5, 10, "b"));
    data.insertMember(member("Cid", 1.0, 5, 10, "c"));
    put(data.toBytes());
    ASSERT_EQ(names(), (QList<QString>{"Top", "Cid", "Bea", "-", "-"}));

    const ClubRecord bea = member("Bea", 1.0, 5, 10, "b");
    const auto renamed = club.changeName(3, bea, QStringLiteral("Beatrix"), QStringLiteral("new"));
    ASSERT_EQ(renamed.status, ClubFile::Status::Ok);
    EXPECT_EQ(renamed.newSource, 2);
    EXPECT_EQ(names(), (QList<QString>{"Top", "Beatrix", "Cid", "-", "-"}));
    const ClubRecord onFile = onDisk().member(2);
    EXPECT_EQ(onFile, renamed.record);
    EXPECT_EQ(onFile.matchesPlayed(), 5);
    EXPECT_TRUE(passwordMatches(QStringLiteral("new"), onFile.storedPassword()));

    // Leaving the match from the new source removes Beatrix, not Cid.
    ASSERT_EQ(club.removePlayer(renamed.newSource, renamed.record), ClubFile::Status::Ok);
    EXPECT_EQ(names(), (QList<QString>{"Top", "Cid", "-", "-", "-"}));
}

TEST_F(ClubFileTest, DamagedFileIsNeverWritten)
{
    QByteArray bytes = readData("records/club-members.clb");
    // The file is changed after the fixture checked it, so Damaged shows each write checks the
    // file again.
    bytes[3] = 'X';
    writePath(path(), bytes);
    EXPECT_EQ(club.recordMatch(1, olga(), false).status, ClubFile::Status::Damaged);
    EXPECT_EQ(club.removePlayer(1, olga()), ClubFile::Status::Damaged);
    EXPECT_EQ(club.changeName(1, olga(), "x", "y").status, ClubFile::Status::Damaged);
    EXPECT_FALSE(club.members().has_value());
    EXPECT_EQ(readPath(path()), bytes);
}

TEST_F(ClubFileTest, WrittenFilesAreOwnerOnlyWhenCreatedAndKeepTheirModeOtherwise)
{
    // A write keeps the existing mode; the User bits show because Qt reports them for the current
    // user, who owns the file.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup);
    ASSERT_EQ(club.removePlayer(4, ivan()), ClubFile::Status::Ok);
    EXPECT_EQ(QFileInfo(path()).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                   QFileDevice::ReadGroup);
}

TEST(ClubDefaults, InstalledOnlyWhenAbsent)
{
    QTemporaryDir install;
    QTemporaryDir program;
    const QString target = program.filePath(QStringLiteral("Moravel"));

    // A sound shipped Morv.clb is copied; a damaged shipped Morv.net is replaced by
    // the built-in default.
    writePath(install.filePath(QStringLiteral("Morv.clb")), readData("records/club-members.clb"));
    writePath(install.filePath(QStringLiteral("Morv.net")), "damaged");
    // The sound shipped Morv.clb is copied as it is; the shipped Morv.net fails to parse and the
    // built-in default replaces it.
    ASSERT_TRUE(installDefaultClubFiles(install.path(), target));
    EXPECT_EQ(readPath(target + "/Morv.clb"), readData("records/club-members.clb"));
    EXPECT_EQ(readPath(target + "/Morv.net"), defaultClubFile(ClubKind::Network));
    for (const char *name : {"/Morv.clb", "/Morv.net"}) {
        EXPECT_EQ(QFileInfo(target + name).permissions(),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                      QFileDevice::WriteUser)
            << name;
    }

    // The player's own files are never replaced.
    writePath(target + "/Morv.clb", "mine");
    QFile::remove(target + "/Morv.net");
    // The install folder does not exist, yet the call succeeds: the missing Morv.net is rebuilt
    // and "mine" is kept though it is no club file.
    ASSERT_TRUE(installDefaultClubFiles(QStringLiteral("/nonexistent"), target));
    EXPECT_EQ(readPath(target + "/Morv.clb"), QByteArray("mine"));
    EXPECT_EQ(readPath(target + "/Morv.net"), defaultClubFile(ClubKind::Network));
}

} // namespace
} // namespace moravel::records
