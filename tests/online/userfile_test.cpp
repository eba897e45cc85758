// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/userfile.h"
#include "records/programfolder.h"
#include "records/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

namespace moravel::online {
namespace {

using testfiles::readData;
using testfiles::readPath;
using testfiles::writePath;

// Tests the password cipher, the three-line user file format and UserFile, which stores that
// format on disk. encipherPassword and decipherPassword are checked against fixed vectors and
// random round trips. parseUserFile and serializeUserFile are checked against a golden file and
// thousands of random mutants. UserFile is checked in a temporary folder for its location,
// permissions, replacement of an existing file and failure cases. modeOf returns a path's
// permission bits from stat, or -1 when stat fails.
int modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : -1;
}

// Vectors worked out apart from the code, with the program's starting key and with 0.
TEST(PasswordCipher, KnownVectors)
{
    // Each plaintext has an expected ciphertext under the default key and another under key 0.
    struct Case {
        QByteArray plain;
        const char *programKey;
        const char *zeroKey;
    };
    // The ciphertext is unpadded base64, so n bytes give 4n/3 characters rounded up. Inputs of 1,
    // 2, 3, 6 and 11 bytes give 2, 3, 4, 8 and 15 characters.
    const Case cases[] = {
        {"", "", ""},
        {"a", "Kg", "YQ"},
        {"ab", "KjI", "YV0"},
        {"abc", "KjIv", "YV0W"},
        {"secret", "ODwP1lCJ", "c/Hd/YbT"},
        {"pass word#$", "O/NY5RDmp97gF3k", "cDqMdjuPdPrs/q8"},
    };
    // Both directions are checked with both keys, so a vector fails whether enciphering or
    // deciphering is wrong.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plain.toStdString());
        EXPECT_EQ(encipherPassword(c.plain), QByteArray(c.programKey));
        EXPECT_EQ(encipherPassword(c.plain, 0), QByteArray(c.zeroKey));
        EXPECT_EQ(decipherPassword(c.programKey), c.plain);
        EXPECT_EQ(decipherPassword(c.zeroKey, 0), c.plain);
    }
}

TEST(PasswordCipher, EveryByteAndLengthRoundTrips)
{
    // The fixed seed gives the same plaintexts and keys on every run. Lengths 0 to 39 with 50
    // rounds each make 2000 cases, including the empty input.
    std::mt19937 random(1975);
    for (int length = 0; length < 40; ++length) {
        for (int round = 0; round < 50; ++round) {
            QByteArray plain;
            for (int i = 0; i < length; ++i) {
                plain.append(static_cast<char>(random() % 256));
            }
            // Keys are drawn from the whole quint16 range, not only the two used in the vectors.
            const auto key = static_cast<quint16>(random());
            const QByteArray enciphered = encipherPassword(plain, key);
            // No '=' padding appears at any length, which is what the decipher side requires.
            ASSERT_FALSE(enciphered.contains('='));
            ASSERT_EQ(decipherPassword(enciphered, key), plain);
        }
    }
    // The Text variants take a QString. A Cyrillic password comes back unchanged through them.
    const QString cyrillic = QStringLiteral("Пароль1");
    EXPECT_EQ(decipherPasswordText(encipherPasswordText(cyrillic)), cyrillic);
}

TEST(PasswordCipher, RefusesWhatIsNotUnpaddedBase64)
{
    // Rejected inputs are lengths 1 and 5, which leave a single base64 character over, '='
    // padding, a blank, a '#' and a line break.
    for (const char *text : {"K", "KjIvK", "Kj=", "KjI=", "Kj I", "Kj#v", "Kj\r\n"}) {
        EXPECT_FALSE(decipherPassword(text)) << text;
    }
}

TEST(UserFileFormat, GoldenBytes)
{
    // The golden file holds exactly this content serialized. The test checks writing, reading, and
    // deciphering through loginPassword back to the plain text.
    const QByteArray golden = readData(QStringLiteral("online/kyxuser.kyx"));
    const UserFileContent content{QStringLiteral("Bob_1975"), encipherPassword("secret")};
    EXPECT_EQ(serializeUserFile(content), golden);
    EXPECT_EQ(parseUserFile(golden), content);
    EXPECT_EQ(loginPassword(*parseUserFile(golden)), QStringLiteral("secret"));

    // The nick in Windows-1251, byte for byte.
    const QByteArray cyrillic = serializeUserFile({QStringLiteral("Ваня"), "Kg"});
    // Header, nick and enciphered password each end in CRLF.
    EXPECT_EQ(cyrillic, QByteArray("Kyx User File\r\n\xC2\xE0\xED\xFF\r\nKg\r\n"));
}

TEST(UserFileFormat, WhatIsIgnoredAndWhatIsRead)
{
    // read says whether parseUserFile accepts the bytes, and nick is what it reads when it does.
    struct Case {
        QByteArray bytes;
        bool read;
        const char *nick;
    };
    // Accepted inputs are CRLF or LF lines, no final terminator, extra lines after the password,
    // and an empty nick and password. Refused inputs are a header with a trailing blank or a
    // different letter case, a missing password line, bytes before the header, and empty input.
    const Case cases[] = {
        {"Kyx User File\r\nAnn\r\nKg\r\n", true, "Ann"},
        {"Kyx User File\nAnn\nKg", true, "Ann"}, // LF only, no last terminator
        {"Kyx User File\r\nAnn\r\nKg\r\nextra\r\n", true, "Ann"},
        {"Kyx User File\r\n\r\n\r\n", true, ""},
        {"Kyx User File \r\nAnn\r\nKg\r\n", false, ""},
        {"kyx user file\r\nAnn\r\nKg\r\n", false, ""},
        {"Kyx User File\r\nAnn\r\n", false, ""},
        {"\xEF\xBB\xBFKyx User File\r\nAnn\r\nKg\r\n", false, ""},
        {"", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const auto content = parseUserFile(c.bytes);
        ASSERT_EQ(content.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(content->nick, QLatin1String(c.nick));
        }
    }
}

TEST(UserFileFormat, LoginPasswordReplacesWhatWouldSplitARequest)
{
    // Blanks, '#' and '$' in the deciphered password become '-', so 'a b#c$d' logs in as
    // 'a-b-c-d'. A password that cannot be deciphered gives no result.
    EXPECT_EQ(loginPassword({QStringLiteral("Ann"), encipherPassword("a b#c$d")}),
              QStringLiteral("a-b-c-d"));
    EXPECT_FALSE(loginPassword({QStringLiteral("Ann"), "K"}));
}

// Whatever the file held, what we write back reads unchanged.
TEST(UserFileFormat, AnyInputRoundTripsAfterOneWrite)
{
    std::mt19937 random(20261213);
    const QByteArray golden = readData(QStringLiteral("online/kyxuser.kyx"));
    int read = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = golden;
        // Each round makes one to four edits. An edit replaces a byte, removes one to four bytes,
        // or inserts a byte.
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < edits && !bytes.isEmpty(); ++i) {
            // Edits after the header, so most mutants are still user files.
            const auto at = static_cast<qsizetype>(13 + random() % (bytes.size() - 13));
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
        const auto first = parseUserFile(bytes);
        if (!first) {
            continue;
        }
        ++read;
        // One write normalizes the content. The rewrite parses back to the same content,
        // serializes to the same bytes again, and has exactly three CRLF lines.
        const QByteArray written = serializeUserFile(*first);
        const auto again = parseUserFile(written);
        ASSERT_TRUE(again) << bytes.toHex().toStdString();
        ASSERT_EQ(*again, *first) << bytes.toHex().toStdString();
        ASSERT_EQ(serializeUserFile(*again), written);
        ASSERT_EQ(testfiles::crlfLines(written).size(), 3);
    }
    // At least 1000 of the 3000 mutants must still parse, so the round trip is actually exercised.
    EXPECT_GT(read, 1000);
}

class UserFileTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    // The program folder is two levels below the temporary folder, and the user file goes one
    // level above the program folder.
    QString programFolder() const { return m_dir.path() + QStringLiteral("/Kyx/Moravel"); }
    UserFile file() const
    {
        return UserFile(userFilePath(records::ProgramFolder(programFolder())));
    }
};

TEST_F(UserFileTest, LivesInTheParentOfTheProgramFolder)
{
    EXPECT_EQ(file().path(), m_dir.path() + QStringLiteral("/Kyx/KyxUser.kyx"));
}

TEST_F(UserFileTest, WrittenOwnerOnlyAndReadBack)
{
    // Before any write there is no file, and read gives no content.
    const UserFile user = file();
    EXPECT_FALSE(user.exists());
    EXPECT_FALSE(user.read());
    const UserFileContent content{QStringLiteral("Bob_1975"), encipherPassword("secret")};
    ASSERT_TRUE(user.write(content));
    EXPECT_TRUE(user.exists());
    EXPECT_EQ(readPath(user.path()), readData(QStringLiteral("online/kyxuser.kyx")));
    // The file is readable and writable by its owner only, mode 0600.
    EXPECT_EQ(modeOf(user.path()), 0600);
    EXPECT_EQ(user.read(), content);
}

TEST_F(UserFileTest, ReplacingNarrowsAWiderFile)
{
    const UserFile user = file();
    ASSERT_TRUE(user.write({QStringLiteral("Ann"), "Kg"}));
    // The file is widened to mode 0644, readable by group and others, before it is replaced.
    ASSERT_TRUE(
        QFile::setPermissions(user.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadOther | QFileDevice::ReadGroup));
    ASSERT_TRUE(user.write({QStringLiteral("Bob"), "KjI"}));
    // Replacing the file brings the mode back to 0600 along with the new content.
    EXPECT_EQ(modeOf(user.path()), 0600);
    EXPECT_EQ(user.read()->nick, QStringLiteral("Bob"));
}

TEST_F(UserFileTest, ForeignHeaderIsIgnoredAndRemoveIsIdempotent)
{
    const UserFile user = file();
    ASSERT_TRUE(user.write({QStringLiteral("Ann"), "Kg"}));
    // exists still sees the file, but read refuses its foreign header.
    writePath(user.path(), "Other File\r\nAnn\r\nKg\r\n");
    EXPECT_TRUE(user.exists());
    EXPECT_FALSE(user.read());
    EXPECT_TRUE(user.remove());
    EXPECT_FALSE(user.exists());
    // Removing a file that is already gone still reports success.
    EXPECT_TRUE(user.remove());
}

TEST_F(UserFileTest, UnwritableFolderReportsFailure)
{
    const UserFile user = file();
    ASSERT_TRUE(user.write({QStringLiteral("Ann"), "Kg"}));
    ASSERT_TRUE(QFile::remove(user.path()));
    // A folder where the file should be cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(user.path()));
    // With a folder at the path, write, read and remove all fail, and exists reports false, so
    // exists counts only a file.
    EXPECT_FALSE(user.write({QStringLiteral("Bob"), "KjI"}));
    EXPECT_FALSE(user.exists());
    EXPECT_FALSE(user.read());
    EXPECT_FALSE(user.remove());
}

} // namespace
} // namespace moravel::online
