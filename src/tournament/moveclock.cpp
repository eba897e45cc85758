// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "tournament/moveclock.h"

#include "widgets/dialogkit.h"

#include <QPainter>
#include <QRadialGradient>

namespace moravel::tournament {

void MoveClock::start(int seat)
{
    // A seat outside 1..4 stops the clock with 0 seconds; any other seat gets the full 26.
    m_seat = seat >= 1 && seat <= 4 ? seat : 0;
    m_seconds = m_seat != 0 ? MoveSeconds : 0;
}

ClockTick MoveClock::tick()
{
    if (m_seat == 0) {
        return {};
    }
    // The count drops before it is reported, so the first tick after start shows 25, and it never
    // goes below 0.
    if (m_seconds > 0) {
        --m_seconds;
    }
    ClockTick t{m_seat, m_seconds, {}, false};
    // Only the own seat makes sounds and times out: 25..8 plays "STimerA", 7..1 plays "STimerB",
    // and 0 stops the clock, so the time-out is reported once.
    if (m_seat == OwnSeat) {
        if (m_seconds > 7) {
            t.sound = QStringLiteral("STimerA");
        } else if (m_seconds >= 1) {
            t.sound = QStringLiteral("STimerB");
        } else {
            t.ownTimeOut = true;
            m_seat = 0;
        }
    }
    return t;
}

void paintMoveClock(QPainter &painter, const QRect &r, int seconds)
{
    if (seconds < 0 || r.isEmpty()) {
        return;
    }
    // Below 8 seconds matches the switch to "STimerB" in tick.
    const bool hurry = seconds < 8;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap face = widgets::dialogPicture(
        hurry ? QStringLiteral("GTimerR") : QStringLiteral("GTimerY"), r.size());
    // The drawn stand-in of a face the pack lacks.
    QRadialGradient fill(r.center(), r.width() / 2.0);
    // The gradient rectangle is drawn first, and the face picture is drawn over it.
    fill.setColorAt(0, hurry ? QColor(240, 80, 60) : QColor(255, 236, 120));
    fill.setColorAt(1, hurry ? QColor(150, 20, 10) : QColor(210, 160, 20));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(60, 30, 0), 1));
    painter.drawRoundedRect(r.adjusted(0, 0, -1, -1), r.width() / 6.0, r.height() / 6.0);
    painter.drawPixmap(r, face.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QFont font;
    font.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"),
                      QStringLiteral("DejaVu Sans")});
    font.setBold(true);
    // The number is 18/26 of the height: a 26-pixel face gets an 18-pixel number, never less than
    // 6.
    font.setPixelSize(std::max(6, r.height() * 18 / 26));
    painter.setFont(font);
    painter.setPen(hurry ? QColor(255, 255, 0) : QColor(255, 0, 0));
    painter.drawText(r, Qt::AlignCenter, QString::number(seconds));
    painter.restore();
}

} // namespace moravel::tournament
