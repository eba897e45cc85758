// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/deck.h"
#include "core/match.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace moravel::cli {

// One input line of `choose` or `deal` to its output line; throws InputError.
std::string chooseLine(const std::string &line);
std::string dealLine(const std::string &line);

// Runs a line command over a stream: one output line per input line; at the first
// bad line one message on `err` and exit code 2.
int runLines(std::istream &in, std::ostream &out, std::ostream &err,
             const std::function<std::string(const std::string &)> &command);

struct SimResult {
    long matches = 0;
    long deals = 0;
    long won[2] = {0, 0}; // partnership 1, partnership 2
    long drawn = 0;
};
// Four computer seats play whole matches, first leaders rotating by match and
// deal; without a seed the shuffle is seeded from the system's entropy. Played
// by the lean loop (ai::classic::ClassicSim); simulateWithMatch gives the same
// results through Match and its deal flow, slowly.
SimResult simulate(long matches, std::optional<std::uint64_t> seed);
SimResult simulateWithMatch(long matches, std::optional<std::uint64_t> seed);
// Plays `matches` whole matches of computer players on `match`, counting the results.
SimResult playMatches(Match &match, long matches);

} // namespace moravel::cli
