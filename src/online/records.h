// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QString>
#include <array>

// The records that carry the web services' data; the member initialisers are the
// defaults a reply parser starts from.
namespace moravel::online {

// The game code put in front of the account service's per-game keys.
inline constexpr char GameCode[] = "crdmorv";
// The number that names this game to the world-top-ten and statistics services.
inline constexpr int GameId = 35;
// The world tables beside the game's own: results from the phone version (read only) and
// completed rated cycles of accounts.
inline constexpr int PhoneTableOffset = 100;
inline constexpr int AccountTableOffset = 300;
// The chat board shared by all games: a world table of its own.
inline constexpr int ChatGameId = 100;
// Marks the news number on the news page: the five characters after it.
inline constexpr char NewsMarker[] = "KyxNews";
// Sent by every request that has a body; the services tell the game's clients by it.
inline constexpr char UserAgent[] = "RovarEvuzErev";
inline constexpr char FormContentType[] = "application/x-www-form-urlencoded";
// The program's version, sent with every world-top-ten result.
inline constexpr char ProgramVersion[] = "5.7f";

// Personal information of an account, in the record's order.
struct TInfo14 {
    QString Name1, Name2, About, Telephone, EMailO, Skype, WebSite, OK, VK, Telegram, FaceBook,
        Twitter, Instagramm, YouTube;

    bool operator==(const TInfo14 &) const = default;
};

// An account.
struct TKyxUser {
    QString Nick;     // at most 12 characters
    QString Pw;       // at most 12 characters
    QString City;     // at most 15 characters
    QString Country1; // the country's wire name
    QString Country2; // country code "1-001"
    QChar Sex = u'#'; // 'M', 'W', '#' unknown
    QString EMail;    // at most 30 characters
    QString DateR = QStringLiteral("00.00.0000");
    QString R01, R02, R03;
    int R04 = 0; // balance in Kyxs
    int R05 = 0;
    int R06 = 0;
    QString PwC; // the password as the local user file keeps it
    TInfo14 Info;

    bool operator==(const TKyxUser &) const = default;
};

// One player's record for this game; the account service carries Kon, Best, Rating,
// Sessions, KonL, Score, R1 and R2, and Place comes from AccPlace.
struct TKyxGame {
    int Kon = 0;
    int Score = 0;
    int Sessions = 0;
    double Rating = 0;
    QChar PlayNow = u'N';
    int R1 = 0;
    QString R2 = QStringLiteral("#");
    int Place = 0;
    int Best = 0;
    int Best5 = 0, Best6 = 0, Best7 = 0, Best8 = 0;
    int KonL = 0;
    QChar WindA = u' ', WindB = u' ';
    quint8 WhoL = 0, SkL = 0;
    int Bank = 0;
    quint8 DoBank = 0;
    int Win = 0, WinL = 0, Won = 0, WonL = 0, Nih = 0, NihL = 0, Sco = 0, ScoL = 0;

    bool operator==(const TKyxGame &) const = default;
};

// One line of the account top ten.
struct TKyxTop10 {
    QString Nick, City, Country;
    QChar Sex = u'M';
    double Rating = 0;

    bool operator==(const TKyxTop10 &) const = default;
};

// One line of a world-top-ten table or one chat message; a line whose Nick is still
// "#" is an empty line of the table.
struct TKyxRecord {
    int RID = 0;
    int GID = 0;
    int Score = 0;
    QString Nick = QStringLiteral("#");
    QString Country = QStringLiteral("#");
    QString City = QStringLiteral("#");
    QString R07 = QStringLiteral("#");
    QString R08 = QStringLiteral("#");
    QString R09 = QStringLiteral("#");
    QString R10 = QStringLiteral("#*");
    int Place = 0;

    bool isEmpty() const { return Nick == QLatin1String("#"); }
    bool operator==(const TKyxRecord &) const = default;
};

// The world statistics of one game.
struct TKyxStat {
    int GID = 0;
    int Stat1 = 0, Stat2 = 0, Stat3 = 0;
    QString Stat4;
    std::array<int, 12> StatX{}; // entries 1 to 12 at indices 0 to 11
    int StatY = 0;
    QString StatZ;

    bool operator==(const TKyxStat &) const = default;
};

inline constexpr int TopTenLines = 10;
using TopTenList = std::array<TKyxTop10, TopTenLines>;
using RecordList = std::array<TKyxRecord, TopTenLines>;

} // namespace moravel::online
