// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/playrules.h"

#include "online/fieldcheck.h"
#include "records/fileio.h"
#include "records/programfolder.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace moravel::online {

namespace {

// One line of the chat file: "1" for true, "0" for false.
QByteArray flagLine(bool on)
{
    return on ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

} // namespace

// read itself is unchanged. The rating is rebuilt from ratingSum over the previous games, less
// BookingDeduction, divided by one game more, plus games/CycleGames. KonL and Score are zeroed
// only in the record returned here.
TKyxGame bookedGame(const TKyxGame &read)
{
    TKyxGame booked = read;
    const int games = read.Kon + 1;
    booked.Kon = games;
    booked.Rating =
        (ratingSum(read.Kon, read.Rating) - BookingDeduction) / games + games / double(CycleGames);
    booked.KonL = 0;
    booked.Score = 0;
    return booked;
}

std::optional<TKyxGame> settledGame(const TKyxGame &read, int localKonL, int matchResult,
                                    int cycleScore)
{
    if (read.Kon < 1) {
        return std::nullopt;
    }
    TKyxGame settled = read;
    settled.Rating = settledRating(read.Kon, read.Rating, matchResult);
    // The cycle count comes from localKonL, not read.KonL, because the booking sent KonL as 0.
    // With localKonL equal to CycleGames − 1, this match ends the cycle: Best keeps the larger of
    // itself and cycleScore, Sessions grows by one, and KonL and Score restart at 0.
    if (localKonL + 1 >= CycleGames) {
        settled.Best = std::max(settled.Best, cycleScore);
        ++settled.Sessions;
        settled.KonL = 0;
        settled.Score = 0;
    } else {
        settled.KonL = localKonL + 1;
        settled.Score = cycleScore;
    }
    return settled;
}

bool showsSettlement(const TKyxGame &read, const TKyxGame &sent)
{
    // The rating travels as 15 significant digits.
    const double ratingSlack = 1e-9 * std::max(1.0, std::fabs(sent.Rating));
    // The integer fields must match exactly. The rating may differ by a relative 1e-9 with a floor
    // of 1 on the scale: a sent 1500.0 allows 1.5e-6, and a sent 0.3 allows 1e-9.
    return read.Kon == sent.Kon && read.KonL == sent.KonL && read.Score == sent.Score &&
           read.Sessions == sent.Sessions && read.Best == sent.Best &&
           std::fabs(read.Rating - sent.Rating) <= ratingSlack;
}

int balanceFontHeight(int balance)
{
    // The first limit the balance does not exceed sets the height. For example, 7 gives 48, 100
    // gives 40, 999999 gives 28 and anything above gives 24. Negative balances get 48.
    constexpr std::pair<int, int> steps[] = {{9, 48},    {99, 44},    {999, 40},
                                             {9999, 36}, {99999, 32}, {999999, 28}};
    for (const auto &[limit, height] : steps) {
        if (balance <= limit) {
            return height;
        }
    }
    return 24;
}

TransferRefusal transferRefusal(int amount, int balance)
{
    // This is checked before the lower bound, so amount 0 with balance −5 is NotEnough, while
    // amount 0 with balance 10 is Empty.
    if (amount > balance) {
        return TransferRefusal::NotEnough;
    }
    return amount < 1 ? TransferRefusal::Empty : TransferRefusal::None;
}

std::array<int, 12> matchReportValues(const MatchReport &report)
{
    // Index 0 is R1 and index 11 is R12. Every entry that a kind does not set stays 0.
    std::array<int, 12> values{};
    using Kind = MatchReport::Kind;
    switch (report.kind) {
    case Kind::Computer:
        values[0] = 1;
        // R2 marks a match that completes a cycle: a positive matchNumber divisible by CycleGames.
        // R3 and R4 split the result by sign, so −3 gives R3 = 0 and R4 = 3.
        values[1] = report.matchNumber > 0 && report.matchNumber % CycleGames == 0 ? 1 : 0;
        values[2] = std::max(report.matchResult, 0);
        values[3] = std::max(-report.matchResult, 0);
        break;
    case Kind::NetworkHost:
        values[4] = 1;
        break;
    case Kind::NetworkJoined:
        break;
    case Kind::Tournament:
        values[5] = report.tournamentFirstPlace ? 1 : 0;
        break;
    }
    return values;
}

QString chatWireText(QStringView text)
{
    QString wire;
    wire.reserve(text.size());
    for (const QChar c : text) {
        // One output character per input character, so the length is kept.
        wire += isAllowedCharacter(c) ? c : QChar(u'_');
    }
    return wire;
}

QString chatShownText(QStringView text)
{
    QString shown = text.toString();
    // An underscore that was typed also turns into a blank, so a message typed as "a_b" shows as
    // "a b".
    shown.replace(u'_', u' ');
    return shown;
}

QString chatStamp(const QDateTime &local, QStringView gameName)
{
    // Formatted by hand: a locale's time or date could carry blanks, '$' or '#'.
    const QTime time = local.time();
    const QDate date = local.date();
    // Pads to two digits without truncating: 5 gives "05" and 12 stays "12". The year is padded to
    // four digits the same way.
    const auto two = [](int n) {
        return QString::number(n).rightJustified(2, u'0');
    };
    return two(time.hour()) + u':' + two(time.minute()) + u'_' + two(date.day()) + u'.' +
           two(date.month()) + u'.' + QString::number(date.year()).rightJustified(4, u'0') + u'_' +
           chatWireText(gameName);
}

int chatSlot(int line, bool lastAtBottom)
{
    return lastAtBottom ? TopTenLines + 1 - line : line;
}

QString chatFilePath(const records::ProgramFolder &folder)
{
    // The file sits in the parent of the program folder, beside the folder itself.
    return folder.parentPath() + u'/' + QLatin1StringView(ChatFileName);
}

QString newsFilePath(const records::ProgramFolder &folder)
{
    return folder.parentPath() + u'/' + QLatin1StringView(NewsFileName);
}

ChatFile readChatFile(const QString &path)
{
    // A missing file is first written with the defaults, so the read below finds it.
    if (!QFileInfo::exists(path)) {
        writeChatFile(path, ChatFile{});
    }
    ChatFile file;
    const auto bytes = records::readWholeFile(path);
    // If reading fails, the defaults come back with lastSeen 1. A file that reads but whose first
    // line is empty or not a number gives lastSeen 0.
    if (!bytes) {
        return file;
    }
    const QList<QByteArray> lines = records::splitLines(*bytes, 3);
    const auto line = [&lines](int i) {
        return i < lines.size() ? lines[i].trimmed() : QByteArray();
    };
    file.lastSeen = records::parseInt(line(0)).value_or(0);
    // Only an exact "1" after trimming counts as true. A missing line reads as empty and so counts
    // as false.
    file.lastAtBottom = line(1) == "1";
    file.openOnNew = line(2) == "1";
    return file;
}

bool writeChatFile(const QString &path, const ChatFile &file)
{
    return records::writeWholeFile(
        path, records::joinLines({QByteArray::number(file.lastSeen), flagLine(file.lastAtBottom),
                                  flagLine(file.openOnNew)}));
}

int readNewsFile(const QString &path)
{
    const auto bytes = records::readWholeFile(path);
    if (!bytes) {
        return 0;
    }
    const QList<QByteArray> lines = records::splitLines(*bytes, 1);
    // An empty file or a non-numeric first line gives 0, the same as a missing file.
    return lines.isEmpty() ? 0 : records::parseInt(lines.first().trimmed()).value_or(0);
}

bool writeNewsFile(const QString &path, int number)
{
    return records::writeWholeFile(path, records::joinLines({QByteArray::number(number)}));
}

} // namespace moravel::online
