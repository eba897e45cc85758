// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/card.h"

#include <bit>
#include <cstdint>

namespace moravel {

// A set of cards as one bit per deck index; the empty card is never a member.
class CardSet {
public:
    constexpr void insert(Card c)
    {
        if (!c.isEmpty()) {
            m_bits |= bit(c);
        }
    }
    constexpr void erase(Card c) { m_bits &= ~bit(c); }
    constexpr bool contains(Card c) const { return !c.isEmpty() && (m_bits & bit(c)) != 0; }
    constexpr int size() const { return std::popcount(m_bits); }
    constexpr bool empty() const { return m_bits == 0; }
    // Bit r set (natural rank 1..9): the set holds that rank of the suit.
    constexpr std::uint16_t ranksOf(Suit s) const
    {
        // A suit's cards sit at every fourth index; three folds gather those nine
        // bits (the decisions ask this several times per card played).
        std::uint64_t x = (m_bits >> static_cast<int>(s)) & 0x111111111u;
        x = (x | (x >> 3)) & 0x0303030303u;
        x = (x | (x >> 6)) & 0x0f000f000fu;
        x = (x | (x >> 12)) & 0x0f000000ffu;
        x = (x | (x >> 24)) & 0x1ffu;
        return static_cast<std::uint16_t>(x << 1);
    }
    friend constexpr bool operator==(const CardSet &, const CardSet &) = default;

private:
    static constexpr std::uint64_t bit(Card c) { return std::uint64_t{1} << c.index(); }
    std::uint64_t m_bits = 0;
};

} // namespace moravel
