// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "table/layout.h"

// The geometry and pacing of card flights: one pixel of travel per step along
// the longer axis, a pause per drawn frame set by the flight speed (1 to 6).
// The window turns these into a timed animation; nothing here sleeps.
namespace moravel::table {

inline constexpr int MinSpeed = 1;
inline constexpr int MaxSpeed = 6;
inline constexpr int DefaultSpeed = 4;

// Steps a flight from `from` to `to` takes: the distance along the longer axis.
int flightSteps(Point from, Point to);
// The point after `step` steps (0 is the start, flightSteps the target).
Point pointAtStep(Point from, Point to, int step);
// One step from `current` towards `to` on the line from `from`.
Point nextStep(Point from, Point to, Point current);

// Steps a card advances per drawn frame: two at speed 6, else one.
int stepsPerFrame(int speed);
// Frames drawn after the frame at the start point.
int flightFrames(int steps, int speed);

// The pause after each drawn frame. Speeds 3 and 4 pause only every second or
// third frame; their counter runs on across flights, as the player sees one
// continuous rhythm.
class FlightPacer {
public:
    // Milliseconds to wait after one more drawn frame at `speed`.
    double pauseAfterFrame(int speed);
    // The time `frames` frames take at `speed`, advancing the counter as they would.
    double durationMs(int frames, int speed);
    int counter() const { return m_counter; }

private:
    int m_counter = 0;
};

// Drawing one frame is not free: speeds 5 and 6 have no pause, but a flight
// still takes the time its frames take to draw. This is that time per frame.
inline constexpr double FrameDrawMs = 0.25;

} // namespace moravel::table
