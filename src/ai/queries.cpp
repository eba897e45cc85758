// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/queries.h"

namespace moravel::ai {

namespace {

int slotOfRank(const HandView &hand, Suit suit, int rank)
{
    return hand.slotOf(Card(static_cast<Rank>(rank), suit));
}

} // namespace

HandView::HandView(const Hand &hand) : m_hand(hand)
{
    for (int k = 1; k <= 9; ++k) {
        const Slot &s = hand[k];
        if (s.isEmpty()) {
            continue;
        }
        // A card occurs once in a hand; the last slot would win if it did not.
        m_slotOf[static_cast<std::size_t>(s.card.index())] = static_cast<std::uint8_t>(k);
        const std::size_t suit = index(s.card.suit());
        m_ranks[suit] |= static_cast<std::uint16_t>(1u << static_cast<int>(s.card.rank()));
        ++m_counts[suit];
        if (s.value >= 1 && s.value <= 9) {
            m_values[suit] |= static_cast<std::uint16_t>(1u << s.value);
        }
    }
}

bool HoldsCard(Card card, const HandView &hand)
{
    return hand.slotOf(card) != 0;
}

bool HoldsCard(Card card, const CardSet &played)
{
    return played.contains(card);
}

int SlotOfCard(Card card, const HandView &hand)
{
    return hand.slotOf(card);
}

int SuitCount(const HandView &hand, Suit suit)
{
    return hand.count(suit);
}

bool HoldsSuit(const HandView &hand, Suit suit)
{
    return hand.ranks(suit) != 0;
}

int LowestOfSuit(const HandView &hand, Suit suit)
{
    const std::uint16_t ranks = hand.ranks(suit);
    return ranks == 0 ? 0 : slotOfRank(hand, suit, std::countr_zero(ranks));
}

int HighestOfSuit(const HandView &hand, Suit suit)
{
    const std::uint16_t ranks = hand.ranks(suit);
    return ranks == 0 ? 0 : slotOfRank(hand, suit, std::bit_width(ranks) - 1);
}

int TopRankOfSuit(const HandView &hand, Suit suit)
{
    const std::uint16_t values = hand.values(suit);
    return values == 0 ? 0 : std::bit_width(values) - 1;
}

int BottomRankOfSuit(const HandView &hand, Suit suit)
{
    const std::uint16_t values = hand.values(suit);
    return values == 0 ? 0 : std::countr_zero(values);
}

int CheapestTrump(const HandView &hand, Suit trump)
{
    using enum Rank;
    static constexpr std::array<Rank, 8> Order{Six, Seven, Eight, Nine, Queen, King, Ace, Ten};
    for (Rank r : Order) {
        if (const int slot = hand.slotOf(Card(r, trump))) {
            return slot;
        }
    }
    return 0;
}

int LowestRankSlot(const HandView &view)
{
    const Hand &hand = view.hand();
    int slot = 0;
    int best = 100;
    for (int k = 1; k <= 9; ++k) {
        const int v = hand[k].value;
        if (!hand[k].isEmpty() && v >= 1 && v <= 9 && v <= best) {
            best = v;
            slot = k;
        }
    }
    return slot;
}

int ChooseTrump(const HandView &hand, Suit suit, int b, const CardSet &played)
{
    const auto card = [suit](Rank r) {
        return Card(r, suit);
    };
    const auto holds = [&](Rank r) {
        return HoldsCard(card(r), hand);
    };
    const auto unseen = [&](Rank r) {
        return !holds(r) && !HoldsCard(card(r), played);
    };

    if (holds(Rank::Ten) && b < 5) {
        return hand.slotOf(card(Rank::Ten));
    }
    if (holds(Rank::Ace) && b < 8 && unseen(Rank::Jack)) {
        return hand.slotOf(card(Rank::Ace));
    }
    if (holds(Rank::King) && b < 7 && (unseen(Rank::Jack) || unseen(Rank::Ace))) {
        return hand.slotOf(card(Rank::King));
    }
    if (holds(Rank::Queen) && b < 6 &&
        (unseen(Rank::Jack) || unseen(Rank::Ace) || unseen(Rank::King))) {
        return hand.slotOf(card(Rank::Queen));
    }
    // The card of the suit with the smallest rank value above b.
    const Hand &h = hand.hand();
    int slot = 0;
    int best = 10;
    for (int k = 1; k <= 9; ++k) {
        const Slot &s = h[k];
        if (!s.isEmpty() && s.card.suit() == suit && s.value > b && s.value <= 9 &&
            s.value < best) {
            best = s.value;
            slot = k;
        }
    }
    return slot;
}

int WinningPosition(const OneBased<Card, 4> &table, const OneBased<std::uint8_t, 4> &values,
                    Suit trump, Suit lead)
{
    int best = 0;
    int position = 0;
    for (Suit wanted : {trump, lead}) {
        for (int k = 1; k <= 4; ++k) {
            if (!table[k].isEmpty() && table[k].suit() == wanted && values[k] > best) {
                best = values[k];
                position = k;
            }
        }
        if (best != 0) {
            break;
        }
    }
    return position;
}

} // namespace moravel::ai
