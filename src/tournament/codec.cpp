// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "tournament/codec.h"

#include <algorithm>
#include <bitset>
#include <cstdio>

namespace moravel::tour {

namespace {

// Row: own place; column: the place shown; value: its local seat.
constexpr int SeatOfPlace[5][5] = {
    {0, 0, 0, 0, 0}, {0, 4, 2, 1, 3}, {0, 2, 4, 3, 1}, {0, 3, 1, 4, 2}, {0, 1, 3, 2, 4}};

// The fixed dealing of a deck: block b (cards 9b+1 .. 9b+9) goes to this local seat.
constexpr int LocalBlockSeat[4] = {4, 2, 1, 3};

// The padding byte of every record; a chat text also ends at the first one, which is why
// chatRecord cuts there and chatText reads only up to it.
constexpr char Pad = '#';

bool validPlace(int place)
{
    return place >= 1 && place <= 4;
}

// Out-of-range values are clamped rather than refused: place 12 writes '9' and -3 writes '0'.
// Neither digit is a place, so parseProgramRecord will not accept such a record.
char digitOf(int value)
{
    return static_cast<char>('0' + std::clamp(value, 0, 9));
}

// A single decimal digit in [lo, hi], or nothing.
std::optional<int> digitAt(std::string_view s, std::size_t at, int lo, int hi)
{
    // A position past the end counts as no digit, so callers may probe a fixed offset without
    // checking the length first.
    if (at >= s.size() || s[at] < '0' || s[at] > '9') {
        return std::nullopt;
    }
    const int value = s[at] - '0';
    if (value < lo || value > hi) {
        return std::nullopt;
    }
    return value;
}

// An empty view counts as all padding, so a text that fills the body exactly still matches.
bool allPad(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c == Pad; });
}

// The record's text is exactly `text` and the rest up to byte 49 is padding.
bool isExactly(std::string_view body, std::string_view text)
{
    // If the body is shorter than the text, the first comparison fails and short-circuits, so the
    // second substr never gets a position past the end.
    return body.substr(0, text.size()) == text && allPad(body.substr(text.size()));
}

// One result field: five characters, blanks then an optional '-' and digits.
std::optional<int> resultField(std::string_view field)
{
    // Example: "  -12" skips two blanks, takes the sign, then reads 1 and 2 to give -12. A field
    // of only blanks, or only "-", has no digits and gives nothing. A blank after a digit fails
    // the digit test, so "1 2" is refused.
    std::size_t at = 0;
    while (at < field.size() && field[at] == ' ') {
        ++at;
    }
    bool negative = false;
    if (at < field.size() && field[at] == '-') {
        negative = true;
        ++at;
    }
    if (at == field.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (; at < field.size(); ++at) {
        if (field[at] < '0' || field[at] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (field[at] - '0');
    }
    return negative ? -value : value;
}

// The chat text: what stands before the first '#', then nothing but padding.
std::optional<std::string> chatText(std::string_view body)
{
    // find gives npos when there is no '#', and min turns that into the body's size, so an
    // unpadded text is read to the end. Example: "hi" followed by 47 '#' gives "hi". An empty text
    // or one longer than ChatCap gives nothing.
    const std::size_t end = std::min(body.find(Pad), body.size());
    const std::string_view text = body.substr(0, end);
    if (text.empty() || text.size() > ChatCap || !allPad(body.substr(end))) {
        return std::nullopt;
    }
    return std::string(text);
}

int blockOfPlace(int place)
{
    // Place 4 gets block 0 (cards 1..9) and place 1 gets block 3 (cards 28..36), as the deal's
    // card order lays them out.
    return 4 - place; // place 4 deals first
}

// Inverse of LocalBlockSeat: seat 4 maps to block 0, 2 to 1, 1 to 2 and 3 to 3. A seat not in the
// table maps to block 0.
int localBlockOfSeat(int seat)
{
    for (int b = 0; b < 4; ++b) {
        if (LocalBlockSeat[b] == seat) {
            return b;
        }
    }
    return 0;
}

Suit trumpOf(const std::array<Card, 36> &cards, int leader)
{
    // The leader's ninth card: for leader 1 that is 3*9+8 = 35, the last card of the deck; for
    // leader 4 it is index 8.
    return cards[static_cast<std::size_t>(blockOfPlace(leader) * 9 + 8)].suit();
}

// Declared ahead because parseProgramRecord, outside the anonymous namespace, calls it before its
// definition below.
std::optional<ProgramRecord> parseProgramFields(std::string_view record);

} // namespace

int localSeat(int ownPlace, int place)
{
    // Each row has 4 on its diagonal, so a program always shows itself at seat 4. Example: own
    // place 1 sees place 3 at seat 1 and place 2 at seat 2.
    return validPlace(ownPlace) && validPlace(place) ? SeatOfPlace[ownPlace][place] : 0;
}

int placeAtSeat(int ownPlace, int seat)
{
    // Each row 1..4 is a permutation of 1..4, so at most one place matches. Column 0 is never
    // searched, so seat 0 or any seat outside 1..4 gives 0.
    for (int place = 1; place <= 4; ++place) {
        if (validPlace(ownPlace) && SeatOfPlace[ownPlace][place] == seat) {
            return place;
        }
    }
    return 0;
}

int nextPlace(int place)
{
    // 1 goes to 3, 3 to 2, 2 to 4 and 4 to 1, so turns alternate between the two teams.
    static constexpr int Next[5] = {0, 3, 4, 2, 1};
    return validPlace(place) ? Next[place] : 0;
}

std::string programRecord(std::string_view text, int place)
{
    // Cut to 49 bytes, then padded to 49, then the place digit is added. Example: "hoff" at place
    // 2 becomes "hoff", 45 '#' and '2'. A '#' inside the text is kept as it is.
    std::string record(text.substr(0, RecordLength - 1));
    record.resize(RecordLength - 1, Pad);
    record += digitOf(place);
    return record;
}

std::string connectRecord(int place)
{
    return programRecord(std::string("connect") + digitOf(place), place);
}

std::string moveRecord(int slot, int place)
{
    return programRecord(std::string("h") + digitOf(slot), place);
}

std::string hoffRecord(int place)
{
    return programRecord("hoff", place);
}

std::string bnextRecord(int place)
{
    return programRecord("bnext", place);
}

std::string resultRecord(const std::array<int, 4> &results, int place)
{
    std::string text = "o";
    for (const int value : results) {
        char field[16];
        // The clamp keeps each value within five columns ("-9999" and "99999" both fill five).
        // Example: {10, -5, 0, 120} gives "o   10   -5    0  120", 21 bytes, and padding follows
        // from byte 21.
        std::snprintf(field, sizeof field, "%5d", std::clamp(value, -9999, 99999));
        text += field;
    }
    return programRecord(text, place);
}

std::string timeOutRecord(int place)
{
    return programRecord("TOut", place);
}

std::string giveUpRecord(int place)
{
    return programRecord("disA", place);
}

std::string chatRecord(std::string_view text, int place)
{
    // When there is no '#', find gives npos and min chooses ChatCap. Example: "hello#world" sends
    // "hello", and a 20-byte text without '#' sends its first 16 bytes.
    const std::string_view cut = text.substr(0, std::min(text.find(Pad), ChatCap));
    return programRecord(std::string("s").append(cut), place);
}

std::string programRecordBytes(const ProgramRecord &record)
{
    const int place = record.place;
    struct Writer {
        int place;
        std::string operator()(const Connect &) const { return connectRecord(place); }
        std::string operator()(const Move &m) const { return moveRecord(m.slot, place); }
        std::string operator()(const Hoff &) const { return hoffRecord(place); }
        std::string operator()(const Bnext &) const { return bnextRecord(place); }
        std::string operator()(const Result &r) const { return resultRecord(r.results, place); }
        std::string operator()(const TimeOut &) const { return timeOutRecord(place); }
        std::string operator()(const GiveUp &) const { return giveUpRecord(place); }
        std::string operator()(const Chat &c) const { return chatRecord(c.text, place); }
    };
    // std::visit calls the overload for the message's active alternative. Writing and the
    // round-trip check in parseProgramRecord therefore share the builders' single spelling.
    return std::visit(Writer{place}, record.message);
}

std::optional<ProgramRecord> parseProgramRecord(std::string_view record)
{
    // The field parser accepts looser spellings, such as leading zeros in a result field;
    // re-encoding and comparing keeps only the canonical bytes.
    auto parsed = parseProgramFields(record);
    // Only the one spelling of each message: "h05", "o 0010" or a blank-led number
    // written another way are not records.
    if (!parsed || programRecordBytes(*parsed) != record) {
        return std::nullopt;
    }
    return parsed;
}

namespace {
std::optional<ProgramRecord> parseProgramFields(std::string_view record)
{
    // The length check comes first, so the fixed offsets below (body[0], the result fields up to
    // byte 20, byte 49) are always inside the record.
    if (record.size() != RecordLength) {
        return std::nullopt;
    }
    // The place is the last byte (index 49) and must be 1..4.
    const auto place = digitAt(record, RecordLength - 1, 1, 4);
    if (!place) {
        return std::nullopt;
    }
    const std::string_view body = record.substr(0, RecordLength - 1);
    ProgramRecord out;
    out.place = *place;
    if (body.substr(0, 7) == "connect") {
        // The digit after "connect" must equal the record's own place: "connect3" is valid only at
        // place 3. The optional from digitAt compares directly with the optional place.
        if (digitAt(body, 7, 1, 4) != place || !allPad(body.substr(8))) {
            return std::nullopt;
        }
        out.message = Connect{};
    } else if (isExactly(body, "hoff")) {
        out.message = Hoff{};
    } else if (isExactly(body, "bnext")) {
        out.message = Bnext{};
    } else if (isExactly(body, "TOut")) {
        out.message = TimeOut{};
    } else if (isExactly(body, "disA")) {
        out.message = GiveUp{};
    } else if (body[0] == 'h') {
        // A move is 'h', one slot digit 1..9, then padding only, e.g. "h5".
        const auto slot = digitAt(body, 1, 1, 9);
        if (!slot || !allPad(body.substr(2))) {
            return std::nullopt;
        }
        out.message = Move{*slot};
    } else if (body[0] == 'o') {
        Result result;
        for (std::size_t k = 0; k < 4; ++k) {
            // Four five-byte fields at bytes 1..20: k = 2 reads body.substr(11, 5).
            const auto value = resultField(body.substr(1 + 5 * k, 5));
            if (!value) {
                return std::nullopt;
            }
            result.results[k] = *value;
        }
        if (!allPad(body.substr(21))) {
            return std::nullopt;
        }
        out.message = result;
    } else if (body[0] == 's') {
        // The chat text starts after the 's'; chatText refuses an empty text or one over ChatCap.
        auto text = chatText(body.substr(1));
        if (!text) {
            return std::nullopt;
        }
        out.message = Chat{std::move(*text)};
    } else {
        return std::nullopt;
    }
    return out;
}
} // namespace

DealRecord makeDeal(const Deck &shuffled, int leader)
{
    DealRecord deal;
    // A leader outside 1..4 is replaced by 1, so trumpOf always indexes inside the deck.
    deal.leader = validPlace(leader) ? leader : 1;
    for (std::size_t k = 0; k < 36; ++k) {
        // Deck slots are numbered from 1, so slot k+1 gives card k. The shuffled deck's rank
        // values are not copied; they are recomputed below for the trump.
        deal.cards[k] = shuffled[static_cast<int>(k) + 1].card;
    }
    const Suit trump = trumpOf(deal.cards, deal.leader);
    for (std::size_t k = 0; k < 36; ++k) {
        deal.ranks[k] = rankValue(deal.cards[k], trump);
    }
    return deal;
}

std::string dealRecordBytes(const DealRecord &deal)
{
    std::string out;
    out.reserve(DealLength);
    // Layout as parseDealRecord reads it: 'b', 36 two-byte card codes at bytes 1..72, 36 rank
    // digits at 73..108, and the leader at 109.
    out += 'b';
    for (const Card card : deal.cards) {
        const auto code = cardCode(card);
        out.append(code.data(), code.size());
    }
    for (const std::uint8_t rank : deal.ranks) {
        out += digitOf(rank);
    }
    out += digitOf(deal.leader);
    return out;
}

std::optional<DealRecord> parseDealRecord(std::string_view bytes)
{
    if (bytes.size() != DealLength || bytes[0] != 'b') {
        return std::nullopt;
    }
    DealRecord deal;
    // Indexed by each card's index, so a card that appears twice is refused.
    std::bitset<37> seen;
    for (std::size_t k = 0; k < 36; ++k) {
        const auto card = cardFromCode(bytes.substr(1 + 2 * k, 2));
        if (!card || card->isEmpty() || seen.test(static_cast<std::size_t>(card->index()))) {
            return std::nullopt;
        }
        seen.set(static_cast<std::size_t>(card->index()));
        deal.cards[k] = *card;
    }
    // The leader is read before the ranks because the trump, and so every expected rank, depends
    // on the leader's ninth card.
    const auto leader = digitAt(bytes, 109, 1, 4);
    if (!leader) {
        return std::nullopt;
    }
    deal.leader = *leader;
    const Suit trump = trumpOf(deal.cards, deal.leader);
    for (std::size_t k = 0; k < 36; ++k) {
        const auto rank = digitAt(bytes, 73 + k, 1, 9);
        // Each rank must equal the value the trump gives that card, so a deal whose digits
        // disagree with its own trump is refused.
        if (!rank || *rank != rankValue(deal.cards[k], trump)) {
            return std::nullopt;
        }
        deal.ranks[k] = static_cast<std::uint8_t>(*rank);
    }
    return deal;
}

Deck localDeck(const DealRecord &deal, int ownPlace)
{
    Deck deck;
    for (int place = 1; place <= 4; ++place) {
        const int from = blockOfPlace(place) * 9;
        // Example at own place 1: place 1 sits at seat 4, local block 0, so its cards 28..36 fill
        // slots 1..9. Place 3 sits at seat 1, local block 2, so its cards 10..18 fill slots
        // 19..27.
        const int to = localBlockOfSeat(localSeat(ownPlace, place)) * 9;
        for (int k = 0; k < 9; ++k) {
            Slot &slot = deck[to + k + 1];
            slot.card = deal.cards[static_cast<std::size_t>(from + k)];
            slot.value = deal.ranks[static_cast<std::size_t>(from + k)];
            // Marks are reset so the new deal starts with no slot marked.
            slot.mark = 0;
        }
    }
    return deck;
}

std::string endRecord()
{
    return std::string("e") + std::string(RecordLength - 1, Pad);
}

std::string abortRecord(int leftPlace)
{
    // "abort" (5 bytes), the place digit at byte 5, and 44 '#' make 50 bytes; parseServerRecord's
    // 'a' case reads byte 5.
    return std::string("abort") + digitOf(leftPlace) + std::string(RecordLength - 6, Pad);
}

std::string timeOutNotice(int place)
{
    // The server relays the same bytes the program sent, so the 'T' case of parseServerRecord
    // finds the place at byte 50.
    return timeOutRecord(place);
}

std::string serverChatRecord(std::string_view text, int senderPlace)
{
    // Same layout as a program's chat, with the sender's place at byte 50.
    return chatRecord(text, senderPlace);
}

std::optional<ServerMessage> parseServerRecord(std::string_view record)
{
    // Tested before the length check because a deal is 110 bytes, not 50.
    if (!record.empty() && record[0] == 'b') {
        auto deal = parseDealRecord(record);
        if (!deal) {
            return std::nullopt;
        }
        return Deal{*deal};
    }
    if (record.size() != RecordLength) {
        return std::nullopt;
    }
    const std::string_view body = record.substr(0, RecordLength - 1);
    switch (record[0]) {
    case 'e':
        return End{};
    case 'a': {
        const auto place = digitAt(record, 5, 1, 4);
        if (!place) {
            return std::nullopt;
        }
        return Abort{*place};
    }
    case 'T': {
        const auto place = digitAt(record, RecordLength - 1, 1, 4);
        if (!place) {
            return std::nullopt;
        }
        return TimeUp{*place};
    }
    case 's': {
        const auto place = digitAt(record, RecordLength - 1, 1, 4);
        auto text = chatText(body.substr(1));
        if (!place || !text) {
            return std::nullopt;
        }
        return ChatLine{*place, std::move(*text)};
    }
    case 'h': {
        const auto place = digitAt(record, RecordLength - 1, 1, 4);
        if (!place) {
            return std::nullopt;
        }
        // "hoff" is checked before the slot digit because its 'o' would fail digitAt and the
        // record would be refused.
        if (isExactly(body, "hoff")) {
            return Collect{*place};
        }
        const auto slot = digitAt(record, 1, 1, 9);
        if (!slot || !allPad(body.substr(2))) {
            return std::nullopt;
        }
        return PlayedCard{*slot, *place};
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::string> RecordBuffer::next()
{
    // m_start marks the first unread byte. Reading only advances it, and bytes are erased only
    // when a partial record is left over.
    const std::size_t have = m_buffer.size() - m_start;
    if (have == 0) {
        return std::nullopt;
    }
    // Only a buffer that frames deals reads 110 bytes after a 'b'; elsewhere a 'b' record is 50
    // bytes like any other.
    const std::size_t need = m_framesDeals && m_buffer[m_start] == 'b' ? DealLength : RecordLength;
    if (have < need) {
        // Keep only the unfinished record, so the buffer never grows without bound.
        m_buffer.erase(0, m_start);
        m_start = 0;
        return std::nullopt;
    }
    std::string record = m_buffer.substr(m_start, need);
    m_start += need;
    // When every byte has been consumed, the buffer is emptied outright instead of waiting for a
    // partial record.
    if (m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    }
    return record;
}

} // namespace moravel::tour
