// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/card.h"

#include <array>
#include <cstdint>

// The classic computer players on bit masks. Within a deal every card has a key,
// 16 x (display group of its suit) + rank value, so a sorted hand is one 64-bit
// mask whose set bits run in slot order: "the right-most slot among equal values"
// is the larger key, "the first slot" the smallest. The trump is always group 3.
namespace moravel::ai::classic {

inline constexpr int TrumpGroup = 3;
inline constexpr int NoKey = -1;

// Keys of every deck index under every trump (Suit::None uses the display order
// of no trump), and back. Index 0, the empty card, has no key.
struct KeyTables {
    std::array<std::array<std::uint8_t, 37>, 5> keyOf{};
    std::array<std::array<std::uint8_t, 64>, 5> cardOf{}; // deck index, 0 for no card
};
extern const KeyTables Keys;

inline int keyOf(Card c, Suit trump)
{
    return Keys.keyOf[static_cast<std::size_t>(trump)][static_cast<std::size_t>(c.index())];
}
inline Card cardOfKey(int key, Suit trump)
{
    return Card::fromIndex(
        Keys.cardOf[static_cast<std::size_t>(trump)][static_cast<std::size_t>(key)]);
}
constexpr std::uint64_t keyBit(int key)
{
    return std::uint64_t{1} << key;
}

// What the seat to move knows, as the decisions read it.
struct View {
    std::uint64_t hand = 0;              // keys held
    std::uint64_t played = 0;            // keys of the finished tricks
    Suit trump = Suit::None;             // only for the order of the plain suits
    int position = 1;                    // trick position 1..4 of the seat to move
    std::array<std::uint8_t, 3> table{}; // keys at trick positions 1..position-1
};

// The players of each trick position: the key of the card chosen, NoKey where the
// rules of the player name none (a hand that holds nothing, a search that fails).
int leadKey(const View &view);
int secondKey(const View &view);
int thirdKey(const View &view);
int fourthKey(const View &view);
int decidedKey(const View &view); // the player of view.position

// The keys the rules allow: follow suit, trump when void, else anything.
std::uint64_t legalKeys(const View &view);
// The card a computer seat plays: the decided one, or the first legal one where
// the decision names none or a card the rules refuse (a state no deal produces).
int chooseKey(const View &view);

// The queries the followers share, on the seat's keys:
// the first trump held of six, seven, eight, nine, queen, king, ace, ten (never the jack);
int cheapestTrump(std::uint64_t hand);
// a trump that beats value `b`: the ten whenever it does; the ace, king or queen
// while a higher honour is unseen; else the cheapest trump that beats b;
int chooseTrump(std::uint64_t hand, std::uint64_t played, int b);
// the discard: the smallest rank value held, the right-most of equals.
int discardKey(std::uint64_t hand);

// The trick position 1..4 that wins four (or fewer) cards led by table[0]. A
// trump's key lies above every key of the other groups, so the winner is the
// largest key among the trumps and the lead suit; the others never win. Written
// as selects: which card wins is what the data cannot predict.
inline int winningPosition(const std::uint8_t *table, int count)
{
    const unsigned lead = table[0] >> 4;
    int position = 0;
    int bestKey = -1;
    for (int p = 0; p < count; ++p) {
        const int key = table[p];
        const unsigned group = static_cast<unsigned>(key) >> 4;
        const int counted = (group == lead || group == TrumpGroup) ? key : -1;
        position = counted > bestKey ? p + 1 : position;
        bestKey = counted > bestKey ? counted : bestKey;
    }
    return position;
}

// Trump points of a key: jack 11, ten 10, ace 4, king 3, queen 2.
inline constexpr std::array<std::uint8_t, 64> KeyPoints = [] {
    std::array<std::uint8_t, 64> points{};
    constexpr int T = 16 * TrumpGroup;
    points[T + 9] = 11; // jack
    points[T + 5] = 10; // ten
    points[T + 8] = 4;  // ace
    points[T + 7] = 3;  // king
    points[T + 6] = 2;  // queen
    return points;
}();
inline int keyPoints(int key)
{
    return KeyPoints[static_cast<std::size_t>(key)];
}

} // namespace moravel::ai::classic
