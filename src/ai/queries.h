// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/cardset.h"
#include "core/deck.h"
#include "core/matchstate.h"

#include <array>
#include <bit>
#include <cstdint>

// The hand queries the computer players decide with. They read one seat's hand,
// the finished tricks and the table, never another seat's cards. Slots are 1..9,
// 0 means none; natural order is by rank character, rank value order is the
// trump-aware one kept beside each card.
namespace moravel::ai {

// A hand with per-suit summaries taken once per decision, so that the queries
// below need no scan of the slots. Every decision builds one, so the summaries
// are two words filled by table look-ups, without a branch per slot.
class HandView {
public:
    explicit HandView(const Hand &hand);

    const Hand &hand() const { return m_hand; }
    // The slot holding c, 0 if none (the right-most if a card were held twice).
    int slotOf(Card c) const
    {
        if (c.isEmpty()) {
            return 0;
        }
        for (int k = 9; k >= 1; --k) {
            if (m_hand[k].card == c) {
                return k;
            }
        }
        return 0;
    }
    // Bit r set: the hand holds rank r (natural, 1..9) of the suit.
    std::uint16_t ranks(Suit s) const { return ofSuit(m_ranks, s); }
    // Bit v set: the hand holds a card of the suit with rank value v.
    std::uint16_t values(Suit s) const { return ofSuit(m_values, s); }
    int count(Suit s) const { return bitCount(ranks(s)); }
    // Bit s set (1..4): the hand holds suit s; the form the legality rule takes.
    unsigned suits() const
    {
        unsigned out = 0;
        for (const Suit s : AllSuits) {
            out |= (ranks(s) != 0 ? 1u : 0u) << static_cast<int>(s);
        }
        return out;
    }

private:
    // The portable build has no population-count instruction, and the library's
    // fallback is a call; a suit's 12 bits add up in a few operations.
    static int bitCount(std::uint16_t x)
    {
        unsigned v = x;
        v = v - ((v >> 1) & 0x5555u);
        v = (v & 0x3333u) + ((v >> 2) & 0x3333u);
        v = (v + (v >> 4)) & 0x0f0fu;
        return static_cast<int>((v + (v >> 8)) & 0x1fu);
    }
    // Suit s owns bits 12s..12s+11; the group of Suit::None stays empty.
    static std::uint16_t ofSuit(std::uint64_t bits, Suit s)
    {
        return static_cast<std::uint16_t>((bits >> (12 * static_cast<int>(s))) & 0xfffu);
    }
    const Hand &m_hand;
    std::uint64_t m_ranks = 0;
    std::uint64_t m_values = 0;
};

// The one-line queries stay in the header: a decision makes a handful of them,
// each a few bit operations.
inline bool HoldsCard(Card card, const HandView &hand)
{
    return ((hand.ranks(card.suit()) >> static_cast<int>(card.rank())) & 1u) != 0;
}
inline bool HoldsCard(Card card, const CardSet &played)
{
    return played.contains(card);
}
inline int SlotOfCard(Card card, const HandView &hand)
{
    return hand.slotOf(card);
}
inline int SuitCount(const HandView &hand, Suit suit)
{
    return hand.count(suit);
}
inline bool HoldsSuit(const HandView &hand, Suit suit)
{
    return hand.ranks(suit) != 0;
}
inline int LowestOfSuit(const HandView &hand, Suit suit)
{
    const std::uint16_t ranks = hand.ranks(suit);
    return ranks == 0 ? 0 : hand.slotOf(Card(static_cast<Rank>(std::countr_zero(ranks)), suit));
}
inline int HighestOfSuit(const HandView &hand, Suit suit)
{
    const std::uint16_t ranks = hand.ranks(suit);
    return ranks == 0 ? 0 : hand.slotOf(Card(static_cast<Rank>(std::bit_width(ranks) - 1), suit));
}
inline int TopRankOfSuit(const HandView &hand, Suit suit)
{
    const std::uint16_t values = hand.values(suit);
    return values == 0 ? 0 : std::bit_width(values) - 1;
}
inline int BottomRankOfSuit(const HandView &hand, Suit suit)
{
    const std::uint16_t values = hand.values(suit);
    return values == 0 ? 0 : std::countr_zero(values);
}
// First trump held of six, seven, eight, nine, queen, king, ace, ten (never the jack).
int CheapestTrump(const HandView &hand, Suit trump);
// Smallest rank value in the hand; among equals the right-most slot.
int LowestRankSlot(const HandView &view);
// A card of `suit` that beats value `b`: the ten whenever it does; the ace, king
// or queen while a higher honour is unseen; else the cheapest card that beats b.
int ChooseTrump(const HandView &hand, Suit suit, int b, const CardSet &played);
// The trick position 1..4 currently winning on a (possibly trial) table, 0 if none.
int WinningPosition(const OneBased<Card, 4> &table, const OneBased<std::uint8_t, 4> &values,
                    Suit trump, Suit lead);

} // namespace moravel::ai
