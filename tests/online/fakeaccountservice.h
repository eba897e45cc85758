// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/accountservice.h"

#include <QStringList>
#include <deque>
#include <functional>

namespace moravel::online::testing {

// An account service held in memory. Replies wait until answerAll(), so a test can
// look at the dialog while a request is on its way, or close it first.
class FakeAccountService : public AccountService {
public:
    QStringList calls;
    bool failing = false; // every operation fails
    TInfo14 storedInfo;
    QByteArray storedPhoto;
    QString savedPw;
    TopTenList topTen{};
    TKyxUser loginRecord;
    TKyxGame game;
    int createResult = 0;
    int placeResult = 3;
    int balance = 0;             // the own balance
    bool refuseTransfer = false; // an unknown recipient

    void answerAll()
    {
        while (!m_pending.empty()) {
            auto reply = std::move(m_pending.front());
            m_pending.pop_front();
            reply();
        }
    }
    void answerOne()
    {
        auto reply = std::move(m_pending.front());
        m_pending.pop_front();
        reply();
    }
    bool waiting() const { return !m_pending.empty(); }

    void create(const TKyxUser &, std::function<void(int)> done) override
    {
        later(QStringLiteral("create"), [this, done] { done(failing ? 2 : createResult); });
    }
    void login(const QString &, const QString &, Reply<TKyxUser> done) override
    {
        later(QStringLiteral("login"),
              [this, done] { done(!failing, failing ? TKyxUser{} : loginRecord); });
    }
    void members(Reply<int> done) override
    {
        later(QStringLiteral("members"), [this, done] { done(!failing, failing ? -1 : 7); });
    }
    void top10Read(Reply<TopTenList> done) override
    {
        later(QStringLiteral("top10Read"),
              [this, done] { done(!failing, failing ? TopTenList{} : topTen); });
    }
    void place(double, Reply<int> done) override
    {
        later(QStringLiteral("place"), [this, done] { done(!failing, failing ? 0 : placeResult); });
    }
    void gameRead(const QString &, const QString &, Reply<TKyxGame> done) override
    {
        later(QStringLiteral("gameRead"),
              [this, done] { done(!failing, failing ? TKyxGame{} : game); });
    }
    void gameWrite(const QString &, const QString &, const TKyxGame &written, Flag done) override
    {
        later(QStringLiteral("gameWrite"), [this, written, done] {
            if (!failing) {
                game = written;
            }
            done(!failing);
        });
    }
    void balanceRead(const QString &, Reply<int> done) override
    {
        later(QStringLiteral("balanceRead"),
              [this, done] { done(!failing, failing ? 0 : balance); });
    }
    void balanceAdd(const QString &nick, int amount, const QString &, const QString &,
                    Flag done) override
    {
        later(QStringLiteral("balanceAdd %1 %2").arg(nick).arg(amount), [this, amount, done] {
            const bool ok = !failing && !refuseTransfer;
            if (ok) {
                balance -= amount;
            }
            done(ok);
        });
    }
    void infoRead(const QString &nick, Reply<TInfo14> done) override
    {
        later(QStringLiteral("infoRead ") + nick,
              [this, done] { done(!failing, failing ? TInfo14{} : storedInfo); });
    }
    void infoSave(const QString &nick, const TInfo14 &info, const QString &pw, Flag done) override
    {
        later(QStringLiteral("infoSave ") + nick, [this, info, pw, done] {
            if (!failing) {
                storedInfo = info;
                savedPw = pw;
            }
            done(!failing);
        });
    }
    void photoGet(const QString &nick, Reply<QByteArray> done) override
    {
        later(QStringLiteral("photoGet ") + nick, [this, done] {
            done(!failing && !storedPhoto.isEmpty(), failing ? QByteArray() : storedPhoto);
        });
    }
    void photoPut(const QString &nick, const QByteArray &jpeg, Flag done) override
    {
        later(QStringLiteral("photoPut ") + nick, [this, jpeg, done] {
            if (!failing) {
                storedPhoto = jpeg;
            }
            done(!failing);
        });
    }

private:
    void later(const QString &call, std::function<void()> reply)
    {
        calls.append(call);
        m_pending.push_back(std::move(reply));
    }
    std::deque<std::function<void()>> m_pending;
};

} // namespace moravel::online::testing
