// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "services/ratedplay.h"

#include "online/ratedplay.h"

#include <cmath>
#include <cstdlib>

namespace moravel::server {

namespace {

using online::BookingDeduction;
using online::CycleGames;
using online::MaxCycleScore;
using online::MaxMatchResult;

// Ratings travel with 15 significant digits; a sum recomputed from them differs by far less.
bool near(double a, double b)
{
    // The allowed error is 0.01 plus a relative share: for two sums near 1,000,000 it is 0.01 +
    // 1e-9 × 2,000,000 = 0.012.
    return std::fabs(a - b) <= 0.01 + 1e-9 * (std::fabs(a) + std::fabs(b));
}

double sumOf(const GameRow &row)
{
    // The result-sum online::ratingSum derives from a row's Kon and rating; every check below
    // compares two of these.
    return online::ratingSum(static_cast<int>(row.kon), row.rating);
}

// Always returns nothing after writing the reason, so why must point at a string.
std::optional<GameState> refuse(QString *why, const char *reason)
{
    *why = QString::fromLatin1(reason);
    return std::nullopt;
}

} // namespace

std::optional<GameState> checkGameWrite(const GameState &stored, const GameRow &wanted,
                                        QString *why)
{
    const GameRow &old = stored.row;
    // Best may only rise, and at most to MaxCycleScore; an old Best already above that cap passes
    // as long as it is kept unchanged. Sessions and Kon each rise by at most one per write.
    if (wanted.konl < 0 || wanted.konl >= CycleGames || std::llabs(wanted.score) > MaxCycleScore ||
        wanted.best < old.best || wanted.best > std::max<qint64>(old.best, MaxCycleScore) ||
        wanted.sessions < old.sessions || wanted.sessions > old.sessions + 1 ||
        wanted.kon < old.kon || wanted.kon > old.kon + 1) {
        return refuse(why, "a number no game moves that way");
    }
    const double before = sumOf(old);
    const double after = sumOf(wanted);
    GameState next = stored;
    next.row = wanted;

    // Kon one higher marks a booking; every other accepted write keeps Kon unchanged.
    if (wanted.kon == old.kon + 1) {
        if (!near(after, before - BookingDeduction)) {
            return refuse(why, "a booking that does not charge exactly 1000");
        }
        if (wanted.sessions != old.sessions || wanted.best != old.best) {
            return refuse(why, "a booking that completes a cycle");
        }
        next.booked = true;
        return next;
    }

    // Kon kept from here on.
    const bool changesNothingRated = near(after, before) && wanted.sessions == old.sessions &&
                                     wanted.best == old.best && wanted.konl == old.konl &&
                                     wanted.score == old.score;
    // Writing the same record again returns the state unchanged, so booked keeps its value and no
    // counter moves.
    if (changesNothingRated) {
        return next;
    }
    // A settlement needs the booking flag that an accepted booking set, and at least one booked
    // game on the record.
    if (!stored.booked || old.kon < 1) {
        return refuse(why, "a settlement without a booked game");
    }
    // The settlement must undo the booking's 1000 and add the match result: before 5000 and after
    // 6120 give a result of 120.
    const double result = after - before - BookingDeduction;
    // The result is rounded to the nearest 10 and must lie within the tolerance of that rounding:
    // 120.004 passes as 120, but 125 is refused.
    const double rounded = 10.0 * std::round(result / 10.0);
    if (!near(result, rounded) || std::fabs(rounded) > MaxMatchResult) {
        return refuse(why, "a settlement with a match result no match gives");
    }
    const auto matchResult = static_cast<qint64>(rounded);
    next.booked = false;
    if (wanted.sessions == old.sessions + 1) {
        // cycleGames counts the settled games before this one, so the 20th settlement arrives with
        // 19, and 19 + 1 reaches CycleGames.
        if (stored.cycleGames + 1 < CycleGames) {
            return refuse(why, "a cycle completed before its 20th game");
        }
        if (wanted.konl != 0 || wanted.score != 0) {
            return refuse(why, "a completed cycle that does not start the next one");
        }
        // The completed cycle's score includes this match's result, and the cycle counters start
        // again from zero.
        next.lastCycleScore = stored.cycleScore + matchResult;
        next.cycleGames = 0;
        next.cycleScore = 0;
        return next;
    }
    // Best may change only in a settlement that completes a cycle, handled above.
    if (wanted.best != old.best) {
        return refuse(why, "a best cycle score outside a completed cycle");
    }
    // An ordinary settlement adds one game and its result to the running cycle.
    next.cycleGames = stored.cycleGames + 1;
    next.cycleScore = stored.cycleScore + matchResult;
    return next;
}

} // namespace moravel::server
