// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "history/historydialog.h"

#include "history/historyfolder.h"
#include "texts/rows.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace moravel::history {
namespace {

// This one number is shared by every dialog for the whole run. showFile and setRememberedFile
// change it, and it stays 0 until a file is shown.
int s_remembered = 0;

// The designed widths, in order, are time, date, player, games, result, rating and type.
constexpr std::array<int, 7> ColumnWidths{45, 65, 210, 45, 55, 55, 80};
constexpr int ListWidth = 180;
constexpr int WideListWidth = 193; // room for the scroll bar beyond 16 files
constexpr int ListRowsWithoutScrolling = 16;

} // namespace

int TFHistory::rememberedFile()
{
    return s_remembered;
}

void TFHistory::setRememberedFile(int number)
{
    s_remembered = number;
}

TFHistory::TFHistory(const HistoryFolder &folder, QWidget *parent)
    : QDialog(parent), m_folder(folder)
{
    setObjectName(QStringLiteral("FHistory"));
    setWindowTitle(texts::displayText(texts::Row::HistoryOfGames));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("FileList"));
    // m_numbers runs parallel to the list rows. The placeholder row for an empty folder adds no
    // number, so selecting it shows nothing.
    const QList<HistoryFileItem> files = folder.files();
    for (const HistoryFileItem &file : files) {
        m_list->addItem(file.text);
        m_numbers.append(file.number);
    }
    if (files.isEmpty()) {
        m_list->addItem(QStringLiteral("No History Files"));
        m_list->setEnabled(false);
    }
    // Past 16 files the list is made wider, to leave room for its scroll bar.
    m_list->setFixedWidth(files.size() > ListRowsWithoutScrolling ? WideListWidth : ListWidth);

    m_grid = new QTableWidget(0, static_cast<int>(ColumnWidths.size()), this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    QStringList headers;
    // Seven consecutive text rows supply one caption per column, in the same order as
    // ColumnWidths.
    for (int row = 402; row <= 408; ++row) {
        headers.append(texts::displayText(row));
    }
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // The designed widths, widened where the font needs more (a long caption in
    // another language, or the widest value a fixed-width column can hold).
    const std::array<QString, 7> widest{
        QStringLiteral("88:88"),  QStringLiteral("88.88.8888"), QString(),
        QStringLiteral("888"),    QStringLiteral("-888888"),    QStringLiteral("-99,99"),
        QStringLiteral("Account")};
    // Each column takes the largest of its designed width, its caption plus 12 px, and its sample
    // value plus 12 px. For example, a 45 px column whose caption measures 60 px becomes 72. The
    // player column's empty sample leaves it to the first two.
    int gridWidth = 0;
    for (int c = 0; c < static_cast<int>(ColumnWidths.size()); ++c) {
        const auto i = static_cast<size_t>(c);
        const int caption =
            m_grid->horizontalHeader()->fontMetrics().horizontalAdvance(headers[c]) + 12;
        const int value = m_grid->fontMetrics().horizontalAdvance(widest[i]) + 12;
        const int width = std::max({ColumnWidths[i], caption, value});
        m_grid->setColumnWidth(c, width);
        gridWidth += width;
    }
    // The scroll bar's width, plus 4, is added so all columns stay visible when the bar appears.
    m_grid->setMinimumWidth(gridWidth + m_grid->verticalScrollBar()->sizeHint().width() + 4);
    m_grid->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background: #C0C0E0; color: #000060; padding: 2px; border: 0; "
        "border-right: 1px solid #9090B0; } "
        "QTableWidget { selection-background-color: #000080; selection-color: white; }"));

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_numbers.size()) {
            showFile(m_numbers[row]);
        }
    });

    auto *body = new QHBoxLayout;
    body->addWidget(m_list);
    body->addWidget(m_grid, 1);
    auto *buttons = widgets::okButtonRow(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(ListWidth + gridWidth + 60, 420);

    // The remembered file is opened if it is still listed, otherwise the last listed file.
    // setCurrentRow fires currentRowChanged, which calls showFile. With no files, nothing is shown
    // and m_current stays 0.
    const int first = initialHistoryFile(files, s_remembered);
    if (first != 0) {
        m_list->setCurrentRow(static_cast<int>(m_numbers.indexOf(first)));
    }
}

void TFHistory::showFile(int number)
{
    m_current = number;
    // Storing the number here makes the next dialog open on this file.
    s_remembered = number;
    const QList<HistoryRow> rows = m_folder.rows(number);
    // The row count is set first, then every cell is replaced with a new item.
    m_grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const HistoryRow &row = rows[r];
        const QString cells[] = {row.time,   row.date, row.player.trimmed(), row.games, row.result,
                                 row.rating, row.type};
        for (int c = 0; c < 7; ++c) {
            // Cells are trimmed on both sides, so the leading spaces kept in the player's name are
            // also dropped here.
            auto *item = new QTableWidgetItem(cells[c].trimmed());
            // Numbers right, as their fixed-width columns in the file have them.
            const bool numeric = c == 3 || c == 4 || c == 5;
            item->setTextAlignment((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    const int listRow = static_cast<int>(m_numbers.indexOf(number));
    // This keeps the list selection in step when showFile is called directly. The row change calls
    // showFile once more, and that second call finds the row already current, so the two cannot
    // loop.
    if (listRow >= 0 && m_list->currentRow() != listRow) {
        m_list->setCurrentRow(listRow);
    }
}

} // namespace moravel::history
