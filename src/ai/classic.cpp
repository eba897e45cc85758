// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/classic.h"

#include "core/deck.h"

#include <algorithm>
#include <bit>
#include <span>

namespace moravel::ai::classic {

namespace {

constexpr KeyTables buildKeys()
{
    KeyTables t{};
    for (std::size_t trump = 0; trump < 5; ++trump) {
        const auto &order = DisplaySuitOrders[trump];
        for (int index = 1; index <= 36; ++index) {
            const Card c = Card::fromIndex(index);
            int group = 0;
            while (order[static_cast<std::size_t>(group)] != c.suit()) {
                ++group;
            }
            const int key = 16 * group + rankValue(c, static_cast<Suit>(trump));
            t.keyOf[trump][static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(key);
            t.cardOf[trump][static_cast<std::size_t>(key)] = static_cast<std::uint8_t>(index);
        }
    }
    return t;
}

} // namespace

constinit const KeyTables Keys = buildKeys();

namespace {

// Rank values 1..9 of one group sit at bits 1..9 of its 16.
constexpr std::uint64_t GroupValues = 0x3fe;
constexpr std::uint64_t PlainKeys = 0x0000'03fe'03fe'03feu;
constexpr std::uint64_t TrumpKeys = GroupValues << (16 * TrumpGroup);

constexpr unsigned groupOf(int key)
{
    return static_cast<unsigned>(key) >> 4;
}
constexpr unsigned valueOf(int key)
{
    return static_cast<unsigned>(key) & 15u;
}
constexpr std::uint16_t values(std::uint64_t keys, unsigned group)
{
    return static_cast<std::uint16_t>((keys >> (16 * group)) & GroupValues);
}
constexpr int highestKey(std::uint64_t keys)
{
    return std::bit_width(keys) - 1;
}
constexpr int lowestKey(std::uint64_t keys)
{
    return std::countr_zero(keys);
}
constexpr int topValue(std::uint16_t v) // 0 for none
{
    return v == 0 ? 0 : std::bit_width(v) - 1;
}
// The portable build has no population-count instruction; a group's ten bits add
// up in a few operations.
constexpr int bitCount(std::uint16_t x)
{
    unsigned v = x;
    v = v - ((v >> 1) & 0x5555u);
    v = (v & 0x3333u) + ((v >> 2) & 0x3333u);
    v = (v + (v >> 4)) & 0x0f0fu;
    return static_cast<int>((v + (v >> 8)) & 0x1fu);
}

// Natural ranks of the top trumps, and the rank values they carry.
using enum Rank;
constexpr int trumpValue(Rank r)
{
    return rankValue(Card(r, Suit::Spades), Suit::Spades);
}
constexpr std::uint16_t bit(Rank r)
{
    return static_cast<std::uint16_t>(1u << static_cast<int>(r));
}
template <typename... R> constexpr std::uint16_t ranks(R... r)
{
    return (std::uint16_t{0} | ... | bit(r));
}
constexpr std::uint16_t trumpBit(Rank r)
{
    return static_cast<std::uint16_t>(1u << trumpValue(r));
}

struct TopTrumpRow {
    std::uint16_t held;
    std::uint16_t played;
    Rank lead;
};

// Stage 1 of the lead: top trumps to lead, tried in order. A row matches when
// all of its held cards are held and all of its played cards are played.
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

// The trump group's rank values 5..9 (ten, queen, king, ace, jack) as five bits.
constexpr std::size_t topFive(std::uint16_t trumpValues)
{
    return (trumpValues >> 5) & 31u;
}
// The natural-rank bits of those five bits.
constexpr std::uint16_t topFiveRanks(std::size_t five)
{
    std::uint16_t out = 0;
    for (Rank r : {Ten, Queen, King, Ace, Jack}) {
        if ((five >> (trumpValue(r) - 5)) & 1u) {
            out = static_cast<std::uint16_t>(out | bit(r));
        }
    }
    return out;
}

// The rank value to lead of the first top-trump row that matches, for every set
// of top trumps held and played; 0 where none does. Every row holds at least one
// top trump and names only top trumps, so these ten bits decide.
constexpr auto TopTrumpLead = [] {
    std::array<std::array<std::uint8_t, 32>, 32> lead{};
    for (std::size_t held = 0; held < 32; ++held) {
        for (std::size_t played = 0; played < 32; ++played) {
            const std::uint16_t heldRanks = topFiveRanks(held);
            const std::uint16_t playedRanks = topFiveRanks(played);
            for (const TopTrumpRow &row : TopTrumpRows) {
                if ((heldRanks & row.held) == row.held &&
                    (playedRanks & row.played) == row.played) {
                    lead[held][played] = static_cast<std::uint8_t>(trumpValue(row.lead));
                    break;
                }
            }
        }
    }
    return lead;
}();

// For each set of ranks held in a plain suit (rank values are the natural ranks
// there), the ranks that must have been played for it to be a master single or
// pair; NoMaster where no row holds exactly that set.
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

// The groups of the three plain suits in suit order, by trump: the lead's stages
// prefer the earlier suit, whatever the display order.
constexpr auto PlainGroups = [] {
    std::array<std::array<std::uint8_t, 3>, 5> table{};
    for (std::size_t trump = 1; trump < 5; ++trump) {
        std::size_t n = 0;
        for (const Suit s : AllSuits) {
            if (static_cast<std::size_t>(s) == trump) {
                continue;
            }
            std::uint8_t group = 0;
            while (DisplaySuitOrders[trump][group] != s) {
                ++group;
            }
            table[trump][n++] = group;
        }
    }
    return table;
}();

// Of the wanted keys, the card of the largest rank value; among equal values the
// later group (the right-most slot).
int highestValueKey(std::uint64_t keys)
{
    const auto fold = static_cast<std::uint16_t>(keys | (keys >> 16) | (keys >> 32) | (keys >> 48));
    if (fold == 0) {
        return NoKey;
    }
    const int value = std::bit_width(fold) - 1;
    return highestKey(keys & (std::uint64_t{0x0001'0001'0001'0001} << value));
}

int lowestValueKey(std::uint64_t keys)
{
    const auto fold = static_cast<std::uint16_t>(keys | (keys >> 16) | (keys >> 32) | (keys >> 48));
    if (fold == 0) {
        return NoKey;
    }
    const int value = std::countr_zero(fold);
    return highestKey(keys & (std::uint64_t{0x0001'0001'0001'0001} << value));
}

constexpr int trumpKey(int value)
{
    return 16 * TrumpGroup + value;
}

} // namespace

int cheapestTrump(std::uint64_t hand)
{
    const std::uint16_t held = values(hand, TrumpGroup);
    constexpr std::uint16_t Low = 0x1e; // six .. nine: values 1..4
    constexpr std::uint16_t Honours = trumpBit(Queen) | trumpBit(King) | trumpBit(Ace);
    for (const std::uint16_t group : {Low, Honours, trumpBit(Ten)}) {
        if (const std::uint16_t inGroup = held & group; inGroup != 0) {
            return trumpKey(std::countr_zero(inGroup));
        }
    }
    return NoKey;
}

int chooseTrump(std::uint64_t hand, std::uint64_t played, int b)
{
    const std::uint16_t held = values(hand, TrumpGroup);
    const std::uint16_t known = held | values(played, TrumpGroup);
    const auto holds = [held](Rank r) {
        return (held & trumpBit(r)) != 0;
    };
    const auto unseen = [known](Rank r) {
        return (known & trumpBit(r)) == 0;
    };
    if (holds(Ten) && b < trumpValue(Ten)) {
        return trumpKey(trumpValue(Ten));
    }
    if (holds(Ace) && b < trumpValue(Ace) && unseen(Jack)) {
        return trumpKey(trumpValue(Ace));
    }
    if (holds(King) && b < trumpValue(King) && (unseen(Jack) || unseen(Ace))) {
        return trumpKey(trumpValue(King));
    }
    if (holds(Queen) && b < trumpValue(Queen) && (unseen(Jack) || unseen(Ace) || unseen(King))) {
        return trumpKey(trumpValue(Queen));
    }
    // Values run 1..9, so b below 0 asks the same as 0.
    const int above = std::max(b, 0);
    if (above >= 9) {
        return NoKey;
    }
    const auto candidates = static_cast<std::uint16_t>(held & ~((2u << above) - 1u));
    return candidates == 0 ? NoKey : trumpKey(std::countr_zero(candidates));
}

int discardKey(std::uint64_t hand)
{
    return lowestValueKey(hand);
}

namespace {

// What a following seat sees: L the lead group, the trump is group 3.
struct Follow {
    std::uint64_t hand;
    std::uint64_t played;
    const std::uint8_t *table;
    unsigned L;

    explicit Follow(const View &v)
        : hand(v.hand), played(v.played), table(v.table.data()), L(groupOf(v.table[0]))
    {}

    bool leadIsTrump() const { return L == TrumpGroup; }
    bool holds(unsigned g) const { return values(hand, g) != 0; }
    int top(unsigned g) const { return topValue(values(hand, g)); }
    // In a plain suit natural order is rank value order.
    int lowestOfLead() const
    {
        return static_cast<int>(16 * L) + std::countr_zero(values(hand, L));
    }
    int highestOfLead() const { return static_cast<int>(16 * L) + topValue(values(hand, L)); }
    bool isTrump(int position) const { return groupOf(table[position - 1]) == TrumpGroup; }
    int value(int position) const { return static_cast<int>(valueOf(table[position - 1])); }
    int discard() const { return lowestValueKey(hand); }
    int cheapestTrump() const { return classic::cheapestTrump(hand); }
    int chooseTrump(int b) const { return classic::chooseTrump(hand, played, b); }

    // The value that wins between the lead and the card at `p`.
    int best(int p) const
    {
        const unsigned g = groupOf(table[p - 1]);
        const int v1 = value(1);
        const int vp = value(p);
        if (!leadIsTrump()) {
            if (g == TrumpGroup) {
                return vp;
            }
            if (g != L) {
                return v1;
            }
            return std::max(v1, vp);
        }
        return g != TrumpGroup ? v1 : std::max(v1, vp);
    }

    // The lowest card of the lead suit above value b; NoKey if none.
    int lowestOfLeadAbove(int b) const
    {
        const auto above = static_cast<std::uint16_t>(values(hand, L) & ~((2u << b) - 1u));
        return above == 0 ? NoKey : static_cast<int>(16 * L) + std::countr_zero(above);
    }
};

} // namespace

int winningPosition(const std::uint8_t *table, int count)
{
    // A trump's key lies above every key of the other groups, so the winner is the
    // largest key among the trumps and the lead suit; the others never win.
    const unsigned lead = groupOf(table[0]);
    int position = 0;
    int bestKey = -1;
    for (int p = 0; p < count; ++p) {
        const int key = table[p];
        const unsigned g = groupOf(key);
        const int counted = (g == lead || g == TrumpGroup) ? key : -1;
        position = counted > bestKey ? p + 1 : position;
        bestKey = std::max(counted, bestKey);
    }
    return position;
}

int keyPoints(int key)
{
    static constexpr auto Points = [] {
        std::array<std::uint8_t, 64> points{};
        points[trumpKey(trumpValue(Jack))] = 11;
        points[trumpKey(trumpValue(Ten))] = 10;
        points[trumpKey(trumpValue(Ace))] = 4;
        points[trumpKey(trumpValue(King))] = 3;
        points[trumpKey(trumpValue(Queen))] = 2;
        return points;
    }();
    return Points[static_cast<std::size_t>(key)];
}

int leadKey(const View &view)
{
    const std::uint64_t hand = view.hand;
    const std::uint64_t played = view.played;

    const std::uint16_t heldTrumps = values(hand, TrumpGroup);
    const std::uint16_t playedTrumps = values(played, TrumpGroup);
    if (const int lead = TopTrumpLead[topFive(heldTrumps)][topFive(playedTrumps)]; lead != 0) {
        return trumpKey(lead);
    }

    const auto &plain = PlainGroups[static_cast<std::size_t>(view.trump)];
    for (const unsigned g : plain) {
        const std::uint16_t held = values(hand, g);
        if (isMaster(held, values(played, g))) {
            return static_cast<int>(16 * g) + topValue(held);
        }
    }

    // The shortest plain suit held as an unbroken run; the earlier suit among equals.
    int runKey = NoKey;
    int runLength = 10;
    for (const unsigned g : plain) {
        const std::uint16_t held = values(hand, g);
        const int n = bitCount(held);
        const bool unbroken = ((held + (held & -held)) & held) == 0;
        if (n >= 1 && n < runLength && unbroken) {
            runLength = n;
            runKey = static_cast<int>(16 * g) + std::countr_zero(held);
        }
    }
    if (runKey != NoKey) {
        return runKey;
    }

    if (const int key = highestValueKey(hand & PlainKeys); key != NoKey) {
        return key;
    }
    return highestValueKey(hand & TrumpKeys);
}

int secondKey(const View &view)
{
    const Follow f(view);
    const int v1 = f.value(1);
    if (!f.leadIsTrump() && f.holds(f.L)) {
        return f.top(f.L) < v1 ? f.lowestOfLead() : f.highestOfLead();
    }
    if (f.leadIsTrump() && f.holds(TrumpGroup)) {
        return f.top(TrumpGroup) < v1 ? f.cheapestTrump() : f.chooseTrump(v1);
    }
    if (f.holds(TrumpGroup)) {
        return f.chooseTrump(0);
    }
    return f.discard();
}

int thirdKey(const View &view)
{
    const Follow f(view);
    const int best = f.best(2);
    const bool secondTrumps = f.isTrump(2);
    if (!f.leadIsTrump() && f.holds(f.L)) {
        // The highest card of the suit when it beats the best so far.
        if (!secondTrumps && f.top(f.L) > best) {
            return f.highestOfLead();
        }
        return f.lowestOfLead();
    }
    if (!f.leadIsTrump() && f.holds(TrumpGroup)) {
        if (!secondTrumps || f.top(TrumpGroup) > best) {
            return f.chooseTrump(secondTrumps ? best : 0);
        }
        return f.cheapestTrump();
    }
    if (f.leadIsTrump() && f.holds(TrumpGroup)) {
        return f.top(TrumpGroup) > best ? f.chooseTrump(best) : f.cheapestTrump();
    }
    return f.discard();
}

int fourthKey(const View &view)
{
    const Follow f(view);
    const bool followsSuit = !f.leadIsTrump() && f.holds(f.L);
    const bool hasTrump = f.holds(TrumpGroup);

    if (winningPosition(f.table, 3) == 2) {
        if (followsSuit) {
            return f.lowestOfLead();
        }
        return hasTrump ? f.chooseTrump(0) : f.discard();
    }

    // Would the highest card of the suit it must play take the trick?
    bool canWin = false;
    const bool tries = f.holds(f.L) || hasTrump;
    if (tries) {
        const unsigned with = f.holds(f.L) ? f.L : TrumpGroup;
        const std::array<std::uint8_t, 4> trial{
            f.table[0], f.table[1], f.table[2],
            static_cast<std::uint8_t>(16 * with + static_cast<unsigned>(f.top(with)))};
        const int winner = winningPosition(trial.data(), 4);
        canWin = winner != 1 && winner != 3;
    }

    if (!canWin) {
        if (followsSuit) {
            return f.lowestOfLead();
        }
        return hasTrump ? f.cheapestTrump() : f.discard();
    }
    const int best = f.best(3);
    if (followsSuit) {
        return f.lowestOfLeadAbove(best);
    }
    return f.chooseTrump(f.isTrump(1) || f.isTrump(3) ? best : 0);
}

int decidedKey(const View &view)
{
    switch (view.position) {
    case 1:
        return leadKey(view);
    case 2:
        return secondKey(view);
    case 3:
        return thirdKey(view);
    default:
        return fourthKey(view);
    }
}

std::uint64_t legalKeys(const View &view)
{
    const std::uint64_t hand = view.hand;
    if (view.position == 1) {
        return hand;
    }
    const std::uint64_t lead = hand & (GroupValues << (16 * groupOf(view.table[0])));
    if (lead != 0) {
        return lead;
    }
    const std::uint64_t trumps = hand & TrumpKeys;
    return trumps != 0 ? trumps : hand;
}

int chooseKey(const View &view)
{
    const int key = decidedKey(view);
    const std::uint64_t legal = legalKeys(view);
    if (key != NoKey && ((legal >> key) & 1u) != 0) {
        return key;
    }
    return legal == 0 ? NoKey : lowestKey(legal);
}

} // namespace moravel::ai::classic
