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
// below need no scan of the slots.
class HandView {
public:
    explicit HandView(const Hand &hand);

    const Hand &hand() const { return m_hand; }
    int slotOf(Card c) const
    {
        return c.isEmpty() ? 0 : m_slotOf[static_cast<std::size_t>(c.index())];
    }
    // Bit r set: the hand holds rank r (natural, 1..9) of the suit.
    std::uint16_t ranks(Suit s) const { return m_ranks[index(s)]; }
    // Bit v set: the hand holds a card of the suit with rank value v.
    std::uint16_t values(Suit s) const { return m_values[index(s)]; }
    int count(Suit s) const { return m_counts[index(s)]; }

private:
    static std::size_t index(Suit s) { return static_cast<std::size_t>(s); }
    const Hand &m_hand;
    std::array<std::uint8_t, 37> m_slotOf{};
    std::array<std::uint16_t, 5> m_ranks{};
    std::array<std::uint16_t, 5> m_values{};
    std::array<std::uint8_t, 5> m_counts{};
};

bool HoldsCard(Card card, const HandView &hand);
bool HoldsCard(Card card, const CardSet &played);
int SlotOfCard(Card card, const HandView &hand);
int SuitCount(const HandView &hand, Suit suit);
bool HoldsSuit(const HandView &hand, Suit suit);
int LowestOfSuit(const HandView &hand, Suit suit);
int HighestOfSuit(const HandView &hand, Suit suit);
int TopRankOfSuit(const HandView &hand, Suit suit);
int BottomRankOfSuit(const HandView &hand, Suit suit);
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
