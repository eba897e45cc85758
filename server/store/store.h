// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace moravel::server {

// One member of the club as stored; the password only as its salted hash.
struct AccountRow {
    QString nick;
    QByteArray passwordHash;
    QString city;
    QString country1;
    QString country2;
    QString sex;
    QString email;
    QString dater;
    QString r01, r02, r03;
    qint64 balance = 0; // R04, in Kyxs
    qint64 r05 = 0, r06 = 0;
};

// One member's record for one game.
struct GameRow {
    qint64 kon = 0;
    qint64 best = 0;
    double rating = 0;
    qint64 sessions = 0;
    qint64 konl = 0;
    qint64 score = 0;
    qint64 r1 = 0;
    QString r2 = QStringLiteral("#");
};

// A game record with what the service keeps beside it to check rated play: whether a game is
// booked and not yet settled, and the settled games and their results since the last
// completed cycle, as the service itself counted them.
struct GameState {
    GameRow row;
    bool booked = false;
    qint64 cycleGames = 0;
    qint64 cycleScore = 0;
    qint64 lastCycleScore = 0; // of the last completed cycle
};

// One line of a world table as written; empty texts are stored as "#".
struct WtEntry {
    qint64 score = 0;
    QString nick;
    QString country;
    QString city;
    QString r07, r08, r09, r10;
};

struct WtLine {
    qint64 place = 0; // in the table's order
    qint64 id = 0;
    WtEntry entry;
};

enum class ClaimOutcome { Recorded, NoCycle, Failed };
struct CycleClaim {
    ClaimOutcome outcome = ClaimOutcome::Failed;
    qint64 place = 0;
    qint64 reward = 0; // granted by this claim; 0 when the cycle was recorded before
};

// The counters of one game's statistics.
struct StatRow {
    qint64 starts = 0;
    qint64 uniqueStarts = 0;
    qint64 likes = 0;
    QString lastLike;
    std::array<qint64, 12> totals{};
    qint64 y = 0;
    QString z;
};

struct NewsItem {
    qint64 number = 0;
    QString at; // UTC, ISO 8601
    QString text;
};

enum class GameWriteOutcome { Written, Refused, Failed };

struct TopTenRow {
    QString nick;
    QString city;
    QString country1;
    QString country2;
    QString sex;
    double rating = 0;
};

// Personal information in wire order (WebSite before Skype).
using InfoRow = std::array<QString, 14>;

enum class CreateOutcome { Created, Taken, Failed };
// RequestReused: the payer's request id already names a different transfer.
enum class TransferOutcome {
    Done,
    UnknownPayer,
    UnknownRecipient,
    Insufficient,
    RequestReused,
    Failed
};

// Everything the services keep, behind one interface so SQLite and PostgreSQL answer alike.
// Nicks are looked up case-insensitively: "Bob" and "bob" are one member.
class Store {
public:
    virtual ~Store() = default;

    virtual std::optional<AccountRow> account(const QString &nick) = 0;
    virtual CreateOutcome createAccount(const AccountRow &row) = 0;
    virtual std::optional<qint64> memberCount() = 0;

    // A member without a record of the game reads as a fresh record.
    virtual std::optional<GameRow> gameRecord(const QString &nick, const QString &game) = 0;
    virtual bool writeGameRecord(const QString &nick, const QString &game, const GameRow &row) = 0;
    // Reads the member's record with its check state under the member's lock, and writes what
    // `decide` returns in the same transaction; nothing from `decide` refuses the write.
    using GameDecision = std::function<std::optional<GameState>(const GameState &)>;
    virtual GameWriteOutcome updateGameState(const QString &nick, const QString &game,
                                             const GameDecision &decide) = 0;
    virtual std::optional<QList<TopTenRow>> topTen(const QString &game) = 0;
    // 1 + the number of records of the game rated higher.
    virtual std::optional<qint64> place(const QString &game, double rating) = 0;

    // Nothing when the member is unknown; empty texts when they never saved any.
    virtual std::optional<InfoRow> info(const QString &nick) = 0;
    virtual bool saveInfo(const QString &nick, const InfoRow &info) = 0;

    // Debit and credit in one transaction with a ledger row; never leaves a balance below 0.
    // A non-empty `requestId` moves the Kyxs at most once per payer and id: the same id again
    // is that request sent again, Done with nothing moved. Without one, every call moves.
    virtual TransferOutcome transfer(const QString &payer, const QString &recipient, qint64 amount,
                                     const QString &requestId) = 0;
    // An operator's grant (negative takes back, never below 0), with a ledger row.
    virtual TransferOutcome grant(const QString &nick, qint64 amount) = 0;

    // World tables. Lines rank by score, the earlier line first among equal scores.
    virtual std::optional<QList<WtLine>> wtBest(int gid, int limit) = 0;
    virtual std::optional<qint64> wtCount(int gid) = 0;
    // The lines of one name and city (either case), best first, with their places.
    virtual std::optional<QList<WtLine>> wtMine(int gid, const QString &nick, const QString &city,
                                                int limit) = 0;
    // The place of the new line.
    virtual std::optional<qint64> wtWrite(int gid, const WtEntry &entry) = 0;
    // A board of messages: the entry's score is replaced by one more than the newest number,
    // under the table's lock, so numbers grow without gaps or twins. The place is 1.
    virtual std::optional<qint64> chatWrite(int gid, const WtEntry &entry) = 0;
    // Records the member's last completed rated cycle of `game` into table `gid` with the
    // account's own name, city, country and sex and the cycle score the service counted, once
    // per cycle, and grants the reward of its place with a ledger row in the same transaction.
    // A cycle recorded before answers with its place and no reward.
    virtual CycleClaim claimCycle(int gid, const QString &nick, const QString &game,
                                  const QString &version,
                                  const std::function<qint64(qint64 place)> &reward) = 0;

    virtual std::optional<StatRow> stats(int gid) = 0;
    virtual bool addStats(int gid, qint64 starts, qint64 uniqueStarts,
                          const std::array<qint64, 12> &totals) = 0;
    virtual bool addLike(int gid, const QString &name) = 0;

    // Newest first.
    virtual std::optional<QList<NewsItem>> news(int limit) = 0;
    // The new item's number, one more than the newest.
    virtual std::optional<qint64> addNews(const QString &text) = 0;

    virtual QString lastError() const = 0;
};

} // namespace moravel::server
