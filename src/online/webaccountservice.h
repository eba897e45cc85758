// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/accountservice.h"

namespace moravel::online {

class WebServices;

// The account dialogs' operations over the real web services. Every callback runs
// later on the event loop, never while the call is on the stack, and not at all once
// the services object is gone.
class WebAccountService : public AccountService {
public:
    explicit WebAccountService(WebServices &services) : m_services(services) {}

    void create(const TKyxUser &user, std::function<void(int)> done) override;
    void login(const QString &nick, const QString &pw, Reply<TKyxUser> done) override;
    void members(Reply<int> done) override;
    void top10Read(Reply<TopTenList> done) override;
    void place(double rating, Reply<int> done) override;
    void gameRead(const QString &nick, const QString &pw, Reply<TKyxGame> done) override;
    void gameWrite(const QString &nick, const QString &pw, const TKyxGame &game,
                   Flag done) override;
    void balanceRead(const QString &nick, Reply<int> done) override;
    void balanceAdd(const QString &nick, int amount, const QString &from, const QString &pw,
                    Flag done) override;
    void infoRead(const QString &nick, Reply<TInfo14> done) override;
    void infoSave(const QString &nick, const TInfo14 &info, const QString &pw, Flag done) override;
    void photoGet(const QString &nick, Reply<QByteArray> done) override;
    void photoPut(const QString &nick, const QByteArray &jpeg, Flag done) override;

private:
    WebServices &m_services;
};

} // namespace moravel::online
