// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/computerlevel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace moravel::records {
namespace {

// The level file sits under its fixed name in the temporary folder.
QString levelPath(const QTemporaryDir &dir)
{
    return dir.filePath(QLatin1String(ComputerLevelFileName));
}

// Writes bytes as they are, so malformed contents reach the reader unchanged.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(ComputerLevelFile, RoundTripsEachLevelAndReplacesTheOldOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = levelPath(dir);
    // Strong after Classic: the last write must replace the whole content, leaving exactly
    // "Strong\n" and nothing of an earlier word.
    for (const ComputerLevel level :
         {ComputerLevel::Strong, ComputerLevel::Classic, ComputerLevel::Strong}) {
        ASSERT_TRUE(writeComputerLevel(path, level));
        EXPECT_EQ(readComputerLevel(path), level);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Strong\n"));
}

TEST(ComputerLevelFile, MissingOrBadFileMeansClassic)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        ComputerLevel expected;
    };
    // Only the exact word Strong counts, case included; surrounding blanks and CR or LF are
    // dropped, and any other content, a longer line or 4096 bytes falls back to Classic.
    const Case cases[] = {
        {"empty", "", ComputerLevel::Classic},
        {"other word", "Expert\n", ComputerLevel::Classic},
        {"wrong case", "strong\n", ComputerLevel::Classic},
        {"word inside a longer line", "Strong players\n", ComputerLevel::Classic},
        {"binary", QByteArray("\x00\xff\x01", 3), ComputerLevel::Classic},
        {"too long", QByteArray(4096, 'S'), ComputerLevel::Classic},
        {"blanks and CRLF around", "  Strong\r\n", ComputerLevel::Strong},
        {"no line end", "Strong", ComputerLevel::Strong},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = levelPath(dir);
    EXPECT_EQ(readComputerLevel(path), ComputerLevel::Classic) << "missing file";
    for (const Case &c : cases) {
        writeRaw(path, c.bytes);
        EXPECT_EQ(readComputerLevel(path), c.expected) << c.name;
    }
    // A folder where the file should be: unreadable, and not writable either.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    // A folder at the file's path reads as Classic and makes the write report failure.
    const QString asFolder = other.filePath(QStringLiteral("level"));
    ASSERT_TRUE(QDir().mkpath(asFolder));
    EXPECT_EQ(readComputerLevel(asFolder), ComputerLevel::Classic);
    EXPECT_FALSE(writeComputerLevel(asFolder, ComputerLevel::Strong));
}

} // namespace
} // namespace moravel::records
