// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/ratedgames.h"

#include "online/accountservice.h"
#include "online/playrules.h"
#include "online/webservices.h"
#include "texts/texts.h"

#include <QPointer>
#include <QTimer>

namespace moravel::online {

namespace {

enum Row { CannotConnect = 188, Repeat = 189, ResultNotWritten = 156 };

constexpr int AccountTableId = GameId + AccountTableOffset;

} // namespace

RatedGames::RatedGames(AccountService &accounts, WebServices &web, AccountSession &session,
                       Hooks hooks, QObject *parent)
    : QObject(parent), m_accounts(accounts), m_web(web), m_session(session),
      m_hooks(std::move(hooks))
{}

void RatedGames::say(const QString &text) const
{
    if (m_hooks.message) {
        m_hooks.message(text);
    }
}

void RatedGames::play(const QString &name) const
{
    if (m_hooks.sound) {
        m_hooks.sound(name);
    }
}

void RatedGames::start(std::function<void(bool)> done)
{
    if (m_session.state != AccountSession::State::RatedNext) {
        done(false);
        return;
    }
    QPointer<RatedGames> self(this);
    const auto finish = [self, done](bool booked) {
        if (!self) {
            return;
        }
        if (booked) {
            self->m_session.ratedGameInProgress = true;
        } else {
            self->say(texts::displayText(CannotConnect));
            self->m_session.state = AccountSession::State::LoggedOut;
        }
        done(booked);
    };
    m_accounts.gameRead(m_session.user.Nick, m_session.user.Pw,
                        [self, finish](bool ok, const TKyxGame &read) {
                            if (!self) {
                                return;
                            }
                            if (!ok) {
                                finish(false);
                                return;
                            }
                            // The local record keeps its values: only the service books.
                            self->writeBooking(bookedGame(read), 1, finish);
                        });
}

void RatedGames::writeBooking(const TKyxGame &booked, int attempt, std::function<void(bool)> done)
{
    QPointer<RatedGames> self(this);
    m_accounts.gameWrite(
        m_session.user.Nick, m_session.user.Pw, booked, [self, booked, attempt, done](bool ok) {
            if (!self) {
                return;
            }
            if (ok) {
                done(true);
                return;
            }
            self->play(QStringLiteral("WWrongs"));
            if (attempt >= 3) {
                done(false);
                return;
            }
            const int delay = self->m_hooks.retryDelaysMs[static_cast<size_t>(attempt - 1)];
            QTimer::singleShot(delay, self.data(), [self, booked, attempt, done] {
                self->writeBooking(booked, attempt + 1, done);
            });
        });
}

void RatedGames::settle(int matchResult, int cycleScore, std::function<void(bool)> done)
{
    settleOnce(matchResult, cycleScore, std::move(done));
}

void RatedGames::settleOnce(int matchResult, int cycleScore, std::function<void(bool)> done)
{
    QPointer<RatedGames> self(this);
    const int localKonL = m_session.game.KonL;
    const auto failed = [self, matchResult, cycleScore, done] {
        if (!self) {
            return;
        }
        const bool again =
            self->m_hooks.ask && self->m_hooks.ask(texts::displayText(CannotConnect) + u'\n' +
                                                   texts::displayText(Repeat));
        if (again) {
            self->settleOnce(matchResult, cycleScore, done);
        } else {
            self->finishSettling(false, done);
        }
    };
    m_accounts.gameRead(
        m_session.user.Nick, m_session.user.Pw,
        [self, localKonL, matchResult, cycleScore, done, failed](bool ok, const TKyxGame &read) {
            if (!self) {
                return;
            }
            if (!ok) {
                failed();
                return;
            }
            const std::optional<TKyxGame> settled =
                settledGame(read, localKonL, matchResult, cycleScore);
            if (!settled) {
                // No booked game on the service: nothing to refund or to count.
                self->m_session.game = read;
                self->finishSettling(false, done);
                return;
            }
            self->m_accounts.gameWrite(self->m_session.user.Nick, self->m_session.user.Pw, *settled,
                                       [self, settled, done, failed](bool written) {
                                           if (!self) {
                                               return;
                                           }
                                           if (!written) {
                                               failed();
                                               return;
                                           }
                                           self->m_session.game = *settled;
                                           self->m_session.gameRead = true;
                                           self->finishSettling(true, done);
                                       });
        });
}

void RatedGames::finishSettling(bool settled, std::function<void(bool)> done)
{
    // The match is over either way: the next rated game is chosen anew, and page 1 of
    // the account dialog must not stay locked by a game that has ended.
    m_session.ratedGameInProgress = false;
    if (m_session.state == AccountSession::State::RatedNext) {
        m_session.state = AccountSession::State::LoggedIn;
    }
    done(settled);
}

void RatedGames::cycleReward(int cycleScore, std::function<void(int, int)> done)
{
    TKyxRecord record;
    record.Nick = chatWireText(m_session.user.Nick);
    record.City = chatWireText(m_session.user.City);
    record.Country = chatWireText(m_session.user.Country1);
    record.Score = cycleScore;
    record.R07 = QString(m_session.user.Sex);
    record.R09 = QStringLiteral("#");
    record.R10 = QStringLiteral("#");
    QPointer<RatedGames> self(this);
    m_web.wtWrite(
        AccountTableId, record, m_session.user.Pw,
        [self, cycleScore, done](const Parsed<int> &written) {
            if (!self) {
                return;
            }
            if (!written.ok) {
                const bool again =
                    self->m_hooks.ask && self->m_hooks.ask(texts::displayText(ResultNotWritten) +
                                                           u' ' + texts::displayText(Repeat));
                if (again) {
                    self->cycleReward(cycleScore, done);
                } else {
                    done(-1, 0);
                }
                return;
            }
            const int place = written.value;
            const int reward = online::cycleReward(place);
            self->m_accounts.balanceRead(self->m_session.user.Nick,
                                         [self, place, reward, done](bool ok, int balance) {
                                             if (!self) {
                                                 return;
                                             }
                                             if (ok) {
                                                 self->m_session.user.R04 = balance;
                                             }
                                             done(place, reward);
                                         });
        });
}

} // namespace moravel::online
