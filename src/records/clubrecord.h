// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace moravel::records {

inline constexpr int MemberLineLength = 59;
inline constexpr int NameWidth = 20;
inline constexpr int PasswordLength = 5;
inline constexpr double RatingLimit = 99.99;

// The rating column: value × 1 000 000 with a comma before the last six digits,
// right-aligned in 10 characters ("  2,100000").
QByteArray ratingText(double rating);
// Any character other than a digit, a blank or "-" is the decimal separator, so
// files written with either decimal mark read back alike.
std::optional<double> parseRating(QByteArrayView text);

// The stored form of a password: up to five characters padded with blanks, each
// byte + 234 as three decimal digits. Longer input is cut to five, as the password
// boxes hold five.
QByteArray encodePassword(const QString &password);
std::optional<QString> decodePassword(QByteArrayView stored);
// The typed password, padded with blanks, against the stored form.
bool passwordMatches(const QString &typed, QByteArrayView stored);

// A club name as stored: Windows-1251, control characters dropped, blank-padded
// and cut to 20.
QByteArray clubNameField(const QString &name);

// One 59-character member line, kept as its bytes so that a line moved from one
// place to another is written back unchanged.
class ClubRecord {
public:
    ClubRecord(); // the empty record
    static ClubRecord make(const QString &name, double rating, int matchesPlayed, int cycleScore,
                           const QByteArray &storedPassword);
    static ClubRecord makeFromField(const QByteArray &nameField, double rating, int matchesPlayed,
                                    int cycleScore, const QByteArray &storedPassword);
    static std::optional<ClubRecord> fromLine(QByteArrayView line);

    bool isUnused() const { return m_line[20] == '#'; }
    QByteArray nameField() const { return m_line.left(NameWidth); }
    // The name with its padding removed.
    QString name() const;
    std::optional<double> rating() const { return parseRating(m_line.mid(20, 10)); }
    std::optional<int> matchesPlayed() const;
    std::optional<int> cycleScore() const;
    QByteArray storedPassword() const { return m_line.mid(44, 15); }
    const QByteArray &line() const { return m_line; }

    // Same name field and password: the same member.
    bool sameMember(const ClubRecord &other) const;

    ClubRecord withName(const QString &name) const;
    ClubRecord withStoredPassword(const QByteArray &storedPassword) const;
    ClubRecord withCycleScore(int cycleScore) const;

    bool operator==(const ClubRecord &) const = default;

private:
    explicit ClubRecord(QByteArray line) : m_line(std::move(line)) {}
    QByteArray m_line;
};

} // namespace moravel::records
