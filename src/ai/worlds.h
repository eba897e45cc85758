// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/cardset.h"
#include "core/deck.h"
#include "core/matchstate.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace moravel::ai {

// Everything one seat knows of the deal in progress: a snapshot that can travel
// to another thread. Seats are 1..4, arrays are indexed seat - 1.
struct SeatKnowledge {
    int seat = 4; // the seat to move
    Suit trump = Suit::None;
    CardSet hand;
    std::array<int, 4> handCount{};
    int trickLeader = 0;
    std::vector<Card> table;  // the trick in progress, in play order
    std::vector<Card> played; // the finished tricks, four cards each in play order
    // The first leader, 0 when unknown: then only the trick in progress tells who
    // played what.
    int firstLeader = 0;
    Card trumpCard; // shown by the first leader before play
    bool leadShowsTrumps = false;
    CardSet shownTrumps; // with that option: every trump the first leader showed
    std::array<int, 2> takenPoints{};
    std::array<int, 2> takenCards{};
    friend bool operator==(const SeatKnowledge &, const SeatKnowledge &) = default;
};

// What the seat to move knows, read from the match state without looking at any
// other hand than its own (the first leader's trumps only as far as they were shown).
SeatKnowledge knowledgeOf(const MatchState &state, int seat);

// Where the cards the seat has not seen may lie.
struct WorldConstraints {
    int seat = 4;                        // whose hand is known whole
    CardSet pool;                        // cards of unknown place
    std::array<CardSet, 4> fixed;        // cards known to be in a hand (the own hand among them)
    std::array<std::uint8_t, 4> voids{}; // bit Suit set: no card of that suit from the pool
    std::array<int, 4> need{};           // pool cards each hand takes
};

// The constraints from the knowledge, or the reason the knowledge contradicts
// itself (a history that does not replay, counts that do not add up).
std::optional<WorldConstraints> constraintsOf(const SeatKnowledge &knowledge,
                                              std::string *why = nullptr);

// Draws whole deals uniformly among those consistent with the constraints: the
// numbers of cards of each suit per hand are drawn with the weight of the deals
// they stand for, then the cards of each suit are dealt out at random.
class WorldSampler {
public:
    explicit WorldSampler(const WorldConstraints &constraints);

    double worldCount() const
    {
        return m_weight[0][static_cast<std::size_t>(m_need[0])]
                       [static_cast<std::size_t>(m_need[1])];
    }
    bool consistent() const { return worldCount() > 0; }
    // Four hands (index seat - 1); requires consistent().
    std::array<CardSet, 4> sample(RandomSource &random) const;

private:
    WorldConstraints m_constraints;
    std::array<int, 3> m_seats{}; // the hands that take pool cards
    std::array<int, 3> m_need{};
    std::array<std::vector<Card>, 4> m_suitCards; // pool cards by suit
    std::array<int, 5> m_after{};                 // pool cards in suits k.. 3
    // Deals of suits k.. 3 with r0, r1 cards still to give to the first two seats.
    std::array<std::array<std::array<double, 10>, 10>, 5> m_weight{};
    bool allowed(int which, int suitIndex) const;
};

} // namespace moravel::ai
