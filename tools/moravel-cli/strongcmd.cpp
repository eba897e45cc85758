// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "commands.h"
#include "core/scoring.h"
#include "jsonlines.h"
#include "levels.h"

#include <chrono>
#include <memory>
#include <stdexcept>

namespace moravel::cli {

// Only the exact lower-case names "classic" and "strong" are accepted; any other text, including
// an empty one or "Strong", gives no level.
std::optional<Level> levelFromName(std::string_view name)
{
    if (name == "classic") {
        return Level::Classic;
    }
    if (name == "strong") {
        return Level::Strong;
    }
    return std::nullopt;
}

const char *levelName(Level level)
{
    // Any level other than Strong is printed as "classic".
    return level == Level::Strong ? "strong" : "classic";
}

std::optional<std::array<Level, 2>> levelPair(std::string_view text)
{
    // One name sets both teams and two comma-separated names set them in order: "strong" gives
    // {Strong, Strong}, "strong,classic" gives {Strong, Classic}, while "strong,classic,x" fails
    // because "classic,x" is not a name.
    const auto comma = text.find(',');
    const auto first = levelFromName(text.substr(0, comma));
    const auto second =
        comma == std::string_view::npos ? first : levelFromName(text.substr(comma + 1));
    if (!first || !second) {
        return std::nullopt;
    }
    return std::array<Level, 2>{*first, *second};
}

SeatPlayers::SeatPlayers(std::array<Level, 2> levels, std::uint64_t seed)
    : m_levels(levels), m_random(seed), m_classic(m_random)
{
    // The strong player is built only when some team uses it, and chooseSlot reaches m_strong only
    // for a Strong team.
    if (levels[0] == Level::Strong || levels[1] == Level::Strong) {
        ai::StrongOptions options;
        options.seed = seed;
        m_strong = std::make_unique<ai::StrongPlayer>(options);
    }
}

int SeatPlayers::chooseSlot(const MatchState &state, int seat)
{
    // Seats map to teams through partnershipOf, and each team's think times in milliseconds
    // collect in its own entry of m_ms, whichever level made the choice.
    const auto team = static_cast<std::size_t>(partnershipOf(seat) - 1);
    const auto start = std::chrono::steady_clock::now();
    const int slot = m_levels[team] == Level::Strong ? m_strong->chooseSlot(state, seat)
                                                     : m_classic.chooseSlot(state, seat);
    m_ms[team].push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    return slot;
}

std::string chooseStrongLine(const std::string &line)
{
    const QJsonObject object = parseObject(line);
    const SeatView view = seatViewOf(object);
    const Suit trump = view.trump;
    const std::vector<Card> &hand = view.hand;
    const std::vector<Card> &table = view.table;
    const std::vector<Card> &played = view.played;
    const int tricks = view.tricks();

    ai::SeatKnowledge k;
    k.seat = 4;
    k.trump = trump;
    for (Card c : hand) {
        k.hand.insert(c);
    }
    k.table = table;
    k.played = played;
    // The table holds the cards already played to this trick, so the leader sits that many seats
    // before seat 4: with 0 cards (4+3)%4+1 gives 4, with 1 card 3, with 3 cards 1.
    k.trickLeader = (4 - static_cast<int>(table.size()) + 3) % 4 + 1;
    for (int seat = 1; seat <= 4; ++seat) {
        const bool down = positionOfSeat(k.trickLeader, seat) <= static_cast<int>(table.size());
        // Each hand starts at nine cards and loses one per finished trick, plus one more for a
        // seat whose position from the leader falls within the cards on the table.
        k.handCount[static_cast<std::size_t>(seat - 1)] = 9 - tricks - (down ? 1 : 0);
    }
    // Without a first leader the takers cannot be worked out, so all played cards are booked to
    // the first entry.
    k.takenCards = {static_cast<int>(played.size()), 0};
    if (object.contains("first_leader")) {
        k.firstLeader = intField(object, "first_leader", 1, 4);
        // With the first leader every finished trick has known seats and a known taker.
        k.takenCards = {0, 0};
        int leader = k.firstLeader;
        for (int t = 0; t < tricks; ++t) {
            int best = 0;
            int points = 0;
            for (int i = 0; i < 4; ++i) {
                const Card c = played[static_cast<std::size_t>(4 * t + i)];
                const Card b = played[static_cast<std::size_t>(4 * t + best)];
                points += cardPoints(c, trump);
                // A card of the best card's suit wins with a higher rank, and a card of another
                // suit wins only if it is trump; the lead card starts as best.
                if (c.suit() == b.suit() ? rankValue(c, trump) > rankValue(b, trump)
                                         : c.suit() == trump) {
                    best = i;
                }
            }
            // best is counted from the trick's leader, so position best+1 gives the taker, who
            // then leads the next trick.
            leader = seatAtPosition(leader, best + 1);
            const auto team = static_cast<std::size_t>(partnershipOf(leader) - 1);
            k.takenPoints[team] += points;
            k.takenCards[team] += 4;
        }
        if (object.contains("trump_card")) {
            const auto card = cardFromUtf8(object.value("trump_card").toString().toStdString());
            if (!card || card->isEmpty() || card->suit() != trump) {
                throw InputError("\"trump_card\" must be a card of the trump suit");
            }
            k.trumpCard = *card;
        }
        std::string why;
        // The rebuilt knowledge must be consistent; on failure why carries the reason into the
        // error.
        if (!ai::constraintsOf(k, &why)) {
            throw InputError("\"first_leader\" does not fit the play: " + why);
        }
    }

    // The table keeps what it learns between lines of one session.
    static ai::Solver solver;
    const ai::StrongDecision d = ai::chooseStrong(k, ai::StrongOptions{}, solver);
    Hand sorted;
    for (std::size_t i = 0; i < hand.size(); ++i) {
        sorted[static_cast<int>(i) + 1] = Slot{hand[i], rankValue(hand[i], trump), 0};
    }
    sortHand(sorted, trump);
    int slot = 0;
    // Hand cards fill slots 1 upward in input order and are then sorted, so the reported slot is
    // the card's place in the trump-sorted hand; it stays 0 if the chosen card is not in slots 1
    // to 9.
    for (int i = 1; i <= 9; ++i) {
        if (sorted[i].card == d.card) {
            slot = i;
        }
    }
    return "{\"card\":" + cardJson(d.card) + ",\"slot\":" + std::to_string(slot) + "}";
}

SimResult simulateLevels(long matches, std::array<Level, 2> levels, std::uint64_t seed)
{
    // Every time the match asks for players it gets a new SeatPlayers with the same levels and
    // seed.
    Match match([&](RandomSource &) { return std::make_unique<SeatPlayers>(levels, seed); }, seed);
    return playMatches(match, matches);
}

} // namespace moravel::cli
