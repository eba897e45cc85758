// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
// The table window as the match's presenter: each event of the match becomes one
// step of the presentation queue; sounds and spoken cards go out through the hooks.
#include "table/tablepaint.h"
#include "table/tform1.h"
#include "texts/rows.h"
#include "texts/texts.h"

#include <QAbstractButton>
#include <QPainter>
#include <QTimer>

namespace moravel::table {

namespace {

// OK and Ok are separate captions with fixed spellings. The others come from the text table, and
// an unknown value gives an empty caption.
QString captionText(ActionCaption caption)
{
    switch (caption) {
    case ActionCaption::OK:
        return QStringLiteral("OK");
    case ActionCaption::ToBegin:
        return texts::displayText(texts::Row::ToBegin);
    case ActionCaption::Ok:
        return QStringLiteral("Ok");
    case ActionCaption::NextRound:
        return texts::displayText(texts::Row::NextRound);
    case ActionCaption::SumUp:
        return texts::displayText(texts::Row::SumUpGame);
    }
    return {};
}

} // namespace

void TForm1::playSound(const QString &name, bool waitToEnd, std::function<void()> done)
{
    // The signal is emitted in every case. Without a hook, done runs at once. When not waiting,
    // the hook gets an empty callback and done runs at once, so the queue goes on while the sound
    // plays. When waiting, the hook calls done at the end of the sound.
    Q_EMIT soundRequested(name, waitToEnd);
    if (!m_soundHook) {
        done();
        return;
    }
    if (!waitToEnd) {
        m_soundHook(name, false, [] {});
        done();
        return;
    }
    m_soundHook(name, true, std::move(done));
}

void TForm1::speakCard(Card card)
{
    // Empty cards are not spoken. The signal carries the card's voice name in the current voice
    // language, and the hook is optional.
    if (card.isEmpty()) {
        return;
    }
    const QString language = texts::voiceLanguageCode();
    Q_EMIT cardSpoken(QString::fromStdString(voiceName(card, language.toStdString())));
    if (m_voiceHook) {
        m_voiceHook(card, language);
    }
}

void TForm1::tablePrepared()
{
    // postNow steps take no Done callback, unlike post steps, which hold the queue until Done is
    // called. Clearing the positions makes cardPlayed fall back to a computed fan.
    m_queue.postNow([this] {
        m_tableShown = true;
        m_waitingText = false;
        for (HandView &h : m_hands) {
            h.positions.clear();
        }
        clearTable();
        m_button7->show();
        m_button8->show();
        m_button8->setText(texts::displayText(texts::Row::ExitToMenu));
    });
}

void TForm1::waitingForDeal()
{
    // The search and hint are cancelled at once rather than queued, since they concern the match
    // as it is now.
    cancelStrongSearch();
    clearHint();
    m_queue.postNow([this] {
        m_waitingText = true;
        // The waiting text is painted into m_scene over seats 1..3, and only those areas are
        // updated.
        QPainter p(&m_scene);
        p.setPen(Qt::white);
        p.setFont(decorFont(m_layout.scale.S(14)));
        for (int seat = 1; seat <= 3; ++seat) {
            const QRect area = toQRect(m_layout.hand[seat]);
            paintBackground(p, area);
            p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                       texts::displayText(texts::Row::WaitingForServer));
            update(area);
        }
    });
}

void TForm1::handsDealt()
{
    cancelStrongSearch();
    clearHint();
    // The state is copied at the event because the step may run later, after the match has moved
    // on. The shared_ptr lets the copyable lambda hold one copy.
    auto snapshot = std::make_shared<MatchState>(state());
    m_queue.postNow([this, snapshot] {
        for (int seat = 1; seat <= 4; ++seat) {
            setHandView(seat, *snapshot);
            drawHand(seat);
        }
    });
}

void TForm1::trumpExposed(const TrumpExposure &exposure)
{
    const Card trumpCard = state().TrumpCard;
    // The trump card is read now. The seat is checked inside the step, and a seat outside 1..4
    // changes nothing.
    m_queue.postNow([this, exposure, trumpCard] {
        if (exposure.seat < 1 || exposure.seat > 4) {
            return;
        }
        m_hands[exposure.seat].exposure = exposure;
        m_hands[exposure.seat].exposedCard = trumpCard;
        drawHand(exposure.seat);
    });
}

void TForm1::cardPlayed(int seat, int slot, Card card, int /*position*/)
{
    clearHint();
    auto snapshot = std::make_shared<MatchState>(state());
    m_queue.post([this, seat, slot, card, snapshot](PresentationQueue::Done done) {
        // The slot's x is read from the view before setHandView replaces it, so the flight starts
        // where the card was drawn. Without positions, the hand is fanned again with HandCount + 1
        // cards, the count before the play. With 5 cards left, slot 3 takes the third of 6 fan
        // positions.
        const HandView &before = m_hands[seat];
        int slotX = 0;
        if (slot >= 1 && slot <= static_cast<int>(before.positions.size())) {
            slotX = before.positions[static_cast<std::size_t>(slot - 1)];
        } else {
            const std::vector<int> fan = fanHand(snapshot->HandCount[seat] + 1,
                                                 m_layout.hand[seat].width, m_layout.card.width);
            slotX = slot >= 1 && slot <= static_cast<int>(fan.size())
                        ? fan[static_cast<std::size_t>(slot - 1)]
                        : 0;
        }
        const Point from = playStart(m_layout, seat, slotX);
        setHandView(seat, *snapshot);
        drawHand(seat);
        if (seat == 4) {
            drawNamePlate(4);
        }
        // The card reaches the table only on landing, and done is called there, so the queue waits
        // for the flight.
        auto land = [this, seat, card, done] {
            m_tableCards[seat] = card;
            drawTableCard(seat);
            done();
        };
        if (!m_options.flyingCards) {
            land();
            return;
        }
        flyCards({from}, {playTarget(m_layout, seat)}, {card}, land);
    });
}

void TForm1::trickCollected(int winnerSeat)
{
    cancelStrongSearch();
    m_queue.post([this, winnerSeat](PresentationQueue::Done done) {
        std::vector<Point> from;
        std::vector<Point> to;
        std::vector<Card> cards;
        for (int seat = 1; seat <= 4; ++seat) {
            if (!m_tableCards[seat].isEmpty()) {
                from.push_back(playTarget(m_layout, seat));
                to.push_back(collectTarget(m_layout, winnerSeat));
                cards.push_back(m_tableCards[seat]);
            }
        }
        // Every non-empty table card flies to the winner's collect target. With flying cards off
        // or an empty table, the step ends at once.
        clearTable();
        if (!m_options.flyingCards || cards.empty()) {
            done();
            return;
        }
        flyCards(std::move(from), std::move(to), std::move(cards), [this, done] {
            // The short rest after a trick leaves the table, without holding the loop.
            QTimer::singleShot(200, this, done);
        });
    });
}

void TForm1::namePlatesChanged()
{
    QString names[5];
    for (int seat = 1; seat <= 4; ++seat) {
        // Names are read and trimmed now. Index 0 is unused, and the four names are captured one
        // by one into the step.
        names[seat] = QString::fromStdString(state().SeatName[seat]).trimmed();
    }
    m_queue.postNow([this, n1 = names[1], n2 = names[2], n3 = names[3], n4 = names[4]] {
        m_names[1] = n1;
        m_names[2] = n2;
        m_names[3] = n3;
        m_names[4] = n4;
        for (int seat = 1; seat <= 4; ++seat) {
            drawNamePlate(seat);
        }
    });
}

void TForm1::boardsChanged(BoardsReason reason, int first)
{
    // Both board calls are computed from the state now, and each is applied to its partnership's
    // board.
    const std::array<BoardCall, 2> calls = boardCalls(reason, first, state());
    const bool matchOver = state().MatchOver;
    m_queue.postNow([this, calls, matchOver] {
        m_boardsShown = true;
        for (const BoardCall &call : calls) {
            applyBoardCall(m_boards[call.partnership], call, matchOver);
            drawBoard(call.partnership);
        }
    });
}

void TForm1::sound(std::string_view name, bool toEnd)
{
    // The name is copied because a string_view may not outlive this call. The step holds the queue
    // until playSound calls done, which it does at once unless toEnd is set.
    const QString clip = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    m_queue.post([this, clip, toEnd](PresentationQueue::Done done) {
        playSound(clip, toEnd, std::move(done));
    });
}

void TForm1::actionButtonChanged(const ActionButton &button)
{
    m_queue.postNow([this, button] {
        // The button is kept in m_actionButton so applyActionButton can apply it again.
        m_actionButton = button;
        applyActionButton();
    });
}

void TForm1::applyActionButton()
{
    m_button7->setText(captionText(m_actionButton.caption));
    m_button7->setEnabled(m_actionButton.enabled);
    m_button7->setVisible(m_actionButton.visible);
}

void TForm1::exitButtonChanged(bool enabled)
{
    m_queue.postNow([this, enabled] {
        m_exitEnabled = enabled;
        m_button8->setEnabled(enabled);
    });
}

void TForm1::playTimerChanged(bool running)
{
    // Queued with the other steps, so computer play resumes only after earlier events are shown.
    m_queue.postNow([this, running] {
        if (running) {
            m_timer1.start();
        } else {
            m_timer1.stop();
        }
    });
}

void TForm1::helpTopicChanged(int topic)
{
    // Queued so F1 opens the topic that matches what is on screen.
    m_queue.postNow([this, topic] { m_helpTopic = topic; });
}

void TForm1::matchIndicatorChanged(int matchNumber, int ofMatches)
{
    // The deal and trump are read at the event, not when the step runs.
    const int deal = state().DealNumber;
    const Suit trump = state().Trump;
    m_queue.postNow([this, matchNumber, ofMatches, deal, trump] {
        m_indicatorShown = true;
        m_indicatorDeal = deal;
        m_indicatorTrump = trump;
        m_indicatorMatch = matchNumber;
        m_indicatorOf = ofMatches;
        drawIndicator();
    });
}

void TForm1::chatShown(bool /*clearHistory*/)
{
    m_queue.postNow([this] {
        m_chatShown = true;
        drawChatArea();
    });
}

void TForm1::matchSummed()
{
    // Emitted through the queue, so it follows the presentation of every earlier event.
    m_queue.postNow([this] { Q_EMIT matchFinished(); });
}

QString TForm1::indicatorHint() const
{
    // Match numbers map to 1..CycleLength, and multiples give CycleLength, not 0. If CycleLength
    // were 4, match 8 shows 4 / 4 and match 9 shows 1 / 4.
    const int inCycle =
        m_indicatorMatch % CycleLength == 0 ? CycleLength : m_indicatorMatch % CycleLength;
    QString hint = texts::displayText(texts::Row::GamesInAll) + QLatin1Char(' ') +
                   QString::number(m_indicatorMatch) + QLatin1Char('\n') +
                   texts::displayText(texts::Row::RoundInCycle) + QLatin1Char(' ') +
                   QString::number(inCycle) + QStringLiteral(" / ") + QString::number(CycleLength);
    // Network matches add a session line, always shown as 1 / 1.
    if (state().Network) {
        hint += QLatin1Char('\n') + texts::displayText(texts::Row::RoundInSession) +
                QStringLiteral(" 1 / 1");
    }
    return hint;
}

} // namespace moravel::table
