// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "records/clubrecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace moravel::records {

inline constexpr int ClubLineCount = 17;
inline constexpr int MemberCount = 5;
inline constexpr int TopTenCount = 10;
inline constexpr int TopTenLineLength = 26;
inline constexpr int MarkerLineLength = 28;
inline constexpr int ChecksumSpan = 5 * 59 + 10 * 26 + 28; // 583 bytes of lines 1..16
// 100 plus the game number; also opens the history end line.
inline constexpr unsigned char ClubMarkerByte = 135;

enum class ClubKind { Computer, Network };
QString clubFileName(ClubKind kind); // "Morv.clb", "Morv.net"

struct ClubChecksum {
    int s1 = 0;
    int s2 = 0;
    int s3 = 0;
    bool operator==(const ClubChecksum &) const = default;
};

struct TopTenEntry {
    QByteArray nameField;  // 20 characters
    QByteArray scoreField; // 6 characters, right-aligned
    QString name() const;
    std::optional<int> score() const;
};

enum class ClubFault {
    None,
    Shape,    // not 17 lines of the fixed lengths
    Marker,   // line 16 does not open with byte 135 and "}"
    Checksum, // line 17's sums differ from lines 1..16
};

// The 17 lines of a club file in memory, all edits pure.
class ClubData {
public:
    // Five empty members, the given top ten, marker and trailer; checksum renewed.
    ClubData();
    // Any bytes; check fault() before trusting the contents.
    static ClubData fromBytes(QByteArrayView bytes);

    ClubFault fault() const;
    // The file with the checksum renewed.
    QByteArray toBytes() const;

    ClubRecord member(int line) const; // 1..5
    std::array<ClubRecord, MemberCount> members() const;
    TopTenEntry topTenEntry(int place) const; // 1..10
    QList<TopTenEntry> topTen() const;

    // Line 17.
    bool russianStartScreen() const;
    QByteArray distributionTag() const;
    void setTrailer(bool russianStartScreen, const QByteArray &distributionTag);
    void setTopTenLine(int place, const QString &name, int score);

    ClubChecksum storedChecksum() const;
    ClubChecksum computedChecksum() const;

    // Lines below `line` move up, line 5 becomes the empty record.
    void removeMember(int line);
    // Into the first line that is unused or rated at most as high; the lines below
    // move down and line 5 falls out. Returns the line, 0 when it was not kept.
    int insertMember(const ClubRecord &record);
    // The line (1..5) holding this member, 0 when none.
    int findMember(const ClubRecord &who) const;
    // Above the first entry scoring at most as much; entry 10 falls out.
    // Returns the place 1..10, 0 when the score is below all ten.
    int enterTopTen(const QByteArray &nameField, int score);

private:
    QList<QByteArray> m_lines;
};

// Result of the start-up check of one club file.
struct ClubCheck {
    enum class Status { Ok, Missing, Incorrect };
    Status status = Status::Missing;
    ClubFault fault = ClubFault::None;
    // Read-only file: the club still reads, but results are not saved to it.
    bool wrongAttributes = false;
    QByteArray distributionTag;
};
ClubCheck checkClubFile(const QString &path);

// The player fields the match in progress carries (name, stored password and the
// standing it started from).
struct PlayerRecord {
    QByteArray nameField = QByteArray(NameWidth, ' ');
    QByteArray storedPassword;
    int matchesPlayed = 0;
    int cycleScore = 0;
    double rating = 0.0;
    // `MatchNumber` of the match about to be played.
    int matchNumber() const { return matchesPlayed + 1; }
    // The member line this standing came from, to name the member to the club.
    ClubRecord asRecord() const
    {
        return ClubRecord::makeFromField(nameField, rating, matchesPlayed, cycleScore,
                                         storedPassword);
    }
};

// One club file, read afresh for every operation and rewritten whole and atomically.
// A file that fails its checks is never written: rewriting would renew the checksum
// over damaged lines and hide the damage.
class ClubFile {
public:
    enum class Status {
        Ok,
        Missing,
        Damaged,     // failed the checks; nothing written
        NotWritable, // wrong attributes at start; nothing written
        WriteFailed, // disk error; the old file stays
    };

    explicit ClubFile(const QString &path);

    QString path() const { return m_path; }
    // The start-up check; it also decides whether this run may write the file.
    ClubCheck check();
    bool writable() const { return m_writable; }

    // Lines 1..5, or nothing when the file cannot be read or fails its checks.
    std::optional<std::array<ClubRecord, MemberCount>> members() const;
    std::optional<QList<TopTenEntry>> topTen() const;

    // The welcome dialog's OK. Source 1..5 checks the member's password; 6 makes
    // a new player's record (passwords must agree). Text numbers for the refusals:
    // EmptyName #67, PasswordsDiffer #68, WrongPassword #69.
    enum class Login { Ok, EmptyName, PasswordsDiffer, WrongPassword, NoMember, FileError };
    struct LoginResult {
        Login status = Login::FileError;
        PlayerRecord record;
    };
    LoginResult logIn(int source, const QString &name, const QString &password,
                      const QString &passwordAgain) const;

    // Source 1..5: the member's line; 6: a new player's zero standing.
    std::optional<PlayerRecord> loadStanding(int source) const;

    struct RecordResult {
        Status status = Status::Ok;
        int topTenPlace = 0; // 1..10, 0 when not entered or no cycle completed
        int cycleScore = 0;  // the score the cycle reached
        int line = 0;        // where the member now stands, 0 when not kept
    };
    // `record` is the new standing (its cycle score is the match's ScoreAfter).
    // The member's old line is found by name and password starting from `source`,
    // so a stale source never removes somebody else.
    RecordResult recordMatch(int source, const ClubRecord &record, bool cycleComplete);

    // An abandoned match: the member's line goes, the lines below move up.
    Status removePlayer(int source, const ClubRecord &who);

    struct RenameResult {
        Status status = Status::Ok;
        int newSource = 0; // the member's line after re-sorting; the match must use it
        ClubRecord record;
    };
    RenameResult changeName(int source, const ClubRecord &who, const QString &newName,
                            const QString &newPassword);

private:
    std::optional<ClubData> load(Status &status) const;
    Status save(const ClubData &data) const;

    QString m_path;
    bool m_writable = true;
};

// The club files shipped with the program, generated rather than kept as data.
QByteArray defaultClubFile(ClubKind kind);

// First start: puts Morv.clb and Morv.net into the program folder when they are
// absent there, from the install folder when it holds a sound copy, otherwise from
// the built-in defaults. Existing files are never touched. Returns false when a
// missing file could not be put in place.
bool installDefaultClubFiles(const QString &installFolder, const QString &programFolder);

} // namespace moravel::records
