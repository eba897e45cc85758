// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/messages.h"

#include "core/card.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace moravel::lan {

namespace {

// Every hello starts with these fifteen bytes. The four-byte name field follows at offset 15,
// which makes HelloLength 19.
constexpr QByteArrayView HelloPrefix = "kyx3525connect1";
// The last byte of a deal is one of these two; any other byte there makes the deal malformed.
constexpr char LeadShowsOn = '\xC8';  // "И"
constexpr char LeadShowsOff = '\xCB'; // "Л"
// The order of the name fields in the acceptance messages, by host seat.
constexpr std::array<int, 4> NameOrder{4, 2, 1, 3};

QByteArray encode1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

QString decode1251(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

// The wire gives each number a single byte, so callers pass values from 0 to 9.
char digit(int value)
{
    return static_cast<char>('0' + value);
}

// Reads one byte as a digit and accepts it only within lo..hi inclusive. For example, '5' with
// 1..9 gives 5 and '0' gives nothing. A byte that is not a digit falls outside every range within
// 0..9.
std::optional<int> digitIn(char c, int lo, int hi)
{
    const int value = c - '0';
    if (value < lo || value > hi) {
        return std::nullopt;
    }
    return value;
}

// Builds 16 bytes: four name fields in NameOrder, so host seat 4's name comes first, then 2, 1 and
// 3.
QByteArray namesBlock(const HostSeatNames &names)
{
    QByteArray out;
    for (int seat : NameOrder) {
        out += nameField(names[seat]);
    }
    return out;
}

HostSeatNames namesFrom(QByteArrayView block)
{
    HostSeatNames names;
    for (int i = 0; i < 4; ++i) {
        names[NameOrder[static_cast<std::size_t>(i)]] = nameFromField(block.sliced(4 * i, 4));
    }
    return names;
}

// Deal layout: byte 0 is 'b', bytes 1..72 hold 36 two-byte card codes, 73..108 the values 1..9,
// 109..144 the marks 0..9, 145 the leader 1..4 and 146 the flag, 147 bytes in all. For p = 36 the
// code sits at 71..72, the value at 108 and the mark at 144.
std::optional<Message> parseDeal(QByteArrayView b)
{
    DealData deal;
    // Marks the cards already read, so an empty card or a card named twice rejects the whole deal.
    bool seen[37] = {};
    for (int p = 1; p <= 36; ++p) {
        const QByteArrayView code = b.sliced(1 + 2 * (p - 1), 2);
        const auto card = cardFromCode(std::string_view(code.data(), 2));
        if (!card || card->isEmpty() || seen[card->index()]) {
            return std::nullopt;
        }
        seen[card->index()] = true;
        const auto value = digitIn(b[73 + p - 1], 1, 9);
        const auto mark = digitIn(b[109 + p - 1], 0, 9);
        if (!value || !mark) {
            return std::nullopt;
        }
        deal.deck[p] =
            Slot{*card, static_cast<std::uint8_t>(*value), static_cast<std::uint8_t>(*mark)};
    }
    const auto leader = digitIn(b[145], 1, 4);
    if (!leader || (b[146] != LeadShowsOn && b[146] != LeadShowsOff)) {
        return std::nullopt;
    }
    deal.firstLeader = *leader;
    deal.leadShowsTrumps = b[146] == LeadShowsOn;
    return deal;
}

} // namespace

// The cut is made after encoding, so the limit counts bytes: "Al" becomes "Al" plus two blanks,
// and "Alexander" becomes "Alex".
QByteArray nameField(const QString &name)
{
    QByteArray field = encode1251(name).left(4);
    field.append(4 - field.size(), ' ');
    return field;
}

// Padding blanks are not trimmed and stay in the decoded name.
QString nameFromField(QByteArrayView field)
{
    return decode1251(field);
}

QByteArray helloMessage(const QString &name)
{
    return HelloPrefix.toByteArray() + nameField(name);
}

// 9 + 1 + 16 = 26 bytes (AcceptedLength); the number lands at index 9, where parseMessage reads
// it.
QByteArray acceptedMessage(int number, const HostSeatNames &names)
{
    return QByteArray("connect2+") + digit(number) + namesBlock(names);
}

// 7 + 1 + 1 + 16 = 25 bytes (PlayersLength); the player count sits at index 7.
QByteArray playersMessage(int players, const HostSeatNames &names)
{
    return QByteArray("connect") + digit(players) + '+' + namesBlock(names);
}

// The three passes over the deck must keep the order that parseDeal's offsets assume: codes, then
// values, then marks.
QByteArray dealMessage(const Deck &deck, int firstLeader, bool leadShowsTrumps)
{
    QByteArray out;
    out.reserve(DealLength);
    out += 'b';
    for (const Slot &slot : deck) {
        const auto code = cardCode(slot.card);
        out.append(code.data(), 2);
    }
    for (const Slot &slot : deck) {
        out += digit(slot.value);
    }
    for (const Slot &slot : deck) {
        out += digit(slot.mark);
    }
    out += digit(firstLeader);
    out += leadShowsTrumps ? LeadShowsOn : LeadShowsOff;
    return out;
}

QByteArray moveMessage(int slot, int sender)
{
    return QByteArray("h") + digit(slot) + digit(sender);
}

// Always names the host as its sender, in 4 bytes.
QByteArray trickClosedMessage()
{
    return QByteArray("off") + digit(HostNumber);
}

// The cap counts encoded bytes; Windows-1251 uses one byte per character, so it also counts
// characters.
QByteArray chatMessage(int sender, const QString &text)
{
    return QByteArray("s") + digit(sender) + encode1251(text).left(ChatTextCap);
}

QByteArray abortMessage()
{
    return QByteArrayLiteral("abort");
}

// Checks the length and the leading bytes again rather than trusting the cut, and gives nothing on
// any mismatch.
std::optional<Message> parseMessage(MessageKind kind, QByteArrayView b)
{
    switch (kind) {
    case MessageKind::Hello:
        if (b.size() != HelloLength || !b.startsWith(HelloPrefix)) {
            return std::nullopt;
        }
        return Hello{nameFromField(b.sliced(15, 4))};
    case MessageKind::Accepted: {
        if (b.size() != AcceptedLength || !b.startsWith("connect2")) {
            return std::nullopt;
        }
        // Any byte other than '3' or '4' is read as 2, so this byte never makes an acceptance
        // malformed.
        const int number = b[9] == '3' ? 3 : b[9] == '4' ? 4 : 2;
        return Accepted{number, namesFrom(b.sliced(10, 16))};
    }
    case MessageKind::PlayersJoined: {
        if (b.size() != PlayersLength || !b.startsWith("connect")) {
            return std::nullopt;
        }
        const auto players = digitIn(b[7], 3, 4);
        if (!players) {
            return std::nullopt;
        }
        return PlayersJoined{*players, namesFrom(b.sliced(9, 16))};
    }
    case MessageKind::Deal:
        if (b.size() != DealLength || b[0] != 'b') {
            return std::nullopt;
        }
        return parseDeal(b);
    case MessageKind::Move: {
        if (b.size() != MoveLength || b[0] != 'h') {
            return std::nullopt;
        }
        const auto slot = digitIn(b[1], 1, 9);
        const auto sender = digitIn(b[2], 1, 4);
        if (!slot || !sender) {
            return std::nullopt;
        }
        return Move{*slot, *sender};
    }
    case MessageKind::TrickClosed: {
        if (b.size() != TrickClosedLength || !b.startsWith("off")) {
            return std::nullopt;
        }
        const auto sender = digitIn(b[3], 1, 4);
        if (!sender) {
            return std::nullopt;
        }
        return TrickClosed{*sender};
    }
    case MessageKind::Chat: {
        if (b.size() < 2 || b[0] != 's') {
            return std::nullopt;
        }
        const auto sender = digitIn(b[1], 1, 4);
        if (!sender) {
            return std::nullopt;
        }
        // A longer line is cut to ChatTextCap bytes before decoding; of 250 text bytes, the first
        // 200 are kept.
        return Chat{*sender,
                    decode1251(b.sliced(2).first(std::min<qsizetype>(b.size() - 2, ChatTextCap)))};
    }
    case MessageKind::Abort:
        if (b != "abort") {
            return std::nullopt;
        }
        return Abort{};
    }
    // Reached only by a kind value outside the enumeration.
    return std::nullopt;
}

} // namespace moravel::lan
