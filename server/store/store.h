// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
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
enum class TransferOutcome { Done, UnknownPayer, UnknownRecipient, Insufficient, Failed };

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
    virtual std::optional<QList<TopTenRow>> topTen(const QString &game) = 0;
    // 1 + the number of records of the game rated higher.
    virtual std::optional<qint64> place(const QString &game, double rating) = 0;

    // Nothing when the member is unknown; empty texts when they never saved any.
    virtual std::optional<InfoRow> info(const QString &nick) = 0;
    virtual bool saveInfo(const QString &nick, const InfoRow &info) = 0;

    // Debit and credit in one transaction with a ledger row; never leaves a balance below 0.
    virtual TransferOutcome transfer(const QString &payer, const QString &recipient,
                                     qint64 amount) = 0;
    // An operator's grant (negative takes back, never below 0), with a ledger row.
    virtual TransferOutcome grant(const QString &nick, qint64 amount) = 0;

    virtual QString lastError() const = 0;
};

} // namespace moravel::server
