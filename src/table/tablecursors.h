// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVector>

class QWidget;

namespace moravel::table {

// The program's own cursors: "CURARROW" (31), and the animated "CURHAND" (32),
// "CURWAIT" (33) and "CUREDIT" (34). With own cursors off the system's arrow,
// pointing hand, busy and I-beam cursors stand in.
class TableCursors : public QObject {
    Q_OBJECT
public:
    enum Kind { Arrow = 31, Hand = 32, Wait = 33, Edit = 34 };

    explicit TableCursors(QObject *parent = nullptr);

    void setOwnCursors(bool on);
    bool ownCursors() const { return m_own; }

    // Shows `kind` over `widget`; animated kinds keep cycling while shown.
    void apply(QWidget *widget, Kind kind);
    Kind current() const { return m_kind; }

    // The frames of a cursor (one for the arrow).
    static QVector<QCursor> frames(Kind kind);

private:
    void nextFrame();

    bool m_own = true;
    Kind m_kind = Arrow;
    QPointer<QWidget> m_widget;
    QVector<QCursor> m_frames[4];
    int m_frame = 0;
    QTimer m_animation;
};

} // namespace moravel::table
