// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "table/tablecursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <numbers>

namespace moravel::table {

namespace {

// Every cursor picture is a 32 x 32 pixmap, and the wait cursor's rotation centre and the hotspots
// below are measured within that square.
constexpr int Side = 32;

// The fill to transparent matters: without it the pixmap's contents are undefined, and whatever
// the shapes leave uncovered would show round the cursor.
QPixmap blank()
{
    QPixmap pm(Side, Side);
    pm.fill(Qt::transparent);
    return pm;
}

QCursor arrowCursor()
{
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF arrow;
    arrow << QPointF(1, 1) << QPointF(1, 20) << QPointF(6, 15) << QPointF(10, 23) << QPointF(13, 22)
          << QPointF(9, 14) << QPointF(16, 14);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(250, 220, 60));
    p.drawPolygon(arrow);
    p.end();
    // The hotspot is at (1, 1), the polygon's first point and the arrow's tip, so a click lands
    // where the tip points.
    return QCursor(pm, 1, 1);
}

// A pointing hand; `lift` raises the finger a little to make it beckon.
QCursor handCursor(int lift)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(255, 225, 190));
    const double top = 1 + lift;
    QPainterPath hand;
    hand.addRoundedRect(QRectF(8, top, 5, 14), 2.5, 2.5);   // index finger
    hand.addRoundedRect(QRectF(5, top + 11, 17, 13), 4, 4); // palm
    hand.addRoundedRect(QRectF(13, top + 9, 4, 6), 2, 2);   // knuckles
    hand.addRoundedRect(QRectF(17, top + 10, 4, 6), 2, 2);
    p.drawPath(hand.simplified());
    p.end();
    // The hotspot follows the fingertip as it rises: with lift 2 the finger's top is 3, so the
    // hotspot is (10, 3), inside the finger's 8..13 span.
    return QCursor(pm, 10, static_cast<int>(top));
}

QCursor waitCursor(double angle)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(Side / 2.0, Side / 2.0);
    p.rotate(angle);
    QPolygonF glass;
    glass << QPointF(-7, -11) << QPointF(7, -11) << QPointF(0, 0) << QPointF(7, 11)
          << QPointF(-7, 11) << QPointF(0, 0);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(240, 200, 90));
    p.drawPolygon(glass);
    p.end();
    // The hourglass is point-symmetric about the centre, so a half turn looks like a whole one;
    // the eight frames at 22.5 degrees cover 0..157.5 and the cycle seems to spin without a jump.
    return QCursor(pm, Side / 2, Side / 2);
}

QCursor editCursor(bool dark)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setPen(QPen(dark ? Qt::black : QColor(60, 60, 200), 2));
    p.drawLine(16, 6, 16, 26);
    p.drawLine(12, 5, 20, 5);
    p.drawLine(12, 27, 20, 27);
    p.end();
    return QCursor(pm, 16, 16);
}

int indexOf(TableCursors::Kind kind)
{
    // This maps the Kind values 31..34 onto 0..3 for m_frames and the System table, for example
    // Wait (33) becomes 2. It relies on the enum staying consecutive from Arrow.
    return static_cast<int>(kind) - static_cast<int>(TableCursors::Arrow);
}

} // namespace

QVector<QCursor> TableCursors::frames(Kind kind)
{
    QVector<QCursor> out;
    switch (kind) {
    case Arrow:
        out << arrowCursor();
        break;
    case Hand:
        // Raised and lowered again in four frames; at the 120 ms interval one beckon lasts 480 ms.
        for (int lift : {0, 1, 2, 1}) {
            out << handCursor(lift);
        }
        break;
    case Wait:
        for (int i = 0; i < 8; ++i) {
            out << waitCursor(i * 22.5);
        }
        break;
    case Edit:
        // The two frames alternate black and blue, so the I-beam blinks.
        out << editCursor(true) << editCursor(false);
        break;
    }
    return out;
}

TableCursors::TableCursors(QObject *parent) : QObject(parent)
{
    for (Kind k : {Arrow, Hand, Wait, Edit}) {
        m_frames[indexOf(k)] = frames(k);
    }
    // This single timer drives every animated kind: 120 ms per frame makes eight wait frames take
    // 960 ms.
    m_animation.setInterval(120);
    connect(&m_animation, &QTimer::timeout, this, &TableCursors::nextFrame);
}

void TableCursors::setOwnCursors(bool on)
{
    m_own = on;
    if (m_widget) {
        // Re-applying the current kind switches between the system cursor and the drawn frames at
        // once, without waiting for the pointer to move.
        apply(m_widget, m_kind);
    }
}

void TableCursors::apply(QWidget *widget, Kind kind)
{
    const bool same = widget == m_widget && kind == m_kind;
    m_widget = widget;
    m_kind = kind;
    // A null widget only stops the animation; with no widget there is nothing to set a cursor on.
    if (!widget) {
        m_animation.stop();
        return;
    }
    if (!m_own) {
        m_animation.stop();
        // The order must follow Kind, because indexOf picks the entry: arrow, pointing hand, busy,
        // I-beam.
        static constexpr Qt::CursorShape System[] = {Qt::ArrowCursor, Qt::PointingHandCursor,
                                                     Qt::BusyCursor, Qt::IBeamCursor};
        widget->setCursor(System[indexOf(kind)]);
        return;
    }
    // A single-frame kind that is already shown is also left alone, because setting the same
    // cursor again would change nothing.
    if (same && (m_animation.isActive() || m_frames[indexOf(kind)].size() == 1)) {
        return; // keep the animation's rhythm while the pointer moves
    }
    m_frame = 0;
    widget->setCursor(m_frames[indexOf(kind)].front());
    if (m_frames[indexOf(kind)].size() > 1) {
        m_animation.start();
    } else {
        m_animation.stop();
    }
}

void TableCursors::nextFrame()
{
    // m_widget is a guarded pointer, so a widget destroyed mid-animation reads as null here and
    // the timer stops instead of touching it.
    if (!m_widget || !m_own) {
        m_animation.stop();
        return;
    }
    const QVector<QCursor> &f = m_frames[indexOf(m_kind)];
    // The frame index wraps with the modulo, for example the fourth hand frame (index 3) is
    // followed by index 0.
    m_frame = (m_frame + 1) % static_cast<int>(f.size());
    m_widget->setCursor(f[m_frame]);
}

} // namespace moravel::table
