// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/classic.h"

#include "ai/classicsim.h"
#include "core/deck.h"
#include "core/matchstate.h"

#include <algorithm>
#include <bit>
#include <span>
#include <type_traits>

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

constexpr std::uint64_t PlainKeys = 0x0000'03fe'03fe'03feu;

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
// there): the ranks that must have been played for it to be a master single or
// pair (NoMaster where no row holds exactly that set), and its length when it is
// an unbroken run (0 when not), so the lead reads a suit with one look-up.
struct PlainSummary {
    std::uint16_t masterNeeds;
    std::uint8_t runLength;
};
// No played set holds all of these bits, so NoMaster never matches.
constexpr std::uint16_t NoMaster = 0xffff;
constexpr auto PlainSummaries = [] {
    std::array<PlainSummary, 1024> table{};
    for (std::size_t held = 0; held < table.size(); ++held) {
        table[held].masterNeeds = NoMaster;
        const auto v = static_cast<unsigned>(held);
        const bool unbroken = v != 0 && ((v + (v & (0u - v))) & v) == 0;
        table[held].runLength = static_cast<std::uint8_t>(unbroken ? std::popcount(v) : 0);
    }
    for (const auto &rows :
         {std::span<const MasterRow>(MasterSingles), std::span<const MasterRow>(MasterPairs)}) {
        for (const MasterRow &row : rows) {
            table[row.held].masterNeeds = row.played;
        }
    }
    return table;
}();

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

// Of the wanted keys, the card of the smallest rank value, the later group among
// equals: the discard.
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

// CheapestTrump and ChooseTrump (classic.h), inlined where the players ask them.
[[gnu::always_inline]] inline int cheapest(std::uint64_t hand)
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

[[gnu::always_inline]] inline int trumpToBeat(std::uint64_t hand, std::uint64_t played, int b)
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

} // namespace

int CheapestTrump(std::uint64_t hand)
{
    return cheapest(hand);
}

int ChooseTrump(std::uint64_t hand, std::uint64_t played, int b)
{
    return trumpToBeat(hand, played, b);
}

int LowestRankSlot(std::uint64_t hand)
{
    return lowestValueKey(hand);
}

namespace {

// What a following seat sees: L the lead group, the trump is group 3. The
// seat's cards of the lead suit and of the trump are kept as masks of keys, so
// their highest and lowest are keys at once.
struct Follow {
    std::uint64_t hand;
    std::uint64_t played;
    const std::uint8_t *table;
    unsigned L;
    std::uint64_t leadKeys;
    std::uint64_t trumps;

    explicit Follow(const View &v)
        : hand(v.hand), played(v.played), table(v.table.data()), L(groupOf(v.table[0])),
          leadKeys(v.hand & (GroupValues << (16 * L))), trumps(v.hand & TrumpKeys)
    {}

    bool leadIsTrump() const { return L == TrumpGroup; }
    bool holdsLead() const { return leadKeys != 0; }
    bool holdsTrump() const { return trumps != 0; }
    // The top rank value of a group's keys, 0 for none.
    static int top(std::uint64_t keys)
    {
        return keys == 0 ? 0 : static_cast<int>(valueOf(highestKey(keys)));
    }
    int topOfLead() const { return top(leadKeys); }
    int topTrump() const { return top(trumps); }
    // In a plain suit natural order is rank value order.
    int lowestOfLead() const { return lowestKey(leadKeys); }
    int highestOfLead() const { return highestKey(leadKeys); }
    bool isTrump(int position) const { return groupOf(table[position - 1]) == TrumpGroup; }
    int value(int position) const { return static_cast<int>(valueOf(table[position - 1])); }
    int discard() const { return lowestValueKey(hand); }
    int cheapestTrump() const { return cheapest(hand); }
    int chooseTrump(int b) const { return trumpToBeat(hand, played, b); }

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
        const std::uint64_t above = leadKeys & ~(keyBit(static_cast<int>(16 * L) + b + 1) - 1);
        return above == 0 ? NoKey : lowestKey(above);
    }
};

} // namespace

namespace {

// The players' bodies are inlined into the simulation's loop as well as into
// the entry points: a call per card would cost more than most decisions.

[[gnu::always_inline]] inline int lead(const View &view)
{
    const std::uint64_t hand = view.hand;
    const std::uint64_t played = view.played;

    const std::uint16_t heldTrumps = values(hand, TrumpGroup);
    const std::uint16_t playedTrumps = values(played, TrumpGroup);
    if (const int lead = TopTrumpLead[topFive(heldTrumps)][topFive(playedTrumps)]; lead != 0) {
        return trumpKey(lead);
    }

    // A master single or pair in the first plain suit (in suit order) that has
    // one; failing any, the shortest plain suit held as an unbroken run, the
    // earlier suit among equals.
    int runKey = NoKey;
    int runLength = 10;
    for (const unsigned g : PlainGroups[static_cast<std::size_t>(view.trump)]) {
        const std::uint16_t held = values(hand, g);
        const PlainSummary summary = PlainSummaries[held];
        if ((values(played, g) & summary.masterNeeds) == summary.masterNeeds) {
            return static_cast<int>(16 * g) + topValue(held);
        }
        if (summary.runLength != 0 && summary.runLength < runLength) {
            runLength = summary.runLength;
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

[[gnu::always_inline]] inline int second(const View &view)
{
    const Follow f(view);
    const int v1 = f.value(1);
    if (!f.leadIsTrump() && f.holdsLead()) {
        return f.topOfLead() < v1 ? f.lowestOfLead() : f.highestOfLead();
    }
    if (f.leadIsTrump() && f.holdsTrump()) {
        return f.topTrump() < v1 ? f.cheapestTrump() : f.chooseTrump(v1);
    }
    if (f.holdsTrump()) {
        return f.chooseTrump(0);
    }
    return f.discard();
}

[[gnu::always_inline]] inline int third(const View &view)
{
    const Follow f(view);
    const int best = f.best(2);
    const bool secondTrumps = f.isTrump(2);
    if (!f.leadIsTrump() && f.holdsLead()) {
        // The highest card of the suit when it beats the best so far.
        if (!secondTrumps && f.topOfLead() > best) {
            return f.highestOfLead();
        }
        return f.lowestOfLead();
    }
    if (!f.leadIsTrump() && f.holdsTrump()) {
        if (!secondTrumps || f.topTrump() > best) {
            return f.chooseTrump(secondTrumps ? best : 0);
        }
        return f.cheapestTrump();
    }
    if (f.leadIsTrump() && f.holdsTrump()) {
        return f.topTrump() > best ? f.chooseTrump(best) : f.cheapestTrump();
    }
    return f.discard();
}

[[gnu::always_inline]] inline int fourth(const View &view)
{
    const Follow f(view);
    const bool followsSuit = !f.leadIsTrump() && f.holdsLead();
    const bool hasTrump = f.holdsTrump();

    const int winning =
        winningKey(keyBit(f.table[0]) | keyBit(f.table[1]) | keyBit(f.table[2]), f.L);
    if (winning == f.table[1]) { // the partner's card
        if (followsSuit) {
            return f.lowestOfLead();
        }
        return hasTrump ? f.chooseTrump(0) : f.discard();
    }

    // Would the highest card of the suit it must play take the trick? It counts
    // (lead suit or trump), so it does when its key is above the winning one.
    bool canWin = false;
    if (f.holdsLead() || hasTrump) {
        canWin = highestKey(f.holdsLead() ? f.leadKeys : f.trumps) > winning;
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

[[gnu::always_inline]] inline int decided(const View &view)
{
    switch (view.position) {
    case 1:
        return lead(view);
    case 2:
        return second(view);
    case 3:
        return third(view);
    default:
        return fourth(view);
    }
}

[[gnu::always_inline]] inline std::uint64_t legal(const View &view)
{
    const std::uint64_t hand = view.hand;
    if (view.position == 1) {
        return hand;
    }
    // Asked as the followers ask it, so that the two share the work.
    const std::uint64_t lead = hand & (GroupValues << (16 * groupOf(view.table[0])));
    if (lead != 0) {
        return lead;
    }
    const std::uint64_t trumps = hand & TrumpKeys;
    return trumps != 0 ? trumps : hand;
}

[[gnu::always_inline]] inline int choose(const View &view)
{
    if (view.position == 1) {
        // The lead names a card of the hand, which any lead may play; only an
        // empty hand has none.
        return lead(view);
    }
    const int key = decided(view);
    const std::uint64_t allowed = legal(view);
    if (key != NoKey && ((allowed >> key) & 1u) != 0) {
        return key;
    }
    return allowed == 0 ? NoKey : lowestKey(allowed);
}

} // namespace

int leadKey(const View &view)
{
    return lead(view);
}
int secondKey(const View &view)
{
    return second(view);
}
int thirdKey(const View &view)
{
    return third(view);
}
int fourthKey(const View &view)
{
    return fourth(view);
}
int decidedKey(const View &view)
{
    return decided(view);
}
std::uint64_t legalKeys(const View &view)
{
    return legal(view);
}
int chooseKey(const View &view)
{
    return choose(view);
}

// The simulation lives beside the players so that their bodies inline into its
// loop; see classicsim.h.

namespace {

// Deck positions 1-9 go to seat 4, 10-18 to seat 2, 19-27 to seat 1, 28-36 to
// seat 3 (seats counted from 0 here).
constexpr std::array<std::size_t, 4> BlockSeat{3, 1, 0, 2};
constexpr std::array<std::size_t, 4> BlockOfSeat{2, 1, 3, 0};

} // namespace

void ClassicSim::shuffle(std::array<std::uint8_t, 37> &deck)
{
    // uniform(1, 36)'s multiply-and-reject on each 32-bit output: the draw is the
    // high word of bits x 36, refused when the low word is under 2^32 mod 36 = 4.
    // With bits x 36 = (bits x 9) x 4 that is: refused when the low 30 bits of
    // bits x 9 are zero, else the draw is (bits x 9) >> 30 (0-based here). Every
    // draw is written at the next position and kept by moving on only when its
    // index is still free, so the unpredictable "already placed" costs no branch.
    constexpr std::uint64_t Refused = 0x3fff'ffffu;
    std::array<std::uint8_t, 36> free{};
    free.fill(1);
    std::size_t p = 0;
    const auto place = [&](std::uint64_t nine) {
        const auto v = static_cast<std::size_t>(nine >> 30);
        deck[p] = static_cast<std::uint8_t>(v);
        p += free[v];
        free[v] = 0;
    };
    const auto drawOne = [&](std::uint32_t bits) {
        const std::uint64_t nine = std::uint64_t{bits} * 9;
        if ((nine & Refused) != 0) {
            place(nine);
        }
        return p == 36;
    };
    // Both halves of a word are placed before the end is tested: a deck finished
    // by the high half takes the low one at the spare position 36, which changes
    // nothing, and leaves it to the generator.
    m_random.feed32Pairs(drawOne, [&](std::uint32_t high, std::uint32_t low) {
        const std::uint64_t nineHigh = std::uint64_t{high} * 9;
        const std::uint64_t nineLow = std::uint64_t{low} * 9;
        if ((nineHigh & Refused) == 0 || (nineLow & Refused) == 0) [[unlikely]] {
            if (drawOne(high)) {
                return 1;
            }
            return drawOne(low) ? 2 : 0;
        }
        place(nineHigh);
        const std::size_t afterHigh = p;
        place(nineLow);
        if (p < 36) [[likely]] {
            return 0;
        }
        return afterHigh == 36 ? 1 : 2;
    });
}

template <bool Observed>
std::array<int, 2> ClassicSim::playDeal(int firstLeader, const std::array<int, 2> &matchScore)
{
    std::array<std::uint8_t, 37> deck{}; // position 36 takes a draw after the end
    shuffle(deck);
    const Card trumpCard =
        Card::fromIndex(deck[9 * BlockOfSeat[static_cast<std::size_t>(firstLeader - 1)] + 8] + 1);
    const Suit trump = trumpCard.suit();
    if constexpr (Observed) {
        std::array<std::uint8_t, 36> indices{};
        for (std::size_t i = 0; i < 36; ++i) {
            indices[i] = static_cast<std::uint8_t>(deck[i] + 1);
        }
        m_observer->dealt(indices, firstLeader, trumpCard);
    }

    // The shuffle's indices count from 0, the deck's from 1.
    const std::uint8_t *keys = Keys.keyOf[static_cast<std::size_t>(trump)].data() + 1;
    std::array<std::uint64_t, 4> hands{};
    for (std::size_t b = 0; b < 4; ++b) {
        std::uint64_t hand = 0;
        for (std::size_t k = 0; k < 9; ++k) {
            hand |= keyBit(keys[deck[9 * b + k]]);
        }
        hands[BlockSeat[b]] = hand;
    }

    SimObserver *const observer = m_observer;
    View view;
    view.trump = trump;
    std::array<int, 2> points{};
    std::array<int, 2> cards{};
    unsigned leader = static_cast<unsigned>(firstLeader - 1);
    std::uint64_t trick = 0;                  // the keys on the table
    std::array<std::uint8_t, 64> seatOfKey{}; // read only for keys on the table
    // The trick position is a constant in each of the four copies of a play.
    const auto play = [&]<int Position>(std::integral_constant<int, Position>) {
        const unsigned seat = (leader + Position - 1) & 3u;
        view.hand = hands[seat];
        view.position = Position;
        const int key = choose(view);
        const std::uint64_t bit = keyBit(key);
        hands[seat] &= ~bit;
        trick |= bit;
        seatOfKey[static_cast<std::size_t>(key)] = static_cast<std::uint8_t>(seat);
        if constexpr (Position < 4) {
            view.table[Position - 1] = static_cast<std::uint8_t>(key);
        }
        if constexpr (Observed) {
            observer->cardPlayed(static_cast<int>(seat) + 1, cardOfKey(key, trump));
        }
    };
    for (int t = 0; t < 9; ++t) {
        trick = 0;
        play(std::integral_constant<int, 1>{});
        play(std::integral_constant<int, 2>{});
        play(std::integral_constant<int, 3>{});
        play(std::integral_constant<int, 4>{});
        const unsigned winner = seatOfKey[static_cast<std::size_t>(
            winningKey(trick, static_cast<unsigned>(view.table[0]) >> 4))];
        // Seats 1 and 3 (0 and 2 here) are partnership 1.
        const std::size_t team = winner & 1u;
        points[team] += trumpPoints(trick);
        cards[team] += 4;
        view.played |= trick;
        leader = winner;
        if constexpr (Observed) {
            observer->trickWon(static_cast<int>(winner) + 1);
        }
    }

    std::array<int, 2> score{};
    for (std::size_t t = 0; t < 2; ++t) {
        score[t] = points[t] + (cards[t] >= 19 ? cards[t] - 18 : 0);
    }
    if constexpr (Observed) {
        observer->dealScored(points, cards, score,
                             {matchScore[0] + score[0], matchScore[1] + score[1]});
    }
    return score;
}

ClassicSim::MatchResult ClassicSim::playMatch(int matchNumber)
{
    MatchResult result;
    while (result.score[0] < TargetScore && result.score[1] < TargetScore) {
        ++result.deals;
        const int leader = firstLeaderFor(matchNumber, result.deals);
        const std::array<int, 2> deal = m_observer != nullptr
                                            ? playDeal<true>(leader, result.score)
                                            : playDeal<false>(leader, result.score);
        result.score[0] += deal[0];
        result.score[1] += deal[1];
    }
    return result;
}

} // namespace moravel::ai::classic
