// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/clubfile.h"

#include "records/fileio.h"

#include <QFileInfo>
#include <algorithm>

namespace moravel::records {
namespace {

// Members fill the first MemberCount lines and the top ten the next TopTenCount; with the marker
// at 16 and the trailer at 17 that makes MemberCount + TopTenCount equal to 15.
constexpr int TopTenFirst = MemberCount + 1; // line 6
constexpr int MarkerLine = 16;
constexpr int TrailerLine = 17;

// Expected byte length of a 1-based line: member lines, then top-ten lines, then the marker and
// trailer, which share MarkerLineLength.
int lineLength(int line)
{
    if (line <= MemberCount) {
        return MemberLineLength;
    }
    if (line <= MemberCount + TopTenCount) {
        return TopTenLineLength;
    }
    return MarkerLineLength;
}

// The score is clamped to -99999..999999 so it never takes more than the six columns it is
// right-justified into; 1234567 is written as "999999".
QByteArray topTenLine(const QByteArray &nameField, int score)
{
    return fitLeft(nameField, NameWidth) +
           QByteArray::number(std::clamp(score, -99'999, 999'999)).rightJustified(6, ' ');
}

// A source of 1..MemberCount is a player already holding that member line; any other source is a
// player not yet in the club.
bool isMemberSource(int source)
{
    return source >= 1 && source <= MemberCount;
}

} // namespace

QString clubFileName(ClubKind kind)
{
    return kind == ClubKind::Computer ? QStringLiteral("Morv.clb") : QStringLiteral("Morv.net");
}

// Trailing padding is dropped before the CP1251 bytes are decoded.
QString TopTenEntry::name() const
{
    QByteArray field = nameField;
    while (field.endsWith(' ')) {
        field.chop(1);
    }
    return fromCp1251(field);
}

// Empty when the six score columns do not parse, which callers treat as a free place.
std::optional<int> TopTenEntry::score() const
{
    return parseInt(scoreField.trimmed());
}

// Builds a blank but well-shaped club: unused members, '#' names with score 0, the marker line and
// a trailer whose checksum columns stay '#' until toBytes fills them.
ClubData::ClubData()
{
    for (int i = 0; i < MemberCount; ++i) {
        m_lines.append(ClubRecord().line());
    }
    for (int i = 0; i < TopTenCount; ++i) {
        m_lines.append(topTenLine(QByteArray(NameWidth, '#'), 0));
    }
    m_lines.append(QByteArray(1, static_cast<char>(ClubMarkerByte)) + '}' + QByteArray(26, '#'));
    m_lines.append(QByteArray(MarkerLineLength, '#'));
    setTrailer(false, "gpl");
}

// No checking happens here; callers run fault() before trusting the lines.
ClubData ClubData::fromBytes(QByteArrayView bytes)
{
    ClubData data;
    data.m_lines = splitLines(bytes);
    return data;
}

// Lengths are checked before the marker so that marker[0] and marker[1] are known to exist.
ClubFault ClubData::fault() const
{
    if (m_lines.size() != ClubLineCount) {
        return ClubFault::Shape;
    }
    for (int line = 1; line <= ClubLineCount; ++line) {
        if (m_lines[line - 1].size() != lineLength(line)) {
            return ClubFault::Shape;
        }
    }
    const QByteArray &marker = m_lines[MarkerLine - 1];
    if (static_cast<unsigned char>(marker[0]) != ClubMarkerByte || marker[1] != '}') {
        return ClubFault::Marker;
    }
    if (storedChecksum() != computedChecksum()) {
        return ClubFault::Checksum;
    }
    return ClubFault::None;
}

ClubChecksum ClubData::computedChecksum() const
{
    ClubChecksum sum;
    int i = 0;
    for (int line = 0; line < MarkerLine && line < m_lines.size(); ++line) {
        for (char c : m_lines[line]) {
            // Counting stops after ChecksumSpan bytes even if lines remain.
            if (++i > ChecksumSpan) {
                return sum;
            }
            const int b = static_cast<unsigned char>(c);
            sum.s1 += b;
            if (i % 2 == 0) {
                sum.s2 += b;
            }
            if (i % 3 == 0) {
                sum.s3 += b;
            }
        }
    }
    return sum;
}

// Reads three six-digit fields at columns 10, 16 and 22. A missing trailer or a non-digit field
// gives -1, which no computed sum equals, so fault() reports Checksum.
ClubChecksum ClubData::storedChecksum() const
{
    if (m_lines.size() < TrailerLine || m_lines[TrailerLine - 1].size() < MarkerLineLength) {
        return {-1, -1, -1};
    }
    const QByteArray &trailer = m_lines[TrailerLine - 1];
    auto field = [&](int start) {
        const QByteArrayView digits = QByteArrayView(trailer).sliced(start, 6);
        const bool allDigits =
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        return allDigits ? parseInt(digits).value_or(-1) : -1;
    };
    return {field(10), field(16), field(22)};
}

// The checksum is recomputed on every write, so edits made through the setters never need to touch
// it; 1234 is written as "001234".
QByteArray ClubData::toBytes() const
{
    QList<QByteArray> lines = m_lines;
    if (lines.size() >= TrailerLine && lines[TrailerLine - 1].size() >= MarkerLineLength) {
        const ClubChecksum sum = computedChecksum();
        auto six = [](int v) {
            return QByteArray::number(v).rightJustified(6, '0');
        };
        lines[TrailerLine - 1].replace(10, 18, six(sum.s1) + six(sum.s2) + six(sum.s3));
    }
    return joinLines(lines);
}

// Out-of-range or unparsable lines give a default record rather than failing.
ClubRecord ClubData::member(int line) const
{
    if (line < 1 || line > MemberCount || line > m_lines.size()) {
        return {};
    }
    return ClubRecord::fromLine(m_lines[line - 1]).value_or(ClubRecord());
}

std::array<ClubRecord, MemberCount> ClubData::members() const
{
    std::array<ClubRecord, MemberCount> out;
    for (int i = 0; i < MemberCount; ++i) {
        out[i] = member(i + 1);
    }
    return out;
}

// Place 1 maps to list index MemberCount, the first top-ten line; a missing line yields empty
// fields.
TopTenEntry ClubData::topTenEntry(int place) const
{
    const QByteArray line = m_lines.value(TopTenFirst + place - 2);
    return {line.left(NameWidth), line.mid(NameWidth, 6)};
}

QList<TopTenEntry> ClubData::topTen() const
{
    QList<TopTenEntry> out;
    for (int place = 1; place <= TopTenCount; ++place) {
        out.append(topTenEntry(place));
    }
    return out;
}

bool ClubData::russianStartScreen() const
{
    return m_lines.value(TrailerLine - 1).startsWith('1');
}

QByteArray ClubData::distributionTag() const
{
    return m_lines.value(TrailerLine - 1).mid(6, 3);
}

// The trailer is padded or cut to MarkerLineLength first; column 0 holds the start-screen flag and
// columns 6 to 8 the tag.
void ClubData::setTrailer(bool russianStartScreen, const QByteArray &distributionTag)
{
    QByteArray trailer = m_lines.value(TrailerLine - 1);
    trailer = fitLeft(trailer, MarkerLineLength);
    trailer[0] = russianStartScreen ? '1' : '0';
    trailer.replace(6, 3, fitLeft(distributionTag, 3));
    m_lines[TrailerLine - 1] = trailer;
}

void ClubData::setTopTenLine(int place, const QString &name, int score)
{
    m_lines[TopTenFirst + place - 2] = topTenLine(clubNameField(name), score);
}

void ClubData::removeMember(int line)
{
    if (!isMemberSource(line)) {
        return;
    }
    m_lines.remove(line - 1);
    m_lines.insert(MemberCount - 1, ClubRecord().line());
}

int ClubData::insertMember(const ClubRecord &record)
{
    const double rating = record.rating().value_or(0.0);
    for (int line = 1; line <= MemberCount; ++line) {
        const ClubRecord here = member(line);
        // A line whose rating cannot be read gives way rather than blocking the club.
        if (here.isUnused() || here.rating().value_or(-RatingLimit - 1) <= rating) {
            m_lines.insert(line - 1, record.line());
            // After the insert the old last member sits at index MemberCount and is dropped.
            m_lines.remove(MemberCount);
            return line;
        }
    }
    return 0;
}

int ClubData::findMember(const ClubRecord &who) const
{
    for (int line = 1; line <= MemberCount; ++line) {
        if (member(line).sameMember(who)) {
            return line;
        }
    }
    return 0;
}

// Same rule as insertMember for the top ten: the first place whose score is lower, equal or
// unreadable is taken, the old tenth entry is dropped, and 0 means the score did not reach the
// list.
int ClubData::enterTopTen(const QByteArray &nameField, int score)
{
    for (int place = 1; place <= TopTenCount; ++place) {
        const auto here = topTenEntry(place).score();
        if (!here || *here <= score) {
            const int index = TopTenFirst + place - 2;
            m_lines.insert(index, topTenLine(nameField, score));
            m_lines.remove(TopTenFirst + TopTenCount - 1);
            return place;
        }
    }
    return 0;
}

// A missing file returns the default-constructed check untouched; an unreadable one counts as a
// Shape fault.
ClubCheck checkClubFile(const QString &path)
{
    ClubCheck check;
    const QFileInfo info(path);
    if (!info.exists()) {
        return check;
    }
    const auto bytes = readWholeFile(path);
    if (!bytes) {
        check.status = ClubCheck::Status::Incorrect;
        check.fault = ClubFault::Shape;
        return check;
    }
    const ClubData data = ClubData::fromBytes(*bytes);
    check.fault = data.fault();
    if (check.fault != ClubFault::None) {
        check.status = ClubCheck::Status::Incorrect;
        return check;
    }
    check.status = ClubCheck::Status::Ok;
    check.distributionTag = data.distributionTag();
    // The read-only attribute: no write permission for the owner, whoever runs us.
    check.wrongAttributes = !info.permission(QFileDevice::WriteOwner);
    return check;
}

ClubFile::ClubFile(const QString &path) : m_path(path) {}

// save() depends on the flag set here, so a check must come before any write.
ClubCheck ClubFile::check()
{
    const ClubCheck result = checkClubFile(m_path);
    m_writable = result.status == ClubCheck::Status::Ok && !result.wrongAttributes;
    return result;
}

// An unreadable file is Damaged if it exists and Missing otherwise; a shape, marker or checksum
// fault is Damaged.
std::optional<ClubData> ClubFile::load(Status &status) const
{
    const auto bytes = readWholeFile(m_path);
    if (!bytes) {
        status = QFileInfo::exists(m_path) ? Status::Damaged : Status::Missing;
        return std::nullopt;
    }
    ClubData data = ClubData::fromBytes(*bytes);
    if (data.fault() != ClubFault::None) {
        status = Status::Damaged;
        return std::nullopt;
    }
    status = Status::Ok;
    return data;
}

ClubFile::Status ClubFile::save(const ClubData &data) const
{
    if (!m_writable) {
        return Status::NotWritable;
    }
    return writeWholeFile(m_path, data.toBytes(), OwnerOnly) ? Status::Ok : Status::WriteFailed;
}

std::optional<std::array<ClubRecord, MemberCount>> ClubFile::members() const
{
    Status status;
    const auto data = load(status);
    if (!data) {
        return std::nullopt;
    }
    return data->members();
}

std::optional<QList<TopTenEntry>> ClubFile::topTen() const
{
    Status status;
    const auto data = load(status);
    if (!data) {
        return std::nullopt;
    }
    return data->topTen();
}

// A non-member source registers a new player: only a non-blank name and matching passwords are
// needed, and the record carries just the name field and encoded password.
ClubFile::LoginResult ClubFile::logIn(int source, const QString &name, const QString &password,
                                      const QString &passwordAgain) const
{
    LoginResult result;
    if (!isMemberSource(source)) {
        if (name.trimmed().isEmpty()) {
            result.status = Login::EmptyName;
            return result;
        }
        if (password != passwordAgain) {
            result.status = Login::PasswordsDiffer;
            return result;
        }
        result.status = Login::Ok;
        result.record.nameField = clubNameField(name);
        result.record.storedPassword = encodePassword(password);
        return result;
    }
    const auto standing = loadStanding(source);
    // The file is loaded again to tell an unusable member line (NoMember) from a file that cannot
    // be read (FileError).
    if (!standing) {
        Status status;
        result.status = load(status) ? Login::NoMember : Login::FileError;
        return result;
    }
    if (!passwordMatches(password, standing->storedPassword)) {
        result.status = Login::WrongPassword;
        return result;
    }
    result.status = Login::Ok;
    result.record = *standing;
    return result;
}

// A non-member gets a blank record; a member gets nothing when the line is unused or its rating,
// played count or cycle score does not parse.
std::optional<PlayerRecord> ClubFile::loadStanding(int source) const
{
    if (!isMemberSource(source)) {
        return PlayerRecord{};
    }
    Status status;
    const auto data = load(status);
    if (!data) {
        return std::nullopt;
    }
    const ClubRecord member = data->member(source);
    const auto rating = member.rating();
    const auto played = member.matchesPlayed();
    const auto score = member.cycleScore();
    if (member.isUnused() || !rating || !played || !score) {
        return std::nullopt;
    }
    return PlayerRecord{member.nameField(), member.storedPassword(), *played, *score, *rating};
}

ClubFile::RecordResult ClubFile::recordMatch(int source, const ClubRecord &record,
                                             bool cycleComplete)
{
    RecordResult result;
    auto data = load(result.status);
    if (!data) {
        return result;
    }
    // The source line is used when it still holds the same member, otherwise the member is
    // searched for; when none is found removeMember receives 0 and does nothing, so the record is
    // added as new.
    if (isMemberSource(source)) {
        const int line =
            data->member(source).sameMember(record) ? source : data->findMember(record);
        data->removeMember(line);
    }
    ClubRecord kept = record;
    // A finished cycle's score goes to the top ten and the stored member starts the next cycle at
    // 0.
    if (cycleComplete) {
        result.cycleScore = record.cycleScore().value_or(0);
        result.topTenPlace = data->enterTopTen(record.nameField(), result.cycleScore);
        kept = record.withCycleScore(0);
    }
    result.line = data->insertMember(kept);
    result.status = save(*data);
    return result;
}

// Nothing to remove for a non-member or for a member no longer found, and both report Ok.
ClubFile::Status ClubFile::removePlayer(int source, const ClubRecord &who)
{
    if (!isMemberSource(source)) {
        return Status::Ok;
    }
    Status status;
    auto data = load(status);
    if (!data) {
        return status;
    }
    const int line = data->member(source).sameMember(who) ? source : data->findMember(who);
    if (line == 0) {
        return Status::Ok;
    }
    data->removeMember(line);
    return save(*data);
}

// The record is first built from `who` so that a non-member or an unreadable file still gets the
// new name and password back.
ClubFile::RenameResult ClubFile::changeName(int source, const ClubRecord &who,
                                            const QString &newName, const QString &newPassword)
{
    RenameResult result;
    result.record = who.withName(newName).withStoredPassword(encodePassword(newPassword));
    if (!isMemberSource(source)) {
        result.newSource = source;
        return result;
    }
    auto data = load(result.status);
    if (!data) {
        result.newSource = source;
        return result;
    }
    const int line = data->member(source).sameMember(who) ? source : data->findMember(who);
    if (line != 0) {
        // When the member is found, the file's own copy keeps its standing and only the name and
        // password change.
        result.record =
            data->member(line).withName(newName).withStoredPassword(encodePassword(newPassword));
        data->removeMember(line);
    }
    result.newSource = data->insertMember(result.record);
    result.status = save(*data);
    // If the file could not be written, the caller keeps the old source line.
    if (result.status != Status::Ok) {
        result.newSource = source;
    }
    return result;
}

QByteArray defaultClubFile(ClubKind kind)
{
    static const char *const Names[TopTenCount] = {"Anna",  "Boris",  "Clara", "Dmitri", "Elena",
                                                   "Felix", "Galina", "Hugo",  "Irina",  "Jonas"};
    ClubData data;
    for (int place = 1; place <= TopTenCount; ++place) {
        // Modest scores so that a good first cycle already reaches the list.
        const int score = (kind == ClubKind::Computer ? 1100 : 1000) - 100 * place;
        data.setTopTenLine(place, QString::fromLatin1(Names[place - 1]), score);
    }
    data.setTrailer(false, "gpl");
    return data.toBytes();
}

// An existing club file is never replaced. A shipped copy is used only when it passes fault();
// otherwise a generated default is written.
bool installDefaultClubFiles(const QString &installFolder, const QString &programFolder)
{
    bool ok = true;
    for (ClubKind kind : {ClubKind::Computer, ClubKind::Network}) {
        const QString name = clubFileName(kind);
        const QString target = programFolder + QLatin1Char('/') + name;
        if (QFileInfo::exists(target)) {
            continue;
        }
        QByteArray bytes = defaultClubFile(kind);
        if (const auto shipped = readWholeFile(installFolder + QLatin1Char('/') + name);
            shipped && ClubData::fromBytes(*shipped).fault() == ClubFault::None) {
            bytes = *shipped;
        }
        // Writing comes before `&& ok`, so a failure on the first file does not skip the second.
        ok = writeWholeFile(target, bytes, OwnerOnly) && ok;
    }
    return ok;
}

} // namespace moravel::records
