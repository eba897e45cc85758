// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/ratedplay.h"
#include "online/records.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace moravel::records {
class ProgramFolder;
}

// The rules of rated play, the club currency, the statistics reports, the chat and the
// news, as values: the windows and flows only send and show what these compute.
namespace moravel::online {

// The record that books a rated game: one more game, the rating carrying the
// deduction, the cycle fields sent as 0. `read` is the service's record.
TKyxGame bookedGame(const TKyxGame &read);

// The record that settles the booked game `read` (as the service now holds it) with
// the match result, the cycle score after the match and the cycle count L kept
// locally. Nothing when the record holds no booked game (Kon below 1): there is no
// deduction to refund and the formula would divide by zero.
std::optional<TKyxGame> settledGame(const TKyxGame &read, int localKonL, int matchResult,
                                    int cycleScore);

// Whether the service's record `read` is the settlement `sent`: a settlement whose reply was
// lost may have been written all the same, and the service refuses it a second time.
bool showsSettlement(const TKyxGame &read, const TKyxGame &sent);

// Font height of the balance's large digits.
int balanceFontHeight(int balance);

// A transfer the dialog refuses before asking anything.
enum class TransferRefusal { None, NotEnough, Empty };
TransferRefusal transferRefusal(int amount, int balance);

// The statistics report of one finished match, R1 to R12.
struct MatchReport {
    enum class Kind { Computer, NetworkHost, NetworkJoined, Tournament } kind = Kind::Computer;
    int matchResult = 0; // signed club points of the match
    int matchNumber = 1; // the player's match count, this match included
    bool tournamentFirstPlace = false;
};
std::array<int, 12> matchReportValues(const MatchReport &report);

// Chat and stamp text as it travels: every character outside the allowed set, blanks
// included, becomes '_'.
QString chatWireText(QStringView text);
// A message or stamp as it is shown: every '_' a blank.
QString chatShownText(QStringView text);
// "hh:mm_dd.MM.yyyy_<game name>", the same whatever the locale.
QString chatStamp(const QDateTime &local, QStringView gameName);
// The longest message the input field takes.
inline constexpr int ChatInputLimit = 80;
// Board slot 1..10 of table line 1..10 (line 1 the newest).
int chatSlot(int line, bool lastAtBottom);

// The chat's remembered choices, "KyxChatKyx.ini" beside the program folder.
struct ChatFile {
    int lastSeen = 1;
    bool lastAtBottom = false;
    bool openOnNew = false;
    bool operator==(const ChatFile &) const = default;
};
inline constexpr char ChatFileName[] = "KyxChatKyx.ini";
inline constexpr char NewsFileName[] = "KyxNewsKyx.ini";
QString chatFilePath(const records::ProgramFolder &folder);
QString newsFilePath(const records::ProgramFolder &folder);
// Creates a missing file with the defaults first; a first line that is not a number
// reads as 0.
ChatFile readChatFile(const QString &path);
bool writeChatFile(const QString &path, const ChatFile &file);
// 0 when missing or unreadable.
int readNewsFile(const QString &path);
bool writeNewsFile(const QString &path, int number);

} // namespace moravel::online
