// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/card.h"

#include <array>
#include <bit>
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

// Rank values 1..9 of one group sit at bits 1..9 of its 16.
inline constexpr std::uint64_t GroupValues = 0x3fe;
inline constexpr std::uint64_t TrumpKeys = GroupValues << (16 * TrumpGroup);

// The winning key of a trick's cards (a mask of keys) led from group `lead`: a
// trump's key lies above every key of the other groups, so it is the largest key
// among the trumps and the lead suit; the others never win.
inline int winningKey(std::uint64_t trick, unsigned lead)
{
    return static_cast<int>(std::bit_width(trick & ((GroupValues << (16 * lead)) | TrumpKeys))) - 1;
}
// The trick position 1..4 that wins `count` cards led by table[0].
inline int winningPosition(const std::uint8_t *table, int count)
{
    std::uint64_t trick = 0;
    for (int p = 0; p < count; ++p) {
        trick |= keyBit(table[p]);
    }
    const int winner = winningKey(trick, table[0] >> 4u);
    for (int p = 0; p < count; ++p) {
        if (table[p] == winner) {
            return p + 1;
        }
    }
    return 0;
}

// Trump points of a set of keys (jack 11, ten 10, ace 4, king 3, queen 2), by the
// trump values it holds: a trick's points are one look-up.
inline constexpr auto TrumpPoints = [] {
    std::array<std::uint8_t, 1024> points{};
    constexpr std::array<std::uint8_t, 10> ofValue{0, 0, 0, 0, 0, 10, 2, 3, 4, 11};
    for (std::size_t v = 0; v < points.size(); ++v) {
        for (std::size_t b = 1; b <= 9; ++b) {
            points[v] =
                static_cast<std::uint8_t>(points[v] + (((v >> b) & 1u) != 0 ? ofValue[b] : 0));
        }
    }
    return points;
}();
inline int trumpPoints(std::uint64_t keys)
{
    return TrumpPoints[(keys >> (16 * TrumpGroup)) & GroupValues];
}

} // namespace moravel::ai::classic
