// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"
#include "ai/queries.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace moravel::ai {

namespace {

using enum Rank;

constexpr std::uint16_t bit(Rank r)
{
    return static_cast<std::uint16_t>(1u << static_cast<int>(r));
}
template <typename... R> constexpr std::uint16_t ranks(R... r)
{
    return (std::uint16_t{0} | ... | bit(r));
}

struct TopTrumpRow {
    std::uint16_t held;
    std::uint16_t played;
    Rank lead;
};

// Stage 1: top trumps to lead, tried in order. A row matches when all of its held
// cards are held and all of its played cards are played.
constexpr std::array<TopTrumpRow, 30> TopTrumpRows{{
    {ranks(Ten, Queen, King, Ace, Jack), 0, Ten},
    {ranks(Queen, King, Ace, Jack), 0, Jack},
    {ranks(Ten, King, Ace, Jack), 0, Jack},
    {ranks(Ten, Queen, Ace, Jack), 0, Jack},
    {ranks(Ten, Queen, King, Jack), ranks(Ace), Jack},
    {ranks(Ten, Queen, King, Ace), ranks(Jack), Ten},
    {ranks(Ten, Queen, King), ranks(Ace, Jack), Ten},
    {ranks(Ten, Queen, Ace), ranks(King, Jack), Ten},
    {ranks(Ten, Queen, Jack), ranks(Ace, King), Jack},
    {ranks(Ten, King, Ace), ranks(Jack), Ace},
    {ranks(Ten, King, Jack), ranks(Ace), Jack},
    {ranks(Ten, Ace, Jack), ranks(Queen), Jack},
    {ranks(Ten, Ace, Jack), ranks(King), Jack},
    {ranks(Queen, King, Ace), ranks(Jack), Ace},
    {ranks(Queen, King, Jack), ranks(Ace), Jack},
    {ranks(King, Ace, Jack), 0, Jack},
    {ranks(Ten, Queen), ranks(King, Ace, Jack), Ten},
    {ranks(Ten, King), ranks(Queen, Ace, Jack), Ten},
    {ranks(Ten, Ace), ranks(Queen, King, Jack), Ten},
    {ranks(Ten, Jack), ranks(Queen, King, Ace), Ten},
    {ranks(Queen, King), ranks(Ace, Jack), King},
    {ranks(Queen, Ace), ranks(King, Jack), Queen},
    {ranks(Queen, Jack), ranks(King, Ace), Jack},
    {ranks(King, Ace), ranks(Jack), King},
    {ranks(King, Jack), ranks(Ace), Jack},
    {ranks(Ace, Jack), 0, Jack},
    {ranks(Ten), ranks(Queen, King, Ace, Jack), Ten},
    {ranks(Queen), ranks(King, Ace, Jack), Queen},
    {ranks(King), ranks(Ten, Queen, Ace, Jack), King},
    {ranks(Ace), ranks(Ten, Queen, King, Jack), Ace},
}};

struct MasterRow {
    std::uint16_t held;
    std::uint16_t played;
};

// Stage 2: a single card, or a pair, that are the highest of their suit still out.
constexpr std::array<MasterRow, 8> MasterSingles{{
    {ranks(Ace), 0},
    {ranks(King), ranks(Ace)},
    {ranks(Queen), ranks(King, Ace)},
    {ranks(Jack), ranks(Queen, King, Ace)},
    {ranks(Ten), ranks(Jack, Queen, King, Ace)},
    {ranks(Nine), ranks(Ten, Jack, Queen, King, Ace)},
    {ranks(Eight), ranks(Nine, Ten, Jack, Queen, King, Ace)},
    {ranks(Seven), ranks(Eight, Nine, Ten, Jack, Queen, King, Ace)},
}};

constexpr std::array<MasterRow, 20> MasterPairs{{
    {ranks(Ace, King), 0},
    {ranks(Ace, Queen), ranks(King)},
    {ranks(Ace, Jack), ranks(King, Queen)},
    {ranks(Ace, Ten), ranks(King, Queen, Jack)},
    {ranks(Ace, Nine), ranks(King, Queen, Jack, Ten)},
    {ranks(Ace, Eight), ranks(King, Queen, Jack, Ten, Nine)},
    {ranks(King, Queen), ranks(Ace)},
    {ranks(King, Jack), ranks(Ace, Queen)},
    {ranks(King, Ten), ranks(Ace, Queen, Jack)},
    {ranks(King, Nine), ranks(Ace, Queen, Jack, Ten)},
    {ranks(King, Eight), ranks(Ace, Queen, Jack, Ten, Nine)},
    {ranks(Queen, Jack), ranks(Ace, King)},
    {ranks(Queen, Ten), ranks(Ace, King, Jack)},
    {ranks(Queen, Nine), ranks(Ace, King, Jack, Ten)},
    {ranks(Queen, Eight), ranks(Ace, King, Jack, Ten, Nine)},
    {ranks(Jack, Ten), ranks(Ace, King, Queen)},
    {ranks(Jack, Nine), ranks(Ace, King, Queen, Ten)},
    {ranks(Jack, Eight), ranks(Ace, King, Queen, Ten, Nine)},
    {ranks(Ten, Nine), ranks(Ace, King, Queen, Jack)},
    {ranks(Ten, Eight), ranks(Ace, King, Queen, Jack, Nine)},
}};

// The top five trumps (ten, jack, queen, king, ace: natural ranks 5..9) as five bits.
constexpr std::size_t topFive(std::uint16_t ranks)
{
    return (ranks >> static_cast<int>(Ten)) & 31u;
}

// The lead of the first top-trump row that matches, for every set of top trumps
// held and played; 0 where none does. Every row holds at least one top trump and
// names only top trumps, so these ten bits decide.
constexpr auto TopTrumpLead = [] {
    std::array<std::array<std::uint8_t, 32>, 32> lead{};
    for (std::uint16_t held = 0; held < 32; ++held) {
        for (std::uint16_t played = 0; played < 32; ++played) {
            const auto heldRanks = static_cast<std::uint16_t>(held << static_cast<int>(Ten));
            const auto playedRanks = static_cast<std::uint16_t>(played << static_cast<int>(Ten));
            for (const TopTrumpRow &row : TopTrumpRows) {
                if ((heldRanks & row.held) == row.held &&
                    (playedRanks & row.played) == row.played) {
                    lead[held][played] = static_cast<std::uint8_t>(row.lead);
                    break;
                }
            }
        }
    }
    return lead;
}();

// For each set of ranks held in a suit, the ranks that must have been played for
// it to be a master single or pair; NoMaster where no row holds exactly that set.
constexpr std::uint16_t NoMaster = 0xffff;
constexpr auto MasterNeeds = [] {
    std::array<std::uint16_t, 1024> needs{};
    needs.fill(NoMaster);
    for (const auto &rows :
         {std::span<const MasterRow>(MasterSingles), std::span<const MasterRow>(MasterPairs)}) {
        for (const MasterRow &row : rows) {
            needs[row.held] = row.played;
        }
    }
    return needs;
}();

bool isMaster(std::uint16_t held, std::uint16_t played)
{
    const std::uint16_t needs = MasterNeeds[held];
    return needs != NoMaster && (played & needs) == needs;
}

std::array<Suit, 3> plainSuits(Suit trump)
{
    std::array<Suit, 3> out{};
    std::size_t n = 0;
    for (Suit s : AllSuits) {
        if (s != trump && n < out.size()) {
            out[n++] = s;
        }
    }
    return out;
}

// The card of the largest rank value among the hand's cards of the wanted suits
// (bit s set for suit s); among equals the right-most slot.
int highestValueSlot(const HandView &hand, unsigned suits)
{
    int best = 0;
    for (Suit s : AllSuits) {
        if ((suits >> static_cast<int>(s)) & 1u) {
            best = std::max(best, TopRankOfSuit(hand, s));
        }
    }
    if (best == 0) {
        return 0;
    }
    const Hand &cards = hand.hand();
    for (int k = 9; k >= 1; --k) {
        const Card c = cards[k].card;
        if (cards[k].value == best && ((suits >> static_cast<int>(c.suit())) & 1u)) {
            return k;
        }
    }
    return 0;
}

} // namespace

int ComputerLead(const MatchState &state, int seat, RandomSource &random)
{
    return ComputerLead(state, HandView(state.Hands[seat]), seat, random);
}

int ComputerLead(const MatchState &state, const HandView &hand, int seat, RandomSource &random)
{
    const Suit trump = state.Trump;
    const CardSet &played = state.PlayedSet;

    const std::uint16_t heldTrumps = hand.ranks(trump);
    const std::uint16_t playedTrumps = played.ranksOf(trump);
    if (const int lead = TopTrumpLead[topFive(heldTrumps)][topFive(playedTrumps)]; lead != 0) {
        return SlotOfCard(Card(static_cast<Rank>(lead), trump), hand);
    }

    const auto plain = plainSuits(trump);
    for (Suit s : plain) {
        const int count = SuitCount(hand, s);
        if ((count == 1 || count == 2) && isMaster(hand.ranks(s), played.ranksOf(s))) {
            return HighestOfSuit(hand, s);
        }
    }

    // The shortest plain suit held as an unbroken run; the earlier suit among equals.
    int runSlot = 0;
    int runLength = 10;
    for (Suit s : plain) {
        const int n = SuitCount(hand, s);
        if (n >= 1 && n < runLength &&
            TopRankOfSuit(hand, s) - BottomRankOfSuit(hand, s) == n - 1) {
            runLength = n;
            runSlot = LowestOfSuit(hand, s);
        }
    }
    if (runSlot != 0) {
        return runSlot;
    }

    const unsigned trumpBit = 1u << static_cast<int>(trump);
    const unsigned plainBits = 0x1eu & ~trumpBit;
    if (const int slot = highestValueSlot(hand, plainBits)) {
        return slot;
    }
    if (const int slot = highestValueSlot(hand, trumpBit & 0x1eu)) {
        return slot;
    }
    return random.uniform(0, state.HandCount[seat] - 1) + 1;
}

} // namespace moravel::ai
