// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QDialog>
#include <QList>

class QListWidget;
class QTableWidget;

namespace moravel::history {

class HistoryFolder;
struct HistoryFileItem;

// The history viewer: the list of sound history files and one of them as a grid.
// The file chosen is remembered for the rest of the run.
class TFHistory : public QDialog {
    Q_OBJECT

public:
    explicit TFHistory(const HistoryFolder &folder, QWidget *parent = nullptr);

    // The file number shown, 0 when there is none.
    int currentFile() const { return m_current; }
    void showFile(int number);

    QListWidget *fileList() const { return m_list; }
    QTableWidget *grid() const { return m_grid; }

    // The file the next opening starts with; 0 lets it start with the last file.
    static int rememberedFile();
    static void setRememberedFile(int number);

private:
    const HistoryFolder &m_folder;
    QList<int> m_numbers; // file number of each list row
    int m_current = 0;
    QListWidget *m_list = nullptr;
    QTableWidget *m_grid = nullptr;
};

} // namespace moravel::history
