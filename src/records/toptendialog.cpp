// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/toptendialog.h"

#include "records/evaluation.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace moravel::records {

TFormTopTen::TFormTopTen(const TopTenView &view, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTopTen"));
    // The window title reuses the text of the place column's heading.
    setWindowTitle(texts::displayText(view.placeTitle));

    auto *heading = new QLabel(view.heading, this);
    heading->setObjectName(QStringLiteral("Heading"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setFont(widgets::scaledFont(font(), 1.2, true));
    heading->setStyleSheet(QStringLiteral("color: #404040"));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(3);
    const QFont titleFont = widgets::scaledFont(font(), 1.1, true);
    auto *placeTitle = new QLabel(texts::displayText(view.placeTitle), this);
    auto *scoreTitle = new QLabel(texts::displayText(view.scoreTitle), this);
    for (QLabel *title : {placeTitle, scoreTitle}) {
        title->setFont(titleFont);
        title->setStyleSheet(QStringLiteral("color: #006000"));
    }
    scoreTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(placeTitle, 0, 0, 1, 2);
    grid->addWidget(scoreTitle, 0, 2);

    const QFont rowFont = widgets::scaledFont(font(), 1.15, true);
    // Ten rows are always built. If the view holds only 7, places 8 to 10 show "8.", "9." and
    // "10." in blue with empty name and score. Unfilled places 1 to 3 would show in red.
    for (int i = 0; i < TopTenCount; ++i) {
        const TopTenRow row =
            i < view.rows.size()
                ? view.rows[i]
                : TopTenRow{QString::number(i + 1) + QLatin1Char('.'), {}, {}, i < 3};
        const QString colour =
            row.red ? QStringLiteral("color: #C00000") : QStringLiteral("color: #00008B");
        const QString cells[] = {row.place, row.name.trimmed(), row.score.trimmed()};
        const char *names[] = {"Place%1", "Name%1", "Score%1"};
        for (int c = 0; c < 3; ++c) {
            auto *label = new QLabel(cells[c], this);
            // Names such as Place3, Name3 and Score3 are the only way row() finds these labels
            // again.
            label->setObjectName(QString::fromLatin1(names[c]).arg(i + 1));
            label->setFont(rowFont);
            label->setStyleSheet(colour);
            label->setAlignment((c == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            grid->addWidget(label, i + 1, c);
        }
    }
    grid->setColumnStretch(1, 1);
    // Twelve widths of 'W' keep the name column from collapsing when every name is empty.
    grid->setColumnMinimumWidth(1, QFontMetrics(rowFont).horizontalAdvance(QLatin1Char('W')) * 12);

    auto *buttons = widgets::okButtonRow(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 14, 24, 14);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog is locked to its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QStringList TFormTopTen::row(int place) const
{
    QStringList out;
    for (const char *name : {"Place%1", "Name%1", "Score%1"}) {
        // A place outside 1..10 finds no label and yields three empty strings.
        const auto *label = findChild<QLabel *>(QString::fromLatin1(name).arg(place));
        out.append(label ? label->text() : QString());
    }
    return out;
}

void showTopTen(QWidget *parent, const ClubFile &club, ClubKind kind)
{
    // An unreadable club gives no value, which becomes an empty list and so ten placeholder rows.
    // exec() blocks until the dialog closes.
    TFormTopTen dialog(topTenView(kind, club.topTen().value_or(QList<TopTenEntry>{})), parent);
    dialog.exec();
}

} // namespace moravel::records
