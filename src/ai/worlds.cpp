// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/worlds.h"

#include <algorithm>

namespace moravel::ai {

namespace {

std::uint8_t suitBit(Suit s)
{
    // Suits map to bits 1..4 (suit index k is suit - 1), matching the shift in allowed.
    return static_cast<std::uint8_t>(1u << static_cast<int>(s));
}

// In double: a suit has at most 9 pool cards, and 9! = 362880 is exact.
double factorial(int n)
{
    double f = 1;
    for (int i = 2; i <= n; ++i) {
        f *= i;
    }
    return f;
}

// The card of a trick that wins it, as the trick rules decide.
int winningIndex(const Card *cards, int count, Suit trump)
{
    // A card takes the lead over the best so far if it is of the same suit with higher rankValue,
    // or of another suit and a trump; with hearts led and spades trump, any spade beats every
    // heart.
    int best = 0;
    for (int i = 1; i < count; ++i) {
        const Card c = cards[i];
        const Card b = cards[best];
        if (c.suit() == b.suit() ? rankValue(c, trump) > rankValue(b, trump) : c.suit() == trump) {
            best = i;
        }
    }
    return best;
}

} // namespace

SeatKnowledge knowledgeOf(const MatchState &s, int seat)
{
    SeatKnowledge k;
    k.seat = seat;
    k.trump = s.Trump;
    for (const Slot &slot : s.Hands[seat]) {
        k.hand.insert(slot.card);
    }
    for (int i = 1; i <= 4; ++i) {
        // The match state numbers seats 1..4; here they are stored at seat - 1.
        k.handCount[static_cast<std::size_t>(i - 1)] = s.HandCount[i];
    }
    k.trickLeader = s.TrickLeader;
    // Table positions start at 1, and TrickPos is the next one to fill.
    for (int p = 1; p < s.TrickPos && p <= 4; ++p) {
        k.table.push_back(s.Table[p]);
    }
    // Played is 1-based and PlayedCount is one past the last card.
    for (int i = 1; i < s.PlayedCount; ++i) {
        k.played.push_back(s.Played[i]);
    }
    k.firstLeader = s.FirstLeader;
    k.trumpCard = s.TrumpCard;
    k.leadShowsTrumps = s.LeadShowsTrumps;
    if (s.LeadShowsTrumps && s.FirstLeader >= 1 && s.FirstLeader <= 4) {
        // What was shown at the start: the trumps the first leader still holds and
        // those it has played since.
        for (const Slot &slot : s.Hands[s.FirstLeader]) {
            if (!slot.isEmpty() && slot.card.suit() == s.Trump) {
                k.shownTrumps.insert(slot.card);
            }
        }
        // Replays the finished tricks: the winner of each leads the next, so
        // seatAtPosition(leader, i + 1) names who played card i.
        int leader = s.FirstLeader;
        const auto byLeader = [&](const Card *cards, int count, int lead) {
            for (int i = 0; i < count; ++i) {
                if (seatAtPosition(lead, i + 1) == s.FirstLeader && cards[i].suit() == s.Trump) {
                    k.shownTrumps.insert(cards[i]);
                }
            }
        };
        for (std::size_t t = 0; t + 4 <= k.played.size(); t += 4) {
            byLeader(&k.played[t], 4, leader);
            leader = seatAtPosition(leader, winningIndex(&k.played[t], 4, s.Trump) + 1);
        }
        // The trick in progress is matched against its own leader.
        byLeader(k.table.data(), static_cast<int>(k.table.size()), s.TrickLeader);
    }
    // Taken points and cards are read for teams 1 and 2.
    k.takenPoints = {s.TrickPoints[1], s.TrickPoints[2]};
    k.takenCards = {s.TrickCards[1], s.TrickCards[2]};
    return k;
}

std::optional<WorldConstraints> constraintsOf(const SeatKnowledge &k, std::string *why)
{
    const auto fail = [&](const char *text) -> std::optional<WorldConstraints> {
        if (why) {
            *why = text;
        }
        return std::nullopt;
    };
    // Rejects a position with no seat, no trump, no leader, a full table or a partial trick in the
    // history.
    if (k.seat < 1 || k.seat > 4 || k.trump == Suit::None || k.trickLeader < 1 ||
        k.trickLeader > 4 || k.table.size() > 3 || k.played.size() % 4 != 0) {
        return fail("the position is incomplete");
    }
    // The seat to move sits at position table.size() + 1 from the leader: with leader 2 and two
    // cards down, the seat at position 3.
    if (seatAtPosition(k.trickLeader, static_cast<int>(k.table.size()) + 1) != k.seat) {
        return fail("it is not this seat's turn");
    }
    WorldConstraints w;
    // Starts from the own hand so a played card that is also held counts as seen twice.
    CardSet seen = k.hand;
    const auto see = [&](Card c) {
        if (c.isEmpty() || seen.contains(c)) {
            return false;
        }
        seen.insert(c);
        return true;
    };
    for (Card c : k.played) {
        if (!see(c)) {
            return fail("a card is played twice");
        }
    }
    for (Card c : k.table) {
        if (!see(c)) {
            return fail("a card is played twice");
        }
    }
    // Failing to follow shows a void in the suit led; failing to trump as well
    // shows a void in trumps.
    const auto noteVoids = [&](const Card *cards, int count, int leader) {
        // The first card sets the lead, so the leader is never marked void.
        const Suit lead = cards[0].suit();
        for (int i = 1; i < count; ++i) {
            const std::size_t seat = static_cast<std::size_t>(seatAtPosition(leader, i + 1) - 1);
            if (cards[i].suit() != lead) {
                w.voids[seat] |= suitBit(lead);
                // Not following and not trumping shows both voids: hearts led, trump spades, a
                // club played marks hearts and spades void.
                if (cards[i].suit() != k.trump) {
                    w.voids[seat] |= suitBit(k.trump);
                }
            }
        }
    };
    // Without a known first leader no finished trick can be attributed, so only the trick in
    // progress gives voids.
    if (k.firstLeader >= 1 && k.firstLeader <= 4) {
        int leader = k.firstLeader;
        for (std::size_t t = 0; t + 4 <= k.played.size(); t += 4) {
            noteVoids(&k.played[t], 4, leader);
            leader = seatAtPosition(leader, winningIndex(&k.played[t], 4, k.trump) + 1);
        }
        // The replayed winner must be the leader recorded for the current trick.
        if (leader != k.trickLeader) {
            return fail("the finished tricks do not lead to this trick's leader");
        }
        const std::size_t first = static_cast<std::size_t>(k.firstLeader - 1);
        // Nothing is added when the first leader is this seat: its hand is already fixed.
        if (k.firstLeader != k.seat) {
            if (k.leadShowsTrumps) {
                for (int i = 1; i <= 36; ++i) {
                    const Card c = Card::fromIndex(i);
                    // Shown trumps not yet played are pinned to the first leader; the void bit
                    // below then keeps every other trump of the pool out of that hand.
                    if (k.shownTrumps.contains(c) && !seen.contains(c)) {
                        w.fixed[first].insert(c);
                        seen.insert(c);
                    }
                }
                // Every trump it holds was shown.
                w.voids[first] |= suitBit(k.trump);
            } else if (!k.trumpCard.isEmpty() && !seen.contains(k.trumpCard)) {
                // Without the option, only the card turned up is pinned, unless it has been
                // played.
                w.fixed[first].insert(k.trumpCard);
                seen.insert(k.trumpCard);
            }
        }
    }
    // Voids from the trick in progress apply whether or not the history could be replayed.
    if (!k.table.empty()) {
        noteVoids(k.table.data(), static_cast<int>(k.table.size()), k.trickLeader);
    }

    const std::size_t me = static_cast<std::size_t>(k.seat - 1);
    w.seat = k.seat;
    // The own hand is known whole, so it takes no pool cards.
    w.fixed[me] = k.hand;
    for (int i = 1; i <= 36; ++i) {
        const Card c = Card::fromIndex(i);
        // The pool is every card of the 36 neither held, played, on the table nor pinned.
        if (!seen.contains(c)) {
            w.pool.insert(c);
        }
    }
    int needed = 0;
    for (std::size_t s = 0; s < 4; ++s) {
        // Need is the hand count less the pinned cards: a first leader with 7 cards and 2 shown
        // trumps draws 5.
        w.need[s] = s == me ? 0 : k.handCount[s] - w.fixed[s].size();
        if (w.need[s] < 0 || (s == me && k.handCount[s] != k.hand.size())) {
            return fail("the hand counts do not match the known cards");
        }
        needed += w.need[s];
    }
    // Needs must add up to the pool, so each world places every unseen card exactly once.
    if (needed != w.pool.size()) {
        return fail("the hand counts do not match the cards not yet seen");
    }
    return w;
}

WorldSampler::WorldSampler(const WorldConstraints &constraints) : m_constraints(constraints)
{
    // The seat that sees its own hand takes nothing from the pool.
    const int skip = m_constraints.seat - 1;
    // The three other seats, in ascending order; which 0, 1, 2 below index into these.
    int n = 0;
    for (int s = 0; s < 4; ++s) {
        if (s != skip) {
            m_seats[static_cast<std::size_t>(n)] = s;
            m_need[static_cast<std::size_t>(n)] = m_constraints.need[static_cast<std::size_t>(s)];
            ++n;
        }
    }
    // Pool cards grouped by suit at index suit - 1, in card index order.
    for (int i = 1; i <= 36; ++i) {
        const Card c = Card::fromIndex(i);
        if (m_constraints.pool.contains(c)) {
            m_suitCards[static_cast<std::size_t>(static_cast<int>(c.suit()) - 1)].push_back(c);
        }
    }
    // Suffix sums: m_after[k] counts pool cards of suits k..3, and m_after[4] stays 0.
    for (int k = 3; k >= 0; --k) {
        m_after[static_cast<std::size_t>(k)] =
            m_after[static_cast<std::size_t>(k) + 1] +
            static_cast<int>(m_suitCards[static_cast<std::size_t>(k)].size());
    }
    // Number of deals of suits k.. 3 giving r0 and r1 more cards to the first two
    // seats and the rest to the third.
    m_weight[4][0][0] = 1;
    // Fills the table from the last suit back: a split of a suit's count cards into a, b, c for
    // the three seats admits count! / (a! b! c!) card assignments, times the deals of the later
    // suits with the remaining needs; 3 cards split 1, 1, 1 give 6.
    for (int k = 3; k >= 0; --k) {
        const int count = static_cast<int>(m_suitCards[static_cast<std::size_t>(k)].size());
        for (int r0 = 0; r0 <= 9; ++r0) {
            for (int r1 = 0; r1 <= 9; ++r1) {
                // The third seat takes what the first two do not, so its remainder is derived and
                // must fit the 0..9 table.
                const int r2 = m_after[static_cast<std::size_t>(k)] - r0 - r1;
                double total = 0;
                if (r2 >= 0 && r2 <= 9) {
                    for (int a = 0; a <= std::min(r0, count); ++a) {
                        for (int b = 0; b <= std::min(r1, count - a); ++b) {
                            const int c = count - a - b;
                            // A seat void in the suit may take no card of it.
                            if (c > r2 || (a > 0 && !allowed(0, k)) || (b > 0 && !allowed(1, k)) ||
                                (c > 0 && !allowed(2, k))) {
                                continue;
                            }
                            total +=
                                factorial(count) / (factorial(a) * factorial(b) * factorial(c)) *
                                m_weight[static_cast<std::size_t>(k) + 1][static_cast<std::size_t>(
                                    r0 - a)][static_cast<std::size_t>(r1 - b)];
                        }
                    }
                }
                m_weight[static_cast<std::size_t>(k)][static_cast<std::size_t>(r0)]
                        [static_cast<std::size_t>(r1)] = total;
            }
        }
    }
    // A need above 9 has no table entry; clearing row 0 makes worldCount 0, so consistent() is
    // false.
    for (int i = 0; i < 3; ++i) {
        if (m_need[static_cast<std::size_t>(i)] > 9) {
            m_weight[0] = {};
        }
    }
}

bool WorldSampler::allowed(int which, int suitIndex) const
{
    const int seat = m_seats[static_cast<std::size_t>(which)];
    // Suit index k is suit - 1, so its void bit is at k + 1.
    return (m_constraints.voids[static_cast<std::size_t>(seat)] & (1u << (suitIndex + 1))) == 0;
}

std::array<CardSet, 4> WorldSampler::sample(RandomSource &random) const
{
    // Pinned cards, the own hand among them, are in place before the pool is dealt.
    std::array<CardSet, 4> hands = m_constraints.fixed;
    int r0 = m_need[0];
    int r1 = m_need[1];
    // Drawing each suit's split with probability weight / total, suit after suit, makes every
    // whole deal equally likely.
    for (int k = 0; k < 4; ++k) {
        const auto &cards = m_suitCards[static_cast<std::size_t>(k)];
        const int count = static_cast<int>(cards.size());
        const int r2 = m_after[static_cast<std::size_t>(k)] - r0 - r1;
        const double total = m_weight[static_cast<std::size_t>(k)][static_cast<std::size_t>(r0)]
                                     [static_cast<std::size_t>(r1)];
        // 2^30 equal steps; the half step keeps u strictly between 0 and total.
        double u = (random.uniform(0, (1 << 30) - 1) + 0.5) / static_cast<double>(1 << 30) * total;
        int pickA = -1;
        int pickB = -1;
        // Walks splits in the constructor's order, subtracting each weight; the split where u
        // drops below zero is kept, and pickA is reset otherwise so the outer loop goes on.
        for (int a = 0; a <= std::min(r0, count) && pickA < 0; ++a) {
            for (int b = 0; b <= std::min(r1, count - a); ++b) {
                const int c = count - a - b;
                if (c > r2 || (a > 0 && !allowed(0, k)) || (b > 0 && !allowed(1, k)) ||
                    (c > 0 && !allowed(2, k))) {
                    continue;
                }
                const double w =
                    factorial(count) / (factorial(a) * factorial(b) * factorial(c)) *
                    m_weight[static_cast<std::size_t>(k) + 1][static_cast<std::size_t>(r0 - a)]
                            [static_cast<std::size_t>(r1 - b)];
                // Splits no later deal can complete are never chosen.
                if (w <= 0) {
                    continue;
                }
                pickA = a;
                pickB = b;
                u -= w;
                if (u < 0) {
                    break;
                }
                pickA = -1;
            }
        }
        // The scan keeps overwriting, so it ends on the last split with weight.
        if (pickA < 0) {
            // Rounding left a sliver of weight: take the last possible split.
            for (int a = 0; a <= std::min(r0, count); ++a) {
                for (int b = 0; b <= std::min(r1, count - a); ++b) {
                    const int c = count - a - b;
                    if (c > r2 || (a > 0 && !allowed(0, k)) || (b > 0 && !allowed(1, k)) ||
                        (c > 0 && !allowed(2, k)) ||
                        m_weight[static_cast<std::size_t>(k) + 1][static_cast<std::size_t>(r0 - a)]
                                [static_cast<std::size_t>(r1 - b)] <= 0) {
                        continue;
                    }
                    pickA = a;
                    pickB = b;
                }
            }
        }
        // A Fisher-Yates shuffle, then the first pickA cards go to seat 0, the next pickB to seat
        // 1, the rest to seat 2.
        std::vector<Card> shuffled = cards;
        for (int i = count - 1; i > 0; --i) {
            std::swap(shuffled[static_cast<std::size_t>(i)],
                      shuffled[static_cast<std::size_t>(random.uniform(0, i))]);
        }
        for (int i = 0; i < count; ++i) {
            const int which = i < pickA ? 0 : i < pickA + pickB ? 1 : 2;
            hands[static_cast<std::size_t>(m_seats[static_cast<std::size_t>(which)])].insert(
                shuffled[static_cast<std::size_t>(i)]);
        }
        // The third seat's remainder follows from m_after at the next suit.
        r0 -= pickA;
        r1 -= pickB;
    }
    return hands;
}

} // namespace moravel::ai
