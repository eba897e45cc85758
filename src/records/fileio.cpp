// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <limits>

namespace moravel::records {

QByteArray toCp1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    return encoder(text);
}

QString fromCp1251(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder(bytes);
}

// The cast to unsigned char matters: Windows-1251 letters are bytes 128 to 255, which would be
// negative as plain char and dropped.
QByteArray withoutControls(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 32) {
            out.append(c);
        }
    }
    return out;
}

// For example, "ab" at width 4 gives "ab  ", and "abcdef" gives "abcd".
QByteArray fitLeft(QByteArrayView bytes, int width)
{
    QByteArray out = bytes.first(std::min<qsizetype>(bytes.size(), width)).toByteArray();
    if (out.size() < width) {
        out.append(width - out.size(), ' ');
    }
    return out;
}

QList<QByteArray> splitLines(QByteArrayView bytes, int maxLines)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    // The loop stops once start reaches the end, so "a\r\nb\n" gives ["a", "b"] and not a trailing
    // empty line. "a\n\nb" keeps the middle empty line.
    while (start < bytes.size() && (maxLines <= 0 || lines.size() < maxLines)) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last) {
            end = bytes.size();
        }
        qsizetype stop = end;
        // A CR is dropped only before an LF. A CR ending an unterminated final line stays in that
        // line.
        if (!last && stop > start && bytes[stop - 1] == '\r') {
            --stop;
        }
        lines.append(bytes.sliced(start, stop - start).toByteArray());
        start = end + 1;
    }
    return lines;
}

QByteArray joinLines(const QList<QByteArray> &lines)
{
    QByteArray out;
    for (const QByteArray &line : lines) {
        out += line;
        // Every line, the last included, ends with CR LF. Splitting the result gives back the same
        // lines as long as none contains an LF.
        out += "\r\n";
    }
    return out;
}

std::optional<int> parseInt(QByteArrayView text)
{
    qsizetype i = 0;
    bool negative = false;
    // "+" or "-" alone, and the empty string, reach the size check below and fail.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
        // Checking after each digit keeps value within long long, since it never exceeds INT_MAX ×
        // 10 + 9. It also rejects "-2147483648".
        if (value > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

std::optional<QByteArray> readWholeFile(const QString &path)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            return file.readAll();
        }
        // A missing file is not retried; only a file that exists but will not open gets the second
        // attempt.
        if (!file.exists()) {
            break;
        }
    }
    return std::nullopt;
}

bool writeWholeFile(const QString &path, const QByteArray &bytes,
                    std::optional<QFileDevice::Permissions> newFilePermissions)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Checked before any attempt, so a retry still treats the file as new. The permissions then
    // apply only to a file absent when the call began.
    const bool existed = QFileInfo::exists(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            continue;
        }
        if (!existed && newFilePermissions) {
            file.setPermissions(*newFilePermissions);
        }
        // A short write or a failed commit goes round again with a fresh QSaveFile. The
        // uncommitted one discards its temporary file.
        if (file.write(bytes) == bytes.size() && file.commit()) {
            return true;
        }
    }
    return false;
}

} // namespace moravel::records
