// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/countdialog.h"

#include "texts/rows.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace moravel::records {

TFormCount::TFormCount(const TCount &count, const QString &playerName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCount"));
    setWindowTitle(texts::displayText(texts::Row::Player) + QStringLiteral(":  ") +
                   playerName.trimmed());

    auto *heading = new QLabel(texts::displayText(texts::Row::GameInformation), this);
    heading->setObjectName(QStringLiteral("Heading"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setFont(widgets::scaledFont(font(), 1.3, true));
    heading->setStyleSheet(QStringLiteral("color: #000080"));

    // `text` is a text row number. `field` becomes the value label's object name, which is how
    // value() finds the label later. `value` refers into `count`.
    struct Row {
        int text;
        const char *field;
        const QString &value;
    };
    // The order of this table is the top-to-bottom order of the grid.
    const Row rows[] = {
        {84, "Count_KonAll", count.Count_KonAll}, {85, "Count_KonCur", count.Count_KonCur},
        {82, "Count_ScoBeg", count.Count_ScoBeg}, {81, "Count_ScoCur", count.Count_ScoCur},
        {83, "Count_ScoAll", count.Count_ScoAll}, {87, "Count_ReiBeg", count.Count_ReiBeg},
        {88, "Count_ReiCur", count.Count_ReiCur},
    };
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);
    const QFont valueFont = widgets::scaledFont(font(), 1.5, true);
    // The grid row of the next label and value pair.
    int r = 0;
    for (const Row &row : rows) {
        auto *label = new QLabel(texts::displayText(row.text), this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The ratings keep their blanks, so the comma of both lines stands in one column.
        auto *value = new QLabel(row.value.trimmed(), this);
        // Naming the label after the record field is what lets value() look it up by that field
        // name.
        value->setObjectName(QLatin1String(row.field));
        value->setFont(valueFont);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setStyleSheet(QStringLiteral("color: #0000C0"));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(label, r, 0);
        grid->addWidget(value, r, 1);
        ++r;
    }
    // Only the label column stretches. The value column is at least as wide as "-99,99" in the
    // value font plus 8 pixels.
    grid->setColumnStretch(0, 1);
    grid->setColumnMinimumWidth(
        1, QFontMetrics(valueFont).horizontalAdvance(QStringLiteral("-99,99")) + 8);

    auto *buttons = widgets::okButtonRow(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// findChild searches all descendants for a QLabel with this object name. It returns the text as
// shown, which is already trimmed, and returns an empty string for an unknown field.
QString TFormCount::value(const char *field) const
{
    const auto *label = findChild<QLabel *>(QLatin1String(field));
    return label ? label->text() : QString();
}

} // namespace moravel::records
