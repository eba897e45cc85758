// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/card.h"
#include "core/deck.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The records of the tournament game link, both directions, with no Qt and no
// sockets: a program sends 50-byte records (text, '#' padding, its place digit at
// byte 50); the game server answers with 50-byte records and the 110-byte deal.
namespace moravel::tour {

inline constexpr std::size_t RecordLength = 50;
inline constexpr std::size_t DealLength = 110;
inline constexpr std::size_t ChatCap = 16;
inline constexpr int GameId = 35;
inline constexpr int Tables = 10;

// The local seat (1..4, own player at 4) where a program at `ownPlace` shows the
// player at `place`; 0 when either is not 1..4.
int localSeat(int ownPlace, int place);
// The place shown at local seat `seat`; 0 when out of range.
int placeAtSeat(int ownPlace, int seat);
// The order of play around the table is 1, 3, 2, 4.
int nextPlace(int place);
// Places 1 and 2 against 3 and 4.
inline constexpr int teamOf(int place)
{
    return place <= 2 ? 1 : 2;
}

// ---------------------------------------------------------------- program to server

// `text` padded with '#' to 49 bytes and the place digit as byte 50; a text longer
// than 49 bytes is cut.
std::string programRecord(std::string_view text, int place);
std::string connectRecord(int place);
std::string moveRecord(int slot, int place);
std::string hoffRecord(int place);
std::string bnextRecord(int place);
// "o" and the four results right-aligned in fields of five.
std::string resultRecord(const std::array<int, 4> &results, int place);
std::string timeOutRecord(int place);
std::string giveUpRecord(int place);
// The text is cut to ChatCap bytes and at its first '#', which would end it early.
std::string chatRecord(std::string_view text, int place);

struct Connect {};
struct Move {
    int slot = 0;
};
struct Hoff {};
struct Bnext {};
struct Result {
    std::array<int, 4> results{};
};
struct TimeOut {};
struct GiveUp {};
struct Chat {
    std::string text; // 1..ChatCap bytes, no '#'
};
using ProgramMessage = std::variant<Connect, Move, Hoff, Bnext, Result, TimeOut, GiveUp, Chat>;

struct ProgramRecord {
    int place = 0; // byte 50, 1..4
    ProgramMessage message;
};

// The record's 50 bytes.
std::string programRecordBytes(const ProgramRecord &record);
// One 50-byte record from a program; nothing unless it is exactly the bytes that
// programRecordBytes writes for one of the messages above: padding all '#', every
// digit in range, byte 50 a place (a chat longer than ChatCap is refused, not cut).
std::optional<ProgramRecord> parseProgramRecord(std::string_view record);

// ---------------------------------------------------------------- server to program

// One deal as the server sends it: 36 cards in deck order (cards 1-9 belong to
// place 4, 10-18 place 3, 19-27 place 2, 28-36 place 1), their rank values after
// the trump rewrite, and the place that leads.
struct DealRecord {
    std::array<Card, 36> cards{};
    std::array<std::uint8_t, 36> ranks{};
    int leader = 1;
    friend bool operator==(const DealRecord &, const DealRecord &) = default;
};

// A shuffled deck (any rank values) as the deal led by `leader`: the trump is the
// suit of the leader's ninth card, the trump honours' values rewritten.
DealRecord makeDeal(const Deck &shuffled, int leader);
std::string dealRecordBytes(const DealRecord &deal);
// Nothing unless the 110 bytes start with "b", hold 36 different cards, ranks that
// are exactly those of the trump the leader's ninth card names, and a leader 1..4.
std::optional<DealRecord> parseDealRecord(std::string_view bytes);
// The deal as this program's deck: each place's block moved to the block that the
// fixed dealing gives the place's local seat; with the leader's local seat.
Deck localDeck(const DealRecord &deal, int ownPlace);

std::string endRecord();                // "e" and 49 '#'
std::string abortRecord(int leftPlace); // "abort", the place, 44 '#'
std::string timeOutNotice(int place);   // what the server relays of a "TOut"
std::string serverChatRecord(std::string_view text, int senderPlace);

struct Deal {
    DealRecord deal;
};
struct PlayedCard {
    int slot = 0;
    int place = 0;
};
struct Collect {
    int place = 0;
};
struct End {};
struct Abort {
    int place = 0; // the place that left
};
struct TimeUp {
    int place = 0; // the place whose clock ran out
};
struct ChatLine {
    int place = 0;
    std::string text;
};
using ServerMessage = std::variant<Deal, PlayedCard, Collect, End, Abort, TimeUp, ChatLine>;

// One framed record from the server (110 bytes for "b", else 50); nothing when a
// field is out of range.
std::optional<ServerMessage> parseServerRecord(std::string_view record);

// ---------------------------------------------------------------- framing

// The receive buffer of one connection. TCP keeps no record boundaries: bytes
// gather here and come out as whole records, 110 bytes when the record starts
// with "b" (only where deals are framed, on the program's side), 50 otherwise.
class RecordBuffer {
public:
    explicit RecordBuffer(bool framesDeals) : m_framesDeals(framesDeals) {}
    void append(std::string_view bytes) { m_buffer.append(bytes); }
    // The next whole record, or nothing while only part of one is buffered.
    std::optional<std::string> next();
    std::size_t buffered() const { return m_buffer.size() - m_start; }
    void clear()
    {
        m_buffer.clear();
        m_start = 0;
    }

private:
    bool m_framesDeals;
    std::string m_buffer;
    std::size_t m_start = 0;
};

} // namespace moravel::tour
