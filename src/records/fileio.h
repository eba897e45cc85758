// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>
#include <optional>

namespace moravel::records {

// Windows-1251 is single-byte, so once encoded a field's width in bytes is its width
// in characters; fixed-width fields are always padded or cut after encoding.
QByteArray toCp1251(const QString &text);
QString fromCp1251(QByteArrayView bytes);

// Drops bytes below 32: a CR or LF inside a value would shift every later line.
QByteArray withoutControls(QByteArrayView bytes);

// Pads with blanks on the right (left-aligned field) and cuts to `width`.
QByteArray fitLeft(QByteArrayView bytes, int width);

// Lines of a text file, split at LF with a preceding CR dropped; a final line
// terminator does not start another line. At most `maxLines` when it is positive.
QList<QByteArray> splitLines(QByteArrayView bytes, int maxLines = 0);
QByteArray joinLines(const QList<QByteArray> &lines);

// Strict decimal integer: optional sign and digits only.
std::optional<int> parseInt(QByteArrayView text);

// Reads a whole file, trying once more when the first open fails.
std::optional<QByteArray> readWholeFile(const QString &path);

// Replaces the file atomically, trying once more when the first attempt fails.
// `newFilePermissions` applies only when the file does not exist yet; an existing
// file keeps its own.
bool writeWholeFile(const QString &path, const QByteArray &bytes,
                    std::optional<QFileDevice::Permissions> newFilePermissions = {});

inline constexpr QFileDevice::Permissions OwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace moravel::records
