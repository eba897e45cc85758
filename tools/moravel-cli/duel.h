// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <array>
#include <string>
#include <vector>

namespace moravel::cli {

// One deal played twice with the partnerships' levels swapped: the deal scores
// of level A and level B when A sat as partnership 1, then as partnership 2.
struct DuplicateDeal {
    std::array<int, 2> aFirst{};  // {A, B}
    std::array<int, 2> aSecond{}; // {A, B}
};

struct DuelFigures {
    long deals = 0;
    double margin = 0; // mean of A - B per deal over both plays of it
    double ci95[2] = {0, 0};
    long matches = 0;      // duplicate matches completed within the deals
    double matchesWon = 0; // share won by A (a drawn pair counts half)
    double medianMsA = 0;
    double maxMsA = 0;
};

// Margin, its 95 % interval (normal approximation over the per-deal margins),
// and the duplicate matches: a match to 41 played on the deal sequence from one
// point with A as partnership 1, then replayed from the same point with A as
// partnership 2; A wins the pair when its two match differences sum above zero.
// The next pair starts after the longer of the two matches.
DuelFigures duelFigures(const std::vector<DuplicateDeal> &deals, std::vector<double> decisionMsA);

// The closing line: {"deals": N, "margin": m, "ci95": [lo, hi], "matches_won": share,
// "median_ms_a": t, "max_ms_a": t}
std::string duelJson(const DuelFigures &figures);

// `moravel-cli duel --deals N --a LEVEL --b LEVEL [--seed S] [--threads T]`.
int runDuel(int argc, char **argv);

} // namespace moravel::cli
