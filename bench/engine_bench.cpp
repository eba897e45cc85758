// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
//
// Engine throughput: the play operation, each computer decision, the shuffle, and
// whole deals played by four computer seats (the figure `moravel-cli sim` reports,
// on its lean loop and through Match).
#include "ai/players.h"
#include "commands.h"
#include "core/match.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace moravel;

// Positions met in real play, grouped by trick position, taken from seeded deals.
std::vector<MatchState> positionsAt(int trickPos, std::size_t count)
{
    std::vector<MatchState> out;
    Match flow(ai::makeComputerPlayer, 99);
    const MatchState &s = flow.state();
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
    // One whole trick through the checked play entry and the collect, with the
    // cards chosen beforehand so only the flow is measured.
    const auto positions = positionsAt(1, 1024);
    SeededRandom random(3);
    Match flow(ai::makeComputerPlayer, 3);
    Match dry(ai::makeComputerPlayer, 3);
    std::size_t i = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const MatchState &position = positions[i++ & 1023];
        flow.state() = position;
        int slots[4];
        dry.state() = position;
        for (int &slot : slots) {
            slot = ai::computerChoice(dry.state(), dry.state().Turn, random);
            dry.proposeCard(dry.state().Turn, slot, MoveSource::Peer);
        }
        st.ResumeTiming();
        for (int slot : slots) {
            flow.proposeCard(flow.state().Turn, slot, MoveSource::Peer);
        }
        flow.collectTrick(false);
        benchmark::DoNotOptimize(flow.state().TrickLeader);
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations()) * 4);
}
BENCHMARK(BM_PlayCard);

void BM_ShuffledDeck(benchmark::State &st)
{
    // About 150 draw-and-reject draws per deck: the largest single cost of a deal.
    SeededRandom random(8);
    for (auto _ : st) {
        benchmark::DoNotOptimize(shuffledDeck(random));
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations()));
}
BENCHMARK(BM_ShuffledDeck);

// Whole deals of four classic computer seats: `moravel-cli sim`'s lean loop, and
// the same deals through Match and its deal flow, for comparison.
template <cli::SimResult (*Simulate)(long, std::optional<std::uint64_t>)>
void BM_WholeDeals(benchmark::State &st)
{
    std::uint64_t seed = 5;
    std::int64_t deals = 0;
    for (auto _ : st) {
        deals += Simulate(100, seed++).deals;
    }
    st.SetItemsProcessed(deals);
    st.counters["deals_per_second"] =
        benchmark::Counter(static_cast<double>(deals), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeDeals<cli::simulate>)->Name("WholeDealsLean")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeDeals<cli::simulateWithMatch>)
    ->Name("WholeDealsMatch")
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
