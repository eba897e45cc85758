// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "commands.h"

#include "ai/classicsim.h"
#include "ai/players.h"
#include "core/match.h"
#include "core/rules.h"
#include "jsonlines.h"

#include <istream>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace moravel::cli {

namespace {

// The slot carries the card's rank value under `trump`; its last field is left 0.
Slot slotFor(Card c, Suit trump)
{
    return {c, rankValue(c, trump), 0};
}

// Records the plays and trick winners of a deal for the `deal` output.
class DealRecorder final : public FlowPresenter {
public:
    std::vector<std::pair<int, Card>> plays;
    std::vector<int> winners;

    // Only the seat and the card are kept; the other arguments are ignored.
    void cardPlayed(int seat, int, Card card, int) override { plays.emplace_back(seat, card); }
    // One winner seat per trick, in trick order.
    void trickDecided(const TrickWinner &w) override { winners.push_back(w.seat); }
};

std::string pairJson(int a, int b)
{
    return "[" + std::to_string(a) + "," + std::to_string(b) + "]";
}

// The computer's card for the seat to move; the computer player never offers a
// wrong one, and a refusal would otherwise repeat for ever.
void playComputerCard(Match &match)
{
    // A logic_error is not an InputError, so runLines does not report it as a bad line; it passes
    // out to runLines' caller.
    if (match.computerMove(match.state().Turn) != MoveRefusal::None) {
        throw std::logic_error("the computer player chose a card the rules refuse");
    }
}

} // namespace

std::string chooseLine(const std::string &line)
{
    const SeatView view = seatViewOf(parseObject(line));
    const Suit trump = view.trump;
    const std::vector<Card> &hand = view.hand;
    const std::vector<Card> &table = view.table;
    const std::vector<Card> &played = view.played;

    MatchState state;
    state.Trump = trump;
    // The asking player always sits at seat 4; the other seats' hands stay empty.
    constexpr int seat = 4;
    Hand &h = state.Hands[seat];
    // Hand slots are 1-based, so input card i goes to slot i+1.
    for (std::size_t i = 0; i < hand.size(); ++i) {
        h[static_cast<int>(i) + 1] = slotFor(hand[i], trump);
    }
    // sortHand reorders the hand under the trump; its result becomes the hand count.
    state.HandCount[seat] = static_cast<std::uint8_t>(sortHand(h, trump));
    // The seat's place in the current trick: two cards already on the table give position 3.
    const int position = static_cast<int>(table.size()) + 1;
    for (int p = 1; p < position; ++p) {
        state.Table[p] = table[static_cast<std::size_t>(p - 1)];
        state.TableRank[p] = rankValue(state.Table[p], trump);
    }
    // An empty table means seat 4 leads, so there is no lead suit yet.
    state.LeadSuit = table.empty() ? Suit::None : table.front().suit();
    for (std::size_t i = 0; i < played.size(); ++i) {
        state.Played[static_cast<int>(i) + 1] = played[i];
        state.PlayedSet.insert(played[i]);
    }
    // PlayedCount is set one past the number of played cards: five played give 6.
    state.PlayedCount = static_cast<std::uint8_t>(played.size() + 1);
    state.TrickPos = static_cast<std::uint8_t>(position);
    // Counts back from seat 4: position 3 gives (4-3+4)%4+1 = 2, so seats 2 and 3 played before
    // seat 4; position 1 gives leader 4.
    state.TrickLeader = static_cast<std::uint8_t>((seat - position + 4) % 4 + 1);
    // Phase 2 is the phase in which playMatches hands a seat-numbered turn to the computer.
    state.Phase = 2;
    state.Turn = seat;

    SeededRandom random;
    const int slot = ai::computerChoice(state, seat, random);
    // The slot indexes the sorted hand, so it need not match the card's place in the input "hand"
    // list.
    return "{\"card\":" + cardJson(h[slot].card) + ",\"slot\":" + std::to_string(slot) + "}";
}

std::string dealLine(const std::string &line)
{
    const QJsonObject object = parseObject(line);
    const std::vector<Card> cards = cardList(object, "deck");
    if (cards.size() != 36) {
        throw InputError("\"deck\" holds " + std::to_string(cards.size()) +
                         " cards; a deck has 36");
    }
    // The deck must hold exactly 36 cards, and no card may appear twice.
    requireDistinct({&cards});
    const int leader = intField(object, "first_leader", 1, 4);

    Deck deck;
    for (int p = 1; p <= 36; ++p) {
        // Deck positions are 1-based and ranked with no trump, since the trump is not known until
        // the deal starts.
        deck[p] = slotFor(cards[static_cast<std::size_t>(p - 1)], Suit::None);
    }
    Match match(ai::makeComputerPlayer);
    const MatchState &state = match.state();
    DealRecorder recorder;
    match.setPresenter(&recorder);
    match.startDealWith(deck, leader);
    match.pressActionButton();
    // A completed trick waits for a button press; any other turn before scoring is a computer
    // move.
    while (state.Turn != TurnState::DealScored && state.Turn != TurnState::MatchDecided) {
        if (state.Turn == TurnState::TrickComplete) {
            match.pressActionButton();
        } else {
            playComputerCard(match);
        }
    }

    std::string out = "{\"trump\":" + quoted(suitUtf8(state.Trump)) +
                      ",\"trump_card\":" + cardJson(state.TrumpCard) + ",\"plays\":[";
    for (std::size_t i = 0; i < recorder.plays.size(); ++i) {
        // Each play is written as [seat,card], with commas before all but the first.
        out += (i ? ",[" : "[") + std::to_string(recorder.plays[i].first) + "," +
               cardJson(recorder.plays[i].second) + "]";
    }
    out += "],\"winners\":[";
    for (std::size_t i = 0; i < recorder.winners.size(); ++i) {
        out += (i ? "," : "") + std::to_string(recorder.winners[i]);
    }
    out += "],\"trick_points\":" + pairJson(state.TrickPoints[1], state.TrickPoints[2]);
    out += ",\"trick_cards\":" + pairJson(state.TrickCards[1], state.TrickCards[2]);
    out += ",\"deal_score\":" + pairJson(state.DealScore[1], state.DealScore[2]) + "}";
    return out;
}

int runLines(std::istream &in, std::ostream &out, std::ostream &err,
             const std::function<std::string(const std::string &)> &command)
{
    std::string line;
    // Blank lines still advance the counter, so error messages give the line number in the input.
    for (long number = 1; std::getline(in, line); ++number) {
        // A trailing carriage return is dropped, so CRLF input parses like LF input.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        try {
            // Each answer is flushed so that a process feeding lines can read the reply before
            // sending the next.
            out << command(line) << '\n' << std::flush;
        } catch (const InputError &e) {
            err << "moravel-cli: input line " << number << ": " << e.what() << '\n';
            // The first InputError stops the run and later lines are not read; any other exception
            // propagates.
            return 2;
        }
    }
    return 0;
}

namespace {

// A finished match into the totals, by the two partnerships' match scores.
void countMatch(SimResult &result, int first, int second)
{
    ++result.matches;
    if (first > second) {
        ++result.won[0];
    } else if (second > first) {
        ++result.won[1];
    } else {
        // Equal match scores count as a draw.
        ++result.drawn;
    }
}

} // namespace

SimResult playMatches(Match &match, long matches)
{
    SimResult result;
    const MatchState &state = match.state();
    for (long m = 1; m <= matches; ++m) {
        // The second field runs from 1 up to CycleLength and then starts over: match m gets ((m-1)
        // mod CycleLength)+1.
        match.startMatch({"PC", static_cast<int>((m - 1) % CycleLength) + 1, 0, 0.0});
        // The first deal is counted when the match starts, and one more each time a scored deal is
        // passed.
        ++result.deals;
        while (!state.MatchSummed) {
            // A seat number as the turn in phase 2 means a card is due; every other state is
            // advanced with the action button.
            if (state.Phase == 2 && state.Turn >= 1 && state.Turn <= 4) {
                playComputerCard(match);
                continue;
            }
            if (state.Turn == TurnState::DealScored) {
                ++result.deals;
            }
            match.pressActionButton();
        }
        countMatch(result, state.MatchScore[1], state.MatchScore[2]);
    }
    return result;
}

SimResult simulate(long matches, std::optional<std::uint64_t> seed)
{
    // With no seed the simulator is default-constructed.
    ai::classic::ClassicSim sim = seed ? ai::classic::ClassicSim(*seed) : ai::classic::ClassicSim();
    SimResult result;
    for (long m = 1; m <= matches; ++m) {
        // This uses the same cycling value as playMatches, so both simulators step through the
        // same sequence per match number.
        const auto match = sim.playMatch(static_cast<int>((m - 1) % CycleLength) + 1);
        result.deals += match.deals;
        countMatch(result, match.score[0], match.score[1]);
    }
    return result;
}

SimResult simulateWithMatch(long matches, std::optional<std::uint64_t> seed)
{
    // Plays whole matches through Match itself, with the computer-player factory and the optional
    // seed, and returns the same SimResult totals as simulate.
    Match match(ai::makeComputerPlayer, seed);
    return playMatches(match, matches);
}

} // namespace moravel::cli
