// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/card.h"
#include "core/cardset.h"
#include "core/deck.h"
#include "core/onebased.h"

#include <cstdint>
#include <string>

namespace moravel {

// Seat 1 left, 2 top, 3 right, 4 bottom (always this machine's player).
inline constexpr int nextSeat(int s)
{
    return s % 4 + 1;
}
inline constexpr int partnershipOf(int s)
{
    return s % 2 == 1 ? 1 : 2;
}
// The seat at trick position p of a trick that seat `leader` led.
inline constexpr int seatAtPosition(int leader, int p)
{
    return (leader - 1 + p - 1) % 4 + 1;
}
// The trick position at which `seat` plays in a trick that `leader` led.
inline constexpr int positionOfSeat(int leader, int seat)
{
    return (seat - leader + 4) % 4 + 1;
}

// A client of LAN role 2, 3 or 4 converts the host's seat number to its own.
inline constexpr int hostSeatToClient(int hostSeat, int role)
{
    const int shift = role == 2 ? 2 : role == 3 ? 3 : 1;
    return (hostSeat - 1 + shift) % 4 + 1;
}
inline constexpr int clientSeatToHost(int clientSeat, int role)
{
    const int shift = role == 2 ? 2 : role == 3 ? 3 : 1;
    return (clientSeat - 1 + 4 - shift) % 4 + 1;
}
// Where the host sees the client of a given role.
inline constexpr int hostSeatOfRole(int role)
{
    return clientSeatToHost(4, role);
}

// Deal states: Phase 1 dealt, waiting for the start signal; 2 in play.
// Turn 1..4 the seat to play; the others are the named states.
namespace TurnState {
inline constexpr std::uint8_t TrickComplete = 5;
inline constexpr std::uint8_t Scoring = 6;
inline constexpr std::uint8_t MatchDecided = 7;
inline constexpr std::uint8_t DealScored = 8;
} // namespace TurnState

inline constexpr int TargetScore = 41;
inline constexpr int CycleLength = 20;

// Which record the local player's results belong to.
enum class PlayerSource : std::uint8_t {
    Member1 = 1,
    Member5 = 5,
    NewPlayer = 6,
    OnlineAccount = 7,
    Tournament = 8
};

// The one record of the game in progress. Only the deal flow and scoring write
// the turn, the table and the scores; everything else reads.
struct MatchState {
    // Game mode.
    bool Network = false;
    std::uint8_t NetRole = 0; // 0 off, 1 host, 2..4 client role
    int RemoteCount = 0;      // host: connected clients minus one
    bool Tournament = false;
    int TourPlace = 0; // this machine's place at the tournament table, 1..4
    PlayerSource Source = PlayerSource::NewPlayer;
    bool LeadShowsTrumps = false; // "Leading shows all trumps" for the current deal
    bool AllHandsOpen = false;    // the hidden all-hands-open display

    OneBased<std::string, 4> SeatName;

    // Deal fields.
    Deck DealtDeck; // the deck as dealt, rank values after the trump rewrite
    OneBased<Hand, 4> Hands;
    OneBased<std::uint8_t, 4> HandCount{};
    Suit Trump = Suit::None;
    Card TrumpCard;
    int FirstLeader = 0;
    std::uint8_t Phase = 0;
    std::uint8_t Turn = 0;
    std::uint8_t TrickPos = 1;
    OneBased<Card, 4> Table;
    OneBased<std::uint8_t, 4> TableRank{{NoRank, NoRank, NoRank, NoRank}};
    Suit LeadSuit = Suit::None;
    std::uint8_t TrickLeader = 0;
    std::uint8_t PrevTrickLeader = 0;
    OneBased<Card, 36> Played;
    std::uint8_t PlayedCount = 1;
    CardSet PlayedSet; // the same cards as Played, for quick look-ups
    OneBased<std::uint8_t, 2> TrickPoints{};
    OneBased<int, 2> TrickCards{};
    OneBased<std::uint8_t, 2> DealScore{};

    // Match fields.
    OneBased<int, 2> MatchScore{};
    std::uint8_t Target = TargetScore;
    std::uint8_t DealNumber = 0;
    int MatchNumber = 1;
    int MatchResult = 0;
    int ScoreBefore = 0;
    int ScoreAfter = 0;
    double Rating = 0.0;
    bool MatchOver = false;
    bool MatchSummed = false;
    bool TableLive = false;

    int cardsOnTable() const { return TrickPos - 1; }
    friend bool operator==(const MatchState &, const MatchState &) = default;
};

// Fills the four hands from the deck by the fixed blocks: positions 1-9 to seat 4,
// 10-18 to seat 2, 19-27 to seat 1, 28-36 to seat 3.
void dealHands(MatchState &state, const Deck &deck);

// Trump from slot 9 of the first leader's hand as dealt (before any sorting);
// rewrites the trump honours' rank values in the deck and in all hands.
void setTrumpFromDeal(MatchState &state, int firstLeader);

// The first leader of a deal, rotating by deal and by match.
inline constexpr int firstLeaderFor(int matchNumber, int dealNumber)
{
    return ((matchNumber % 4) + (dealNumber % 4) + 1) % 4 + 1;
}

// Checks the invariants that hold while a seat is to play; an empty string when
// they hold, otherwise what is broken. For tests and remote-state checks.
std::string invariantViolation(const MatchState &state);

} // namespace moravel
