// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "table/tablebutton.h"

#include <QPushButton>

namespace moravel::table {

QAbstractButton *makeTableButton(QWidget *parent, const QString &objectName)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setFocusPolicy(Qt::NoFocus); // the keyboard plays no part at the table
    return button;
}

void setTableButtonFontHeight(QAbstractButton *button, int pixelHeight)
{
    QFont f = button->font();
    f.setPixelSize(pixelHeight);
    f.setBold(true);
    button->setFont(f);
}

} // namespace moravel::table
