// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QAbstractButton>

class QWidget;

namespace moravel::table {

// The push buttons of the table (`Button7`, `Button8`). The owner-drawn button
// takes their place here; callers see only a QAbstractButton.
QAbstractButton *makeTableButton(QWidget *parent, const QString &objectName);

// Font size of a table button's caption at the window's scale.
void setTableButtonFontHeight(QAbstractButton *button, int pixelHeight);

} // namespace moravel::table
