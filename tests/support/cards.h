// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/card.h"
#include "core/deck.h"
#include "core/matchstate.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace moravel::test {

// "Тп 1ч Вб" -> cards; a fixture typo fails loudly.
inline std::vector<Card> cards(const std::string &text)
{
    std::vector<Card> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        const auto c = cardFromUtf8(word);
        if (!c) {
            throw std::invalid_argument("bad card in fixture: " + word);
        }
        out.push_back(*c);
    }
    return out;
}

inline Card card(const std::string &text)
{
    return cards(text).at(0);
}

inline std::string names(const std::vector<Card> &list)
{
    std::string out;
    for (Card c : list) {
        out += (out.empty() ? "" : " ") + cardUtf8(c);
    }
    return out;
}

// A hand with the given cards and trump-aware rank values, sorted for display.
inline Hand hand(const std::string &text, Suit trump)
{
    Hand h;
    int k = 0;
    for (Card c : cards(text)) {
        h[++k] = Slot{c, rankValue(c, trump), 0};
    }
    sortHand(h, trump);
    return h;
}

inline std::string handNames(const Hand &h)
{
    std::vector<Card> list;
    for (const Slot &s : h) {
        if (!s.isEmpty()) {
            list.push_back(s.card);
        }
    }
    return names(list);
}

// A seat to move at trick position table.size() + 1: its hand, the table and the
// finished tricks, as the computer players see them (the seat is always 4).
inline MatchState position(Suit trump, const std::string &handText, const std::string &tableText,
                           const std::string &playedText = "")
{
    MatchState s;
    s.Trump = trump;
    s.Hands[4] = hand(handText, trump);
    s.HandCount[4] = static_cast<std::uint8_t>(cards(handText).size());
    const auto table = cards(tableText);
    for (std::size_t i = 0; i < table.size(); ++i) {
        s.Table[static_cast<int>(i) + 1] = table[i];
        s.TableRank[static_cast<int>(i) + 1] = rankValue(table[i], trump);
    }
    s.LeadSuit = table.empty() ? Suit::None : table.front().suit();
    const auto played = cards(playedText);
    for (std::size_t i = 0; i < played.size(); ++i) {
        s.Played[static_cast<int>(i) + 1] = played[i];
        s.PlayedSet.insert(played[i]);
    }
    s.PlayedCount = static_cast<std::uint8_t>(played.size() + 1);
    s.TrickPos = static_cast<std::uint8_t>(table.size() + 1);
    s.TrickLeader = static_cast<std::uint8_t>((4 - static_cast<int>(table.size()) + 3) % 4 + 1);
    s.Phase = 2;
    s.Turn = 4;
    return s;
}

// Replays a fixed list of draws; for golden shuffle tests.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> draws) : m_draws(std::move(draws)) {}
    int uniform(int lo, int hi) override
    {
        if (m_next >= m_draws.size()) {
            throw std::out_of_range("script ran out of draws");
        }
        const int v = m_draws[m_next++];
        if (v < lo || v > hi) {
            throw std::out_of_range("scripted draw outside the asked range");
        }
        return v;
    }
    std::size_t used() const { return m_next; }

private:
    std::vector<int> m_draws;
    std::size_t m_next = 0;
};

} // namespace moravel::test
