// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "history/hisstr.h"

#include <QStringEncoder>
#include <algorithm>
#include <cmath>

namespace moravel::history {
namespace {

// With truncation on, a value wider than the column keeps only its leftmost characters. For
// example, 1234 in width 3 becomes "123".
QByteArray rightAligned(long long value, int width)
{
    return QByteArray::number(value).rightJustified(width, ' ', true);
}

// The three sums are appended, each zero-padded to five digits. A 99-byte line thus becomes 114
// bytes, with its fields at offsets 99, 104 and 109. The largest sum, 99 × 255 = 25245, fits in
// five digits.
QByteArray withChecksums(QByteArray line)
{
    const LineChecksum sum = lineChecksum(line);
    auto five = [](int v) {
        return QByteArray::number(v).rightJustified(5, '0');
    };
    return line + five(sum.a) + five(sum.b) + five(sum.c);
}

// The name is encoded as windows-1251 and bytes below 32 are removed. It is then cut or
// space-padded to exactly NameWidth bytes, so the columns after it never shift.
QByteArray nameBytes(const QString &name)
{
    QStringEncoder encoder("windows-1251");
    QByteArray bytes = encoder(name);
    bytes.removeIf([](char c) { return static_cast<unsigned char>(c) < 32; });
    bytes.truncate(NameWidth);
    return bytes.leftJustified(NameWidth, ' ');
}

QString trimmedRight(QString s)
{
    while (s.endsWith(QLatin1Char(' '))) {
        s.chop(1);
    }
    return s;
}

} // namespace

HisStr historyEntryFor(const MatchState &state, double ratingAfter)
{
    HisStr e;
    e.HKon = state.MatchNumber;
    e.HRes = state.MatchResult;
    e.HRei = ratingAfter;
    auto seat = [&](int s) {
        return trimmedRight(QString::fromStdString(state.SeatName[s]));
    };
    // Tournament and network games list all four seats, with seat 4 first. Other games name only
    // seat 4 and are marked as account or local games by where the player came from.
    if (state.Tournament || state.Network) {
        e.HName = seat(4) + u'/' + seat(2) + u'/' + seat(1) + u'/' + seat(3);
        e.Ac = state.Tournament ? GameType::Tournament : GameType::Network;
    } else {
        e.HName = seat(4);
        e.Ac = state.Source == PlayerSource::OnlineAccount ? GameType::Account : GameType::Local;
    }
    return e;
}

LineChecksum lineChecksum(QByteArrayView line)
{
    LineChecksum sum;
    const qsizetype n = std::min<qsizetype>(line.size(), ChecksummedLength);
    // Positions count from 1, so b sums bytes 2, 4, 6… and c sums bytes 3, 6, 9…. For the line
    // "ABC", a = 198, b = 66 and c = 67. Bytes past 99, which include the checksum fields
    // themselves, are ignored.
    for (qsizetype i = 1; i <= n; ++i) {
        const int b = static_cast<unsigned char>(line[i - 1]);
        sum.a += b;
        if (i % 2 == 0) {
            sum.b += b;
        }
        if (i % 3 == 0) {
            sum.c += b;
        }
    }
    return sum;
}

QByteArray historyRatingText(double rating)
{
    // The widest values that still fit the entry line's ten columns.
    const auto scaled = static_cast<long long>(
        std::nearbyint(std::clamp(rating, -999'999.99, 9'999'999.99) * 100.0));
    // Padding to three digits leaves at least one digit before the comma. For example, 0.05 scales
    // to 5, which becomes "005" and then "0,05". Likewise, -1.59 scales to -159, which becomes
    // "-1,59".
    QByteArray digits = QByteArray::number(scaled < 0 ? -scaled : scaled).rightJustified(3, '0');
    QByteArray text = digits.left(digits.size() - 2) + ',' + digits.right(2);
    return scaled < 0 ? '-' + text : text;
}

QByteArray entryLine(const HisStr &entry, const QDateTime &when)
{
    static constexpr char Kinds[] = {'L', 'A', 'T', 'N'};
    QByteArray line;
    // The field widths are time 5, date 10, name 51, games 3, result 10, rating 10, kind 1 and
    // nine '#', which adds up to 99 bytes before the checksums. historyRows reads at these same
    // offsets.
    line += when.time().toString(QStringLiteral("hh:mm")).toLatin1().rightJustified(5, ' ');
    line +=
        when.date().toString(QStringLiteral("dd.MM.yyyy")).toLatin1().rightJustified(10, ' ', true);
    line += nameBytes(entry.HName);
    line += rightAligned(std::clamp(entry.HKon, -99, 999), 3);
    line += rightAligned(std::clamp(entry.HRes, -999'999'999, 999'999'999), 10);
    line += historyRatingText(entry.HRei).rightJustified(10, ' ', true);
    // Ac values 0 to 3 map to L, A, T and N. Any other value is written as 'L'.
    line += Kinds[entry.Ac < 4 ? entry.Ac : 0];
    line += QByteArray(9, '#');
    return withChecksums(line);
}

QByteArray endLine()
{
    QByteArray line = "$";
    line += static_cast<char>(135);
    line += '}';
    // The end line is padded with '#' to 99 bytes, so its checksums fall in the same columns as
    // those of an entry line.
    line += QByteArray(ChecksummedLength - line.size(), '#');
    return withChecksums(line);
}

QByteArray totalsLine(const QList<QByteArray> &checksummedLines)
{
    long long a = 0;
    long long b = 0;
    long long c = 0;
    for (const QByteArray &line : checksummedLines) {
        // Each line must already carry its three five-digit checksum fields. The totals line is 30
        // bytes, three sums each zero-padded to ten digits. parse rebuilds exactly this text and
        // compares it.
        a += line.mid(99, 5).toLongLong();
        b += line.mid(104, 5).toLongLong();
        c += line.mid(109, 5).toLongLong();
    }
    auto ten = [](long long v) {
        return QByteArray::number(v).rightJustified(10, '0');
    };
    return ten(a) + ten(b) + ten(c);
}

} // namespace moravel::history
