// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/classicsim.h"

#include "core/matchstate.h"

namespace moravel::ai::classic {

namespace {

// Deck positions 1-9 go to seat 4, 10-18 to seat 2, 19-27 to seat 1, 28-36 to
// seat 3 (seats counted from 0 here).
constexpr std::array<int, 4> BlockSeat{3, 1, 0, 2};
// The inverse of BlockSeat: the block of deck positions each 0-based seat receives. For example,
// seat 0 gets block 2, which is positions 19-27.
constexpr std::array<int, 4> BlockOfSeat{2, 1, 3, 0};

} // namespace

void ClassicSim::shuffle(std::array<std::uint8_t, 36> &deck)
{
    // Each 32-bit output maps to a draw of 1..36 as uniform(1, 36) maps it (or is
    // refused by its rejection step); a draw is written at the next position
    // whatever it is and kept by moving on only when its index is new, so the
    // unpredictable "already placed" costs no branch.
    constexpr std::uint32_t Range = 36;
    // This is 2^32 mod 36 in unsigned arithmetic, which is 4. A product whose low 32 bits fall
    // below it is refused, so each of the 36 results is reached by the same number of 32-bit
    // inputs.
    constexpr std::uint32_t Threshold = (0u - Range) % Range;
    std::uint64_t placed = 0;
    unsigned p = 0;
    m_random.feed32([&](std::uint32_t bits) {
        const std::uint64_t m = std::uint64_t{bits} * Range;
        if (static_cast<std::uint32_t>(m) < Threshold) [[unlikely]] {
            return false;
        }
        // The high half of bits × 36 lies in 0..35, so v is 1..36. For example, bits 0x80000000
        // gives m = 18 × 2^32 and v = 19.
        const auto v = static_cast<unsigned>(m >> 32) + 1;
        const std::uint64_t bit = std::uint64_t{1} << v;
        deck[p] = static_cast<std::uint8_t>(v);
        // A repeated index leaves p where it is, so the next draw overwrites that position. The
        // lambda reports true only once all 36 positions hold distinct indices.
        p += (placed & bit) == 0 ? 1u : 0u;
        placed |= bit;
        return p == 36;
    });
}

std::array<int, 2> ClassicSim::playDeal(int firstLeader, const std::array<int, 2> &matchScore)
{
    std::array<std::uint8_t, 36> deck;
    shuffle(deck);
    const Card trumpCard =
        Card::fromIndex(deck[static_cast<std::size_t>(9 * BlockOfSeat[firstLeader - 1] + 8)]);
    const Suit trump = trumpCard.suit();
    if (m_observer != nullptr) {
        m_observer->dealt(deck, firstLeader, trumpCard);
    }

    const auto &keys = Keys.keyOf[static_cast<std::size_t>(trump)];
    std::array<std::uint64_t, 4> hands{};
    for (std::size_t b = 0; b < 4; ++b) {
        std::uint64_t hand = 0;
        for (std::size_t k = 0; k < 9; ++k) {
            hand |= keyBit(keys[deck[9 * b + k]]);
        }
        hands[static_cast<std::size_t>(BlockSeat[b])] = hand;
    }

    View view;
    view.trump = trump;
    std::array<int, 2> points{};
    std::array<int, 2> cards{};
    unsigned leader = static_cast<unsigned>(firstLeader - 1);
    for (int trick = 0; trick < 9; ++trick) {
        std::array<std::uint8_t, 4> table;
        for (unsigned pos = 0; pos < 4; ++pos) {
            const unsigned seat = (leader + pos) & 3u;
            view.hand = hands[seat];
            view.position = static_cast<int>(pos) + 1;
            // Only view.hand and view.position change per seat. view.table and view.played carry
            // over from earlier plays, and only three table slots are kept because the fourth card
            // is never shown to a later player in the trick.
            const int key = chooseKey(view);
            hands[seat] &= ~keyBit(key);
            table[pos] = static_cast<std::uint8_t>(key);
            if (pos < 3) {
                view.table[pos] = static_cast<std::uint8_t>(key);
            }
            if (m_observer != nullptr) {
                m_observer->cardPlayed(static_cast<int>(seat) + 1, cardOfKey(key, trump));
            }
        }
        // Winning positions count from the leader, so position p means seat leader + p − 1,
        // wrapped to 0..3.
        const unsigned winner =
            (leader + static_cast<unsigned>(winningPosition(table.data(), 4)) - 1) & 3u;
        // Seats 1 and 3 (0 and 2 here) are partnership 1.
        const std::size_t team = winner & 1u;
        points[team] +=
            keyPoints(table[0]) + keyPoints(table[1]) + keyPoints(table[2]) + keyPoints(table[3]);
        cards[team] += 4;
        view.played |= keyBit(table[0]) | keyBit(table[1]) | keyBit(table[2]) | keyBit(table[3]);
        leader = winner;
        if (m_observer != nullptr) {
            m_observer->trickWon(static_cast<int>(winner) + 1);
        }
    }

    std::array<int, 2> score{};
    for (std::size_t t = 0; t < 2; ++t) {
        // Each card beyond 18 adds a point. For example, 24 cards gives +6. The two sides always
        // hold 36 cards together, so at most one side earns this bonus.
        score[t] = points[t] + (cards[t] >= 19 ? cards[t] - 18 : 0);
    }
    if (m_observer != nullptr) {
        m_observer->dealScored(points, cards, score,
                               {matchScore[0] + score[0], matchScore[1] + score[1]});
    }
    return score;
}

ClassicSim::MatchResult ClassicSim::playMatch(int matchNumber)
{
    MatchResult result;
    // Deals are numbered from 1, and the running score goes to playDeal only for the observer's
    // match total.
    while (result.score[0] < TargetScore && result.score[1] < TargetScore) {
        ++result.deals;
        const std::array<int, 2> deal =
            playDeal(firstLeaderFor(matchNumber, result.deals), result.score);
        result.score[0] += deal[0];
        result.score[1] += deal[1];
    }
    return result;
}

} // namespace moravel::ai::classic
