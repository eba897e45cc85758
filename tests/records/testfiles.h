// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <gtest/gtest.h>

namespace moravel::testfiles {

// Opens relative under the MORAVEL_TEST_DATA directory. A failed open records a non-fatal failure
// that names the file, and the test goes on with an empty array.
inline QByteArray readData(const QString &relative)
{
    QFile file(QStringLiteral(MORAVEL_TEST_DATA "/") + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return file.readAll();
}

// Unlike readData, a missing or unreadable file gives an empty array and no test failure, so a
// caller can check for absence itself.
inline QByteArray readPath(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE returns only from this void helper. A failed open skips the write but does not stop
// the calling test, which must check HasFatalFailure if it needs to stop.
inline void writePath(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// CR LF lines of a file, without their terminators.
inline QList<QByteArray> crlfLines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    // A final terminator leaves one empty piece after split, and only that one is dropped.
    // "a\r\n\r\n" splits into "a\r", "\r" and "", and ends as "a" and "".
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (QByteArray &line : lines) {
        // Lines that end in a bare LF are kept as they are.
        if (line.endsWith('\r')) {
            line.chop(1);
        }
    }
    return lines;
}

// Every line, the last one included, gets CR LF. So crlfJoin(crlfLines(b)) gives back b when b
// uses CR LF throughout and ends with it.
inline QByteArray crlfJoin(const QList<QByteArray> &lines)
{
    QByteArray out;
    for (const QByteArray &line : lines) {
        out += line + "\r\n";
    }
    return out;
}

inline QByteArray cp1251(const char *utf8)
{
    // The tests' Cyrillic literals in their file bytes.
    static const auto encode = [](const QString &s) {
        QByteArray out;
        for (QChar c : s) {
            const char16_t u = c.unicode();
            if (u < 0x80) {
                out.append(static_cast<char>(u));
            } else if (u >= 0x410 && u <= 0x44F) {
                // The offset keeps the order, so U+0410 becomes 0xC0 and U+044F becomes 0xFF.
                // Anything outside the ranges handled here becomes '?'.
                out.append(static_cast<char>(0xC0 + (u - 0x410)));
            } else if (u == 0x401) {
                out.append(static_cast<char>(0xA8));
            } else if (u == 0x451) {
                out.append(static_cast<char>(0xB8));
            } else {
                out.append('?');
            }
        }
        return out;
    };
    return encode(QString::fromUtf8(utf8));
}

} // namespace moravel::testfiles
