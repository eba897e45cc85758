// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/standincards.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

namespace moravel::resources {
namespace {

// Premultiplied ARGB filled with transparency, so the area outside the rounded outline stays
// see-through.
QImage transparentImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The rank sits in the upper half of a box placed 4% and 3% in from the edges, covering 26% of the
// width and 34% of the height. The suit glyph starts at 48% of the box height. For a 60×90 card
// the box is about 15.6×30.6 pixels at (2.4, 2.7).
void drawCorner(QPainter &p, const QString &rank, const QString &suit, QSize size)
{
    const double w = size.width();
    const double h = size.height();
    const QRectF box(w * 0.04, h * 0.03, w * 0.26, h * 0.34);
    p.setFont(cardFont(h * 0.16, true));
    p.drawText(QRectF(box.left(), box.top(), box.width(), box.height() * 0.5),
               Qt::AlignHCenter | Qt::AlignVCenter, rank);
    p.setFont(cardFont(h * 0.14, false));
    p.drawText(QRectF(box.left(), box.top() + box.height() * 0.48, box.width(), box.height() * 0.5),
               Qt::AlignHCenter | Qt::AlignTop, suit);
}

} // namespace

QFont cardFont(double pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // Sizes are truncated to whole pixels and never go below 6. A 30-pixel-high card asking for
    // 16% (4.8) still gets 6.
    f.setPixelSize(std::max(6, static_cast<int>(pixelSize)));
    f.setBold(bold);
    return f;
}

QColor suitColour(Suit suit)
{
    // Hearts and diamonds are red; clubs, spades and None are near-black.
    return suit == Suit::Hearts || suit == Suit::Diamonds ? QColor(200, 16, 32)
                                                          : QColor(20, 20, 28);
}

QString suitGlyph(Suit suit)
{
    switch (suit) {
    case Suit::Hearts:
        return QStringLiteral("\u2665");
    case Suit::Diamonds:
        return QStringLiteral("\u2666");
    case Suit::Clubs:
        return QStringLiteral("\u2663");
    case Suit::Spades:
        return QStringLiteral("\u2660");
    default:
        return {};
    }
}

QString rankLabel(Rank rank)
{
    static const char *const Labels[] = {"", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    // Indexed by rank value, so Rank::None gives an empty label and Ten gives "10".
    return QString::fromLatin1(Labels[static_cast<int>(rank)]);
}

double cardCornerRadius(int cardWidth)
{
    // A width of 80 gives a radius of 5. A width of 40 gives 2.5, which the floor raises to 3.
    return std::max(3.0, cardWidth / 16.0);
}

QPainterPath cardOutline(QSize size)
{
    QPainterPath path;
    const double r = cardCornerRadius(size.width());
    // The half-pixel inset puts a 1-pixel pen on pixel centres, so the drawn outline stays inside
    // the image.
    path.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0), r, r);
    return path;
}

QImage standInFace(Card card, QSize size)
{
    QImage image = transparentImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPainterPath outline = cardOutline(size);
    p.fillPath(outline, QColor(252, 252, 248));
    p.setPen(QPen(QColor(110, 110, 110), 1.0));
    p.drawPath(outline);

    const QString rank = rankLabel(card.rank());
    const QString suit = suitGlyph(card.suit());
    p.setPen(suitColour(card.suit()));
    // The second call draws the same corner upside down in the bottom-right. It translates to the
    // far corner and rotates 180 degrees, inside save/restore so later drawing is unaffected.
    drawCorner(p, rank, suit, size);
    p.save();
    p.translate(size.width(), size.height());
    p.rotate(180);
    drawCorner(p, rank, suit, size);
    p.restore();

    // The centre panel covers 56% of the width and 60% of the height, with equal margins on each
    // side.
    const QRectF centre(size.width() * 0.22, size.height() * 0.2, size.width() * 0.56,
                        size.height() * 0.6);
    const bool court =
        card.rank() == Rank::Jack || card.rank() == Rank::Queen || card.rank() == Rank::King;
    // Court cards get a framed panel with a big rank over the suit glyph. Every other rank, ace
    // included, shows one large glyph, which is bigger for the ace.
    if (court) {
        p.setPen(QPen(QColor(190, 150, 40), std::max(1.0, size.width() / 50.0)));
        p.setBrush(QColor(250, 240, 205));
        p.drawRoundedRect(centre, 3, 3);
        p.setPen(suitColour(card.suit()));
        p.setFont(cardFont(size.height() * 0.3, true));
        // The rank uses the top 65% of the panel and the suit the bottom 55%, so the two text
        // boxes overlap by 10%.
        p.drawText(centre.adjusted(0, 0, 0, -centre.height() * 0.35), Qt::AlignCenter, rank);
        p.setFont(cardFont(size.height() * 0.2, false));
        p.drawText(centre.adjusted(0, centre.height() * 0.45, 0, 0), Qt::AlignCenter, suit);
    } else {
        p.setFont(cardFont(size.height() * (card.rank() == Rank::Ace ? 0.5 : 0.38), false));
        p.drawText(centre, Qt::AlignCenter, suit);
    }
    p.end();
    return image;
}

QImage standInBack(QSize size)
{
    QImage image = transparentImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = cardOutline(size);
    p.fillPath(outline, QColor(250, 250, 250));
    p.setPen(QPen(QColor(90, 90, 90), 1.0));
    p.drawPath(outline);

    // The inner panel is inset by at least 3 pixels, or by a fourteenth of the width on larger
    // cards.
    const double inset = std::max(3.0, size.width() / 14.0);
    const QRectF inner(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset);
    // The clip keeps the lattice lines inside the inner panel.
    p.setClipRect(inner);
    p.fillRect(inner, QColor(28, 60, 140));
    p.setPen(QPen(QColor(110, 150, 220), std::max(1.0, size.width() / 60.0)));
    const double gap = std::max(5.0, size.width() / 9.0);
    // Each pass draws one line rising and one falling across the full height, which makes a
    // diamond lattice. Starting at -height lets lines enter from beyond the left edge so the
    // corners are covered. A width of 90 gives a 10-pixel gap.
    for (double d = -size.height(); d < size.width() + size.height(); d += gap) {
        p.drawLine(QPointF(d, 0), QPointF(d + size.height(), size.height()));
        p.drawLine(QPointF(d, size.height()), QPointF(d + size.height(), 0));
    }
    // Clipping is switched off so the gold frame is drawn on the panel edge itself and is not cut
    // in half.
    p.setClipping(false);
    p.setPen(QPen(QColor(200, 170, 60), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(inner);
    p.end();
    return image;
}

} // namespace moravel::resources
