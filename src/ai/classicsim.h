// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "ai/classic.h"
#include "core/deck.h"

#include <array>
#include <cstdint>

namespace moravel::ai::classic {

// What a simulated deal shows, for a caller that checks it against the full
// deal flow; the simulation itself needs none of it.
class SimObserver {
public:
    virtual ~SimObserver() = default;
    // The deck as shuffled (deck indices by position 1..36 at [0..35]).
    virtual void dealt(const std::array<std::uint8_t, 36> &deck, int firstLeader,
                       Card trumpCard) = 0;
    virtual void cardPlayed(int seat, Card card) = 0;
    virtual void trickWon(int seat) = 0;
    // Per partnership: trump points of the tricks, cards taken, the deal's score and
    // the match score after it.
    virtual void dealScored(const std::array<int, 2> &trickPoints,
                            const std::array<int, 2> &trickCards,
                            const std::array<int, 2> &dealScore,
                            const std::array<int, 2> &matchScore) = 0;
};

// Whole matches of four classic computer seats without the deal flow: the same
// shuffle stream, deal blocks, trump, first leaders, cards and scores as a Match
// driven by its computer seats, with each hand kept as one mask of keys. The
// cost of `moravel-cli sim` is this loop.
class ClassicSim {
public:
    explicit ClassicSim(std::uint64_t seed) : m_random(seed) {}
    // Seeded from the system's entropy, as a Match without a seed.
    ClassicSim() = default;

    void setObserver(SimObserver *observer) { m_observer = observer; }

    struct MatchResult {
        std::array<int, 2> score{}; // partnerships 1 and 2
        int deals = 0;
    };
    // One match to the target score; the number turns the first leaders as
    // Match::startMatch's does.
    MatchResult playMatch(int matchNumber);

private:
    // Draw-and-reject into deck indices by position (counted from 0), the draws
    // of shuffledDeck.
    void shuffle(std::array<std::uint8_t, 37> &deck);
    // Plays one deal and returns the deal scores of the two partnerships; the
    // unobserved copy carries no test for the observer.
    template <bool Observed>
    std::array<int, 2> playDeal(int firstLeader, const std::array<int, 2> &matchScore);

    SeededRandom m_random;
    SimObserver *m_observer = nullptr;
};

} // namespace moravel::ai::classic
