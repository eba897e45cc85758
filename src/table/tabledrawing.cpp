// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
// The table window's drawing: the table picture, its parts and the cards in flight.
#include "table/sprite.h"
#include "table/tablepaint.h"
#include "table/tform1.h"
#include "texts/rows.h"
#include "texts/texts.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace moravel::table {

void TForm1::paintBackground(QPainter &p, const QRect &r) const
{
    // The same rectangle is copied from the background to the same place, so m_background must be
    // the client's size; each part is cleared this way before it is redrawn.
    p.drawPixmap(r.topLeft(), m_background, r);
}

void TForm1::repaintAll()
{
    // The scene is rebuilt from scratch at the client size. Each draw method paints into it and
    // then only schedules a repaint; paintEvent copies from it.
    m_scene = QPixmap(m_layout.client.width, m_layout.client.height);
    {
        QPainter p(&m_scene);
        p.drawPixmap(0, 0, m_background);
    }
    if (m_tableShown) {
        // For each seat the hand comes first, then the plate, then the card played to the table,
        // so a part drawn later covers any earlier part it overlaps.
        for (int seat = 1; seat <= 4; ++seat) {
            if (!m_hands[seat].cards.empty()) {
                drawHand(seat);
            }
            drawNamePlate(seat);
            drawTableCard(seat);
        }
        if (m_boardsShown) {
            drawBoard(1);
            drawBoard(2);
        }
        if (m_indicatorShown) {
            drawIndicator();
        }
        drawChatArea();
    }
    update();
}

void TForm1::setHandView(int seat, const MatchState &s)
{
    HandView &h = m_hands[seat];
    h.cards.clear();
    // The match arrays are 1-based: cards 1..HandCount[seat] are copied in order, and an empty
    // hand leaves the list empty.
    for (int k = 1; k <= s.HandCount[seat]; ++k) {
        h.cards.push_back(s.Hands[seat][k].card);
    }
    // Seat 4's hand is always face up; the other seats' hands are face up only while all hands are
    // open. Resetting the exposure means an earlier showing does not carry over to the new hand.
    h.faceUp = seat == 4 || s.AllHandsOpen;
    h.exposure.reset();
}

void TForm1::drawHand(int seat)
{
    HandView &h = m_hands[seat];
    const QRect area = toQRect(m_layout.hand[seat]);
    // The offsets are recomputed on every draw, so a hand that shrinks after a play spreads out
    // again across the same area.
    h.positions = fanHand(static_cast<int>(h.cards.size()), area.width(), m_layout.card.width);

    QPainter p(&m_scene);
    paintBackground(p, area);
    const QSize size = cardSize();
    const int n = static_cast<int>(h.cards.size());
    const QPen framePen(Qt::white, std::max(2, m_layout.scale.S(2)));
    // The cards are drawn left to right and each one overlaps the one before it, so a mark drawn
    // on a card is covered wherever the next card overlaps it.
    for (int i = 1; i <= n; ++i) {
        const Card card = h.cards[static_cast<std::size_t>(i - 1)];
        const QPoint at(area.left() + h.positions[static_cast<std::size_t>(i - 1)], area.top());
        bool faceUp = h.faceUp;
        Card shown = card;
        bool framed = false;
        // There are three cases for an exposed card. In a face-up hand it only gets a frame. In a
        // face-down hand with indicatorOnly it shows exposedCard face up in place of card i.
        // Otherwise the real card is turned face up.
        if (h.exposure && h.exposure->shows(i)) {
            if (h.faceUp) {
                framed = true;
            } else if (h.exposure->indicatorOnly) {
                faceUp = true;
                shown = h.exposedCard;
            } else {
                faceUp = true;
            }
        }
        p.drawPixmap(at, faceUp ? m_art.cardFace(shown, size) : m_art.cardBack(size));
        if (seat == 4 && faceUp && !m_hintCard.isEmpty() && shown == m_hintCard) {
            // The strong level's suggestion: a gold frame, covered by the next card
            // like the card itself.
            p.setPen(QPen(QColor(255, 200, 0), std::max(3, m_layout.scale.S(3))));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(at, size).adjusted(1, 1, -2, -2));
        }
        if (framed) {
            // The inverted frame marks a shown card of a hand that is face up
            // anyway; the cards after it cover it as they cover the card.
            p.setCompositionMode(QPainter::CompositionMode_Difference);
            p.setPen(framePen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(at, size).adjusted(1, 1, -2, -2));
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
    p.end();
    update(area);
}

void TForm1::drawNamePlate(int seat)
{
    const QRect area = toQRect(m_layout.plate[seat]);
    QPainter p(&m_scene);
    // The area is cleared first, so a plate whose name has gone leaves only background.
    paintBackground(p, area);
    const QString name = m_names[seat];
    if (!m_tableShown || name.isEmpty()) {
        update(area);
        return;
    }
    p.drawPixmap(area, m_art.namePlate('y', area.size()));
    p.setRenderHint(QPainter::TextAntialiasing);
    // The plate font; a font height counts the leading above the letters, the
    // em is about 7/8 of it.
    QFont f = decorFont(0);
    f.setBold(true);
    const auto pixelSize = [](int height) {
        // For example, a height of 16 gives 14 pixels; the result never drops below 6.
        return std::max(6, height * 7 / 8);
    };
    // The callback sets the font to a candidate height and returns the name's width in pixels at
    // that height, so the chosen size follows the actual name.
    const int size = namePlateTextSize(m_layout.scale, FontPercent, [&](int height) {
        f.setPixelSize(pixelSize(height));
        return QFontMetrics(f).horizontalAdvance(name);
    });
    f.setPixelSize(pixelSize(adjustedFontSize(m_layout.scale.S(size), FontPercent)));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(area, Qt::AlignCenter, name);
    p.end();
    update(area);
}

void TForm1::drawBoard(int partnership)
{
    const QRect area = toQRect(m_layout.board[partnership]);
    const Scale &sc = m_layout.scale;
    const BoardFace &face = m_boards[partnership];
    QPainter p(&m_scene);
    paintBackground(p, area);
    p.drawPixmap(area, m_art.boardBackground(area.size()));
    // After the translate, every position below is relative to the board's top-left corner and is
    // scaled through sc.S.
    p.translate(area.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    if (face.marker) {
        // Board 1's box is taller than wide, matching the upward hand; board 2's box is wider than
        // tall, matching the hand that points right.
        const QRect box = partnership == 1
                              ? QRect(QPoint(sc.S(23), sc.S(49)), QPoint(sc.S(43), sc.S(79)))
                              : QRect(QPoint(sc.S(18), sc.S(54)), QPoint(sc.S(48), sc.S(74)));
        p.drawPixmap(box, m_art.leadMarker(partnership, box.size()));
    }
    // Each of the line, the match score and the deal score is drawn only when its optional field
    // is set, so an empty face shows just the board picture.
    if (face.line) {
        p.setFont(decorFont(pointsToPixels(adjustedFontSize(sc.S(30), FontPercent)) * 3 / 4));
        p.setPen(face.lineColour == LineColour::Red ? QColor(220, 0, 0) : QColor(200, 0, 200));
        p.drawText(QRect(0, sc.S(14), area.width(), sc.S(34)), Qt::AlignHCenter | Qt::AlignTop,
                   QString::fromStdString(*face.line));
    }
    if (face.matchScore) {
        p.setFont(decorFont(sc.S(20) * 7 / 8));
        p.setPen(QColor(0, 0, 255));
        p.drawText(QRect(0, sc.S(54), area.width(), sc.S(27)), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(*face.matchScore));
    }
    if (face.dealScore) {
        p.setFont(decorFont(pointsToPixels(sc.S(14))));
        p.setPen(QColor(0, 0, 128));
        p.drawText(QRect(sc.S(105), sc.S(52), sc.S(35), sc.S(29)), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(*face.dealScore));
    }
    p.end();
    update(area);
}

void TForm1::drawIndicator()
{
    const QRect area = toQRect(m_layout.indicator);
    const Scale &sc = m_layout.scale;
    QPainter p(&m_scene);
    paintBackground(p, area);
    p.drawPixmap(area, m_art.indicatorBackground(area.size()));
    p.translate(area.topLeft());
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(decorFont(pointsToPixels(adjustedFontSize(sc.S(28), FontPercent)) * 3 / 4));
    p.setPen(QColor(0, 0, 255));
    const QString round =
        texts::displayText(texts::Row::Round) + QLatin1Char(' ') + QString::number(m_indicatorDeal);
    p.drawText(QRect(0, sc.S(20), area.width(), sc.S(36)), Qt::AlignHCenter | Qt::AlignTop, round);
    if (m_indicatorTrump != Suit::None) {
        p.setPen(QColor(0, 128, 0));
        p.drawText(QRect(0, sc.S(60), area.width(), sc.S(36)), Qt::AlignHCenter | Qt::AlignTop,
                   texts::displayText(texts::Row::Trump));
        // At the small image class the symbol is 20 pixels at a fixed unscaled (50, 90). Otherwise
        // it is 40 pixels and centred: 40 / 2 = 20 is taken off the middle, for example a width of
        // 150 gives an x of 55.
        const bool small = m_layout.card.imageClass == CardImageClass::Small;
        const int side = small ? 20 : 40;
        const QPoint at =
            small ? QPoint(50, 90) : QPoint(roundHalfAway(area.width() / 2.0) - 20, sc.S(90));
        p.drawPixmap(at, m_art.suitSymbol(m_indicatorTrump, side));
    }
    p.end();
    update(area);
}

void TForm1::drawTableCard(int seat)
{
    const QRect r = toQRect(tableCardRect(m_layout, seat));
    QPainter p(&m_scene);
    paintBackground(p, r);
    // An empty card or a hidden table leaves the spot cleared to the background.
    if (m_tableShown && !m_tableCards[seat].isEmpty()) {
        p.drawPixmap(r.topLeft(), m_art.cardFace(m_tableCards[seat], cardSize()));
    }
    p.end();
    update(r);
}

void TForm1::clearTable()
{
    for (int seat = 1; seat <= 4; ++seat) {
        // All four cards are reset and then the whole table area is cleared in one pass, rather
        // than seat by seat.
        m_tableCards[seat] = Card();
    }
    const QRect area = toQRect(m_layout.table);
    QPainter p(&m_scene);
    paintBackground(p, area);
    p.end();
    update(area);
}

void TForm1::drawChatArea()
{
    // The chat of network and tournament games: its frame until the chat panel joins.
    if (!m_chatShown) {
        return;
    }
    const QRect area = toQRect(m_layout.memo);
    QPainter p(&m_scene);
    paintBackground(p, area);
    // The translucent white (alpha 60) lightens the felt under the chat. Shrinking the outline by
    // one pixel keeps its right and bottom edges inside the area.
    p.fillRect(area, QColor(255, 255, 255, 60));
    p.setPen(QColor(20, 60, 30));
    p.drawRect(area.adjusted(0, 0, -1, -1));
    p.end();
    update(area);
}

void TForm1::paintArea(QPainter &painter, const QRect &area) const
{
    painter.drawPixmap(area.topLeft(), m_scene, area);
    // One read of the guarded pointer: it cannot vanish between the test and the use.
    if (const CardFlight *flight = m_flight.data()) {
        painter.save();
        // The clip keeps a sprite that crosses the edge from painting outside this rectangle. The
        // save and restore stop that clip from carrying over to the next rectangle.
        painter.setClipRect(area);
        for (const TSprite &s : flight->sprites()) {
            if (s.rect().intersects(area)) {
                s.draw(painter);
            }
        }
        painter.restore();
    }
}

void TForm1::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Each rectangle of the dirty region is copied separately, so scattered small updates do not
    // repaint the area between them.
    for (const QRect &r : event->region()) {
        paintArea(p, r);
    }
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A relayout happens only in mode 2, and only when the size differs from the one the layout
    // was built for.
    if (m_options.mode == 2 &&
        (width() != m_layout.client.width || height() != m_layout.client.height)) {
        relayout();
    }
}

void TForm1::flyCards(std::vector<Point> from, std::vector<Point> to, std::vector<Card> cards,
                      std::function<void()> landed)
{
    std::vector<CardFlight::Track> tracks;
    // from and to must hold at least as many points as there are cards; track i pairs from[i] and
    // to[i] with the face of cards[i].
    for (std::size_t i = 0; i < cards.size(); ++i) {
        tracks.push_back({from[i], to[i], m_art.cardFace(cards[i], cardSize())});
    }
    auto *flight = new CardFlight(std::move(tracks), cardSize(), m_options.speed, m_pacer, this);
    m_flight = flight;
    update(flight->area());
    connect(flight, &CardFlight::frameShown, this, [this](QRect dirty) { update(dirty); });
    // The area is read before the flight is dropped so that its last position gets repainted.
    // deleteLater is used because the signal comes from the flight itself. landed runs last, after
    // m_flight is cleared, so a flight it starts is not wiped.
    connect(flight, &CardFlight::finished, this, [this, flight, landed = std::move(landed)] {
        const QRect last = flight->area();
        m_flight = nullptr;
        flight->deleteLater();
        update(last);
        landed();
    });
    flight->start();
}

QRect TForm1::flightArea() const
{
    // Returns an empty rectangle while no flight is under way.
    return m_flight ? m_flight->area() : QRect();
}

CardFlight *TForm1::flyForMeasure(Point from, Point to, Card card)
{
    // Unlike flyCards, this flight is neither started nor connected to repaints or cleanup; it is
    // only made the current flight and handed back.
    std::vector<CardFlight::Track> tracks{{from, to, m_art.cardFace(card, cardSize())}};
    auto *flight = new CardFlight(std::move(tracks), cardSize(), m_options.speed, m_pacer, this);
    m_flight = flight;
    return flight;
}

} // namespace moravel::table
