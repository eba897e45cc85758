// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
// The table window's input: the mouse over the hands, the table and the
// indicator, the keys, the two buttons and the play timer. Cards go to the match
// as proposals; the match decides.
#include "ai/strongworker.h"
#include "table/tablepaint.h"
#include "table/tform1.h"
#include "texts/rows.h"
#include "texts/texts.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <algorithm>

namespace moravel::table {

namespace {

// What the pointer is over, besides hands 1..4.
enum Element { None = 0, Table = 5, Indicator = 6 };

} // namespace

// Hands are tested before the table and the indicator, so a point inside both a hand rectangle and
// another area counts as the hand. The result is the seat number 1..4, Table (5), Indicator (6) or
// None (0). Before the table is shown, every point is None.
int TForm1::elementAt(QPoint pos) const
{
    if (!m_tableShown) {
        return None;
    }
    for (int seat = 1; seat <= 4; ++seat) {
        if (m_layout.hand[seat].contains(pos.x(), pos.y())) {
            return seat;
        }
    }
    if (m_layout.table.contains(pos.x(), pos.y())) {
        return Table;
    }
    if (m_layout.indicator.contains(pos.x(), pos.y())) {
        return Indicator;
    }
    return None;
}

// A card's strip runs from its position to the next card's position, and the last card shows its
// full width. With positions {0, 20, 40} and a card width of 71, slot 2 gives x = area.left + 20 +
// 10, and slot 3 gives area.left + 40 + 35. A slot outside 1..size gives (-1, -1). max(1, strip)
// keeps the strip at least 1 pixel when two positions coincide.
QPoint TForm1::slotPoint(int seat, int slot) const
{
    const HandView &h = m_hands[seat];
    const Rect &area = m_layout.hand[seat];
    if (slot < 1 || slot > static_cast<int>(h.positions.size())) {
        return QPoint(-1, -1);
    }
    const int x = h.positions[static_cast<std::size_t>(slot - 1)];
    const int strip = slot < static_cast<int>(h.positions.size())
                          ? h.positions[static_cast<std::size_t>(slot)] - x
                          : m_layout.card.width;
    return QPoint(area.left + x + std::max(1, strip) / 2, area.top + area.height / 2);
}

void TForm1::mouseMoveEvent(QMouseEvent *event)
{
    // The pointer is remembered so updateHandCursor can check the cursor again later without a new
    // mouse event.
    const QPoint pos = event->position().toPoint();
    m_mouse = pos;
    const int element = elementAt(pos);
    if (element == 4) {
        onOwnHandHovered(pos.x() - m_layout.hand[4].left);
    } else {
        m_cursors.apply(this, TableCursors::Arrow);
    }
    trackPointer(pos);
}

void TForm1::trackPointer(QPoint pos)
{
    const int element = elementAt(pos);
    // Over the hands and the table a right click speaks a card, so the menu stays away.
    m_popupAttached = !(element >= 1 && element <= Table);

    // m_overIndicator holds the previous state, so the tooltip is shown once on entering and
    // hidden once on leaving, not on every move. No tooltip is shown while the match waits for a
    // deal.
    const bool overIndicator =
        element == Indicator && m_indicatorShown && !m_match.waitingForDeal();
    if (overIndicator && !m_overIndicator) {
        // The text is HTML-escaped before its newlines become <br>, so only the inserted tags are
        // read as markup. The tooltip stays while the pointer is inside the indicator rectangle,
        // for up to 5000 ms.
        const QString hint =
            QStringLiteral("<b>") + texts::displayText(texts::Row::CurrentGame).toHtmlEscaped() +
            QStringLiteral("</b><br>") +
            indicatorHint().toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        QToolTip::showText(mapToGlobal(pos), hint, this, toQRect(m_layout.indicator), 5000);
    } else if (!overIndicator && m_overIndicator) {
        QToolTip::hideText();
    }
    m_overIndicator = overIndicator;
}

void TForm1::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // (-1, -1) marks the pointer as outside, which updateHandCursor checks through x < 0.
    m_mouse = QPoint(-1, -1);
    if (m_overIndicator) {
        QToolTip::hideText();
        m_overIndicator = false;
    }
    m_popupAttached = true;
}

// x is relative to the left edge of hand 4. checkCard only asks whether the match would take the
// card from this seat. The hand cursor appears only while the queue is idle and that check returns
// no refusal.
void TForm1::onOwnHandHovered(int x)
{
    TableCursors::Kind kind = TableCursors::Arrow;
    if (!m_queue.busy()) {
        const int slot = slotAtPoint(m_hands[4].positions, m_layout.card.width, x);
        if (slot != 0 && m_match.checkCard(4, slot, MoveSource::Local) == MoveRefusal::None) {
            kind = TableCursors::Hand;
        }
    }
    m_cursors.apply(this, kind);
}

// The constructor makes this the queue's idle handler, so the cursor follows the new state once a
// presentation ends, even when the mouse has not moved.
void TForm1::updateHandCursor()
{
    if (m_mouse.x() < 0) {
        return;
    }
    if (elementAt(m_mouse) == 4) {
        onOwnHandHovered(m_mouse.x() - m_layout.hand[4].left);
    }
}

void TForm1::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    m_mouse = pos;
    const int element = elementAt(pos);
    // Clicks act on release. Each handler gets coordinates relative to its own hand or to the
    // table.
    if (element >= 1 && element <= 3) {
        onOtherHandClicked(element, event->button(), pos.x() - m_layout.hand[element].left);
    } else if (element == 4) {
        onOwnHandClicked(event->button(), pos.x() - m_layout.hand[4].left);
    } else if (element == Table) {
        onTableClicked(event->button(), pos - QPoint(m_layout.table.left, m_layout.table.top));
    }
}

void TForm1::onOwnHandClicked(Qt::MouseButton button, int x)
{
    const MatchState &s = state();
    // Clicks are ignored while a presentation runs or when the table is not live.
    if (m_queue.busy() || !s.TableLive) {
        return;
    }
    const int slot = slotAtPoint(m_hands[4].positions, m_layout.card.width, x);
    if (slot == 0) {
        return;
    }
    if (button == Qt::RightButton) {
        // A right click speaks the card in that slot. Slots are 1-based, and the cards are indexed
        // from 0.
        speakCard(m_hands[4].cards[static_cast<std::size_t>(slot - 1)]);
        return;
    }
    const MoveRefusal refusal = m_match.proposeCard(4, slot, MoveSource::Local);
    if (refusal == MoveRefusal::Illegal) {
        // With false, playSound does not wait and calls the empty callback at once.
        playSound(QStringLiteral("WWrongs"), false, [] {});
        return;
    }
    if (refusal != MoveRefusal::None) {
        return; // not the player's card to play yet
    }
    // Once the card is accepted, the name plate is redrawn and the cursor is checked again for the
    // changed state.
    drawNamePlate(4);
    QToolTip::hideText();
    updateHandCursor();
}

void TForm1::onOtherHandClicked(int seat, Qt::MouseButton button, int x)
{
    const MatchState &s = state();
    // Another seat's hand answers only a right click in phase 1, and only on the hand of the trick
    // leader.
    if (button != Qt::RightButton || m_queue.busy() || !s.TableLive || s.Phase != 1 ||
        s.TrickLeader != seat) {
        return;
    }
    const HandView &h = m_hands[seat];
    const int slot = slotAtPoint(h.positions, m_layout.card.width, x);
    if (slot == 0 || !h.exposure) {
        return;
    }
    // Without LeadShowsTrumps, only the ninth slot of a nine-card hand speaks, and it speaks the
    // state's trump card, not the card drawn in the slot. With it, any clicked card of the trump
    // suit is spoken.
    if (!s.LeadShowsTrumps) {
        if (slot == static_cast<int>(h.cards.size()) && slot == 9) {
            speakCard(s.TrumpCard);
        }
        return;
    }
    const Card card = h.cards[static_cast<std::size_t>(slot - 1)];
    if (card.suit() == s.Trump) {
        speakCard(card);
    }
}

void TForm1::onTableClicked(Qt::MouseButton button, QPoint inTable)
{
    if (button != Qt::RightButton || !state().TableLive) {
        return;
    }
    for (int seat = 1; seat <= 4; ++seat) {
        const Point place = tablePlace(m_layout, seat);
        // Edges count as inside. The loop does not stop at the first match, so overlapping places
        // can speak more than one card.
        const bool inside = inTable.x() >= place.x &&
                            inTable.x() <= place.x + m_layout.card.width &&
                            inTable.y() >= place.y && inTable.y() <= place.y + m_layout.card.height;
        if (inside && !m_tableCards[seat].isEmpty()) {
            speakCard(m_tableCards[seat]);
        }
    }
}

void TForm1::contextMenuEvent(QContextMenuEvent *event)
{
    // The pointer is tracked again at the event's own position, so the menu decision does not rest
    // on the last mouse move.
    trackPointer(event->pos());
    if (m_popupAttached) {
        m_popup->popup(event->globalPos());
    }
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        Q_EMIT helpRequested(m_helpTopic);
        return;
    }
    if (event->key() == Qt::Key_H && event->modifiers() == Qt::NoModifier) {
        requestHint();
        return;
    }
    // Keys other than F1 and a plain H go to QWidget's default handling.
    QWidget::keyPressEvent(event);
}

void TForm1::onActionButtonClicked()
{
    // Both buttons are ignored while the queue is busy, so the match cannot move on under a
    // running animation.
    if (m_queue.busy()) {
        return;
    }
    m_match.pressActionButton();
}

void TForm1::onExitButtonClicked()
{
    // m_exitEnabled is set by exitButtonChanged from the match's flow.
    if (m_queue.busy() || !m_exitEnabled) {
        return;
    }
    Q_EMIT leaveRequested();
}

void TForm1::onPlayTimer()
{
    // Computer seats wait until the last card has landed and sounded.
    if (m_queue.busy()) {
        return;
    }
    // Without the strong worker, the match's own tick moves the computer seats. With it, a search
    // starts for the seat to move, but only when no search is outstanding (ticket 0).
    if (m_strong == nullptr) {
        m_match.timerTick();
        return;
    }
    if (const int seat = m_match.computerSeatToMove(); seat != 0 && m_strongTicket == 0) {
        startStrongSearch(seat);
    }
}

void TForm1::setStrongComputer(bool on, const ai::StrongOptions &options)
{
    // Cancelling first resets the ticket, so a late card from the old worker no longer matches and
    // is dropped.
    cancelStrongSearch();
    m_strong.reset();
    if (on) {
        m_strong = std::make_unique<ai::StrongWorker>(options);
    }
}

void TForm1::startStrongSearch(int seat)
{
    // The returned ticket identifies this search. The card is copied into the queued call, so
    // nothing from the worker's decision is read on the window's thread.
    m_strongTicket =
        m_strong->start(ai::knowledgeOf(state(), seat), [this, seat](std::uint64_t ticket,
                                                                     const ai::StrongDecision &d) {
            // On the worker thread: only post. The window outlives the worker.
            QMetaObject::invokeMethod(
                this,
                [this, ticket, seat, card = d.card] { strongCardArrived(ticket, seat, card); },
                Qt::QueuedConnection);
        });
}

void TForm1::strongCardArrived(std::uint64_t ticket, int seat, Card card)
{
    // A card for a search given up, or for a turn that has moved on, is dropped.
    if (m_strong == nullptr || ticket != m_strongTicket || !m_strong->isCurrent(ticket)) {
        return;
    }
    // Clearing the ticket before the remaining checks lets the next timer tick start a new search
    // if this card is not played.
    m_strongTicket = 0;
    if (m_match.computerSeatToMove() != seat) {
        return;
    }
    const Hand &hand = state().Hands[seat];
    // The card is looked up in the seat's slots 1..9 and proposed from Computer. A refused
    // proposal is simply not counted. A card no longer in the hand plays nothing.
    for (int slot = 1; slot <= 9; ++slot) {
        if (!hand[slot].isEmpty() && hand[slot].card == card) {
            if (m_match.proposeCard(seat, slot, MoveSource::Computer) == MoveRefusal::None) {
                ++m_strongCardsPlayed;
            }
            return;
        }
    }
}

void TForm1::requestHint()
{
    const MatchState &s = state();
    // A hint is asked only on seat 4's turn in phase 2, and only when no hint is being searched or
    // already shown.
    if (!s.TableLive || s.Phase != 2 || s.Turn != 4 || m_hintTicket != 0 || !m_hintCard.isEmpty()) {
        return;
    }
    if (m_hinter == nullptr) {
        // The hinter is built on first use and kept for later hints.
        m_hinter = std::make_unique<ai::StrongWorker>(m_hintOptions);
    }
    m_hintTicket = m_hinter->start(
        ai::knowledgeOf(s, 4), [this](std::uint64_t ticket, const ai::StrongDecision &d) {
            QMetaObject::invokeMethod(
                this, [this, ticket, card = d.card] { hintArrived(ticket, card); },
                Qt::QueuedConnection);
        });
}

void TForm1::hintArrived(std::uint64_t ticket, Card card)
{
    if (m_hinter == nullptr || ticket != m_hintTicket || !m_hinter->isCurrent(ticket)) {
        return;
    }
    m_hintTicket = 0;
    const MatchState &s = state();
    // The state is checked again because the turn may have passed during the search. While
    // m_hintCard holds a card, requestHint refuses until clearHint empties it.
    if (!s.TableLive || s.Phase != 2 || s.Turn != 4) {
        return;
    }
    m_hintCard = card;
    drawHand(4);
}

void TForm1::clearHint()
{
    // Resetting the ticket also drops any result that arrives after the cancel.
    if (m_hinter != nullptr && m_hintTicket != 0) {
        m_hinter->cancel();
    }
    m_hintTicket = 0;
    m_hintCard = Card();
}

void TForm1::cancelStrongSearch()
{
    if (m_strong != nullptr && m_strongTicket != 0) {
        m_strong->cancel();
    }
    m_strongTicket = 0;
}

} // namespace moravel::table
