// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QString>

class QPainter;
class QRect;

namespace moravel::tournament {

inline constexpr int MoveSeconds = 26;
// The local player's seat at every machine.
inline constexpr int OwnSeat = 4;

// What one second of the move clock does.
struct ClockTick {
    int seat = 0;            // the timed seat (1..4); 0 when no clock runs
    int seconds = 0;         // what its clock shows now
    QString sound;           // "STimerA", "STimerB" or empty
    bool ownTimeOut = false; // the local player's time ran out: the clock stops
    bool operator==(const ClockTick &) const = default;
};

// The move clock of a tournament deal: one timed seat at a time, 26 seconds a move.
class MoveClock {
public:
    // `seat` 0 stops the clock.
    void start(int seat);
    void stop() { m_seat = 0; }
    bool running() const { return m_seat != 0; }
    int seat() const { return m_seat; }
    int seconds() const { return m_seconds; }
    // One second passed.
    ClockTick tick();

private:
    int m_seat = 0;
    int m_seconds = 0;
};

// Draws one clock face for `seconds` into `r` (the caller has drawn what lies
// beneath): -1 draws nothing; below 8 the red face "GTimerR" with a yellow number,
// else the yellow face "GTimerY" with a red one.
void paintMoveClock(QPainter &painter, const QRect &r, int seconds);

} // namespace moravel::tournament
