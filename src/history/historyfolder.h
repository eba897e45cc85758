// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "history/hisstr.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace moravel::history {

inline constexpr int EntriesPerFile = 840;
inline constexpr int LastFileNumber = 9999;

struct Validation {
    bool exists = false;
    bool valid = false;
    int entries = 0;
    QDate date; // the file's modification date
};
// A file is valid when every line up to the "$" end line is exactly 114 characters
// and carries its own checksums, and the totals line after it holds the
// sums recomputed from those lines. Only empty lines may follow.
Validation validateHistory(QByteArrayView bytes);

// One entry as the viewer's grid shows it.
struct HistoryRow {
    QString time;
    QString date;
    QString player;
    QString games;
    QString result;
    QString rating;
    QString type; // "Local", "Net", "Account", "Tourney"
};
QList<HistoryRow> historyRows(QByteArrayView bytes);

struct HistoryFileItem {
    int number = 0;
    int entries = 0;
    QDate date;
    QString text; // "File I0001 12.12.2026"
};

// The "History" folder of the program folder: Morv_I0001.hst, Morv_I0002.hst, ...
class HistoryFolder {
public:
    explicit HistoryFolder(const QString &folder, const QString &series = QStringLiteral("Morv"));

    QString folder() const { return m_folder; }
    QString filePath(int number) const;
    Validation validate(int number) const;

    struct AppendResult {
        bool ok = false;
        int fileNumber = 0; // the file that took the last entry
    };
    // Appends to the first sound file with room, or starts the next free number. A
    // damaged file is left as it is and passed over. On failure the caller shows
    // "Cann`t save history!".
    AppendResult append(const QList<HisStr> &entries,
                        const QDateTime &when = QDateTime::currentDateTime()) const;

    // The viewer's file list: the sound files from 0001 up to the first missing
    // number; damaged files are left out but do not end the list.
    QList<HistoryFileItem> files() const;
    // The grid of one file; empty when the file is missing or damaged.
    QList<HistoryRow> rows(int number) const;

    // Where the picture of a tournament player is cached; nothing for a nick that
    // cannot be a plain file name.
    std::optional<QString> playerPicturePath(const QString &nick) const;

private:
    QString m_folder;
    QString m_series;
};

// The file the viewer opens with: the one chosen before in this run if it is still
// listed, else the last one; 0 when there are none.
int initialHistoryFile(const QList<HistoryFileItem> &files, int remembered);

} // namespace moravel::history
