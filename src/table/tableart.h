// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/card.h"
#include "table/layout.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QSize>

// The one place the table takes its pictures from: card faces and backs, the
// felt, the name plates and the board and indicator frames. Until the named
// pictures of the resource packs are wired in, it paints clean stand-ins of the
// same sizes, so the rest of the table never changes when they arrive.
namespace moravel::table {

class TableArt {
public:
    // Whether the chosen deck is wide (71 x 96 at scale 1) or narrow (61 x 96).
    bool wideDeck() const { return true; }

    // Cards with transparent rounded corners, cached per size.
    QPixmap cardFace(Card card, QSize size);
    QPixmap cardBack(QSize size);

    // The table background covering the whole client area.
    QPixmap background(QSize client) const;
    // "SP" + colour letter ("b", "g", "r", "y", "o"), stretched to the plate.
    QPixmap namePlate(char colour, QSize size) const;
    // "TabloSm" / "TabloBg" and "RamkaBBSm" / "RamkaBBBg".
    QPixmap boardBackground(QSize size) const;
    QPixmap indicatorBackground(QSize size) const;
    // The lead marker: "Hand_Up" on board 1, "Hand_Right" on board 2.
    QPixmap leadMarker(int partnership, QSize size) const;
    // The suit symbol beside the trump text of the indicator.
    QPixmap suitSymbol(Suit suit, int side) const;

    static QColor suitColour(Suit suit);
    static QString suitGlyph(Suit suit);
    static QString rankLabel(Rank rank);
    // Rounding of card corners for a card of this width.
    static double cornerRadius(int cardWidth);

private:
    QHash<quint64, QPixmap> m_cards;
};

} // namespace moravel::table
