// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

// moc cannot parse the C++20 standard headers these pull in; it needs none of them.
#ifndef Q_MOC_RUN
#include "table/flightpath.h"
#endif

#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QVariantAnimation>

#ifndef Q_MOC_RUN
#include <functional>
#include <vector>
#endif

class QPainter;

namespace moravel::table {

// One flying card. Its picture keeps transparent rounded corners, so drawing it
// over the untouched table picture and redrawing that picture where it was is an
// exact restore.
class TSprite {
public:
    TSprite(int left, int top, int right, int bottom, QPixmap image);

    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;

    bool isEmpty() const { return m_image.isNull(); }
    QRect rect() const { return QRect(FLeft, FTop, FWidth, FHeight); }
    // Moves to a new place; returns the area to repaint (old and new place).
    QRect moveTo(int x, int y);
    void draw(QPainter &painter) const;

private:
    QPixmap m_image;
};

// Cards travelling along straight lines, one step per frame (two at speed 6),
// timed by the chosen speed and drawn at the display's pace. Several cards start
// together; each stops at its target while the others go on.
class CardFlight : public QObject {
    Q_OBJECT
public:
    struct Track {
        Point from;
        Point to;
        QPixmap image;
    };

    CardFlight(std::vector<Track> tracks, QSize cardSize, int speed, FlightPacer &pacer,
               QObject *parent = nullptr);

    int frames() const { return m_frames; }
    int durationMs() const { return m_durationMs; }
    const std::vector<TSprite> &sprites() const { return m_sprites; }
    // The area covered by every sprite now.
    QRect area() const;

    void start();
    // Puts every card where frame `frame` has it; returns the area to repaint.
    QRect showFrame(int frame);
    bool running() const { return m_running; }

Q_SIGNALS:
    void frameShown(QRect dirty);
    void finished();

private:
    std::vector<Track> m_tracks;
    std::vector<int> m_steps;
    std::vector<TSprite> m_sprites;
    int m_speed = DefaultSpeed;
    int m_frames = 0;
    int m_frame = 0;
    int m_durationMs = 0;
    bool m_running = false;
    QVariantAnimation m_clock;
};

} // namespace moravel::table
