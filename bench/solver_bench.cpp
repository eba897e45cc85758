// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
//
// The exact solver on whole random deals (mean, p99, nodes per second), and the
// strong level's decision time over seeded deals (median, max). Times are the
// thread's CPU time, so other work on a shared machine does not inflate them.
#include "ai/players.h"
#include "ai/solver.h"
#include "ai/strong.h"
#include "core/dealflow.h"
#include "core/matchstate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <time.h>
#include <vector>

namespace {

using namespace moravel;

double threadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

ai::OpenPosition wholeDeal(std::uint64_t seed)
{
    SeededRandom random(seed);
    MatchState s;
    dealHands(s, shuffledDeck(random));
    const int leader = static_cast<int>(seed % 4) + 1;
    setTrumpFromDeal(s, leader);
    ai::OpenPosition p;
    p.trump = s.Trump;
    for (int seat = 1; seat <= 4; ++seat) {
        for (const Slot &slot : s.Hands[seat]) {
            p.hands[static_cast<std::size_t>(seat - 1)].insert(slot.card);
        }
    }
    p.leader = leader;
    return p;
}

double percentile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    const int deals = argc > 1 ? std::atoi(argv[1]) : 1000;
    ai::Solver solver(argc > 3 ? std::atoi(argv[3]) : 18);
    std::vector<double> ms;
    std::uint64_t nodes = 0;
    double total = 0;
    // A digest of the values: a faster search must not change a single one.
    std::uint64_t digest = 0;
    for (int i = 0; i < deals; ++i) {
        const auto p = wholeDeal(static_cast<std::uint64_t>(i) + 1);
        solver.clearTable();
        const std::uint64_t before = solver.nodes();
        const double t0 = threadMilliseconds();
        const int v = solver.value(p);
        const double t = threadMilliseconds() - t0;
        nodes += solver.nodes() - before;
        ms.push_back(t);
        total += t;
        digest = digest * 1000003 + static_cast<std::uint64_t>(v + 1000);
    }
    std::printf("solver: %d whole deals, mean %.3f ms, p50 %.3f ms, p99 %.3f ms, max %.3f ms, "
                "%.0f trick nodes/s, %.0f trick nodes per deal, values digest %016llx\n",
                deals, total / deals, percentile(ms, 0.5), percentile(ms, 0.99),
                *std::max_element(ms.begin(), ms.end()),
                static_cast<double>(nodes) / (total / 1000), static_cast<double>(nodes) / deals,
                static_cast<unsigned long long>(digest));

    // The strong level at every decision of seeded deals played by the classic
    // players, every stage of a deal in its natural proportion.
    const int strongDeals = argc > 2 ? std::atoi(argv[2]) : 6;
    std::vector<double> decisions;
    std::vector<double> searched; // decisions with more than one candidate
    ai::Solver strongSolver;
    for (int d = 0; d < strongDeals; ++d) {
        MatchState s;
        SeededRandom random(static_cast<std::uint64_t>(d) + 100);
        ai::ComputerPlayer classic(random);
        DealFlow flow(s, classic, random);
        flow.startDealWith(shuffledDeck(random), d % 4 + 1);
        flow.pressActionButton();
        while (s.Turn != TurnState::DealScored && s.Turn != TurnState::MatchDecided) {
            if (s.Turn == TurnState::TrickComplete) {
                flow.pressActionButton();
                continue;
            }
            const auto dec = ai::chooseStrong(ai::knowledgeOf(s, s.Turn), {}, strongSolver);
            decisions.push_back(dec.milliseconds);
            if (dec.worlds > 0) {
                searched.push_back(dec.milliseconds);
            }
            flow.computerMove(s.Turn);
        }
    }
    if (!decisions.empty()) {
        std::printf("strong: %zu decisions, median %.3f ms, p90 %.3f ms, max %.3f ms; "
                    "%zu searched: median %.3f ms\n",
                    decisions.size(), percentile(decisions, 0.5), percentile(decisions, 0.9),
                    *std::max_element(decisions.begin(), decisions.end()), searched.size(),
                    searched.empty() ? 0.0 : percentile(searched, 0.5));
    }
    return 0;
}
