// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers

#include "table/tablebutton.h"

#include "widgets/kyxcardsbutton.h"

namespace moravel::table {

QAbstractButton *makeTableButton(QWidget *parent, const QString &objectName)
{
    auto *button = new TKyxCardsButton(parent);
    button->setObjectName(objectName);
    button->setColorSB(TColorSB::DGreen);
    button->setGrayDis(true); // "To Begin" waits and "Exit to menu" is off most of the match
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
