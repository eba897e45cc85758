// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/card.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QSize>
#include <QString>

// Cards painted in code for when no pack gives a picture, so the table and the
// options dialog's previews show the same stand-in.
namespace moravel::resources {

// The font card signs are written in, at least 6 pixels high.
QFont cardFont(double pixelSize, bool bold);
QColor suitColour(Suit suit);
QString suitGlyph(Suit suit);
QString rankLabel(Rank rank);

// Rounding of card corners for a card of this width, and the outline it gives.
double cardCornerRadius(int cardWidth);
QPainterPath cardOutline(QSize size);

// A face and a back at the size asked for, transparent outside the rounded corners.
QImage standInFace(Card card, QSize size);
QImage standInBack(QSize size);

} // namespace moravel::resources
