// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/webaccountservice.h"

#include "online/webservices.h"

namespace moravel::online {

namespace {

// Adapts a WebServices callback that takes a Parsed<T> into the AccountService form that takes the
// ok flag and the value separately. The callback is moved into the lambda, so each adapter owns
// its own copy.
template <typename T> WebServices::Done<T> unpack(AccountService::Reply<T> done)
{
    return [done = std::move(done)](const Parsed<T> &parsed) {
        done(parsed.ok, parsed.value);
    };
}

} // namespace

// create and the Flag operations hand their callbacks on unchanged, because the callback types
// already match WebServices; the other operations go through unpack.
void WebAccountService::create(const TKyxUser &user, std::function<void(int)> done)
{
    m_services.accCreate(user, std::move(done));
}

void WebAccountService::login(const QString &nick, const QString &pw, Reply<TKyxUser> done)
{
    m_services.accLogin(nick, pw, unpack(std::move(done)));
}

void WebAccountService::members(Reply<int> done)
{
    m_services.accMembers(unpack(std::move(done)));
}

void WebAccountService::top10Read(Reply<TopTenList> done)
{
    m_services.accTop10Read(unpack(std::move(done)));
}

void WebAccountService::place(double rating, Reply<int> done)
{
    m_services.accPlace(rating, unpack(std::move(done)));
}

void WebAccountService::gameRead(const QString &nick, const QString &pw, Reply<TKyxGame> done)
{
    m_services.accGameRead(nick, pw, unpack(std::move(done)));
}

void WebAccountService::balanceRead(const QString &nick, Reply<int> done)
{
    m_services.accBalanceRead(nick, unpack(std::move(done)));
}

void WebAccountService::gameWrite(const QString &nick, const QString &pw, const TKyxGame &game,
                                  Flag done)
{
    m_services.accGameWrite(nick, pw, game, std::move(done));
}

void WebAccountService::balanceAdd(const QString &nick, int amount, const QString &from,
                                   const QString &pw, Flag done)
{
    m_services.accBalanceAdd(nick, amount, from, pw, std::move(done));
}

void WebAccountService::infoRead(const QString &nick, Reply<TInfo14> done)
{
    m_services.accInfoRead(nick, unpack(std::move(done)));
}

// Saving needs the password, while the reads infoRead and photoGet need only the nick.
void WebAccountService::infoSave(const QString &nick, const TInfo14 &info, const QString &pw,
                                 Flag done)
{
    m_services.accInfoSave(nick, info, pw, std::move(done));
}

void WebAccountService::photoGet(const QString &nick, Reply<QByteArray> done)
{
    m_services.accPhotoGet(nick, unpack(std::move(done)));
}

void WebAccountService::photoPut(const QString &nick, const QByteArray &jpeg, Flag done)
{
    m_services.accPhotoPut(nick, jpeg, std::move(done));
}

} // namespace moravel::online
