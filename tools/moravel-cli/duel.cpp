// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "duel.h"

#include "core/dealflow.h"
#include "levels.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace moravel::cli {

namespace {

// The score that ends a match: playMatch stops after the first deal on which either side's running
// total reaches it.
constexpr int MatchTarget = 41;

// The outcome of one replayed match; finished stays false when the deals run out before either
// side reaches MatchTarget.
struct MatchRun {
    int difference = 0; // A - B at the end of the match
    std::size_t deals = 0;
    bool finished = false;
};

// A match to 41 on the deals from `from`, A's and B's deal scores taken from one
// of the two plays of each deal.
MatchRun playMatch(const std::vector<DuplicateDeal> &deals, std::size_t from, bool aFirst)
{
    // Adds up A's and B's deal scores from deal `from` onward. For example, A scoring 20 then 25
    // gives a = 45 after two deals, so the run stops with deals = 2, finished = true and
    // difference = 45 - b.
    MatchRun run;
    int a = 0;
    int b = 0;
    for (std::size_t i = from; i < deals.size(); ++i) {
        // Both arrays hold {A, B}, so index 0 is always A; aFirst only picks which seating of the
        // deal is read.
        const auto &scores = aFirst ? deals[i].aFirst : deals[i].aSecond;
        a += scores[0];
        b += scores[1];
        ++run.deals;
        if (a >= MatchTarget || b >= MatchTarget) {
            run.finished = true;
            break;
        }
    }
    run.difference = a - b;
    return run;
}

std::optional<unsigned long long> number(const char *text)
{
    // Requiring a digit first refuses a leading sign or whitespace, which strtoull would otherwise
    // accept, for instance wrapping "-1" to a huge value.
    if (text == nullptr || *text < '0' || *text > '9') {
        return std::nullopt;
    }
    char *end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    // errno catches overflow, and the end check refuses trailing text such as "12x".
    if (errno != 0 || *end != '\0') {
        return std::nullopt;
    }
    return v;
}

int usage(const std::string &why)
{
    // Writes the reason and the usage to standard error; runDuel returns the 2 as its exit code.
    std::cerr << "moravel-cli: " << why << '\n'
              << "usage: moravel-cli duel --deals N --a LEVEL --b LEVEL [--seed S] [--threads T]\n"
                 "       LEVEL is classic or strong; every deal is played twice with the\n"
                 "       partnerships' levels swapped\n";
    return 2;
}

// Plays one deal to its score with the given levels per partnership.
std::array<int, 2> playDeal(const Deck &deck, int leader, SeatPlayers &players)
{
    // A fresh state for each deal, so scores from earlier deals never carry into this one.
    MatchState state;
    SeededRandom random(1); // the deck is given; nothing is drawn
    DealFlow flow(state, players, random);
    flow.startDealWith(deck, leader);
    flow.pressActionButton();
    // The action button starts the deal and collects each finished trick; every other turn is a
    // computer move for the seat whose turn it is.
    while (state.Turn != TurnState::DealScored && state.Turn != TurnState::MatchDecided) {
        if (state.Turn == TurnState::TrickComplete) {
            flow.pressActionButton();
        } else {
            if (flow.computerMove(state.Turn) != MoveRefusal::None) {
                throw std::logic_error("a computer player chose a card the rules refuse");
            }
        }
    }
    // DealScore is read at indices 1 and 2, the two partnerships, giving {partnership 1,
    // partnership 2}.
    return {state.DealScore[1], state.DealScore[2]};
}

} // namespace

DuelFigures duelFigures(const std::vector<DuplicateDeal> &deals, std::vector<double> decisionMsA)
{
    DuelFigures f;
    f.deals = static_cast<long>(deals.size());
    if (!deals.empty()) {
        double sum = 0;
        std::vector<double> margins;
        for (const DuplicateDeal &d : deals) {
            // A deal's margin averages A - B over its two plays, e.g. aFirst {30, 20} and aSecond
            // {18, 26} give (10 - 8) / 2 = 1.
            const double m = ((d.aFirst[0] - d.aFirst[1]) + (d.aSecond[0] - d.aSecond[1])) / 2.0;
            margins.push_back(m);
            sum += m;
        }
        const double n = static_cast<double>(deals.size());
        f.margin = sum / n;
        double squares = 0;
        for (double m : margins) {
            squares += (m - f.margin) * (m - f.margin);
        }
        // The half-width is 1.96 sample standard deviations divided by the square root of n; a
        // single deal has no sample spread, so its interval shrinks to the margin itself.
        const double half = deals.size() > 1 ? 1.96 * std::sqrt(squares / (n - 1) / n) : 0.0;
        f.ci95[0] = f.margin - half;
        f.ci95[1] = f.margin + half;
    }
    double won = 0;
    // Each pair replays the same starting point with the seating swapped. A pair counts only when
    // both of its matches finish, so trailing deals add to the margin but never to the matches.
    for (std::size_t from = 0; from < deals.size();) {
        const MatchRun first = playMatch(deals, from, true);
        const MatchRun second = playMatch(deals, from, false);
        if (!first.finished || !second.finished) {
            break;
        }
        const int total = first.difference + second.difference;
        // Differences of +6 and -4 sum to 2, a win for A; a sum of exactly 0 counts half.
        won += total > 0 ? 1.0 : total == 0 ? 0.5 : 0.0;
        ++f.matches;
        // The next pair starts after the longer match, so neither match of the next pair reuses a
        // deal this pair played.
        from += std::max(first.deals, second.deals);
    }
    f.matchesWon = f.matches > 0 ? won / static_cast<double>(f.matches) : 0.0;
    if (!decisionMsA.empty()) {
        // decisionMsA is taken by value, so sorting it for the median leaves the caller's copy
        // alone; an even count averages the middle two, e.g. {2, 4, 6, 8} gives 5.
        std::sort(decisionMsA.begin(), decisionMsA.end());
        const std::size_t n = decisionMsA.size();
        f.medianMsA =
            n % 2 == 1 ? decisionMsA[n / 2] : (decisionMsA[n / 2 - 1] + decisionMsA[n / 2]) / 2.0;
        f.maxMsA = decisionMsA.back();
    }
    return f;
}

std::string duelJson(const DuelFigures &f)
{
    char buffer[256];
    std::snprintf(
        buffer, sizeof buffer,
        "{\"deals\": %ld, \"margin\": %.3f, \"ci95\": [%.3f, %.3f], \"matches_won\": %.3f, "
        "\"median_ms_a\": %.3f, \"max_ms_a\": %.3f}",
        f.deals, f.margin, f.ci95[0], f.ci95[1], f.matchesWon, f.medianMsA, f.maxMsA);
    return buffer;
}

int runDuel(int argc, char **argv)
{
    std::optional<unsigned long long> deals;
    std::optional<unsigned long long> seed;
    unsigned long long threads = 1;
    std::optional<Level> a;
    std::optional<Level> b;
    // Every option takes a value: they come in pairs.
    for (int i = 2; i < argc; i += 2) {
        // argv[1] is the command itself, so options start at index 2; a trailing option with no
        // value gets nullptr and fails its check.
        const std::string arg = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--deals" || arg == "--seed" || arg == "--threads") {
            const auto v = number(value);
            // --deals and --threads must lie from 1 to 100,000,000; any --seed is accepted, 0
            // included.
            if (!v || (arg != "--seed" && (*v == 0 || *v > 100'000'000))) {
                return usage(arg + " needs a whole number" + (arg != "--seed" ? " from 1" : ""));
            }
            if (arg == "--deals") {
                deals = v;
            } else if (arg == "--seed") {
                seed = v;
            } else {
                // Thread counts above 64 are quietly lowered to 64.
                threads = std::min<unsigned long long>(*v, 64);
            }
        } else if (arg == "--a" || arg == "--b") {
            const auto level = value ? levelFromName(value) : std::nullopt;
            if (!level) {
                return usage(arg + " needs a level: classic or strong");
            }
            (arg == "--a" ? a : b) = level;
        } else {
            return usage("unknown option " + arg);
        }
    }
    if (!deals || !a || !b) {
        return usage("duel needs --deals N, --a LEVEL and --b LEVEL");
    }

    // Without --seed the base is 1, so a run with no seed repeats exactly.
    const std::uint64_t base = seed.value_or(1);
    // The deal sequence comes from the seed alone, so every level meets the same deals.
    std::vector<Deck> decks;
    // All decks are shuffled up front on one thread, so deck i depends only on the seed, never on
    // the thread count.
    SeededRandom shuffler(base);
    for (unsigned long long i = 0; i < *deals; ++i) {
        decks.push_back(shuffledDeck(shuffler));
    }
    // Results are stored by deal index, so the order in which threads finish does not change the
    // figures.
    std::vector<DuplicateDeal> results(decks.size());
    std::vector<double> msA;
    std::mutex lock;
    // next hands out deal indices and done counts finished deals for the progress line; both are
    // read and written only under lock.
    std::size_t next = 0;
    std::size_t done = 0;
    const auto worker = [&] {
        // Each thread owns its players: aFirst seats A as partnership 1, aSecond seats A as
        // partnership 2, both seeded with the same base.
        SeatPlayers aFirst({*a, *b}, base);
        SeatPlayers aSecond({*b, *a}, base);
        for (;;) {
            std::size_t i;
            {
                const std::lock_guard guard(lock);
                if (next >= decks.size()) {
                    break;
                }
                i = next++;
            }
            // The leader cycles through seats 1 to 4 by deal index (deal 5 gets leader 2) and is
            // the same in both plays, so the plays differ only in who sits where.
            const int leader = static_cast<int>(i % 4) + 1;
            // The deals are played outside the lock, so threads run them in parallel.
            const auto one = playDeal(decks[i], leader, aFirst);
            const auto two = playDeal(decks[i], leader, aSecond);
            const std::lock_guard guard(lock);
            // The second play has A as partnership 2, so its {B, A} scores are swapped back into
            // the {A, B} order that DuplicateDeal expects.
            results[i] = {{one[0], one[1]}, {two[1], two[0]}};
            if (++done % 100 == 0) {
                std::cerr << "duel: " << done << " of " << decks.size() << " deals\n";
            }
        }
        // Once the queue is empty, each worker appends A's decision times: partnership 1 of aFirst
        // and partnership 2 of aSecond.
        const std::lock_guard guard(lock);
        const auto &first = aFirst.decisionMs(1);
        const auto &second = aSecond.decisionMs(2);
        msA.insert(msA.end(), first.begin(), first.end());
        msA.insert(msA.end(), second.begin(), second.end());
    };
    std::vector<std::thread> pool;
    // Only threads - 1 extra threads are started; the calling thread is the last worker, so
    // --threads 1 starts none.
    for (unsigned long long t = 1; t < threads; ++t) {
        pool.emplace_back(worker);
    }
    worker();
    for (auto &t : pool) {
        t.join();
    }
    const DuelFigures f = duelFigures(results, std::move(msA));
    std::printf("duel: %s (A) against %s (B), %ld deals played twice, %ld duplicate matches\n",
                levelName(*a), levelName(*b), f.deals, f.matches);
    std::printf("%s\n", duelJson(f).c_str());
    return 0;
}

} // namespace moravel::cli
