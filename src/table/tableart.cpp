// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "table/tableart.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cstdint>
#include <utility>

namespace moravel::table {

namespace {

quint64 cacheKey(int index, QSize size)
{
    return (static_cast<quint64>(index) << 40) | (static_cast<quint64>(size.width()) << 20) |
           static_cast<quint64>(size.height());
}

QPixmap transparentPixmap(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    return pm;
}

QPainterPath cardOutline(QSize size)
{
    QPainterPath path;
    const double r = TableArt::cornerRadius(size.width());
    path.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0), r, r);
    return path;
}

QFont cardFont(double pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(6, static_cast<int>(pixelSize)));
    f.setBold(bold);
    return f;
}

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

double TableArt::cornerRadius(int cardWidth)
{
    return std::max(3.0, cardWidth / 16.0);
}

QColor TableArt::suitColour(Suit suit)
{
    return suit == Suit::Hearts || suit == Suit::Diamonds ? QColor(200, 16, 32)
                                                          : QColor(20, 20, 28);
}

QString TableArt::suitGlyph(Suit suit)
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

QString TableArt::rankLabel(Rank rank)
{
    static const char *const Labels[] = {"", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    return QString::fromLatin1(Labels[static_cast<int>(rank)]);
}

TableArt::TableArt(resources::ResourceStore store) : m_store(std::move(store)) {}

void TableArt::setChoice(const ArtChoice &choice)
{
    if (choice == m_choice) {
        return;
    }
    m_choice = choice;
    m_decks.clear();
    m_backs.clear();
    m_cards.clear();
}

std::optional<resources::MissingPack> TableArt::takeMissing()
{
    return std::exchange(m_missing, std::nullopt);
}

void TableArt::noteMissing(const std::optional<resources::MissingPack> &missing)
{
    if (missing && !m_missing) {
        m_missing = missing;
    }
}

const resources::DeckPictures &TableArt::deck(resources::CardSizeClass size)
{
    auto it = m_decks.find(size);
    if (it == m_decks.end()) {
        it = m_decks.emplace(size, m_store.loadDeck(m_choice.faceSet, size)).first;
        noteMissing(it->second.missing);
    }
    return it->second;
}

const resources::BackPictures &TableArt::backs(resources::CardSizeClass size)
{
    auto it = m_backs.find(size);
    if (it == m_backs.end()) {
        it = m_backs.emplace(size, m_store.loadBacks(m_choice.backSet, size, !wideDeck())).first;
        noteMissing(it->second.missing);
    }
    return it->second;
}

int TableArt::faceSetShown()
{
    return deck(resources::CardSizeClass::Small).faceSet;
}

bool TableArt::wideDeck()
{
    return !deck(resources::CardSizeClass::Small).narrow;
}

QImage TableArt::builtin(const QString &name) const
{
    // Plates, boards and frames are repainted on every trick; decode each once.
    auto it = m_builtins.find(name);
    if (it == m_builtins.end()) {
        it = m_builtins.insert(name, m_store.picture(name).image);
    }
    return *it;
}

namespace {

// The card size class of a card drawn at this size: the small bitmaps at
// scale 1, the large images from 198 pixels up, the scaled images between.
resources::CardSizeClass sizeClassFor(QSize size)
{
    if (size.height() <= 96) {
        return resources::CardSizeClass::Small;
    }
    return size.height() >= 198 ? resources::CardSizeClass::Large
                                : resources::CardSizeClass::Medium;
}

// A card picture at the size asked for, with its corners cut round and
// transparent so the felt shows through them in flight and on the table.
QPixmap roundedCard(const QImage &image, QSize size)
{
    QPixmap pm = transparentPixmap(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipPath(cardOutline(size));
    p.drawImage(QRect(QPoint(0, 0), size), image);
    p.end();
    return pm;
}

QPixmap scaled(const QImage &image, QSize size)
{
    if (image.size() == size) {
        return QPixmap::fromImage(image);
    }
    return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

QPixmap TableArt::cardFace(Card card, QSize size)
{
    const quint64 key = cacheKey(card.index(), size);
    if (auto it = m_cards.find(key); it != m_cards.end()) {
        return *it;
    }
    const QImage &image = deck(sizeClassFor(size)).face(card);
    const QPixmap pm = image.isNull() ? standInFace(card, size) : roundedCard(image, size);
    m_cards.insert(key, pm);
    return pm;
}

QPixmap TableArt::cardBack(QSize size)
{
    const quint64 key = cacheKey(0, size);
    if (auto it = m_cards.find(key); it != m_cards.end()) {
        return *it;
    }
    const QImage &image = backs(sizeClassFor(size)).first[0];
    const QPixmap pm = image.isNull() ? standInBack(size) : roundedCard(image, size);
    m_cards.insert(key, pm);
    return pm;
}

QPixmap TableArt::background(QSize client)
{
    const bool small = client.width() <= 760 && client.height() <= 500;
    const resources::Background bg = m_store.loadBackground(m_choice.pattern, m_choice.tint, small);
    noteMissing(bg.missing);
    if (bg.image.isNull()) {
        return standInBackground(client);
    }
    QPixmap pm(client);
    QPainter p(&pm);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(pm.rect(), bg.image);
    p.end();
    return pm;
}

QPixmap TableArt::standInFace(Card card, QSize size) const
{
    QPixmap pm = transparentPixmap(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPainterPath outline = cardOutline(size);
    p.fillPath(outline, QColor(252, 252, 248));
    p.setPen(QPen(QColor(110, 110, 110), 1.0));
    p.drawPath(outline);

    const QString rank = rankLabel(card.rank());
    const QString suit = suitGlyph(card.suit());
    p.setPen(suitColour(card.suit()));
    drawCorner(p, rank, suit, size);
    p.save();
    p.translate(size.width(), size.height());
    p.rotate(180);
    drawCorner(p, rank, suit, size);
    p.restore();

    const QRectF centre(size.width() * 0.22, size.height() * 0.2, size.width() * 0.56,
                        size.height() * 0.6);
    const bool court =
        card.rank() == Rank::Jack || card.rank() == Rank::Queen || card.rank() == Rank::King;
    if (court) {
        p.setPen(QPen(QColor(190, 150, 40), std::max(1.0, size.width() / 50.0)));
        p.setBrush(QColor(250, 240, 205));
        p.drawRoundedRect(centre, 3, 3);
        p.setPen(suitColour(card.suit()));
        p.setFont(cardFont(size.height() * 0.3, true));
        p.drawText(centre.adjusted(0, 0, 0, -centre.height() * 0.35), Qt::AlignCenter, rank);
        p.setFont(cardFont(size.height() * 0.2, false));
        p.drawText(centre.adjusted(0, centre.height() * 0.45, 0, 0), Qt::AlignCenter, suit);
    } else {
        p.setFont(cardFont(size.height() * (card.rank() == Rank::Ace ? 0.5 : 0.38), false));
        p.drawText(centre, Qt::AlignCenter, suit);
    }
    p.end();
    return pm;
}

QPixmap TableArt::standInBack(QSize size) const
{
    QPixmap pm = transparentPixmap(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = cardOutline(size);
    p.fillPath(outline, QColor(250, 250, 250));
    p.setPen(QPen(QColor(90, 90, 90), 1.0));
    p.drawPath(outline);

    const double inset = std::max(3.0, size.width() / 14.0);
    const QRectF inner(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset);
    p.setClipRect(inner);
    p.fillRect(inner, QColor(28, 60, 140));
    p.setPen(QPen(QColor(110, 150, 220), std::max(1.0, size.width() / 60.0)));
    const double gap = std::max(5.0, size.width() / 9.0);
    for (double d = -size.height(); d < size.width() + size.height(); d += gap) {
        p.drawLine(QPointF(d, 0), QPointF(d + size.height(), size.height()));
        p.drawLine(QPointF(d, size.height()), QPointF(d + size.height(), 0));
    }
    p.setClipping(false);
    p.setPen(QPen(QColor(200, 170, 60), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(inner);
    p.end();
    return pm;
}

QPixmap TableArt::standInBackground(QSize client) const
{
    // A small deterministic grain tile keeps the felt from looking flat without
    // costing a per-pixel pass over the whole window.
    QImage tile(64, 64, QImage::Format_RGB32);
    std::uint32_t seed = 0x2545F491u;
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>((seed >> 24) % 13) - 6;
            tile.setPixel(x, y, qRgb(22 + grain / 2, 104 + grain, 52 + grain / 2));
        }
    }
    QPixmap pm(client);
    QPainter p(&pm);
    p.fillRect(pm.rect(), QBrush(QPixmap::fromImage(tile)));
    QRadialGradient shade(QPointF(client.width() / 2.0, client.height() / 2.0),
                          std::max(client.width(), client.height()) * 0.7);
    shade.setColorAt(0.0, QColor(255, 255, 255, 18));
    shade.setColorAt(0.6, QColor(0, 0, 0, 0));
    shade.setColorAt(1.0, QColor(0, 0, 0, 80));
    p.fillRect(pm.rect(), shade);
    p.end();
    return pm;
}

QPixmap TableArt::namePlate(char colour, QSize size) const
{
    static const QHash<char, QString> Colours{{'b', QStringLiteral("Blue")},
                                              {'g', QStringLiteral("Green")},
                                              {'r', QStringLiteral("Red")},
                                              {'y', QStringLiteral("Yellow")},
                                              {'o', QStringLiteral("Fiolet")}};
    // The plain plate is drawn as it is in the small window; the others stretch "…B".
    const bool small = size.width() <= 160;
    const QImage plate =
        builtin(QStringLiteral("SP") + Colours.value(colour, QStringLiteral("Yellow")) +
                (small ? QString() : QStringLiteral("B")));
    if (!plate.isNull()) {
        return scaled(plate, size);
    }
    QColor top;
    QColor bottom;
    switch (colour) {
    case 'b':
        top = QColor(70, 110, 210), bottom = QColor(20, 40, 120);
        break;
    case 'g':
        top = QColor(60, 170, 80), bottom = QColor(15, 80, 30);
        break;
    case 'r':
        top = QColor(220, 70, 60), bottom = QColor(120, 20, 15);
        break;
    case 'o':
        top = QColor(160, 90, 200), bottom = QColor(80, 30, 110);
        break;
    default:
        top = QColor(226, 180, 40), bottom = QColor(150, 100, 0);
        break;
    }
    QPixmap pm = transparentPixmap(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    const double r = size.height() / 2.5;
    p.setPen(QPen(bottom.darker(150), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0), r, r);
    p.end();
    return pm;
}

QPixmap TableArt::boardBackground(QSize size) const
{
    const QImage board =
        builtin(size.width() <= 155 ? QStringLiteral("TabloSm") : QStringLiteral("TabloBg"));
    if (!board.isNull()) {
        return scaled(board, size);
    }
    QPixmap pm = transparentPixmap(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double frame = std::max(2.0, size.width() / 60.0);
    p.setPen(QPen(QColor(110, 70, 30), frame));
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(250, 243, 222));
    g.setColorAt(1, QColor(232, 220, 188));
    p.setBrush(g);
    const double half = frame / 2;
    p.drawRoundedRect(QRectF(half, half, size.width() - frame, size.height() - frame), 6, 6);
    p.end();
    return pm;
}

QPixmap TableArt::indicatorBackground(QSize size) const
{
    const QImage frame =
        builtin(size.width() <= 120 ? QStringLiteral("RamkaBBSm") : QStringLiteral("RamkaBBBg"));
    if (!frame.isNull()) {
        return scaled(frame, size);
    }
    QPixmap pm = boardBackground(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = std::max(4.0, size.width() / 20.0);
    p.setPen(QPen(QColor(190, 150, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset), 4,
                      4);
    p.end();
    return pm;
}

QPixmap TableArt::leadMarker(int partnership, QSize size) const
{
    const QImage hand =
        builtin(partnership == 1 ? QStringLiteral("Hand_Up") : QStringLiteral("Hand_Right"));
    if (!hand.isNull()) {
        return scaled(hand, size);
    }
    QPixmap pm = transparentPixmap(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    QPolygonF arrow;
    if (partnership == 1) { // pointing up, towards the seats beside the board
        arrow << QPointF(w / 2, 0) << QPointF(w, h * 0.45) << QPointF(w * 0.68, h * 0.45)
              << QPointF(w * 0.68, h) << QPointF(w * 0.32, h) << QPointF(w * 0.32, h * 0.45)
              << QPointF(0, h * 0.45);
    } else {
        arrow << QPointF(w, h / 2) << QPointF(w * 0.55, 0) << QPointF(w * 0.55, h * 0.32)
              << QPointF(0, h * 0.32) << QPointF(0, h * 0.68) << QPointF(w * 0.55, h * 0.68)
              << QPointF(w * 0.55, h);
    }
    p.setPen(QPen(QColor(120, 50, 0), 1));
    p.setBrush(QColor(240, 140, 20));
    p.drawPolygon(arrow);
    p.end();
    return pm;
}

QPixmap TableArt::suitSymbol(Suit suit, int side) const
{
    QPixmap pm = transparentPixmap(QSize(side, side));
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(suitColour(suit));
    p.setFont(cardFont(side * 0.95, false));
    p.drawText(pm.rect(), Qt::AlignCenter, suitGlyph(suit));
    p.end();
    return pm;
}

} // namespace moravel::table
