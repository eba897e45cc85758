// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace moravel {

// Suit numbers are the suit index of the deck order.
enum class Suit : std::uint8_t { None = 0, Hearts = 1, Diamonds = 2, Clubs = 3, Spades = 4 };

// Natural order, the same in every suit: six 1 ... ace 9.
enum class Rank : std::uint8_t { Six = 1, Seven, Eight, Nine, Ten, Jack, Queen, King, Ace };

inline constexpr std::array<Suit, 4> AllSuits{Suit::Hearts, Suit::Diamonds, Suit::Clubs,
                                              Suit::Spades};
inline constexpr std::uint8_t NoRank = 99; // rank value and card mark beside an empty slot

// A card is its deck index 1..36 (4 x (rank - 1) + suit); 0 is the empty card "##".
class Card {
public:
    constexpr Card() = default;
    constexpr Card(Rank r, Suit s)
        : m_index(static_cast<std::uint8_t>(4 * (static_cast<int>(r) - 1) + static_cast<int>(s)))
    {}
    static constexpr Card fromIndex(int index)
    {
        Card c;
        c.m_index = static_cast<std::uint8_t>(index);
        return c;
    }

    constexpr bool isEmpty() const { return m_index == 0; }
    constexpr int index() const { return m_index; }
    constexpr Rank rank() const { return static_cast<Rank>((m_index - 1) / 4 + 1); }
    constexpr Suit suit() const
    {
        return m_index == 0 ? Suit::None : static_cast<Suit>((m_index - 1) % 4 + 1);
    }

    friend constexpr auto operator<=>(Card, Card) = default;

private:
    std::uint8_t m_index = 0;
};

// Rank value: orders the cards of one suit; the trump jack, ace, king and queen
// are rewritten to 9, 8, 7 and 6.
constexpr std::uint8_t rankValue(Card c, Suit trump)
{
    if (c.isEmpty()) {
        return NoRank;
    }
    const auto natural = static_cast<std::uint8_t>(c.rank());
    if (c.suit() != trump) {
        return natural;
    }
    switch (c.rank()) {
    case Rank::Jack:
        return 9;
    case Rank::Ace:
        return 8;
    case Rank::King:
        return 7;
    case Rank::Queen:
        return 6;
    default:
        return natural;
    }
}

// The two Windows-1251 bytes of a card code ("##" for the empty card).
std::array<char, 2> cardCode(Card c);
// Parses two Windows-1251 bytes; "##" gives the empty card, anything else that
// is not a card gives nothing.
std::optional<Card> cardFromCode(std::string_view bytes);

// The same code in UTF-8, as the command-line tools read and write it ("Тп", "1ч").
std::string cardUtf8(Card c);
std::optional<Card> cardFromUtf8(std::string_view text);

char suitChar(Suit s); // Windows-1251 byte, '#' for no suit
std::optional<Suit> suitFromChar(char byte);
std::string suitUtf8(Suit s);
std::optional<Suit> suitFromUtf8(std::string_view text);

// Name of the clip that speaks a card, e.g. "Pi2JVoiceRus"; empty for no card.
std::string voiceName(Card c, std::string_view voiceLanguage);

} // namespace moravel
