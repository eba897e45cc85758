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

// Text rows for texts::displayText: the connection failure, the offer to try again and the
// unwritten result.
enum Row { CannotConnect = 188, Repeat = 189, ResultNotWritten = 156 };

// The table that cycleReward writes the finished cycle's score to.
constexpr int AccountTableId = GameId + AccountTableOffset;

} // namespace

// Keeps references to accounts, web and session, which must outlive this object. Every method
// reads and changes the shared session.
RatedGames::RatedGames(AccountService &accounts, WebServices &web, AccountSession &session,
                       Hooks hooks, QObject *parent)
    : QObject(parent), m_accounts(accounts), m_web(web), m_session(session),
      m_hooks(std::move(hooks))
{}

// Both hooks may be left empty, and then nothing is shown or played.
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

// Only a session in RatedNext can book a game. Any other state answers false at once, without
// contacting the service.
void RatedGames::start(std::function<void(bool)> done)
{
    if (m_session.state != AccountSession::State::RatedNext) {
        done(false);
        return;
    }
    // QPointer lets each reply check whether this object still exists. If it was destroyed, the
    // reply returns and done is never called.
    QPointer<RatedGames> self(this);
    // On success the game is marked in progress, and finishSettling clears that mark later. On
    // failure the message is shown and the session is logged out.
    const auto finish = [self, done](bool booked) {
        auto *const live = self.data();
        if (live == nullptr) {
            return;
        }
        if (booked) {
            live->m_session.ratedGameInProgress = true;
        } else {
            live->say(texts::displayText(CannotConnect));
            live->m_session.state = AccountSession::State::LoggedOut;
        }
        done(booked);
    };
    m_accounts.gameRead(m_session.user.Nick, m_session.user.Pw,
                        [self, finish](bool ok, const TKyxGame &read) {
                            auto *const live = self.data();
                            if (live == nullptr) {
                                return;
                            }
                            if (!ok) {
                                finish(false);
                                return;
                            }
                            // The local record keeps its values: only the service books.
                            live->writeBooking(bookedGame(read), 1, finish);
                        });
}

// attempt counts from 1. A failed write plays the error sound and waits retryDelaysMs[attempt − 1]
// before the next try, so attempts 1 and 2 use entries 0 and 1, and a third failure ends with
// done(false).
void RatedGames::writeBooking(const TKyxGame &booked, int attempt, std::function<void(bool)> done)
{
    QPointer<RatedGames> self(this);
    m_accounts.gameWrite(
        m_session.user.Nick, m_session.user.Pw, booked, [self, booked, attempt, done](bool ok) {
            auto *const live = self.data();
            if (live == nullptr) {
                return;
            }
            if (ok) {
                done(true);
                return;
            }
            live->play(QStringLiteral("WWrongs"));
            if (attempt >= 3) {
                done(false);
                return;
            }
            const int delay = live->m_hooks.retryDelaysMs[static_cast<size_t>(attempt - 1)];
            // Because live is the timer's context object, the retry is dropped if the object is
            // destroyed during the delay.
            QTimer::singleShot(delay, live, [live, booked, attempt, done] {
                live->writeBooking(booked, attempt + 1, done);
            });
        });
}

void RatedGames::settle(int matchResult, int cycleScore, std::function<void(bool)> done)
{
    settleOnce(matchResult, cycleScore, std::nullopt, std::move(done));
}

// sent holds an earlier settlement whose write went unanswered, or nothing on the first try.
// localKonL is taken now, before any reply can change the session.
void RatedGames::settleOnce(int matchResult, int cycleScore, const std::optional<TKyxGame> &sent,
                            std::function<void(bool)> done)
{
    QPointer<RatedGames> self(this);
    const int localKonL = m_session.game.KonL;
    // Asks the user whether to try again, and a missing ask hook counts as no. A retry passes the
    // unanswered record on, so the next read can tell whether that write landed.
    const auto failed = [self, matchResult, cycleScore,
                         done](const std::optional<TKyxGame> &unanswered) {
        auto *const live = self.data();
        if (live == nullptr) {
            return;
        }
        const bool again =
            live->m_hooks.ask && live->m_hooks.ask(texts::displayText(CannotConnect) + u'\n' +
                                                   texts::displayText(Repeat));
        if (again) {
            live->settleOnce(matchResult, cycleScore, unanswered, done);
        } else {
            live->finishSettling(false, done);
        }
    };
    m_accounts.gameRead(m_session.user.Nick, m_session.user.Pw,
                        [self, localKonL, matchResult, cycleScore, sent, done,
                         failed](bool ok, const TKyxGame &read) {
                            auto *const live = self.data();
                            if (live == nullptr) {
                                return;
                            }
                            if (!ok) {
                                // A failed read passes on the earlier unanswered record, since
                                // nothing new was sent this time.
                                failed(sent);
                                return;
                            }
                            // The earlier write did land, and the service would refuse it a second
                            // time, so that record is taken as the result.
                            if (sent && showsSettlement(read, *sent)) {
                                live->settledAs(*sent, done);
                                return;
                            }
                            // The settlement is computed from the record the service holds now;
                            // only KonL comes from the session.
                            const std::optional<TKyxGame> settled =
                                settledGame(read, localKonL, matchResult, cycleScore);
                            if (!settled) {
                                // No booked game on the service: nothing to refund or to count.
                                live->m_session.game = read;
                                live->finishSettling(false, done);
                                return;
                            }
                            live->m_accounts.gameWrite(live->m_session.user.Nick,
                                                       live->m_session.user.Pw, *settled,
                                                       [self, settled, done, failed](bool written) {
                                                           auto *const liveInner = self.data();
                                                           if (liveInner == nullptr) {
                                                               return;
                                                           }
                                                           if (!written) {
                                                               // The record just sent becomes the unanswered one,
                                                               // so a retry first checks whether it was stored
                                                               // after all.
                                                               failed(settled);
                                                               return;
                                                           }
                                                           liveInner->settledAs(*settled, done);
                                                       });
                        });
}

// Only a settlement the service is known to hold reaches here. gameRead marks the local record as
// matching it.
void RatedGames::settledAs(const TKyxGame &settled, std::function<void(bool)> done)
{
    m_session.game = settled;
    m_session.gameRead = true;
    finishSettling(true, done);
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

// Writes the finished cycle's score to the account table, then reports the place and its reward.
// The texts go through chatWireText, so blanks and other characters outside the set travel as '_'.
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
            auto *const live = self.data();
            if (live == nullptr) {
                return;
            }
            if (!written.ok) {
                const bool again =
                    live->m_hooks.ask && live->m_hooks.ask(texts::displayText(ResultNotWritten) +
                                                           u' ' + texts::displayText(Repeat));
                if (again) {
                    live->cycleReward(cycleScore, done);
                } else {
                    // A declined retry reports place −1 and reward 0.
                    done(-1, 0);
                }
                return;
            }
            const int place = written.value;
            // The name is qualified so that it calls the free function, not this method of the
            // same name.
            const int reward = online::cycleReward(place);
            live->m_accounts.balanceRead(live->m_session.user.Nick,
                                         [self, place, reward, done](bool ok, int balance) {
                                             auto *const liveInner = self.data();
                                             if (liveInner == nullptr) {
                                                 return;
                                             }
                                             // A failed balance read leaves R04 as it was. The
                                             // place and reward are reported either way.
                                             if (ok) {
                                                 liveInner->m_session.user.R04 = balance;
                                             }
                                             done(place, reward);
                                         });
        });
}

} // namespace moravel::online
