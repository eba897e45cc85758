// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "table/flightpath.h"

#include <algorithm>
#include <cstdlib>

namespace moravel::table {

// The larger of the two axis distances, one pixel per step: from (0,0) to (10,4) takes max(10,4) =
// 10 steps.
int flightSteps(Point from, Point to)
{
    return std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
}

Point pointAtStep(Point from, Point to, int step)
{
    const int steps = flightSteps(from, to);
    // Any step at or before the start, and any flight of zero length, gives the start point. Steps
    // past the end give the target, so callers may pass any step count.
    if (step <= 0 || steps == 0) {
        return from;
    }
    if (step >= steps) {
        return to;
    }
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    // The longer axis moves exactly `step` pixels, and the other is read off the straight line and
    // rounded half away from zero. For (0,0) to (10,4) at step 5, x = 5 and y = 4*5/10 = 2.
    if (std::abs(dx) >= std::abs(dy)) {
        const int x = from.x + (dx > 0 ? step : -step);
        return {x, roundHalfAway(static_cast<double>(dy) * (x - from.x) / dx + from.y)};
    }
    const int y = from.y + (dy > 0 ? step : -step);
    return {roundHalfAway(static_cast<double>(dx) * (y - from.y) / dy + from.x), y};
}

Point nextStep(Point from, Point to, Point current)
{
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    // Counts the steps `current` has already made from its distance to `from` along the longer
    // axis, then asks for one more. `current` is expected to lie on the line.
    const int done =
        std::abs(dx) >= std::abs(dy) ? std::abs(current.x - from.x) : std::abs(current.y - from.y);
    return pointAtStep(from, to, done + 1);
}

int stepsPerFrame(int speed)
{
    return speed >= MaxSpeed ? 2 : 1;
}

int flightFrames(int steps, int speed)
{
    const int k = stepsPerFrame(speed);
    // Ceiling division: 7 steps at speed 6 take (7+1)/2 = 4 frames. Zero or negative steps take
    // none.
    return steps <= 0 ? 0 : (steps + k - 1) / k;
}

double FlightPacer::pauseAfterFrame(int speed)
{
    // Speeds outside 1..6 pace like the nearest end of the range.
    switch (std::clamp(speed, MinSpeed, MaxSpeed)) {
    case 1:
        return 2.0;
    case 2:
        return 1.0;
    case 3:
        // At speed 3 the counter alternates 1, 0, so every second call pauses 1 ms.
        m_counter = (m_counter + 1) % 2;
        return m_counter == 0 ? 1.0 : 0.0;
    case 4:
        // At speed 4 the counter cycles 1, 2, 0, so every third call pauses.
        m_counter = (m_counter + 1) % 3;
        return m_counter == 0 ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

double FlightPacer::durationMs(int frames, int speed)
{
    double total = 0.0;
    // Calls pauseAfterFrame once per frame, so the counter ends where a real flight would leave
    // it. For example, 4 frames at speed 2 take 4 * (0.25 + 1) = 5.0 ms.
    for (int f = 0; f < frames; ++f) {
        total += FrameDrawMs + pauseAfterFrame(speed);
    }
    return total;
}

} // namespace moravel::table
