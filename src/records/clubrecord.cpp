// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/clubrecord.h"

#include "records/fileio.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace moravel::records {
namespace {

// Added to each password byte, so the byte values 0..255 become 234..489, always three decimal
// digits; decodePassword relies on that fixed width of 3 per byte.
constexpr int PasswordOffset = 234;
// 59 bytes, the width of a member line: 37 '#', a blank at index 37, then 21 '#'. Index 20 is '#',
// which is the byte isUnused tests.
const QByteArray EmptyRecord = QByteArray(37, '#') + ' ' + QByteArray(21, '#');

// Truncation is on, so a number wider than `width` keeps only its leftmost digits. Callers clamp
// first so this never happens: -99999 and 999999 both fill 6 columns, and 9999999 fills 7.
// Example: rightAligned(42, 6) gives "    42".
QByteArray rightAligned(long long value, int width)
{
    return QByteArray::number(value).rightJustified(width, ' ', true);
}

std::optional<int> parseAligned(QByteArrayView field)
{
    return parseInt(field.trimmed());
}

} // namespace

// The magnitude is padded to at least seven digits so that one digit always stands before the
// comma. Example: 2.1 gives 2100000, which becomes "2,100000" and then "  2,100000". -0.5 gives
// "0500000", which becomes " -0,500000". The clamp keeps the widest value, "-99,990000", at
// exactly 10 characters.
QByteArray ratingText(double rating)
{
    const double clamped = std::clamp(rating, -RatingLimit, RatingLimit);
    const auto scaled = static_cast<long long>(std::nearbyint(clamped * 1e6));
    QByteArray digits = QByteArray::number(scaled < 0 ? -scaled : scaled).rightJustified(7, '0');
    QByteArray text = digits.left(digits.size() - 6) + ',' + digits.right(6);
    if (scaled < 0) {
        text.prepend('-');
    }
    return text.rightJustified(10, ' ');
}

// Blanks are dropped and every other byte that is not a digit or '-' becomes '.', then the C
// locale parses it. "  2,100000" becomes "2.100000", which is 2.1. An empty field or "1,2,3" fails
// to parse and gives nullopt.
std::optional<double> parseRating(QByteArrayView text)
{
    QByteArray normal;
    for (char c : text) {
        if (c == ' ') {
            continue;
        }
        normal.append((c >= '0' && c <= '9') || c == '-' ? c : '.');
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(QString::fromLatin1(normal), &ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

// Each byte is written as its value plus PasswordOffset in three digits, so five bytes make 15
// characters. A padding blank (32) is written as "266".
QByteArray encodePassword(const QString &password)
{
    const QByteArray bytes = fitLeft(toCp1251(password), PasswordLength);
    QByteArray out;
    for (char c : bytes) {
        out += QByteArray::number(static_cast<unsigned char>(c) + PasswordOffset);
    }
    return out;
}

// Only the exact 15-character form is accepted, and each triple must lie in 234..489. The result
// keeps its padding: "266266266266266" decodes to five blanks.
std::optional<QString> decodePassword(QByteArrayView stored)
{
    if (stored.size() != 3 * PasswordLength) {
        return std::nullopt;
    }
    QByteArray bytes;
    for (int i = 0; i < PasswordLength; ++i) {
        const auto code = parseInt(stored.sliced(3 * i, 3));
        if (!code || *code < PasswordOffset || *code > PasswordOffset + 255) {
            return std::nullopt;
        }
        bytes.append(static_cast<char>(*code - PasswordOffset));
    }
    return fromCp1251(bytes);
}

bool passwordMatches(const QString &typed, QByteArrayView stored)
{
    // Typed input longer than five bytes is refused here rather than cut. Otherwise "secret1"
    // would be cut to "secre" by encodePassword and would match a stored "secre".
    if (toCp1251(typed).size() > PasswordLength) {
        return false;
    }
    return encodePassword(typed) == stored;
}

QByteArray clubNameField(const QString &name)
{
    return fitLeft(withoutControls(toCp1251(name)), NameWidth);
}

ClubRecord::ClubRecord() : m_line(EmptyRecord) {}

ClubRecord ClubRecord::make(const QString &name, double rating, int matchesPlayed, int cycleScore,
                            const QByteArray &storedPassword)
{
    return makeFromField(clubNameField(name), rating, matchesPlayed, cycleScore, storedPassword);
}

// Columns of the line: name 0..19, rating 20..29, matches played 30..36, a blank at 37, cycle
// score 38..43, password 44..58. Together they make 59 bytes.
ClubRecord ClubRecord::makeFromField(const QByteArray &field, double rating, int matchesPlayed,
                                     int cycleScore, const QByteArray &storedPassword)
{
    QByteArray line = fitLeft(field, NameWidth);
    line += ratingText(rating);
    line += rightAligned(std::clamp(matchesPlayed, 0, 9'999'999), 7);
    line += ' ';
    line += rightAligned(std::clamp(cycleScore, -99'999, 999'999), 6);
    QByteArray password = storedPassword;
    // A stored password that does not decode is replaced by the form of the empty password (five
    // blanks), so the line keeps its 59 bytes.
    if (!decodePassword(password)) {
        password = encodePassword(QString());
    }
    line += password;
    return ClubRecord(line);
}

// Only the length is checked. The bytes are kept as they are, so the field getters may still
// return nullopt for this record.
std::optional<ClubRecord> ClubRecord::fromLine(QByteArrayView line)
{
    if (line.size() != MemberLineLength) {
        return std::nullopt;
    }
    return ClubRecord(line.toByteArray());
}

// Only trailing blanks are removed; leading blanks stay in the name.
QString ClubRecord::name() const
{
    QByteArray field = nameField();
    while (field.endsWith(' ')) {
        field.chop(1);
    }
    return fromCp1251(field);
}

std::optional<int> ClubRecord::matchesPlayed() const
{
    return parseAligned(QByteArrayView(m_line).sliced(30, 7));
}

std::optional<int> ClubRecord::cycleScore() const
{
    return parseAligned(QByteArrayView(m_line).sliced(38, 6));
}

// An unused record is never the same member as anything, not even another unused record.
bool ClubRecord::sameMember(const ClubRecord &other) const
{
    return !isUnused() && nameField() == other.nameField() &&
           storedPassword() == other.storedPassword();
}

ClubRecord ClubRecord::withName(const QString &name) const
{
    QByteArray line = m_line;
    line.replace(0, NameWidth, clubNameField(name));
    return ClubRecord(line);
}

ClubRecord ClubRecord::withStoredPassword(const QByteArray &storedPassword) const
{
    QByteArray line = m_line;
    // Only a 15-character form is taken. Anything else is replaced by the empty password's form,
    // so the line stays 59 bytes.
    line.replace(44, 15, storedPassword.size() == 15 ? storedPassword : encodePassword({}));
    return ClubRecord(line);
}

ClubRecord ClubRecord::withCycleScore(int cycleScore) const
{
    QByteArray line = m_line;
    // Uses the same clamp as makeFromField, so the 6-column field is never cut. Example: 1500000
    // is stored as 999999.
    line.replace(38, 6, rightAligned(std::clamp(cycleScore, -99'999, 999'999), 6));
    return ClubRecord(line);
}

} // namespace moravel::records
