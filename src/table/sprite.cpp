// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "table/sprite.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace moravel::table {

// Right and bottom are turned into a width and height by subtraction.
TSprite::TSprite(int left, int top, int right, int bottom, QPixmap image)
    : FLeft(left), FTop(top), FWidth(right - left), FHeight(bottom - top), m_image(std::move(image))
{}

QRect TSprite::moveTo(int x, int y)
{
    // The old and new rectangles are united, so one repaint covers both the vacated place and the
    // new one.
    const QRect old = rect();
    FLeft = x;
    FTop = y;
    return old.united(rect());
}

void TSprite::draw(QPainter &painter) const
{
    // A sprite without a picture draws nothing.
    if (!isEmpty()) {
        painter.drawPixmap(FLeft, FTop, m_image);
    }
}

CardFlight::CardFlight(std::vector<Track> tracks, QSize cardSize, int speed, FlightPacer &pacer,
                       QObject *parent)
    : QObject(parent), m_tracks(std::move(tracks)), m_speed(std::clamp(speed, MinSpeed, MaxSpeed))
{
    // Each track keeps its own step count. The frame count comes from the longest track so that
    // every card reaches its target. Each sprite starts at its track's start, card-sized.
    int longest = 0;
    for (const Track &t : m_tracks) {
        const int steps = flightSteps(t.from, t.to);
        m_steps.push_back(steps);
        longest = std::max(longest, steps);
        m_sprites.emplace_back(t.from.x, t.from.y, t.from.x + cardSize.width(),
                               t.from.y + cardSize.height(), t.image);
    }
    m_frames = flightFrames(longest, m_speed);
    // Building the flight advances the shared pacer's counter for all its frames. The total is
    // rounded up to whole milliseconds: 10 frames at speed 2 give 12.5 ms, which becomes 13.
    m_durationMs = static_cast<int>(std::ceil(pacer.durationMs(m_frames, m_speed)));

    m_clock.setStartValue(0.0);
    m_clock.setEndValue(1.0);
    // The clock duration is kept at least 1 ms.
    m_clock.setDuration(std::max(1, m_durationMs));
    connect(&m_clock, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        // The clock's value from 0 to 1 is mapped to a frame index. Cards move only when the index
        // changes, so extra ticks within one frame emit nothing.
        const int frame = static_cast<int>(std::floor(v.toDouble() * m_frames));
        if (frame != m_frame) {
            Q_EMIT frameShown(showFrame(frame));
        }
    });
    connect(&m_clock, &QVariantAnimation::finished, this, [this] {
        // If no tick landed on the final frame, it is shown here, so every card ends at its target
        // before finished is emitted.
        if (m_frame != m_frames) {
            Q_EMIT frameShown(showFrame(m_frames));
        }
        m_running = false;
        Q_EMIT finished();
    });
}

QRect CardFlight::area() const
{
    QRect r;
    for (const TSprite &s : m_sprites) {
        r = r.united(s.rect());
    }
    return r;
}

void CardFlight::start()
{
    m_running = true;
    // A flight with no frames finishes inside start without running the clock, so a handler of
    // finished connected after start would miss it.
    if (m_frames == 0) {
        m_running = false;
        Q_EMIT finished();
        return;
    }
    m_clock.start();
}

QRect CardFlight::showFrame(int frame)
{
    // Each track caps the advance at its own step count, so a shorter track parks at its target
    // while the others go on.
    m_frame = std::clamp(frame, 0, m_frames);
    const int advanced = m_frame * stepsPerFrame(m_speed);
    QRect dirty;
    for (std::size_t i = 0; i < m_sprites.size(); ++i) {
        const Track &t = m_tracks[i];
        const Point p = pointAtStep(t.from, t.to, std::min(advanced, m_steps[i]));
        dirty = dirty.united(m_sprites[i].moveTo(p.x, p.y));
    }
    return dirty;
}

} // namespace moravel::table
