// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/matchstate.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace moravel::history {

inline constexpr int EntryLineLength = 114;
inline constexpr int ChecksummedLength = 99;
inline constexpr int NameWidth = 51;

// Kinds of game in the Ac field.
namespace GameType {
inline constexpr std::uint8_t Local = 0;
inline constexpr std::uint8_t Account = 1;
inline constexpr std::uint8_t Tournament = 2;
inline constexpr std::uint8_t Network = 3;
} // namespace GameType

// One history entry as handed to the writer.
struct HisStr {
    QString HName;
    int HKon = 0;
    int HRes = 0;
    double HRei = 0.0;
    std::uint8_t Ac = GameType::Local;
};

// The local player's name in a game against the computer; with people at the table
// the seat names joined by "/", the local partnership first (seats 4, 2, 1, 3).
HisStr historyEntryFor(const MatchState &state, double ratingAfter);

struct LineChecksum {
    int a = 0; // all bytes
    int b = 0; // bytes at even positions
    int c = 0; // bytes at positions divisible by 3
    bool operator==(const LineChecksum &) const = default;
};
// Over the first 99 bytes of a line.
LineChecksum lineChecksum(QByteArrayView line);

// Rating × 100, rounded, with a comma before the last two digits ("0,05", "-1,59").
QByteArray historyRatingText(double rating);

// The 114-byte entry line. The date is always dd.mm.yyyy whatever the locale;
// control characters are dropped from the name and HKon is kept to its three
// columns, so no entry can break the fixed layout.
QByteArray entryLine(const HisStr &entry, const QDateTime &when);
// "$", byte 135, "}", "#" up to position 99, then its checksums.
QByteArray endLine();
// Three ten-digit sums of the checksum fields of the given lines.
QByteArray totalsLine(const QList<QByteArray> &checksummedLines);

} // namespace moravel::history
