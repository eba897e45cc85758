// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/accountsession.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace moravel::online {

class AccountService;
class WebServices;

// Booking and settling rated games of the signed-in account, and the world entry of a
// completed rated cycle. Every step answers later on the event loop; nothing runs once
// this object is gone.
class RatedGames : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString &)> sound;
        // A Yes/No question; true for Yes.
        std::function<bool(const QString &)> ask;
        std::function<void(const QString &)> message;
        // The pauses before the second and third booking attempt.
        std::array<int, 2> retryDelaysMs{2000, 3000};
    };

    RatedGames(AccountService &accounts, WebServices &web, AccountSession &session, Hooks hooks,
               QObject *parent = nullptr);

    // Books a rated game when the session is in state 3: up to three writes of the
    // booked record. Without a booking the session drops to state 1.
    void start(std::function<void(bool booked)> done);
    // Settles the booked game with the match result and the cycle score after the match;
    // the session returns to state 2. A failed step asks whether to repeat.
    void settle(int matchResult, int cycleScore, std::function<void(bool settled)> done);
    // Enters a completed cycle into the account table of the world top ten. The service
    // grants the reward; the balance is read back. `place` is -1 when nothing was entered.
    void cycleReward(int cycleScore, std::function<void(int place, int reward)> done);

private:
    void writeBooking(const TKyxGame &booked, int attempt, std::function<void(bool)> done);
    void bookingFailed(std::function<void(bool)> done);
    // `sent`: the settlement of an earlier attempt whose reply did not come.
    void settleOnce(int matchResult, int cycleScore, const std::optional<TKyxGame> &sent,
                    std::function<void(bool)> done);
    void settledAs(const TKyxGame &settled, std::function<void(bool)> done);
    void finishSettling(bool settled, std::function<void(bool)> done);
    void say(const QString &text) const;
    void play(const QString &name) const;

    AccountService &m_accounts;
    WebServices &m_web;
    AccountSession &m_session;
    Hooks m_hooks;
};

} // namespace moravel::online
