// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/card.h"
#include "core/cardset.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace moravel::ai {

// A position with every hand known: the remaining cards of the four seats, the
// trick in progress and what the two partnerships have taken so far.
struct OpenPosition {
    Suit trump = Suit::None;
    std::array<CardSet, 4> hands;     // index seat - 1
    int leader = 1;                   // seat that led the trick in progress (or leads next)
    std::vector<Card> table;          // cards of the trick in progress, in play order (0..3)
    std::array<int, 2> takenPoints{}; // per partnership (index partnership - 1)
    std::array<int, 2> takenCards{};

    int seatToMove() const { return (leader - 1 + static_cast<int>(table.size())) % 4 + 1; }
};

// Deal score of one partnership: card points, plus one per card beyond half the deck.
constexpr int dealScoreOf(int points, int cards)
{
    return points + (cards >= 19 ? cards - 18 : 0);
}

struct MoveValue {
    Card card;
    int value = 0; // final deal-score difference, the mover's partnership minus the other
};

// Exact double-dummy search of a deal of this game. The value of a position is
// the final difference of the deal scores with best play by both partnerships.
//
// With 36 cards in play the difference of the card bonuses is (cards1 - cards2) / 2,
// so every trick is worth its card points plus 2 to the taker in the difference;
// the search adds trick values and the root converts the total back through the
// scoring rule, which the brute-force tests check against the real scoring code.
class Solver {
public:
    // 2^ttBits entries of transposition table (32 bytes each), at least 8.
    explicit Solver(int ttBits = 18);
    ~Solver();
    Solver(const Solver &) = delete;
    Solver &operator=(const Solver &) = delete;

    // Final DealScore[1] - DealScore[2] with best play from here.
    int value(const OpenPosition &position);
    // Exact value of every legal card of the seat to move, for that seat's
    // partnership. Cards that are equivalent (adjacent among the cards still in
    // play, in one hand, equal in points) are listed once, by the lowest of them,
    // unless `allCards` is set.
    std::vector<MoveValue> moveValues(const OpenPosition &position, bool allCards = false);
    // The same for chosen cards only; std::invalid_argument when one is not a
    // legal card of the seat to move.
    std::vector<MoveValue> valuesOf(const OpenPosition &position, const std::vector<Card> &cards);

    std::uint64_t nodes() const { return m_nodes; }
    void clearTable();

    // Asked now and then during a search; once it answers true the search stops:
    // value() is then meaningless and valuesOf() lists only the cards it finished.
    void setStop(std::function<bool()> stop) { m_stop = std::move(stop); }
    bool aborted() const { return m_aborted; }

private:
    struct Entry;
    struct Trick;

    void load(const OpenPosition &position);
    std::uint64_t legalAtRoot() const; // of the seat to move in the loaded position
    Trick trickOnTable() const;
    [[gnu::always_inline]] void addToTrick(Trick &trick, int bit) const;
    // Each adds to `relevant` the plain cards whose rank the result depends on.
    int searchTrick(int leader, int left, int alpha, int beta, const Trick *previous,
                    std::uint64_t &relevant);
    int searchPly(const Trick &trick, int alpha, int beta, int hint, std::uint64_t &relevant);
    [[gnu::always_inline]] int play(const Trick &trick, int bit, int alpha, int beta,
                                    std::uint64_t &relevant);
    int baseDifference(const OpenPosition &position) const;
    int firstGuess() const;
    template <typename Search> int zeroWindows(int guess, Search search);
    // Ranks of a suit whose cards count only by their order among the cards in
    // play: every plain card, and the trumps below the ten (they have no points).
    std::uint32_t looseRanks(int field) const { return field == m_trump ? 0x00F : 0x1FF; }

    std::function<bool()> m_stop;
    bool m_aborted = false;
    std::vector<Entry> m_table;
    std::uint64_t m_mask = 0;
    std::uint8_t m_age = 1;
    std::uint64_t m_nodes = 0;

    int m_trump = 0; // suit field 0..3
    std::array<std::uint64_t, 4> m_hand{};
    std::array<int, 64> m_points{};
    // Bits no run of equivalent cards can span: the cards with points and the
    // unused bits between suits.
    std::uint64_t m_noRuns = 0;
    std::array<int, 32> m_pointsOfHonours{}; // by the trumps ten to jack still out
    // The loaded position's trick in progress.
    int m_leader = 0;
    std::array<int, 4> m_trick{}; // bit index of each card down
    int m_onTable = 0;
    int m_bestLead = 0; // best lead found by the last search of a trick start
};

// Bit layout used by the solver: 16 bits per suit, bit (suit - 1) * 16 + order,
// order 0..8 in rank value order (the trump jack is 8).
int solverBit(Card c, Suit trump);
Card solverCard(int bit, Suit trump);

} // namespace moravel::ai
