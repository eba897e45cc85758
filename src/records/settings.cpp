// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/settings.h"

#include "records/fileio.h"

#include <QFileInfo>

namespace moravel::records {
namespace {

// The reader takes at most this many bytes from the nickname line, and the writer cuts the
// nickname to the same width.
constexpr int NicknameWidth = 12;
// The same width applies to both the country line and the city line, when read and when written.
constexpr int CountryCityWidth = 15;
// The GIF line holds a single byte: only GifOn exactly reads as saving switched on, and the writer
// uses GifOff for off.
constexpr unsigned char GifOn = 0xE8;
constexpr unsigned char GifOff = 0xEB;

const std::array<const char *, 10> Markers = {"<# General>",       "<# Cards>",
                                              "<# Decks>",         "<# Individual>",
                                              "<# Fonts>",         "<# IP & Port>",
                                              "<# Background>",    "<# Name Of Player>",
                                              "<# World Top Ten>", "<# Save Games as GIF>"};

// Bounds are inclusive, so inRangeOr(8, 1, 7, 3) gives 3 and inRangeOr(7, 1, 7, 3) gives 7.
int inRangeOr(int value, int low, int high, int fallback)
{
    return value >= low && value <= high ? value : fallback;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns false when the flags line ends the reading (position 13 not a digit).
bool readFlags(const QByteArray &line, Settings &s)
{
    // Positions count from 1. A position past the end of the line leaves its field as it was, so a
    // short flags line keeps the rest at their defaults.
    auto at = [&](int pos) -> std::optional<char> {
        if (pos > line.size()) {
            return std::nullopt;
        }
        return line[pos - 1];
    };
    if (auto c = at(1); c && isDigit(*c)) {
        s.language = *c - '0';
    }
    if (auto c = at(2); c && *c >= '0' && *c <= '3') {
        // "1" both, "0" neither, "2" sound only, "3" music only.
        s.soundOn = *c == '1' || *c == '2';
        s.musicOn = *c == '1' || *c == '3';
    }
    if (auto c = at(3)) {
        s.animations = *c != '0';
    }
    if (auto c = at(4)) {
        s.flyingCards = *c != '0';
    }
    if (auto c = at(5); c && (*c == '1' || *c == '2')) {
        s.clubColumn = *c - '0';
    }
    if (auto c = at(6)) {
        s.multiplayer = *c == '1';
    }
    if (auto c = at(7)) {
        s.ownCursor = *c != '0';
    }
    if (auto c = at(8); c && *c >= '1' && *c <= '6') {
        s.flightSpeed = *c - '0';
    }
    if (auto c = at(9); c && *c >= '1' && *c <= '5') {
        s.windowSize = *c - '0';
    }
    if (auto c = at(10)) {
        // Positions 10 and 11 hold letters, not digits; the writer leaves '#' there when off, and
        // that reads back as false.
        s.firstReportMade = *c == 'R';
    }
    if (auto c = at(11)) {
        s.likeSent = *c == 'L';
    }
    if (auto c = at(12)) {
        s.radioFromDiskFirst = *c != '0';
    }
    if (auto c = at(13)) {
        // The fields before this position are already set in s when the reading stops here.
        if (!isDigit(*c)) {
            return false;
        }
        // The digit picks one of seven title pictures.
        s.titleColour = inRangeOr(*c - '0', 1, 7, s.titleColour);
    }
    if (auto c = at(14)) {
        s.newButtons = *c == '1';
    }
    if (auto c = at(15)) {
        s.auxDesign4 = *c == '1';
    }
    if (auto c = at(16); c && *c >= '1' && *c <= '3') {
        s.auxDesign = *c - '0';
    }
    if (auto c = at(17); c && (*c == '0' || *c == '1')) {
        s.menuDesign = *c - '0';
    }
    if (auto c = at(18); c && (*c == '0' || *c == '1')) {
        s.tableDesign = *c - '0';
    }
    if (auto c = at(19); c && (*c == '0' || *c == '1')) {
        s.fireworkButtons = *c == '1';
    }
    if (auto c = at(20); c && (*c == '0' || *c == '1')) {
        s.fireworkCards = *c == '1';
    }
    return true;
}

QByteArray flagsLine(const Settings &s)
{
    // Positions left unset stay '#'; that only happens at positions 10 and 11.
    QByteArray f(20, '#');
    auto digit = [](int v) {
        return static_cast<char>('0' + v);
    };
    auto bit = [](bool on) {
        return on ? '1' : '0';
    };
    // Out-of-range values are replaced by those of a default-constructed Settings, within the same
    // bounds readFlags accepts.
    const Settings d;
    f[0] = digit(inRangeOr(s.language, 0, 9, d.language));
    // This is the reverse of the reader's code: sound without music gives '2', and music without
    // sound gives '3'.
    f[1] = s.soundOn ? (s.musicOn ? '1' : '2') : (s.musicOn ? '3' : '0');
    f[2] = bit(s.animations);
    f[3] = bit(s.flyingCards);
    f[4] = digit(inRangeOr(s.clubColumn, 1, 2, d.clubColumn));
    f[5] = bit(s.multiplayer);
    f[6] = bit(s.ownCursor);
    f[7] = digit(inRangeOr(s.flightSpeed, 1, 6, d.flightSpeed));
    f[8] = digit(inRangeOr(s.windowSize, 1, 5, d.windowSize));
    if (s.firstReportMade) {
        f[9] = 'R';
    }
    if (s.likeSent) {
        f[10] = 'L';
    }
    f[11] = s.radioFromDiskFirst ? '1' : '0';
    f[12] = digit(inRangeOr(s.titleColour, 1, 7, d.titleColour));
    f[13] = bit(s.newButtons);
    f[14] = bit(s.auxDesign4);
    f[15] = digit(inRangeOr(s.auxDesign, 1, 3, d.auxDesign));
    f[16] = digit(inRangeOr(s.menuDesign, 0, 1, d.menuDesign));
    f[17] = digit(inRangeOr(s.tableDesign, 0, 1, d.tableDesign));
    f[18] = bit(s.fireworkButtons);
    f[19] = bit(s.fireworkCards);
    return f;
}

QByteArray number(int v)
{
    return QByteArray::number(v);
}

// A text value for a line the reader takes only when it has at least `minLength`
// characters; anything shorter would end the next reading, so the default goes in.
QByteArray textLine(const QString &value, const QString &fallback, int minLength, int maxLength = 0)
{
    // Control characters are dropped after encoding, so a value made only of them falls back. For
    // example, a one-character font name with minLength 2 writes the default font instead.
    QByteArray bytes = withoutControls(toCp1251(value));
    if (maxLength > 0) {
        bytes.truncate(maxLength);
    }
    if (bytes.size() < minLength) {
        bytes = toCp1251(fallback);
    }
    return bytes;
}

} // namespace

bool isValidCountryCode(const QString &code)
{
    static constexpr int Highest[] = {48, 51, 35, 14, 23, 54};
    // Expected shape: a continent digit, '-', then three digits.
    if (code.size() != 5 || code[1] != QLatin1Char('-')) {
        return false;
    }
    const int continent = code[0].unicode() - '0';
    if (continent < 1 || continent > 6) {
        return false;
    }
    // "3-035" gives continent 3 and index 35, which is accepted since Highest[2] is 35; "3-036" is
    // refused.
    int index = 0;
    for (int i = 2; i < 5; ++i) {
        const char16_t c = code[i].unicode();
        if (c < u'0' || c > u'9') {
            return false;
        }
        index = index * 10 + (c - u'0');
    }
    return index <= Highest[continent - 1]; // 0 is "Unknown", which the passport can choose
}

SettingsRead parseSettings(QByteArrayView bytes, const Settings &defaults)
{
    // Starts from the defaults. On any stop, the settings keep what earlier lines gave, later
    // fields stay at their defaults, and stoppedAtLine names the line.
    SettingsRead result{defaults, SettingsReadStatus::Complete, 0};
    const QList<QByteArray> lines = splitLines(bytes, SettingsLineCount);
    // A file cut short is refused as a whole: no field is read, and stoppedAtLine is one past the
    // last line present.
    if (lines.size() < SettingsLineCount) {
        result.status = SettingsReadStatus::Short;
        result.stoppedAtLine = static_cast<int>(lines.size()) + 1;
        return result;
    }
    Settings &s = result.settings;
    auto line = [&](int n) -> const QByteArray & {
        return lines[n - 1];
    };
    auto stop = [&](int n) {
        result.status = SettingsReadStatus::Stopped;
        result.stoppedAtLine = n;
        return result;
    };

    if (!readFlags(line(2), s)) {
        return stop(2);
    }

    const auto face = parseInt(line(4));
    if (!face) {
        return stop(4);
    }
    s.faceSet = inRangeOr(*face, 0, FaceSetCount - 1, defaults.faceSet);

    // This line needs at least three bytes: two for the back design and one flag. For example,
    // "071" gives back design 7 with one back always on.
    if (line(6).size() <= 2) {
        return stop(6);
    }
    const auto back = parseInt(line(6).left(2));
    if (!back) {
        return stop(6);
    }
    s.backDesign = inRangeOr(*back, 0, BackDesignCount - 1, defaults.backDesign);
    s.oneBackAlways = line(6)[2] == '1';

    // Only the first byte counts; anything but '1', an empty line included, means off.
    s.leadShowsTrumps = line(8).startsWith('1');

    for (int i = 0; i < 4; ++i) {
        // A font name of one byte or none stops the reading, which is why the writer insists on
        // two.
        if (line(10 + i).size() <= 1) {
            return stop(10 + i);
        }
        s.fontName[i] = fromCp1251(line(10 + i));
    }
    for (int i = 0; i < 4; ++i) {
        const auto scale = parseInt(line(14 + i));
        if (!scale) {
            return stop(14 + i);
        }
        s.fontScale[i] = inRangeOr(*scale, 50, 150, defaults.fontScale[i]);
    }
    // Marker lines are checked only for being non-empty.
    if (line(18).isEmpty()) {
        return stop(18);
    }
    // The host address may be empty; the writer allows that too.
    s.hostAddress = fromCp1251(line(19));
    if (line(20).isEmpty()) {
        return stop(20);
    }
    s.port = fromCp1251(line(20));
    if (line(21).isEmpty()) {
        return stop(21);
    }
    {
        // Two bytes of picture, then one of tint. The writer pads, so picture 5 with tint 3 is
        // written "053" and picture 10 with tint 3 as "103".
        const QByteArray &bg = line(22);
        const auto picture = parseInt(bg.left(2));
        const auto tint = bg.size() >= 3 ? parseInt(bg.mid(2, 1)) : std::nullopt;
        if (!picture || !tint) {
            return stop(22);
        }
        s.background = inRangeOr(*picture, 1, 10, defaults.background);
        s.tint = inRangeOr(*tint, 0, 6, defaults.tint);
    }
    if (line(23).isEmpty()) {
        return stop(23);
    }
    if (line(24).isEmpty()) {
        return stop(24);
    }
    s.playerName = fromCp1251(line(24));
    if (line(26).isEmpty()) {
        return stop(26);
    }
    // Kept as raw bytes, not decoded from Windows-1251.
    s.topTenAddress = line(26);
    if (line(27).isEmpty()) {
        return stop(27);
    }
    s.nickname = fromCp1251(line(27).left(NicknameWidth));
    if (line(28).isEmpty()) {
        return stop(28);
    }
    // An invalid code falls back to "1-001" instead of stopping the reading.
    if (const QString country = fromCp1251(line(28).left(CountryCityWidth));
        isValidCountryCode(country)) {
        s.country = country;
    } else {
        s.country = QStringLiteral("1-001");
    }
    if (line(29).isEmpty()) {
        return stop(29);
    }
    s.city = fromCp1251(line(29).left(CountryCityWidth));
    if (line(30).isEmpty()) {
        return stop(30);
    }
    // Any other text leaves the default gender.
    if (line(30) == "M" || line(30) == "W") {
        s.gender = QString::fromLatin1(line(30));
    }
    // Neither the statistics address nor the marker after it is checked, so either may be empty.
    s.statsAddress = line(31);
    s.saveGif = line(33).size() == 1 && static_cast<unsigned char>(line(33)[0]) == GifOn;
    const auto contents = parseInt(line(34));
    if (!contents) {
        return stop(34);
    }
    s.gifContents = inRangeOr(*contents, 1, 2, defaults.gifContents);
    const auto delay = parseInt(line(35));
    if (!delay) {
        return stop(35);
    }
    s.gifDelay = inRangeOr(*delay, 10, 5000, defaults.gifDelay);
    return result;
}

QByteArray serializeSettings(const Settings &s)
{
    // Each value is clamped or replaced by the default of a fresh Settings, within the bounds
    // parseSettings uses, and the lines go out in the order the reader numbers them.
    const Settings d;
    QList<QByteArray> lines;
    lines.reserve(SettingsLineCount);
    auto marker = [&](int i) {
        lines.append(QByteArray(Markers[i]));
    };

    marker(0);
    lines.append(flagsLine(s));
    marker(1);
    lines.append(number(inRangeOr(s.faceSet, 0, FaceSetCount - 1, d.faceSet)));
    marker(2);
    lines.append(number(inRangeOr(s.backDesign, 0, BackDesignCount - 1, d.backDesign))
                     .rightJustified(2, '0') +
                 (s.oneBackAlways ? "1" : "0"));
    marker(3);
    // Only the first byte is read back; the rest is filler.
    lines.append(QByteArray(s.leadShowsTrumps ? "1" : "0") + "#####");
    marker(4);
    for (int i = 0; i < 4; ++i) {
        lines.append(textLine(s.fontName[i], d.fontName[i], 2));
    }
    for (int i = 0; i < 4; ++i) {
        lines.append(number(inRangeOr(s.fontScale[i], 50, 150, d.fontScale[i])));
    }
    marker(5);
    lines.append(textLine(s.hostAddress, d.hostAddress, 0));
    lines.append(textLine(s.port, d.port, 1));
    marker(6);
    {
        const QByteArray bg = number(inRangeOr(s.background, 1, 10, d.background)) +
                              number(inRangeOr(s.tint, 0, 6, d.tint));
        // Pads a one-digit picture so the reader's split into two bytes and one still holds.
        lines.append(bg.size() == 2 ? "0" + bg : bg);
    }
    marker(7);
    lines.append(textLine(s.playerName, d.playerName, 1));
    marker(8);
    // The reader stops at an empty address line, so one that is empty once cleaned
    // falls back to the default.
    const QByteArray topTen = withoutControls(s.topTenAddress);
    lines.append(topTen.isEmpty() ? d.topTenAddress : topTen);
    lines.append(textLine(s.nickname, d.nickname, 1, NicknameWidth));
    lines.append(textLine(isValidCountryCode(s.country) ? s.country : d.country, d.country, 1));
    lines.append(textLine(s.city, d.city, 1, CountryCityWidth));
    // Anything but "W" is written as "M".
    lines.append(s.gender == QLatin1String("W") ? "W" : "M");
    lines.append(withoutControls(s.statsAddress));
    marker(9);
    lines.append(QByteArray(1, static_cast<char>(s.saveGif ? GifOn : GifOff)));
    lines.append(number(inRangeOr(s.gifContents, 1, 2, d.gifContents)));
    lines.append(number(inRangeOr(s.gifDelay, 10, 5000, d.gifDelay)));
    return joinLines(lines);
}

SettingsFile::SettingsFile(const QString &path) : m_path(path) {}

// Each read resets the backup and unreadable state, so only the latest read decides what write()
// does.
SettingsRead SettingsFile::read(const Settings &defaults)
{
    m_needsBackup = false;
    m_unreadable = false;
    m_damaged.clear();
    // A missing file needs no backup; the first write creates it.
    if (!QFileInfo::exists(m_path)) {
        return {defaults, SettingsReadStatus::Missing, 0};
    }
    const auto bytes = readWholeFile(m_path);
    if (!bytes) {
        // A file we could not even look at cannot be backed up, so it is left alone.
        m_unreadable = true;
        return {defaults, SettingsReadStatus::Unreadable, 0};
    }
    // Any incomplete parse keeps the original bytes, so write() can copy them to the backup before
    // overwriting the file.
    SettingsRead result = parseSettings(*bytes, defaults);
    if (result.status != SettingsReadStatus::Complete) {
        m_damaged = *bytes;
        m_needsBackup = true;
    }
    return result;
}

SettingsFile::WriteResult SettingsFile::write(const Settings &settings)
{
    // Either flag refuses the write without touching any file.
    if (m_blocked || m_unreadable) {
        return WriteResult::Blocked;
    }
    // The damaged original goes to backupPath() first. If that fails, the settings file is left as
    // it was, and the backup is tried again on the next write.
    if (m_needsBackup) {
        if (!writeWholeFile(backupPath(), m_damaged)) {
            return WriteResult::Failed;
        }
        // Cleared only after the backup succeeded, so later writes do not overwrite the backup.
        m_needsBackup = false;
        m_damaged.clear();
    }
    return writeWholeFile(m_path, serializeSettings(settings)) ? WriteResult::Written
                                                               : WriteResult::Failed;
}

} // namespace moravel::records
