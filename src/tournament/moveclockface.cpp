// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "tournament/moveclockface.h"

#include "tournament/moveclock.h"

#include <QPainter>

namespace moravel::tournament {

MoveClockFace::MoveClockFace(int seat, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImTimer%1").arg(seat));
    // Mouse events pass through the face to the table beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MoveClockFace::setSeconds(int seconds)
{
    // Repaints only when the value changes, since a tick may report the same seconds again.
    if (seconds != m_seconds) {
        m_seconds = seconds;
        update();
    }
}

void MoveClockFace::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintMoveClock(p, rect(), m_seconds);
}

} // namespace moravel::tournament
