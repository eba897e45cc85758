// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QString>
#include <array>

namespace moravel::records {

inline constexpr int SettingsLineCount = 35;
inline constexpr char SettingsFileName[] = "Morv.ini";
inline constexpr int FaceSetCount = 48;
inline constexpr int BackDesignCount = 13;

// The preferences kept in Morv.ini; the member initialisers are the defaults.
struct Settings {
    // Line 2, the general flags.
    int language = 0; // 0..9
    bool soundOn = true;
    bool musicOn = true;
    bool animations = true;
    bool flyingCards = true;
    int clubColumn = 1; // 1 score, 2 rating
    bool multiplayer = false;
    bool ownCursor = true;
    int flightSpeed = 4; // 1..6
    int windowSize = 1;  // 1..5
    bool firstReportMade = true;
    bool likeSent = true;
    bool radioFromDiskFirst = false;
    int titleColour = 1; // 1..7
    bool newButtons = false;
    bool auxDesign4 = false;
    int auxDesign = 2;   // 1..3, kept while design 4 is chosen
    int menuDesign = 0;  // 0, 1
    int tableDesign = 0; // 0, 1
    bool fireworkButtons = true;
    bool fireworkCards = true;

    int faceSet = 0;    // line 4, 0..47
    int backDesign = 0; // line 6, 0..12
    bool oneBackAlways = false;
    bool leadShowsTrumps = false; // line 8

    std::array<QString, 4> fontName{QStringLiteral("Comic Sans MS"),
                                    QStringLiteral("Comic Sans MS"), QStringLiteral("FixedSys"),
                                    QStringLiteral("Courier New")};
    std::array<int, 4> fontScale{100, 100, 100, 100}; // 50..150

    QString hostAddress = QStringLiteral("127.0.0.1");
    QString port = QStringLiteral("25666");

    int background = 2; // 1..10
    int tint = 0;       // 0..6

    QString playerName = QStringLiteral("Mr.X");

    // Held in their enciphered form, byte for byte; the request layer deciphers them.
    // The application replaces these placeholders with its built-in values before
    // reading, so a file without them still yields usable addresses.
    QByteArray topTenAddress = "#";
    QString nickname = QStringLiteral("Incognito");
    QString country = QStringLiteral("1-001");
    QString city = QStringLiteral("Moscow");
    QString gender = QStringLiteral("M");
    QByteArray statsAddress = "#";

    bool saveGif = false;
    int gifContents = 1; // 1 main window, 2 whole screen
    int gifDelay = 1000; // 10..5000 ms

    bool operator==(const Settings &) const = default;
};

// A country code as the world services number them: continent digit, "-", index.
bool isValidCountryCode(const QString &code);

enum class SettingsReadStatus {
    Missing,    // no file: defaults
    Unreadable, // exists but cannot be opened: defaults
    Short,      // fewer than 35 lines: defaults
    Stopped,    // a damaged line ended the reading; earlier values kept
    Complete,
};

struct SettingsRead {
    Settings settings;
    SettingsReadStatus status = SettingsReadStatus::Missing;
    int stoppedAtLine = 0; // the line that ended the reading, for Short and Stopped
};

// Starts from `defaults` and overwrites from the file's lines.
SettingsRead parseSettings(QByteArrayView bytes, const Settings &defaults = {});
// The 35 lines with CR LF. A value the reader would refuse (and so end the next
// reading early) is written as its default instead.
QByteArray serializeSettings(const Settings &settings);

// Morv.ini in the program folder. Reading and writing are whole-file; a file that
// stopped the reading early is kept as Morv.ini.bak before it is first replaced,
// because the user's values beyond the damage would otherwise be lost for good.
class SettingsFile {
public:
    enum class WriteResult { Written, Blocked, Failed };

    explicit SettingsFile(const QString &path);

    SettingsRead read(const Settings &defaults = {});
    WriteResult write(const Settings &settings);

    // While a club file has failed its checks nothing is written.
    void setWriteBlocked(bool blocked) { m_blocked = blocked; }

    QString path() const { return m_path; }
    QString backupPath() const { return m_path + QStringLiteral(".bak"); }

private:
    QString m_path;
    bool m_blocked = false;
    bool m_unreadable = false;
    QByteArray m_damaged; // the file as found, while it still needs backing up
    bool m_needsBackup = false;
};

} // namespace moravel::records
