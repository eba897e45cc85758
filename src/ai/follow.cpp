// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"
#include "ai/queries.h"
#include "core/rules.h"

namespace moravel::ai {

namespace {

// What a following seat sees: L the lead suit, T the trump.
struct Follow {
    const HandView &hand;
    Suit L;
    Suit T;
    const CardSet &played;
    const OneBased<Card, 4> &table;
    const OneBased<std::uint8_t, 4> &values;

    Follow(const MatchState &s, const HandView &h)
        : hand(h), L(s.LeadSuit), T(s.Trump), played(s.PlayedSet), table(s.Table),
          values(s.TableRank)
    {}

    bool holds(Suit x) const { return HoldsSuit(hand, x); }
    int top(Suit x) const { return TopRankOfSuit(hand, x); }
    bool isTrump(int position) const { return table[position].suit() == T; }
    int discard() const { return LowestRankSlot(hand); }
    int cheapestTrump() const { return CheapestTrump(hand, T); }
    int chooseTrump(int b) const { return ChooseTrump(hand, T, b, played); }

    // The value that wins between the lead and the card at `p`.
    int best(int p) const
    {
        const Card c = table[p];
        const int v1 = values[1];
        const int vp = values[p];
        if (L != T) {
            if (c.suit() == T) {
                return vp;
            }
            if (c.suit() != L) {
                return v1;
            }
            return std::max(v1, vp);
        }
        return c.suit() != T ? v1 : std::max(v1, vp);
    }

    // Of the cards of L with values in [from, to], the one reached last when the
    // values are scanned from `from` towards `to`: the value farthest along,
    // and among slots of equal value the right-most.
    int scanSuit(int from, int to) const
    {
        const bool up = from <= to;
        const int lo = up ? from : to;
        const int hi = up ? to : from;
        const Hand &h = hand.hand();
        int slot = 0;
        int reached = 0;
        for (int k = 1; k <= 9; ++k) {
            const int v = h[k].value;
            if (h[k].isEmpty() || h[k].card.suit() != L || v < lo || v > hi) {
                continue;
            }
            if (slot == 0 || (up ? v >= reached : v <= reached)) {
                slot = k;
                reached = v;
            }
        }
        return slot;
    }
};

} // namespace

int ComputerSecond(const MatchState &state, int seat)
{
    return ComputerSecond(state, HandView(state.Hands[seat]));
}

int ComputerSecond(const MatchState &state, const HandView &hand)
{
    const Follow f(state, hand);
    const int v1 = f.values[1];
    if (f.L != f.T && f.holds(f.L)) {
        return f.top(f.L) < v1 ? LowestOfSuit(f.hand, f.L) : HighestOfSuit(f.hand, f.L);
    }
    if (f.L == f.T && f.holds(f.T)) {
        return f.top(f.T) < v1 ? f.cheapestTrump() : f.chooseTrump(v1);
    }
    if (f.holds(f.T)) {
        return f.chooseTrump(0);
    }
    return f.discard();
}

int ComputerThird(const MatchState &state, int seat)
{
    return ComputerThird(state, HandView(state.Hands[seat]));
}

int ComputerThird(const MatchState &state, const HandView &hand)
{
    const Follow f(state, hand);
    const int best = f.best(2);
    const bool secondTrumps = f.isTrump(2);
    if (f.L != f.T && f.holds(f.L)) {
        if (!secondTrumps && f.top(f.L) > best) {
            return f.scanSuit(best + 1, 9);
        }
        return LowestOfSuit(f.hand, f.L);
    }
    if (f.L != f.T && f.holds(f.T)) {
        if (!secondTrumps || f.top(f.T) > best) {
            return f.chooseTrump(secondTrumps ? best : 0);
        }
        return f.cheapestTrump();
    }
    if (f.L == f.T && f.holds(f.T)) {
        return f.top(f.T) > best ? f.chooseTrump(best) : f.cheapestTrump();
    }
    return f.discard();
}

int ComputerFourth(const MatchState &state, int seat)
{
    return ComputerFourth(state, HandView(state.Hands[seat]));
}

int ComputerFourth(const MatchState &state, const HandView &hand)
{
    const Follow f(state, hand);
    const bool followsSuit = f.L != f.T && f.holds(f.L);
    const bool hasTrump = f.holds(f.T);

    if (WinningPosition(f.table, f.values, f.T, f.L) == 2) {
        if (followsSuit) {
            return LowestOfSuit(f.hand, f.L);
        }
        return hasTrump ? f.chooseTrump(0) : f.discard();
    }

    bool canWin = false;
    OneBased<Card, 4> trial = f.table;
    OneBased<std::uint8_t, 4> trialValues = f.values;
    const Suit tryWith = f.holds(f.L) ? f.L : hasTrump ? f.T : Suit::None;
    if (tryWith != Suit::None) {
        trial[4] = f.hand.hand()[HighestOfSuit(f.hand, tryWith)].card;
        trialValues[4] = static_cast<std::uint8_t>(f.top(tryWith));
        const int winner = WinningPosition(trial, trialValues, f.T, f.L);
        canWin = winner != 1 && winner != 3;
    }

    if (!canWin) {
        if (followsSuit) {
            return LowestOfSuit(f.hand, f.L);
        }
        return hasTrump ? f.cheapestTrump() : f.discard();
    }
    const int best = f.best(3);
    if (followsSuit) {
        return f.scanSuit(9, best + 1);
    }
    return f.chooseTrump(f.isTrump(1) || f.isTrump(3) ? best : 0);
}

int computerChoice(const MatchState &state, int seat, RandomSource &random)
{
    const HandView hand(state.Hands[seat]);
    int slot = 0;
    switch (state.TrickPos) {
    case 1:
        slot = ComputerLead(state, hand, seat, random);
        break;
    case 2:
        slot = ComputerSecond(state, hand);
        break;
    case 3:
        slot = ComputerThird(state, hand);
        break;
    default:
        slot = ComputerFourth(state, hand);
        break;
    }
    const Suit lead = state.TrickPos == 1 ? Suit::None : state.LeadSuit;
    // The rules' test on the view; the suits held are summed only for a card
    // that neither leads nor follows.
    const auto legal = [&](int k) {
        if (k < 1 || k > 9) {
            return false;
        }
        const Card c = state.Hands[seat][k].card;
        if (!c.isEmpty() && (lead == Suit::None || c.suit() == lead)) {
            return true;
        }
        return isLegalCard(hand.suits(), c, lead, state.Trump);
    };
    if (!legal(slot)) {
        // The cases cover every hand of distinct cards; a state that is not one
        // (a corrupted copy) still gets a legal card rather than a stuck table.
        for (slot = 1; slot <= 9 && !legal(slot); ++slot) {
        }
    }
    return slot;
}

} // namespace moravel::ai
