// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/card.h"
#include "resources/store.h"
#include "table/layout.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QSize>
#include <map>
#include <optional>

// The one place the table takes its pictures from: card faces and backs, the
// felt, the name plates and the board and indicator frames, by name from the
// program's resources and the companion packs. Where a picture cannot be had it
// paints a clean stand-in of the same size, so the table always has something
// to show.
namespace moravel::table {

// The player's choice of pictures (settings lines 4, 6 and the background).
struct ArtChoice {
    int faceSet = 0; // 0..47
    int backSet = 0; // 0..12
    int pattern = 2; // background pattern 1..10
    int tint = 0;    // 0..6
    friend bool operator==(const ArtChoice &, const ArtChoice &) = default;
};

class TableArt {
public:
    explicit TableArt(resources::ResourceStore store = resources::ResourceStore());

    // Drops every cached picture when the choice changes.
    void setChoice(const ArtChoice &choice);
    const ArtChoice &choice() const { return m_choice; }
    // The face set actually shown (0 after a fallback from a missing pack).
    int faceSetShown();
    // The first missing pack met since the last call, for the window's message.
    std::optional<resources::MissingPack> takeMissing();

    // Whether the chosen deck is wide (71 x 96 at scale 1) or narrow (61 x 96).
    bool wideDeck();

    // Cards with transparent rounded corners, cached per size.
    QPixmap cardFace(Card card, QSize size);
    QPixmap cardBack(QSize size);

    // The table background covering the whole client area.
    QPixmap background(QSize client);
    // "SP" + colour letter ("b", "g", "r", "y", "o"), stretched to the plate.
    QPixmap namePlate(char colour, QSize size) const;
    // "TabloSm" / "TabloBg" and "RamkaBBSm" / "RamkaBBBg".
    QPixmap boardBackground(QSize size) const;
    QPixmap indicatorBackground(QSize size) const;
    // The lead marker: "Hand_Up" on board 1, "Hand_Right" on board 2.
    QPixmap leadMarker(int partnership, QSize size) const;
    // The suit symbol beside the trump text of the indicator.
    QPixmap suitSymbol(Suit suit, int side) const;

private:
    const resources::DeckPictures &deck(resources::CardSizeClass size);
    const resources::BackPictures &backs(resources::CardSizeClass size);
    QImage builtin(const QString &name) const;
    void noteMissing(const std::optional<resources::MissingPack> &missing);
    QPixmap standInBackground(QSize client) const;

    resources::ResourceStore m_store;
    ArtChoice m_choice;
    std::map<resources::CardSizeClass, resources::DeckPictures> m_decks;
    std::map<resources::CardSizeClass, resources::BackPictures> m_backs;
    std::optional<resources::MissingPack> m_missing;
    QHash<quint64, QPixmap> m_cards;
    mutable QHash<QString, QImage> m_builtins; // the program's own pictures, by name
};

} // namespace moravel::table
