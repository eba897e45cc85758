// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
//
// Engine throughput: the play operation, each computer decision, and whole deals
// played by four computer seats (the figure `moravel-cli sim` reports).
#include "ai/players.h"
#include "commands.h"
#include "core/dealflow.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace moravel;

// Positions met in real play, grouped by trick position, taken from seeded deals.
std::vector<MatchState> positionsAt(int trickPos, std::size_t count)
{
    std::vector<MatchState> out;
    MatchState s;
    FlowListener silent;
    SeededRandom random(99);
    ai::ComputerPlayer computer(random);
    DealFlow flow(s, silent, computer, random);
    for (int m = 1; out.size() < count; ++m) {
        flow.startMatch({"PC", m, 0, 0});
        while (!s.MatchSummed && out.size() < count) {
            if (s.Phase == 2 && s.Turn <= 4) {
                if (s.TrickPos == trickPos) {
                    out.push_back(s);
                }
                flow.computerMove(s.Turn);
            } else {
                flow.pressActionButton();
            }
        }
    }
    return out;
}

template <int Position> void BM_ComputerDecision(benchmark::State &st)
{
    const auto positions = positionsAt(Position, 4096);
    SeededRandom random(1);
    std::size_t i = 0;
    for (auto _ : st) {
        const MatchState &s = positions[i++ & 4095];
        benchmark::DoNotOptimize(ai::computerChoice(s, s.Turn, random));
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations()));
}
BENCHMARK(BM_ComputerDecision<1>)->Name("ComputerLead");
BENCHMARK(BM_ComputerDecision<2>)->Name("ComputerSecond");
BENCHMARK(BM_ComputerDecision<3>)->Name("ComputerThird");
BENCHMARK(BM_ComputerDecision<4>)->Name("ComputerFourth");

void BM_PlayCard(benchmark::State &st)
{
    // One whole trick through the play operation and the collect, with the cards
    // chosen beforehand so only the flow is measured.
    const auto positions = positionsAt(1, 1024);
    FlowListener silent;
    SeededRandom random(3);
    ai::ComputerPlayer computer(random);
    std::size_t i = 0;
    for (auto _ : st) {
        st.PauseTiming();
        MatchState s = positions[i++ & 1023];
        DealFlow flow(s, silent, computer, random);
        int slots[4];
        {
            MatchState probe = s;
            DealFlow dry(probe, silent, computer, random);
            for (int &slot : slots) {
                slot = ai::computerChoice(probe, probe.Turn, random);
                dry.playCard(probe.Turn, slot, false);
            }
        }
        st.ResumeTiming();
        for (int slot : slots) {
            flow.playCard(s.Turn, slot, false);
        }
        flow.collectTrick(false);
        benchmark::DoNotOptimize(s.TrickLeader);
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations()) * 4);
}
BENCHMARK(BM_PlayCard);

void BM_WholeDeals(benchmark::State &st)
{
    SeededRandom random(5);
    std::int64_t deals = 0;
    for (auto _ : st) {
        deals += cli::simulate(100, random).deals;
    }
    st.counters["deals_per_second"] =
        benchmark::Counter(static_cast<double>(deals), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeDeals)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
