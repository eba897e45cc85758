// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/solver.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <stdexcept>

namespace moravel::ai {

namespace {

constexpr int Infinity = 1000;
constexpr std::uint64_t SuitBits = 0x1FF;
// Entries per bucket: every family of one set of suit lengths lives in one bucket.
constexpr int BucketSize = 8;

constexpr std::uint64_t suitMask(int field)
{
    return SuitBits << (16 * field);
}
constexpr int fieldOf(int bit)
{
    return bit >> 4;
}
constexpr int orderOf(int bit)
{
    return bit & 15;
}
// Partnership 1 (seats 1 and 3, indices 0 and 2) maximises.
constexpr bool maximises(int seatIndex)
{
    return (seatIndex & 1) == 0;
}

// Card counting without a library call: the baseline x86-64 target has no
// POPCNT instruction, and std::popcount then calls into libgcc.
constexpr int countCards(std::uint64_t x)
{
#if defined(__POPCNT__)
    return std::popcount(x);
#else
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
#endif
}

// The cards of `x` re-numbered densely over the cards of `alive` (both one suit,
// shifted to bit 0): only the order of the cards still in play matters in a
// plain suit. Looked up in two halves (5 + 4 ranks), small enough to stay in
// the first-level cache; the key of every trick node needs nine of these.
struct CompressTables {
    std::array<std::uint8_t, 32 * 32> low{};  // [alive & 31][x & 31]
    std::array<std::uint8_t, 16 * 16> high{}; // [alive >> 5][x >> 5]
    std::array<std::uint8_t, 32> lowCount{};  // cards in alive & 31
    std::array<std::uint8_t, 512> count9{};   // cards in a whole suit
};

constexpr std::uint8_t compressSlow(std::uint32_t x, std::uint32_t alive)
{
    std::uint32_t out = 0;
    for (std::uint32_t k = 1; alive != 0; k <<= 1) {
        const std::uint32_t low = alive & (0u - alive);
        if ((x & low) != 0) {
            out |= k;
        }
        alive ^= low;
    }
    return static_cast<std::uint8_t>(out);
}

constexpr CompressTables makeCompressTables()
{
    CompressTables t;
    for (std::uint32_t a = 0; a < 32; ++a) {
        t.lowCount[a] = static_cast<std::uint8_t>(countCards(a));
        for (std::uint32_t x = 0; x < 32; ++x) {
            t.low[a * 32 + x] = compressSlow(x, a);
        }
    }
    for (std::uint32_t a = 0; a < 512; ++a) {
        t.count9[a] = static_cast<std::uint8_t>(countCards(a));
    }
    for (std::uint32_t a = 0; a < 16; ++a) {
        for (std::uint32_t x = 0; x < 16; ++x) {
            t.high[a * 16 + x] = compressSlow(x, a);
        }
    }
    return t;
}

constexpr CompressTables Compress = makeCompressTables();

std::uint32_t compress(std::uint32_t x, std::uint32_t alive)
{
    const std::uint32_t low = Compress.low[(alive & 31) * 32 + (x & 31)];
    const std::uint32_t high = Compress.high[(alive >> 5) * 16 + ((x >> 5) & 15)];
    return low | high << Compress.lowCount[alive & 31];
}

// The owner bits of the top k of n cards in play, as a plane over the n.
constexpr auto TopPlanes = [] {
    std::array<std::uint16_t, 160> planes{}; // [n * 16 + k]
    for (unsigned n = 0; n <= 9; ++n) {
        for (unsigned k = 0; k <= n; ++k) {
            planes[n * 16 + k] = static_cast<std::uint16_t>(((1u << k) - 1) << (n - k));
        }
    }
    return planes;
}();

} // namespace

// A trick being played inside the search. Passed down by value so that a
// deeper trick never has to put anything back.
struct Solver::Trick {
    std::uint64_t alive = 0; // cards in play when the trick began (those down included)
    int leader = 0;          // seat index
    int left = 0;            // cards in each hand when the trick began
    int pos = 0;             // cards down
    int leadField = 0;
    int winBit = 0; // the card winning so far and its position
    int winPos = 0;
    int leadCount = 0;           // cards down of the suit led
    int points = 0;              // of the cards down
    std::uint32_t suitsDown = 0; // fields of the cards down
    // The key parts of each suit when the trick began (null: not worked out);
    // the next trick node reuses those of the suits no card was played in.
    const std::array<std::uint64_t, 4> *keyParts = nullptr;
};

// One position, or a family of them: the plain suits are described by how many
// cards each hand holds and who holds the top cards that decided tricks in the
// search below it; the cards under those are interchangeable (whoever holds
// them, none of them ever won a trick by its rank), so every position that
// agrees on the described cards has the same bounds.
struct Solver::Entry {
    // By plain slot 16 bits of hand lengths; the leader, tricks left; in the top
    // byte the table's age when stored (an entry of another age is free).
    std::uint64_t lengths = 0;
    // The trump suit exactly (its 36-bit key part), then the lower and upper
    // bound and the best lead (1 + suit's place in the key * 16 + its rank in
    // the key), a byte each, and how many owners are kept (at most 15 counted).
    std::uint64_t trumps = 0;
    std::uint64_t owners = 0; // by plain slot two 9-bit planes of owners, only those kept
    std::uint64_t kept = 0;   // the owner bits kept: those of each suit's top cards

    std::uint64_t trumpKey() const { return trumps & 0xFFFFFFFFFu; }
    int lower() const { return static_cast<std::int8_t>(trumps >> 36); }
    int upper() const { return static_cast<std::int8_t>(trumps >> 44); }
    int move() const { return static_cast<int>((trumps >> 52) & 0xFF); }
    int specific() const { return static_cast<int>(trumps >> 60); }
    void store(std::uint64_t stampedLengths, std::uint64_t trumpKey, int lower, int upper, int move,
               std::uint64_t keptOwners, std::uint64_t keptBits)
    {
        lengths = stampedLengths;
        trumps = trumpKey | std::uint64_t{static_cast<std::uint8_t>(lower)} << 36 |
                 std::uint64_t{static_cast<std::uint8_t>(upper)} << 44 |
                 std::uint64_t{static_cast<std::uint8_t>(move)} << 52 |
                 static_cast<std::uint64_t>(std::min(countCards(keptBits) / 2, 15)) << 60;
        owners = keptOwners;
        kept = keptBits;
    }
};

int solverBit(Card c, Suit trump)
{
    return 16 * (static_cast<int>(c.suit()) - 1) + rankValue(c, trump) - 1;
}

Card solverCard(int bit, Suit trump)
{
    const auto suit = static_cast<Suit>(fieldOf(bit) + 1);
    const int value = orderOf(bit) + 1;
    if (suit == trump && value >= 6) {
        static constexpr Rank TrumpHonour[4] = {Rank::Queen, Rank::King, Rank::Ace, Rank::Jack};
        return Card(TrumpHonour[value - 6], suit);
    }
    return Card(static_cast<Rank>(value), suit);
}

Solver::Solver(int ttBits)
    : m_table(std::size_t{1} << std::max(ttBits, 3)),
      m_mask(((std::uint64_t{1} << std::max(ttBits, 3)) - 1) & ~std::uint64_t{BucketSize - 1})
{}

Solver::~Solver() = default;

// Clearing megabytes for every deal would cost more than solving a small one:
// entries of an older age count as free, and only a wrapped age clears for real.
void Solver::clearTable()
{
    if (++m_age == 0) {
        std::fill(m_table.begin(), m_table.end(), Entry{});
        m_age = 1;
    }
}

void Solver::load(const OpenPosition &p)
{
    assert(p.trump != Suit::None);
    m_trump = static_cast<int>(p.trump) - 1;
    m_points.fill(0);
    const int t = 16 * m_trump;
    m_points[static_cast<std::size_t>(t) + 8] = 11; // jack
    m_points[static_cast<std::size_t>(t) + 7] = 4;  // ace
    m_points[static_cast<std::size_t>(t) + 6] = 3;  // king
    m_points[static_cast<std::size_t>(t) + 5] = 2;  // queen
    m_points[static_cast<std::size_t>(t) + 4] = 10; // ten
    m_noRuns = 0xFE00FE00FE00FE00u | (suitMask(m_trump) & ~(std::uint64_t{0xF} << t));
    for (std::size_t m = 0; m < m_pointsOfHonours.size(); ++m) {
        int sum = 0;
        for (std::size_t k = 0; k < 5; ++k) {
            sum += ((m >> k) & 1) != 0 ? m_points[static_cast<std::size_t>(t) + 4 + k] : 0;
        }
        m_pointsOfHonours[m] = sum;
    }
    for (int s = 0; s < 4; ++s) {
        std::uint64_t h = 0;
        for (int i = 1; i <= 36; ++i) {
            const Card c = Card::fromIndex(i);
            if (p.hands[static_cast<std::size_t>(s)].contains(c)) {
                h |= std::uint64_t{1} << solverBit(c, p.trump);
            }
        }
        m_hand[static_cast<std::size_t>(s)] = h;
    }
    m_leader = p.leader - 1;
    m_onTable = static_cast<int>(p.table.size());
    assert(m_onTable <= 3);
    for (int i = 0; i < m_onTable; ++i) {
        m_trick[static_cast<std::size_t>(i)] =
            solverBit(p.table[static_cast<std::size_t>(i)], p.trump);
    }
}

int Solver::baseDifference(const OpenPosition &p) const
{
    int inPlay = m_onTable;
    for (std::uint64_t h : m_hand) {
        inPlay += countCards(h);
    }
    // The trick-by-trick sum is exact only for a whole deck.
    assert(inPlay + p.takenCards[0] + p.takenCards[1] == 36);
    (void)inPlay;
    return p.takenPoints[0] - p.takenPoints[1] + (p.takenCards[0] - p.takenCards[1]) / 2;
}

int Solver::value(const OpenPosition &position)
{
    m_aborted = false;
    load(position);
    const int base = baseDifference(position);
    const Trick trick = trickOnTable();
    const int future = zeroWindows(firstGuess(), [&](int alpha, int beta) {
        std::uint64_t relevant = 0;
        return trick.pos == 0
                   ? searchTrick(trick.leader, trick.left, alpha, beta, nullptr, relevant)
                   : searchPly(trick, alpha, beta, -1, relevant);
    });
    return base + future;
}

// Where the zero-window searches start: the closer to the value, the fewer
// searches and the cheaper each. Trumps decide most of a deal: each counts its
// points and its trick for its partnership, fully when no trump of the other
// side is higher, less the more of them are; weights fitted to solved deals.
int Solver::firstGuess() const
{
    std::array<std::uint32_t, 2> sides{};
    for (int s = 0; s < 4; ++s) {
        sides[static_cast<std::size_t>(s & 1)] |=
            static_cast<std::uint32_t>(m_hand[static_cast<std::size_t>(s)] >> (16 * m_trump)) &
            SuitBits;
    }
    int guess = 0; // in tenths
    for (std::size_t side = 0; side < 2; ++side) {
        const std::uint32_t ours = sides[side];
        const std::uint32_t theirs = sides[1 - side];
        int worth = 10 * countCards(ours);
        for (std::uint32_t m = ours; m != 0; m &= m - 1) {
            const int order = std::countr_zero(m);
            const int above = countCards(theirs >> (order + 1));
            const int points = m_points[static_cast<std::size_t>(16 * m_trump + order)] + 2;
            worth += points * (above == 0 ? 12 : above == 1 ? 8 : 5);
        }
        guess += side == 0 ? worth : -worth;
    }
    return guess * 12 / 100;
}

std::uint64_t Solver::legalAtRoot() const
{
    const int pos = m_onTable;
    const std::uint64_t hand = m_hand[static_cast<std::size_t>((m_leader + pos) & 3)];
    if (pos == 0) {
        return hand;
    }
    const std::uint64_t lead = suitMask(fieldOf(m_trick[0]));
    const std::uint64_t trumps = suitMask(m_trump);
    return (hand & lead) ? (hand & lead) : (hand & trumps) ? (hand & trumps) : hand;
}

std::vector<MoveValue> Solver::moveValues(const OpenPosition &position, bool allCards)
{
    load(position);
    const int pos = m_onTable;
    const int seat = (m_leader + pos) & 3;
    const std::uint64_t hand = m_hand[static_cast<std::size_t>(seat)];
    const std::uint64_t legal = legalAtRoot();
    std::vector<Card> cards;
    if (allCards) {
        for (std::uint64_t m = legal; m != 0; m &= m - 1) {
            cards.push_back(solverCard(std::countr_zero(m), position.trump));
        }
    } else {
        std::uint64_t alive = m_hand[0] | m_hand[1] | m_hand[2] | m_hand[3];
        for (int i = 0; i < pos; ++i) {
            alive |= std::uint64_t{1} << m_trick[static_cast<std::size_t>(i)];
        }
        const std::uint64_t others = alive & ~hand;
        int prev = -1;
        for (std::uint64_t m = legal; m != 0; m &= m - 1) {
            const int bit = std::countr_zero(m);
            const bool joins =
                prev >= 0 && fieldOf(prev) == fieldOf(bit) &&
                m_points[static_cast<std::size_t>(prev)] == 0 &&
                m_points[static_cast<std::size_t>(bit)] == 0 &&
                (others & ((std::uint64_t{1} << bit) - (std::uint64_t{2} << prev))) == 0;
            if (!joins) {
                cards.push_back(solverCard(bit, position.trump));
            }
            prev = bit;
        }
    }
    return valuesOf(position, cards);
}

std::vector<MoveValue> Solver::valuesOf(const OpenPosition &position,
                                        const std::vector<Card> &cards)
{
    load(position);
    const int base = baseDifference(position);
    const int pos = m_onTable;
    const int seat = (m_leader + pos) & 3;
    const int sign = maximises(seat) ? 1 : -1;
    // Playing a card the seat does not hold would corrupt every hand after it.
    const std::uint64_t legal = legalAtRoot();
    for (Card c : cards) {
        if (c.isEmpty() || ((legal >> solverBit(c, position.trump)) & 1) == 0) {
            throw std::invalid_argument("valuesOf: not a legal card of the seat to move");
        }
    }
    std::vector<MoveValue> out;
    out.reserve(cards.size());
    m_aborted = false;
    const Trick trick = trickOnTable();
    // The cards of one hand seldom differ much in value: each card's search
    // starts from the value of the one before.
    int guess = firstGuess();
    for (Card c : cards) {
        const int bit = solverBit(c, position.trump);
        const int v = zeroWindows(guess, [&](int alpha, int beta) {
            std::uint64_t relevant = 0;
            return play(trick, bit, alpha, beta, relevant);
        });
        guess = v;
        if (m_aborted) {
            break;
        }
        out.push_back({c, sign * (base + v)});
    }
    return out;
}

// MTD(f): zero-window searches close in on the exact value; each one cuts far
// more than a wide window, and the table carries what they learn to the next.
template <typename Search> int Solver::zeroWindows(int guess, Search search)
{
    int lower = -Infinity;
    int upper = Infinity;
    int g = guess;
    if (guess == Infinity) {
        return search(-Infinity, Infinity);
    }
    while (lower < upper) {
        const int beta = g == lower ? g + 1 : g;
        g = search(beta - 1, beta);
        if (g < beta) {
            upper = g;
        } else {
            lower = g;
        }
    }
    return g;
}

// The trick in progress as the loaded position has it.
Solver::Trick Solver::trickOnTable() const
{
    Trick t;
    t.alive = m_hand[0] | m_hand[1] | m_hand[2] | m_hand[3];
    t.leader = m_leader;
    t.left = countCards(m_hand[static_cast<std::size_t>((m_leader + m_onTable) & 3)]);
    for (int i = 0; i < m_onTable; ++i) {
        const int bit = m_trick[static_cast<std::size_t>(i)];
        t.alive |= std::uint64_t{1} << bit;
        addToTrick(t, bit);
    }
    return t;
}

inline void Solver::addToTrick(Trick &t, int bit) const
{
    t.points += m_points[static_cast<std::size_t>(bit)];
    t.suitsDown |= 1u << fieldOf(bit);
    t.leadCount += t.pos == 0 || fieldOf(bit) == t.leadField ? 1 : 0;
    if (t.pos == 0) {
        t.leadField = fieldOf(bit);
        t.winBit = bit;
        t.winPos = 0;
    } else if (fieldOf(bit) == fieldOf(t.winBit) ? bit > t.winBit : fieldOf(bit) == m_trump) {
        t.winBit = bit;
        t.winPos = t.pos;
    }
    ++t.pos;
}

// Plays `bit` for the seat next in `trick` and searches on; the value is for
// partnership 1 and counts only the tricks not yet credited.
inline int Solver::play(const Trick &trick, int bit, int alpha, int beta, std::uint64_t &relevant)
{
    auto &hand = m_hand[static_cast<std::size_t>((trick.leader + trick.pos) & 3)];
    hand ^= std::uint64_t{1} << bit;
    Trick next = trick;
    addToTrick(next, bit);
    int v = 0;
    if (next.pos < 4) {
        v = searchPly(next, alpha, beta, -1, relevant);
    } else {
        const int winner = (next.leader + next.winPos) & 3;
        const int trickValue = maximises(winner) ? next.points + 2 : -(next.points + 2);
        // A plain card that outranked another of its suit: the order of that
        // suit's cards down to it decided the trick.
        if (fieldOf(next.winBit) == next.leadField && next.leadField != m_trump &&
            next.leadCount > 1) {
            relevant |= std::uint64_t{1} << next.winBit;
        }
        v = trickValue + searchTrick(winner, next.left - 1, alpha - trickValue, beta - trickValue,
                                     &next, relevant);
    }
    hand ^= std::uint64_t{1} << bit;
    return v;
}

int Solver::searchTrick(int leader, int left, int alpha, int beta, const Trick *previous,
                        std::uint64_t &relevant)
{
    if (left == 0) {
        return 0;
    }
    ++m_nodes;
    if (m_aborted || ((m_nodes & 1023) == 0 && m_stop && m_stop())) {
        m_aborted = true;
        return 0;
    }
    if (left == 1) {
        // The last trick plays itself.
        int best = std::countr_zero(m_hand[static_cast<std::size_t>(leader)]);
        int bestSeat = leader;
        int points = m_points[static_cast<std::size_t>(best)];
        const int leadField = fieldOf(best);
        bool followed = false;
        for (int i = 1; i < 4; ++i) {
            const int seat = (leader + i) & 3;
            const int c = std::countr_zero(m_hand[static_cast<std::size_t>(seat)]);
            points += m_points[static_cast<std::size_t>(c)];
            followed = followed || fieldOf(c) == leadField;
            if (fieldOf(c) == fieldOf(best) ? c > best : fieldOf(c) == m_trump) {
                best = c;
                bestSeat = seat;
            }
        }
        if (followed && fieldOf(best) == leadField && leadField != m_trump) {
            relevant |= std::uint64_t{1} << best;
        }
        return maximises(bestSeat) ? points + 2 : -(points + 2);
    }

    const std::uint64_t all = m_hand[0] | m_hand[1] | m_hand[2] | m_hand[3];
    // Quick bound: nobody can gain more than the points still out plus 2 a trick.
    const int remaining =
        2 * left + m_pointsOfHonours[(all >> (16 * m_trump + 4)) & (m_pointsOfHonours.size() - 1)];
    int lowest = -remaining;
    int highest = remaining;
    // Trumps of one partnership above every trump of the other win the tricks
    // they fall in, whoever leads: their points, and 2 for each such trick (at
    // least as many as one partner holds), go to that partnership.
    if (const std::uint64_t trumps = all & suitMask(m_trump); trumps != 0) {
        const int top = 63 - std::countl_zero(trumps);
        const int side = ((m_hand[0] | m_hand[2]) >> top) & 1 ? 0 : 1;
        const std::uint64_t first = m_hand[static_cast<std::size_t>(side)] & trumps;
        const std::uint64_t second = m_hand[static_cast<std::size_t>(side + 2)] & trumps;
        const std::uint64_t theirs = trumps & ~(first | second);
        const std::uint64_t above =
            theirs == 0 ? trumps : ~((std::uint64_t{2} << (63 - std::countl_zero(theirs))) - 1);
        const std::uint64_t safe = (first | second) & above;
        const int tricks =
            std::max(Compress.count9[((first & above) >> (16 * m_trump)) & SuitBits],
                     Compress.count9[((second & above) >> (16 * m_trump)) & SuitBits]);
        const int sure = 2 * (m_pointsOfHonours[(safe >> (16 * m_trump + 4)) & 31] + 2 * tricks);
        if (side == 0) {
            lowest += sure;
        } else {
            highest -= sure;
        }
    }
    // These bounds rest on the trumps alone, which every key holds exactly.
    if (highest <= alpha) {
        return highest;
    }
    if (lowest >= beta) {
        return lowest;
    }

    // Key parts at the trick boundary, by suit. The trump suit exactly: the
    // first three hands' cards (the fourth follows), the trumps below the ten
    // re-numbered over those still in play, the honours as they are. A plain
    // suit by what can matter: each hand's length, then who holds each card
    // still in play, in order (two bit planes of the owner's seat index).
    std::array<std::uint64_t, 4> part{};
    for (int f = 0; f < 4; ++f) {
        if (previous != nullptr && previous->keyParts != nullptr &&
            ((previous->suitsDown >> f) & 1) == 0) {
            part[static_cast<std::size_t>(f)] = (*previous->keyParts)[static_cast<std::size_t>(f)];
            continue;
        }
        const auto alive = static_cast<std::uint32_t>((all >> (16 * f)) & SuitBits);
        std::array<std::uint32_t, 4> own{};
        for (std::size_t s = 0; s < 4; ++s) {
            own[s] = static_cast<std::uint32_t>((m_hand[s] >> (16 * f)) & SuitBits);
        }
        if (f == m_trump) {
            const std::uint32_t loose = looseRanks(f);
            std::uint64_t hands = 0;
            for (std::size_t s = 0; s < 3; ++s) {
                hands |= std::uint64_t{compress(own[s] & loose, alive & loose) | (own[s] & ~loose)}
                         << (9 * s);
            }
            const std::uint32_t shape =
                static_cast<std::uint32_t>(Compress.count9[alive & loose]) | (alive & ~loose);
            part[static_cast<std::size_t>(f)] = std::uint64_t{shape} << 27 | hands;
        } else {
            std::uint64_t lengths = 0;
            for (std::size_t s = 0; s < 4; ++s) {
                lengths |= std::uint64_t{Compress.count9[own[s]]} << (4 * s);
            }
            const std::uint32_t odd = compress(own[1] | own[3], alive);
            const std::uint32_t high = compress(own[2] | own[3], alive);
            part[static_cast<std::size_t>(f)] = lengths << 18 | high << 9 | odd;
        }
    }
    // The plain suits are interchangeable, so they enter the key sorted.
    std::array<int, 3> plain{}; // the plain fields in key order
    for (int f = 0, k = 0; f < 4; ++f) {
        if (f != m_trump) {
            plain[static_cast<std::size_t>(k++)] = f;
        }
    }
    const auto partOf = [&](int field) {
        return part[static_cast<std::size_t>(field)];
    };
    const auto sortPair = [&](int i, int j) {
        if (partOf(plain[static_cast<std::size_t>(i)]) <
            partOf(plain[static_cast<std::size_t>(j)])) {
            std::swap(plain[static_cast<std::size_t>(i)], plain[static_cast<std::size_t>(j)]);
        }
    };
    sortPair(0, 1);
    sortPair(1, 2);
    sortPair(0, 1);
    std::uint64_t lengths = std::uint64_t(leader) << 48 | std::uint64_t(left) << 50;
    std::uint64_t owners = 0;
    std::array<std::uint32_t, 3> alive{}; // by plain slot
    for (std::size_t slot = 0; slot < 3; ++slot) {
        const int f = plain[slot];
        lengths |= (partOf(f) >> 18) << (16 * slot);
        owners |= (partOf(f) & 0x3FFFF) << (18 * slot);
        alive[slot] = static_cast<std::uint32_t>((all >> (16 * f)) & SuitBits);
    }
    const std::uint64_t trumpKey = partOf(m_trump);
    // What a mask of kept owner bits means for the caller: the lowest kept card
    // of each suit (kept are always a suit's top cards in play).
    const auto lowestKept = [&](std::uint64_t kept) {
        std::uint64_t cards = 0;
        for (std::size_t slot = 0; slot < 3; ++slot) {
            const auto plane = static_cast<std::uint32_t>((kept >> (18 * slot)) & SuitBits);
            if (plane != 0) {
                std::uint32_t in = alive[slot];
                for (int drop = std::countr_zero(plane); drop != 0; --drop) {
                    in &= in - 1;
                }
                cards |= std::uint64_t{in & (0u - in)} << (16 * plain[slot]);
            }
        }
        return cards;
    };

    std::uint64_t mix = lengths * 0x9E3779B97F4A7C15u ^ trumpKey * 0xC2B2AE3D27D4EB4Fu;
    mix ^= mix >> 29;
    Entry *const bucket = &m_table[mix & m_mask];
    // Every entry that describes this position bounds its value; together they
    // bound it tighter than each alone.
    int lower = lowest;
    int upper = highest;
    int storedMove = 0;
    std::uint64_t usedKept = 0; // the kept tops of one suit nest, so their union is the widest
    bool hit = false;
    // The caller learns the fewer cards the answer rests on: an entry that
    // settles the position alone, the most general of them, beats all together.
    const Entry *settles = nullptr;
    const std::uint64_t stamped = lengths | std::uint64_t{m_age} << 56;
    unsigned hits = 0; // bit i: slot i describes this position
    for (int i = 0; i < BucketSize; ++i) {
        const Entry &x = bucket[i];
        if (x.lengths != stamped || x.trumpKey() != trumpKey || (owners & x.kept) != x.owners) {
            continue;
        }
        hits |= 1u << i;
        hit = true;
        lower = std::max(lower, x.lower());
        upper = std::min(upper, x.upper());
        storedMove = storedMove != 0 ? storedMove : x.move();
        usedKept |= x.kept;
        if ((x.lower() >= beta || x.upper() <= alpha || x.lower() == x.upper()) &&
            (settles == nullptr || x.specific() < settles->specific())) {
            settles = &x;
        }
    }
    bool narrowed = false;
    if (hit) {
        if (settles != nullptr) {
            relevant |= lowestKept(settles->kept);
            return settles->lower() >= beta    ? settles->lower()
                   : settles->upper() <= alpha ? settles->upper()
                                               : settles->lower();
        }
        if (lower >= beta || upper <= alpha || lower == upper) {
            relevant |= lowestKept(usedKept);
            return lower >= beta ? lower : upper <= alpha ? upper : lower;
        }
        narrowed = lower > alpha || upper < beta;
        alpha = std::max(alpha, lower);
        beta = std::min(beta, upper);
    }

    int hint = -1;
    if (storedMove != 0) {
        const int slot = (storedMove - 1) >> 4;
        const int field = slot == 3 ? m_trump : plain[static_cast<std::size_t>(slot)];
        const int index = (storedMove - 1) & 15;
        std::uint64_t loose = (all >> (16 * field)) & looseRanks(field);
        if (field == m_trump && index >= 4) {
            hint = 16 * field + index;
        } else {
            for (int i = 0; i < index; ++i) {
                loose &= loose - 1;
            }
            hint = 16 * field + std::countr_zero(loose);
        }
    }
    Trick trick;
    trick.alive = all;
    trick.leader = leader;
    trick.left = left;
    trick.keyParts = &part;
    // Bounds that narrowed the window shape the result, so it rests on their
    // cards too; otherwise the new entry keeps to what this search learnt.
    std::uint64_t below = narrowed ? lowestKept(usedKept) : 0;
    if (!narrowed) {
        lower = lowest;
        upper = highest;
    }
    const int v = searchPly(trick, alpha, beta, hint, below);
    if (m_aborted) {
        return 0; // nothing learnt from a cut-off search is kept
    }
    relevant |= below;
    const int bestLead = m_bestLead;

    if (v <= alpha) {
        upper = std::min(upper, v);
    } else if (v >= beta) {
        lower = std::max(lower, v);
    } else {
        lower = upper = v;
    }
    // Each plain suit keeps its cards from the lowest one that decided a trick up.
    std::uint64_t kept = 0;
    for (std::size_t slot = 0; slot < 3; ++slot) {
        const auto decided = static_cast<std::uint32_t>((below >> (16 * plain[slot])) & SuitBits);
        if (decided != 0) {
            const unsigned n = Compress.count9[alive[slot]];
            const unsigned k = Compress.count9[alive[slot] >> std::countr_zero(decided)];
            const std::uint64_t plane = TopPlanes[n * 16 + k];
            kept |= (plane | plane << 9) << (18 * slot);
        }
    }
    const std::uint64_t keptOwners = owners & kept;
    // An entry of the same description is updated (only one that described this
    // position can be one; the search below may have replaced it since).
    Entry *e = nullptr;
    for (unsigned m = hits; m != 0 && e == nullptr; m &= m - 1) {
        Entry &x = bucket[std::countr_zero(m)];
        if (x.lengths == stamped && x.trumpKey() == trumpKey && x.kept == kept &&
            x.owners == keptOwners) {
            e = &x;
            lower = std::max(lower, x.lower());
            upper = std::min(upper, x.upper());
        }
    }
    if (e == nullptr) {
        // Otherwise a free slot, else the one with the fewest tricks to go (the
        // cheapest to search again), among those the most specific (it serves
        // the fewest positions).
        const auto worth = [&](const Entry &x) {
            return x.lengths >> 56 == m_age
                       ? static_cast<int>((x.lengths >> 50) & 15) * 64 - x.specific()
                       : -1000;
        };
        e = &bucket[0];
        int least = worth(*e);
        for (int i = 1; i < BucketSize; ++i) {
            if (const int w = worth(bucket[i]); w < least) {
                e = &bucket[i];
                least = w;
            }
        }
    }
    int move = 0;
    {
        const int field = fieldOf(bestLead);
        const int order = orderOf(bestLead);
        const std::uint64_t loose = looseRanks(field);
        const int index =
            ((loose >> order) & 1) != 0
                ? Compress.count9[(all >> (16 * field)) & loose & ((std::uint64_t{1} << order) - 1)]
                : order;
        const int slot = field == m_trump ? 3 : field == plain[0] ? 0 : field == plain[1] ? 1 : 2;
        move = 1 + slot * 16 + index;
    }
    e->store(stamped, trumpKey, lower, upper, move, keptOwners, kept);
    return v;
}

int Solver::searchPly(const Trick &trick, int alpha, int beta, int hint, std::uint64_t &relevant)
{
    const int pos = trick.pos;
    const int seat = (trick.leader + pos) & 3;
    const std::uint64_t hand = m_hand[static_cast<std::size_t>(seat)];
    std::uint64_t legal = hand;
    const int winnerBit = trick.winBit;
    if (pos > 0) {
        const std::uint64_t lead = suitMask(trick.leadField);
        const std::uint64_t trumps = suitMask(m_trump);
        legal = (hand & lead) ? (hand & lead) : (hand & trumps) ? (hand & trumps) : hand;
    }

    if ((legal & (legal - 1)) == 0) {
        // A forced card: nothing to order, and the value is the card's.
        const int bit = std::countr_zero(legal);
        const int v = play(trick, bit, alpha, beta, relevant);
        if (pos == 0) {
            m_bestLead = bit;
        }
        return v;
    }

    // One move per run of equivalent cards: adjacent among the cards still in
    // play and equal in points (so only plain cards and the trump six to nine).
    const std::uint64_t others = trick.alive & ~hand;
    const bool partnerWinning = pos > 0 && (((trick.leader + trick.winPos) ^ seat) & 1) == 0;

    // Each move as its score above its bit, so that sorting shifts one word.
    int moves[9]; // only the first `count` are read
    int count = 0;
    const std::uint64_t blocks = others | m_noRuns;
    int prev = -1;
    // Runs that stand for more than one card, by their lowest card and the
    // span above it (plain suits only: the trumps are keyed exactly).
    std::uint64_t runSpan[9]; // only the first `runCount` are read
    int runLow[9];
    int runCount = 0;
    int runStart = 0;
    for (std::uint64_t m = legal; m != 0; m &= m - 1) {
        const int bit = std::countr_zero(m);
        const int points = m_points[static_cast<std::size_t>(bit)];
        const bool joins =
            prev >= 0 && (blocks & ((std::uint64_t{2} << bit) - (std::uint64_t{1} << prev))) == 0;
        prev = bit;
        if (joins) {
            if (fieldOf(bit) != m_trump) {
                const auto span = (std::uint64_t{2} << bit) - (std::uint64_t{2} << runStart);
                const bool extends = runCount > 0 && runLow[runCount - 1] == runStart;
                const int r = extends ? runCount - 1 : runCount++;
                runLow[r] = runStart;
                runSpan[r] = span;
            }
            continue;
        }
        runStart = bit;
        int score;
        if (pos == 0) {
            // Leads: plain cards no one can beat, other plain cards from the bottom,
            // then trumps (the unbeatable ones first). Trumps early cut the least.
            const bool master =
                (others & suitMask(fieldOf(bit)) & ~((std::uint64_t{2} << bit) - 1)) == 0;
            if (fieldOf(bit) == m_trump) {
                score = master ? 20 + points : 10 + orderOf(bit) - points;
            } else {
                score = master ? 60 : 40 - orderOf(bit);
            }
            if (bit == hint) {
                score = 1000; // the best lead the table remembers
            }
        } else {
            const bool beats =
                fieldOf(bit) == fieldOf(winnerBit) ? bit > winnerBit : fieldOf(bit) == m_trump;
            if (beats && !(partnerWinning && pos == 3)) {
                score = pos == 3 ? 100 + 3 * points - orderOf(bit) : 80 + points + orderOf(bit);
            } else if (partnerWinning) {
                score = 60 + 3 * points - orderOf(bit);
            } else {
                score = 40 - 3 * points - orderOf(bit);
            }
        }
        // Scores run from -1 up; among equal ones the lower card first.
        const int move = (score + 64) * 64 + (63 - bit);
        int k = count++;
        while (k > 0 && moves[k - 1] < move) {
            moves[k] = moves[k - 1];
            --k;
        }
        moves[k] = move;
    }

    const bool max = maximises(seat);
    int best = max ? -Infinity : Infinity;
    int bestMove = -1; // the first card always improves on an infinite bound
    // A cut rests on the card that made it; a bound over every card on all of them.
    std::uint64_t fromAll = 0;
    bool cut = false;
    for (int i = 0; i < count && !cut; ++i) {
        std::uint64_t from = 0;
        const int bit = 63 - (moves[i] & 63);
        const int v = play(trick, bit, alpha, beta, from);
        if (m_aborted) {
            return 0;
        }
        fromAll |= from;
        if (max ? v > best : v < best) {
            best = v;
            bestMove = bit;
        }
        if (max) {
            alpha = std::max(alpha, v);
        } else {
            beta = std::min(beta, v);
        }
        if (alpha >= beta) {
            cut = true;
            relevant |= from;
        }
    }
    if (!cut) {
        // A run searched by its lowest card covers the others only where it is
        // a run too: if a card that decided a trick lies inside it, the whole
        // run's order counts.
        relevant |= fromAll;
        for (int r = 0; r < runCount; ++r) {
            if ((fromAll & runSpan[r]) != 0) {
                relevant |= std::uint64_t{1} << runLow[r];
            }
        }
    }
    if (pos == 0) {
        m_bestLead = bestMove;
    }
    return best;
}

} // namespace moravel::ai
