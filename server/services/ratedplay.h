// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "store/store.h"

#include <QString>

namespace moravel::server {

// What the account service accepts as a member's next game record, given the stored one:
//  - a booking: Kon one more, the implied sum of results exactly 1000 lower, Sessions and Best
//    kept;
//  - a settlement of a booked game: Kon kept, the sum 1000 higher plus a match result, a
//    multiple of 10 of at most 880 either way; a settlement may complete the cycle (Sessions
//    one more, KonL and Score 0, Best not lower) only once the service itself has counted 19
//    settled games of the cycle before it;
//  - a write that moves no number the rating rests on (only R1 and R2 change, or the same
//    write again after a lost answer).
// Anything else is refused. Always: KonL 0 to 19, Score and Best within 20 matches' results.
// The result carries the counters the service keeps beside the record; nothing means refused,
// with the reason in *why.
std::optional<GameState> checkGameWrite(const GameState &stored, const GameRow &wanted,
                                        QString *why);

} // namespace moravel::server
