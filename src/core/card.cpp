// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "core/card.h"

namespace moravel {

namespace {

// Windows-1251 bytes of the rank characters 6 7 8 9 1 В Д К Т, by natural rank.
constexpr std::array<unsigned char, 9> RankBytes{0x36, 0x37, 0x38, 0x39, 0x31,
                                                 0xC2, 0xC4, 0xCA, 0xD2};
// ч б к п, by suit index.
constexpr std::array<unsigned char, 4> SuitBytes{0xF7, 0xE1, 0xEA, 0xEF};

// Same slot order as RankBytes, so one rank slot converts between the byte code and the UTF-8
// text; the ten is written "1" in both.
constexpr std::array<std::string_view, 9> RankUtf8{"6",      "7",      "8",      "9",     "1",
                                                   "\u0412", "\u0414", "\u041A", "\u0422"};
// Same slot order as SuitBytes, indexed through suitSlot.
constexpr std::array<std::string_view, 4> SuitUtf8{"\u0447", "\u0431", "\u043A", "\u043F"};

// voiceName puts the suit fragment before the rank fragment: Card(Rank::Jack, Suit::Spades) has
// suit slot 3 ("Pi") and rank slot 5 ("2J"), so its name begins "Pi2J".
constexpr std::array<std::string_view, 4> VoiceSuit{"Ch", "Bu", "Kr", "Pi"};
constexpr std::array<std::string_view, 9> VoiceRank{"06", "07", "08", "09", "10",
                                                    "2J", "3Q", "4K", "5A"};

// Slot i holds natural rank i + 1, so a match at slot 4 gives Rank::Ten; a byte found in no slot
// gives nothing.
std::optional<Rank> rankFromByte(unsigned char b)
{
    for (std::size_t i = 0; i < RankBytes.size(); ++i) {
        if (RankBytes[i] == b) {
            return static_cast<Rank>(i + 1);
        }
    }
    return std::nullopt;
}

// Both slots are the enum value minus one; the empty card and Suit::None have no slot, so callers
// rule them out first.
std::size_t suitSlot(Suit s)
{
    return static_cast<std::size_t>(s) - 1;
}
std::size_t rankSlot(Rank r)
{
    return static_cast<std::size_t>(r) - 1;
}

} // namespace

std::array<char, 2> cardCode(Card c)
{
    if (c.isEmpty()) {
        return {'#', '#'};
    }
    // Card(Rank::Six, Suit::Hearts) has rank slot 0 and suit slot 0, so it gives RankBytes[0]
    // followed by SuitBytes[0].
    return {static_cast<char>(RankBytes[rankSlot(c.rank())]),
            static_cast<char>(SuitBytes[suitSlot(c.suit())])};
}

std::optional<Card> cardFromCode(std::string_view bytes)
{
    if (bytes.size() != 2) {
        return std::nullopt;
    }
    // Only the whole pair "##" is the empty card; a '#' in the suit place alone parses as
    // Suit::None and is refused below.
    if (bytes == "##") {
        return Card{};
    }
    const auto rank = rankFromByte(static_cast<unsigned char>(bytes[0]));
    const auto suit = suitFromChar(bytes[1]);
    if (!rank || !suit || *suit == Suit::None) {
        return std::nullopt;
    }
    return Card(*rank, *suit);
}

std::string cardUtf8(Card c)
{
    if (c.isEmpty()) {
        return "##";
    }
    std::string s(RankUtf8[rankSlot(c.rank())]);
    s += SuitUtf8[suitSlot(c.suit())];
    return s;
}

std::optional<Card> cardFromUtf8(std::string_view text)
{
    if (text == "##") {
        return Card{};
    }
    // Each rank spelling is tried as a prefix and none is a prefix of another; the rest must be
    // exactly one suit spelling, so extra or missing text after the rank gives nothing.
    for (std::size_t r = 0; r < RankUtf8.size(); ++r) {
        if (text.starts_with(RankUtf8[r])) {
            const auto suit = suitFromUtf8(text.substr(RankUtf8[r].size()));
            if (suit && *suit != Suit::None) {
                return Card(static_cast<Rank>(r + 1), *suit);
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

char suitChar(Suit s)
{
    // '#' mirrors suitFromChar, so every suit, None included, converts to a byte and back
    // unchanged.
    return s == Suit::None ? '#' : static_cast<char>(SuitBytes[suitSlot(s)]);
}

std::optional<Suit> suitFromChar(char byte)
{
    if (byte == '#') {
        return Suit::None;
    }
    for (std::size_t i = 0; i < SuitBytes.size(); ++i) {
        if (SuitBytes[i] == static_cast<unsigned char>(byte)) {
            return static_cast<Suit>(i + 1);
        }
    }
    return std::nullopt;
}

std::string suitUtf8(Suit s)
{
    return s == Suit::None ? "#" : std::string(SuitUtf8[suitSlot(s)]);
}

std::optional<Suit> suitFromUtf8(std::string_view text)
{
    // '#' alone is Suit::None, the UTF-8 counterpart of suitFromChar; cardFromUtf8 refuses it
    // after a rank.
    if (text == "#") {
        return Suit::None;
    }
    for (std::size_t i = 0; i < SuitUtf8.size(); ++i) {
        if (SuitUtf8[i] == text) {
            return static_cast<Suit>(i + 1);
        }
    }
    return std::nullopt;
}

std::string voiceName(Card c, std::string_view voiceLanguage)
{
    if (c.isEmpty()) {
        return {};
    }
    std::string name(VoiceSuit[suitSlot(c.suit())]);
    name += VoiceRank[rankSlot(c.rank())];
    name += "Voice";
    name += voiceLanguage;
    return name;
}

} // namespace moravel
