// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/strong.h"

#include "core/scoring.h"

#include <algorithm>
#include <chrono>

namespace moravel::ai {

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t v)
{
    h ^= v + 0x9E3779B97F4A7C15u + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9u;
    return h ^ (h >> 31);
}

std::uint64_t fingerprint(const SeatKnowledge &k, std::uint64_t seed)
{
    std::uint64_t h = mix(seed, static_cast<std::uint64_t>(k.seat) * 8 +
                                    static_cast<std::uint64_t>(k.trickLeader));
    for (int i = 1; i <= 36; ++i) {
        if (k.hand.contains(Card::fromIndex(i))) {
            h = mix(h, static_cast<std::uint64_t>(i));
        }
    }
    for (Card c : k.played) {
        h = mix(h, static_cast<std::uint64_t>(c.index()) + 64);
    }
    for (Card c : k.table) {
        h = mix(h, static_cast<std::uint64_t>(c.index()) + 128);
    }
    return h;
}

// Legal cards of the hand, one per run of cards that no card still in play
// separates and that carry the same points: in every world they play alike.
std::vector<Card> candidates(const SeatKnowledge &k)
{
    CardSet gone;
    for (Card c : k.played) {
        gone.insert(c);
    }
    const Suit lead = k.table.empty() ? Suit::None : k.table.front().suit();
    bool holdsLead = false;
    bool holdsTrump = false;
    for (int i = 1; i <= 36; ++i) {
        const Card h = Card::fromIndex(i);
        if (k.hand.contains(h)) {
            holdsLead = holdsLead || h.suit() == lead;
            holdsTrump = holdsTrump || h.suit() == k.trump;
        }
    }
    std::vector<Card> out;
    for (Suit suit : AllSuits) {
        std::vector<Card> own;
        // Rank value order, so that neighbours in the list are neighbours in strength.
        for (int value = 1; value <= 9; ++value) {
            for (int r = 1; r <= 9; ++r) {
                const Card c(static_cast<Rank>(r), suit);
                if (rankValue(c, k.trump) == value && k.hand.contains(c)) {
                    own.push_back(c);
                }
            }
        }
        if (own.empty()) {
            continue;
        }
        Card previous;
        for (Card c : own) {
            const bool legal = lead == Suit::None || c.suit() == lead ||
                               (!holdsLead && (c.suit() == k.trump || !holdsTrump));
            if (!legal) {
                continue;
            }
            bool joins = !previous.isEmpty() && cardPoints(previous, k.trump) == 0 &&
                         cardPoints(c, k.trump) == 0;
            if (joins) {
                const int lo = rankValue(previous, k.trump);
                const int hi = rankValue(c, k.trump);
                for (int r = 1; r <= 9 && joins; ++r) {
                    const Card between(static_cast<Rank>(r), suit);
                    const int v = rankValue(between, k.trump);
                    joins = !(v > lo && v < hi && !gone.contains(between));
                }
            }
            if (!joins) {
                out.push_back(c);
            }
            previous = c;
        }
    }
    return out;
}

} // namespace

int worldBudget(int cardsLeft)
{
    // Twice these played 0.18 points a deal better against the classic level
    // (1,000 duplicate deals); four times, no better again.
    static constexpr int Budget[10] = {1, 96, 96, 96, 80, 64, 48, 32, 20, 12};
    return Budget[std::clamp(cardsLeft, 0, 9)];
}

StrongDecision chooseStrong(const SeatKnowledge &knowledge, const StrongOptions &options,
                            Solver &solver, const std::function<bool()> &stop)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto elapsedMs = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    StrongDecision d;
    const std::vector<Card> cards = candidates(knowledge);
    if (cards.empty()) {
        return d;
    }
    d.card = cards.front();
    for (Card c : cards) {
        d.totals.push_back({c, 0});
    }
    if (cards.size() == 1) {
        d.milliseconds = elapsedMs();
        return d;
    }

    auto constraints = constraintsOf(knowledge);
    if (!constraints) {
        // A history that does not replay: fall back to what the trick in progress shows.
        SeatKnowledge plain = knowledge;
        plain.firstLeader = 0;
        constraints = constraintsOf(plain);
    }
    if (!constraints) {
        d.milliseconds = elapsedMs();
        return d;
    }
    const WorldSampler sampler(*constraints);
    if (!sampler.consistent()) {
        d.milliseconds = elapsedMs();
        return d;
    }

    SeededRandom random(fingerprint(knowledge, options.seed));
    const int budget = options.worlds > 0 ? options.worlds : worldBudget(knowledge.hand.size());
    OpenPosition position;
    position.trump = knowledge.trump;
    position.leader = knowledge.trickLeader;
    position.table = knowledge.table;
    position.takenPoints = knowledge.takenPoints;
    position.takenCards = knowledge.takenCards;
    // The searches are told to stop a little before the cap: winding down takes
    // one stop check's worth of search (a thousand nodes, well under a
    // millisecond), and on a busy machine the thread may wait its turn for a
    // few more, so the decision still ends within the cap.
    const double stopAtMs = options.timeCapMs * 0.99;
    const auto overdue = [&] {
        return elapsedMs() >= stopAtMs || (stop && stop());
    };
    solver.setStop(overdue);
    std::vector<MoveValue> partial;
    for (int w = 0; w < budget && !overdue(); ++w) {
        position.hands = sampler.sample(random);
        const std::vector<MoveValue> values = solver.valuesOf(position, cards);
        if (solver.aborted()) {
            partial = values; // a world cut short counts only if it is all there is
            break;
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            d.totals[i].value += values[i].value;
        }
        ++d.worlds;
    }
    solver.setStop({});
    if (d.worlds == 0) {
        for (std::size_t i = 0; i < partial.size(); ++i) {
            d.totals[i].value = partial[i].value;
        }
        for (std::size_t i = partial.size(); i < d.totals.size(); ++i) {
            d.totals[i].value = -1000; // not reached
        }
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < d.totals.size(); ++i) {
        if (d.totals[i].value > d.totals[best].value) {
            best = i;
        }
    }
    d.card = d.totals[best].card;
    d.milliseconds = elapsedMs();
    return d;
}

int StrongPlayer::chooseSlot(const MatchState &state, int seat)
{
    m_last = chooseStrong(knowledgeOf(state, seat), m_options, m_solver);
    const Hand &hand = state.Hands[seat];
    for (int k = 1; k <= 9; ++k) {
        if (!hand[k].isEmpty() && hand[k].card == m_last.card) {
            return k;
        }
    }
    return 0;
}

} // namespace moravel::ai
