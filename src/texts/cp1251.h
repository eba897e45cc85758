// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// Windows-1251, the byte encoding of every file and message the game exchanges.
namespace moravel::cp1251 {

// Every byte has a character (0x98, unassigned, reads as U+0098), so decoding
// never fails and decode followed by encode gives back the same bytes.
QString decode(QByteArrayView bytes);

// Nothing when some character has no Windows-1251 byte (Chinese, Japanese and
// Korean text, most accented Latin letters); the caller decides what to tell the user.
std::optional<QByteArray> encode(QStringView text);

// Each character without a byte becomes one '?' (a surrogate pair counts as one
// character); for text that must go out anyway, such as a chat line.
QByteArray encodeLossy(QStringView text);

// Index of the first character that has no byte, or -1 when all have one.
qsizetype firstUnmappable(QStringView text);

inline bool canEncode(QStringView text)
{
    return firstUnmappable(text) < 0;
}

} // namespace moravel::cp1251
