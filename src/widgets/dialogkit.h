// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

class QFont;
class QLabel;
class QWidget;

namespace moravel {
class TKyxCardsButton;
}

namespace moravel::widgets {

// A named picture of the graphical design ("GMedal", "GPlace03", "GClubF", ...) at
// the given size. Until the resource packs are wired in, every name gets a simple
// painted stand-in, so the dialogs already keep their final layout.
QPixmap dialogPicture(const QString &name, QSize size);

// The dialogs' OK button: an owner-drawn button captioned "Ok" that is the default.
TKyxCardsButton *okButton(QWidget *parent);

// A copy of `base` scaled by `factor`, optionally bold; values and headings use it.
QFont scaledFont(const QFont &base, double factor, bool bold = false);

} // namespace moravel::widgets
