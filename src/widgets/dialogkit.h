// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <initializer_list>

class QDialog;
class QFont;
class QHBoxLayout;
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
// The dialogs' Cancel button ("Button2"), captioned in the current language.
TKyxCardsButton *cancelButton(QWidget *parent);
// The buttons side by side, centred, as the dialogs' bottom row.
QHBoxLayout *centredButtonRow(std::initializer_list<QWidget *> buttons);
// The row of a dialog that only informs: one OK button that accepts it.
QHBoxLayout *okButtonRow(QDialog *dialog);

// A copy of `base` scaled by `factor`, optionally bold; values and headings use it.
QFont scaledFont(const QFont &base, double factor, bool bold = false);

} // namespace moravel::widgets
