// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "shell/introview.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace moravel::table {

namespace {

constexpr int FanFrames = 60; // the fan opens over 1.2 s, then stands

// The first family in the list that is installed is used. The size is set in pixels, not points,
// to match the view's pixel-based layout.
QFont introFont(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"),
                   QStringLiteral("DejaVu Sans")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace

// StrongFocus lets the view take the keyboard focus that showEvent asks for, so a key release
// reaches keyReleaseEvent. The opaque-paint flag fits because paintEvent fills the whole rectangle
// with the glow first.
IntroView::IntroView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_timer.setInterval(20);
    // Each 20 ms tick moves on one frame and repaints only the cards' box. The timer stops itself
    // once the frame reaches FanFrames, so the fan stays fully open and the frame keeps that
    // value.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        ++m_frame;
        if (m_frame >= FanFrames) {
            m_timer.stop();
        }
        update(cardsArea());
    });
}

QRect IntroView::cardsArea() const
{
    // The timer repaints only this box: 340 by 200 pixels, centred horizontally and starting 60
    // pixels above the middle. The cards hang from a pivot 130 below the middle and reach 150
    // above it.
    return QRect(width() / 2 - 170, height() / 2 - 60, 340, 200);
}

void IntroView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setClipRect(event->rect());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QRadialGradient glow(width() / 2.0, height() / 2.0, width() * 0.7);
    glow.setColorAt(0, QColor(30, 110, 60));
    glow.setColorAt(1, QColor(4, 30, 16));
    p.fillRect(rect(), glow);

    // The fan: four aces turning out from one pile.
    const QString suits[4] = {QStringLiteral("\u2660"), QStringLiteral("\u2665"),
                              QStringLiteral("\u2663"), QStringLiteral("\u2666")};
    // t runs from 0 to 1 over the frames and is capped at 1; the ease-out 1-(1-t)² opens the fan
    // fast, then slows it. At frame 30, t = 0.5 and eased = 0.75, so the outer cards stand at
    // ±1.5·18·0.75 = ±20.25 degrees (±27 when fully open).
    const double t = std::min(1.0, m_frame / static_cast<double>(FanFrames));
    const double eased = 1 - (1 - t) * (1 - t);
    const QPointF pivot(width() / 2.0, height() / 2.0 + 130);
    const QSizeF card(71, 96);
    for (int i = 0; i < 4; ++i) {
        const double angle = (i - 1.5) * 18.0 * eased;
        p.save();
        p.translate(pivot);
        p.rotate(angle);
        const QRectF r(-card.width() / 2, -150, card.width(), card.height());
        p.setPen(QPen(QColor(40, 40, 40), 1.5));
        p.setBrush(QColor(252, 250, 240));
        p.drawRoundedRect(r, 6, 6);
        // Odd indexes, the heart and the diamond, are red; the spade and the club are black.
        p.setPen(i % 2 == 1 ? QColor(200, 20, 20) : QColor(20, 20, 20));
        // The corner stays visible when the next card covers the rest.
        p.setFont(introFont(26, false));
        p.drawText(r.adjusted(4, 20, 0, 0), Qt::AlignLeft | Qt::AlignTop, suits[i]);
        p.setFont(introFont(14, true));
        p.drawText(r.adjusted(5, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("A"));
        p.restore();
    }

    // Title and version.
    QFont title = introFont(std::max(24, height() / 7), true);
    p.setFont(title);
    p.setPen(QColor(60, 25, 0));
    const QRect titleRect(0, height() / 12, width(), height() / 5);
    // The title is drawn twice: first a brown copy three pixels down and right as a shadow, then
    // the gold text over it.
    p.drawText(titleRect.translated(3, 3), Qt::AlignCenter, QStringLiteral("Moravel"));
    p.setPen(QColor(255, 222, 120));
    p.drawText(titleRect, Qt::AlignCenter, QStringLiteral("Moravel"));
    p.setFont(introFont(18, true));
    p.setPen(QColor(255, 246, 210));
    p.drawText(QRect(0, height() - 60, width() - 20, 40), Qt::AlignRight | Qt::AlignVCenter,
               QLatin1String(VersionText));
}

void IntroView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // m_done lets finished fire at most once, whatever clicks or keys follow.
    if (!m_done) {
        m_done = true;
        Q_EMIT finished();
    }
}

void IntroView::keyReleaseEvent(QKeyEvent *event)
{
    QWidget::keyReleaseEvent(event);
    // Releases from key auto-repeat are ignored, so only a real release ends the intro.
    if (!m_done && !event->isAutoRepeat()) {
        m_done = true;
        Q_EMIT finished();
    }
}

void IntroView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing restarts the fan from closed and takes the focus, so the next key goes to this
    // view.
    m_frame = 0;
    m_timer.start();
    setFocus();
}

void IntroView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hiding freezes the animation at its current frame.
    m_timer.stop();
}

} // namespace moravel::table
