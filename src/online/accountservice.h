// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/records.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace moravel::online {

// What the account dialogs ask of the account service. Every call answers later,
// on the event loop, exactly once; `ok` is false when the service refused or could
// not be reached, and the value then holds the operation's defaults.
class AccountService {
public:
    template <typename T> using Reply = std::function<void(bool ok, const T &value)>;
    using Flag = std::function<void(bool ok)>;

    virtual ~AccountService() = default;

    // 0 created, 1 the nick is taken, 2 failure.
    virtual void create(const TKyxUser &user, std::function<void(int)> done) = 0;
    virtual void login(const QString &nick, const QString &pw, Reply<TKyxUser> done) = 0;
    virtual void members(Reply<int> done) = 0;
    virtual void top10Read(Reply<TopTenList> done) = 0;
    virtual void place(double rating, Reply<int> done) = 0;
    virtual void gameRead(const QString &nick, const QString &pw, Reply<TKyxGame> done) = 0;
    virtual void gameWrite(const QString &nick, const QString &pw, const TKyxGame &game,
                           Flag done) = 0;
    virtual void balanceRead(const QString &nick, Reply<int> done) = 0;
    // Moves `amount` Kyxs from the payer `from` (proved by its password) to `nick`.
    virtual void balanceAdd(const QString &nick, int amount, const QString &from, const QString &pw,
                            Flag done) = 0;
    virtual void infoRead(const QString &nick, Reply<TInfo14> done) = 0;
    virtual void infoSave(const QString &nick, const TInfo14 &info, const QString &pw,
                          Flag done) = 0;
    // The JPEG of a member's photo.
    virtual void photoGet(const QString &nick, Reply<QByteArray> done) = 0;
    // A 200 x 250 JPEG.
    virtual void photoPut(const QString &nick, const QByteArray &jpeg, Flag done) = 0;
};

} // namespace moravel::online
