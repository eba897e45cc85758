// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "table/tableart.h"

#include "resources/standincards.h"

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

// The card index sits from bit 40 up, the width in bits 20..39 and the height in bits 0..19. Keys
// stay distinct while width and height stay below 2^20. cardBack uses index 0.
quint64 cacheKey(int index, QSize size)
{
    return (static_cast<quint64>(index) << 40) | (static_cast<quint64>(size.width()) << 20) |
           static_cast<quint64>(size.height());
}

QPixmap transparentPixmap(QSize size)
{
    // A new QPixmap's contents are undefined, so it is cleared to transparent before anything is
    // drawn on it.
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    return pm;
}

} // namespace

TableArt::TableArt(resources::ResourceStore store) : m_store(std::move(store)) {}

void TableArt::setChoice(const ArtChoice &choice)
{
    // An unchanged choice keeps every cache. A new one drops decks, backs and card pixmaps so the
    // next requests load with it. Built-in pictures are kept, since their loading takes no part of
    // the choice.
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
    // Hands the pending report over and clears it, so each missing pack is reported once.
    return std::exchange(m_missing, std::nullopt);
}

void TableArt::noteMissing(const std::optional<resources::MissingPack> &missing)
{
    // While a report waits to be taken, later missing packs do not replace it.
    if (missing && !m_missing) {
        m_missing = missing;
    }
}

const resources::DeckPictures &TableArt::deck(resources::CardSizeClass size)
{
    // Loaded on the first request for a size class and cached after that. A missing pack is noted
    // only at that first load.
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
        // Whether the small deck is narrow is passed to the back loader, so the first back load
        // also loads the small deck if it is not loaded yet.
        it = m_backs.emplace(size, m_store.loadBacks(m_choice.backSet, size, !wideDeck())).first;
        noteMissing(it->second.missing);
    }
    return it->second;
}

int TableArt::faceSetShown()
{
    // Both this method and wideDeck read the small deck, loading it on first use.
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
    // A null result is cached as well, so an absent built-in picture is looked up once.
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
    // For example, 71x96 gives Small, 125x163 Medium and 146x198 Large.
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
    // Clipping to the card outline before drawing leaves the corners transparent, and antialiasing
    // smooths their curve.
    p.setClipPath(resources::cardOutline(size));
    p.drawImage(QRect(QPoint(0, 0), size), image);
    p.end();
    return pm;
}

QPixmap scaled(const QImage &image, QSize size)
{
    // A picture already at the requested size is converted without resampling.
    if (image.size() == size) {
        return QPixmap::fromImage(image);
    }
    // The aspect ratio is ignored, so the result has exactly the requested size.
    return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

QPixmap TableArt::cardFace(Card card, QSize size)
{
    // Faces are cached by card index and size, so each size is built once until the choice
    // changes.
    const quint64 key = cacheKey(card.index(), size);
    if (auto it = m_cards.find(key); it != m_cards.end()) {
        return *it;
    }
    const QImage &image = deck(sizeClassFor(size)).face(card);
    const QPixmap pm = image.isNull() ? QPixmap::fromImage(resources::standInFace(card, size))
                                      : roundedCard(image, size);
    m_cards.insert(key, pm);
    return pm;
}

QPixmap TableArt::cardBack(QSize size)
{
    const quint64 key = cacheKey(0, size);
    if (auto it = m_cards.find(key); it != m_cards.end()) {
        return *it;
    }
    // The first picture of the back set is always the one used.
    const QImage &image = backs(sizeClassFor(size)).first[0];
    const QPixmap pm = image.isNull() ? QPixmap::fromImage(resources::standInBack(size))
                                      : roundedCard(image, size);
    m_cards.insert(key, pm);
    return pm;
}

QPixmap TableArt::background(QSize client)
{
    // The small variant is used when the client is at most 760 by 500.
    const bool small = client.width() <= 760 && client.height() <= 500;
    // Backgrounds are not cached; each call loads and scales the picture again.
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

QPixmap TableArt::standInBackground(QSize client) const
{
    // A small deterministic grain tile keeps the felt from looking flat without
    // costing a per-pixel pass over the whole window.
    QImage tile(64, 64, QImage::Format_RGB32);
    // The fixed seed gives the same tile on every call. Each pixel advances a linear congruential
    // step. The top 8 bits taken modulo 13, minus 6, give grain from -6 to 6. Green takes the full
    // grain, while red and blue take half of it, truncated toward zero.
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
    // The 64x64 tile is repeated across the whole client as a brush.
    p.fillRect(pm.rect(), QBrush(QPixmap::fromImage(tile)));
    // The radius is 0.7 of the longer side. The centre is faintly lightened, the shade is clear at
    // 60 percent, and it darkens toward the edges.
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
    // An unknown colour letter falls back to Yellow here, and to the yellow gradient below.
    static const QHash<char, QString> Colours{{'b', QStringLiteral("Blue")},
                                              {'g', QStringLiteral("Green")},
                                              {'r', QStringLiteral("Red")},
                                              {'y', QStringLiteral("Yellow")},
                                              {'o', QStringLiteral("Fiolet")}};
    // The plain plate is drawn as it is in the small window; the others stretch "…B".
    const bool small = size.width() <= 160;
    // Wider plates use the name with "B" appended; for example, 'g' at 208 pixels wide asks for
    // "SPGreenB".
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
    // The corner radius is the height over 2.5; a 22-pixel plate gets 8.8.
    const double r = size.height() / 2.5;
    p.setPen(QPen(bottom.darker(150), 1));
    p.setBrush(g);
    // Insetting by half a pixel keeps the 1-pixel outline inside the pixmap, on whole pixels.
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0), r, r);
    p.end();
    return pm;
}

QPixmap TableArt::boardBackground(QSize size) const
{
    // Boards up to 155 wide use TabloSm, and wider ones use TabloBg.
    const QImage board =
        builtin(size.width() <= 155 ? QStringLiteral("TabloSm") : QStringLiteral("TabloBg"));
    if (!board.isNull()) {
        return scaled(board, size);
    }
    QPixmap pm = transparentPixmap(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The frame pen is at least 2 wide and grows with the width; a 310-wide board gets about 5.2.
    const double frame = std::max(2.0, size.width() / 60.0);
    p.setPen(QPen(QColor(110, 70, 30), frame));
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(250, 243, 222));
    g.setColorAt(1, QColor(232, 220, 188));
    p.setBrush(g);
    const double half = frame / 2;
    // Insetting by half the pen width keeps the whole stroke inside the pixmap.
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
    // Without the frame picture, a gold inner outline is drawn over the board background, whether
    // that background is a picture or drawn.
    QPixmap pm = boardBackground(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset is at least 4 and a twentieth of the width; 120 wide gives 6.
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
    // Partnership 1 gets Hand_Up, and any other value gets Hand_Right.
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
        // Points right: the tip is at the middle of the right edge, the head reaches back to 55
        // percent of the width, and the shaft spans 32 to 68 percent of the height.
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
    p.setPen(resources::suitColour(suit));
    // The glyph is drawn in the suit's colour at 95 percent of the side, centred in a transparent
    // square.
    p.setFont(resources::cardFont(side * 0.95, false));
    p.drawText(pm.rect(), Qt::AlignCenter, resources::suitGlyph(suit));
    p.end();
    return pm;
}

} // namespace moravel::table
