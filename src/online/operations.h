// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/records.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>

// One body builder and one reply parser for every operation of the account,
// world-top-ten and statistics services. The parsers take the reply as text
// (decodeReply) and apply the marker test to the reply's status part only.
namespace moravel::online {

enum class Service { Account, TopTen, Statistics };

// The longest wait for reply data of WtRead, WtMine and StatRead.
inline constexpr int ReadTimeoutMs = 3000;

struct WebRequest {
    Service service = Service::Account;
    QByteArray body;
    bool readTimeout = false; // wait at most ReadTimeoutMs for reply data
    QString error;            // a value refused here: nothing goes out

    bool ok() const { return error.isEmpty(); }
};

// A parsed result with its success flag; on failure `value` holds the operation's
// defaults.
template <typename T> struct Parsed {
    bool ok = false;
    T value{};
};

// The account fields' limits.
inline constexpr int NickLimit = 12;
inline constexpr int PwLimit = 12;
inline constexpr int CityLimit = 15;
inline constexpr int EMailLimit = 30;
// The longest transfer request id the account service keeps.
inline constexpr int RequestIdLimit = 32;
// TInfo14's limits in the record's order.
inline constexpr std::array<int, 14> InfoLimits{20, 20, 50, 20, 50, 50, 50,
                                                50, 50, 50, 60, 50, 50, 50};

// AccCreate's results.
enum AccCreateResult { Created = 0, NickTaken = 1, CreateFailed = 2 };

WebRequest accCreateRequest(const TKyxUser &user);
int parseAccCreate(QStringView reply);

WebRequest accLoginRequest(const QString &nick, const QString &pw);
// Before the reply the record holds the given nick and password and the defaults.
TKyxUser loginDefaults(const QString &nick, const QString &pw);
Parsed<TKyxUser> parseAccLogin(QStringView reply, const QString &nick, const QString &pw);

WebRequest accMembersRequest();
Parsed<int> parseAccMembers(QStringView reply); // -1 on failure

WebRequest accTop10ReadRequest();
Parsed<TopTenList> parseAccTop10Read(QStringView reply);

WebRequest accPlaceRequest(double rating);
Parsed<int> parseAccPlace(QStringView reply); // -1 on failure

WebRequest accGameReadRequest(const QString &nick, const QString &pw);
Parsed<TKyxGame> parseAccGameRead(QStringView reply);

// Sends Kon, Best, Rating, Sessions, KonL, Score, R1 and R2 of the record.
WebRequest accGameWriteRequest(const QString &nick, const QString &pw, const TKyxGame &game);
bool parseAccGameWrite(QStringView reply);

WebRequest accBalanceReadRequest(const QString &nick);
Parsed<int> parseAccBalanceRead(QStringView reply); // 0 on failure

// A transfer of `amount` Kyxs from the payer `from` (with the payer's password) to `nick`.
// `requestId` names this one user action: the service moves the Kyxs once per payer and id,
// however often the same request bytes arrive.
WebRequest accBalanceAddRequest(const QString &nick, int amount, const QString &from,
                                const QString &pw, const QString &requestId);
// A fresh random request id: 16 lower-case hexadecimal characters.
QString newRequestId();
bool parseAccBalanceAdd(QStringView reply);

WebRequest accInfoReadRequest(const QString &nick);
// ok is false when there was nothing to read.
Parsed<TInfo14> parseAccInfoRead(QStringView reply);

// Changes the member's information only with the member's password.
WebRequest accInfoSaveRequest(const QString &nick, const TInfo14 &info, const QString &pw);
bool parseAccInfoSave(QStringView reply);

WebRequest wtReadRequest(int gid);
// The ten lines at their defaults, GID being the requested id.
RecordList recordListDefaults(int gid);
Parsed<RecordList> parseWtRead(QStringView reply, int gid);

WebRequest wtCountRequest(int gid);
Parsed<int> parseWtCount(QStringView reply); // 0 on failure

WebRequest wtMineRequest(int gid, const QString &nick, const QString &city);
Parsed<RecordList> parseWtMine(QStringView reply, int gid);

// Sends Nick, City, Country, Score, R07, the program's version as R08, R09 and R10. A
// result of the account table (game id + 300) goes with the account's password, "&pw="
// after the final '*': the service records it only for the account's own completed
// rated cycle and grants the cycle's reward itself.
WebRequest wtWriteRequest(int gid, const TKyxRecord &record, const QString &pw = {});
Parsed<int> parseWtWrite(QStringView reply); // the place obtained, -1 on failure

WebRequest statReadRequest(int gid);
TKyxStat statDefaults(int gid);
Parsed<TKyxStat> parseStatRead(QStringView reply, int gid);

WebRequest statStartRequest(int gid, int stat1, int stat2);
WebRequest statLikeRequest(int gid, int stat3, const QString &stat4);
WebRequest statResultRequest(int gid, const std::array<int, 12> &results);
// The answer of StatStart, StatLike and StatResult.
bool parseStatAnswer(QStringView reply);

// The news number of the news page: the five characters after the first NewsMarker, all
// digits; 0 (and not ok) when the marker is missing or they are not five digits.
Parsed<int> parseNewsNumber(QStringView page);

} // namespace moravel::online
