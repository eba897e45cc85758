// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "check.h"
#include "lan/messagereader.h"
#include "lan/messages.h"
#include "texts/cp1251.h"

#include <QList>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <numeric>

using namespace moravel;
using namespace moravel::lan;
using moravel::fuzz::require;

namespace {

// The eight kinds that checkParsers tries the whole input as, one parse per kind.
constexpr MessageKind AllKinds[] = {
    MessageKind::Hello, MessageKind::Accepted,    MessageKind::PlayersJoined, MessageKind::Deal,
    MessageKind::Move,  MessageKind::TrickClosed, MessageKind::Chat,          MessageKind::Abort};

// Turns the variant's alternative index straight into a kind, so the enumerators must number the
// alternatives in the same order: the alternative at index n is the kind whose value is n.
MessageKind kindOf(const Message &m)
{
    return static_cast<MessageKind>(m.index());
}

// Rebuilds a parsed or generated message with the same builders a sender uses, so the parsers are
// tested against the builders. trickClosedMessage and abortMessage take no fields, so a
// TrickClosed rebuilt here can only match one whose sender is HostNumber.
QByteArray wireBytes(const Message &m)
{
    switch (kindOf(m)) {
    case MessageKind::Hello:
        return helloMessage(std::get<Hello>(m).name);
    case MessageKind::Accepted:
        return acceptedMessage(std::get<Accepted>(m).number, std::get<Accepted>(m).names);
    case MessageKind::PlayersJoined:
        return playersMessage(std::get<PlayersJoined>(m).players, std::get<PlayersJoined>(m).names);
    case MessageKind::Deal: {
        const auto &d = std::get<DealData>(m);
        return dealMessage(d.deck, d.firstLeader, d.leadShowsTrumps);
    }
    case MessageKind::Move:
        return moveMessage(std::get<Move>(m).slot, std::get<Move>(m).sender);
    case MessageKind::TrickClosed:
        return trickClosedMessage();
    case MessageKind::Chat:
        return chatMessage(std::get<Chat>(m).sender, std::get<Chat>(m).text);
    case MessageKind::Abort:
        return abortMessage();
    }
    // Reached only for a value outside the enumerators, and gives empty bytes.
    return {};
}

// Compares field by field after checking that both hold the same alternative. Abort has no fields,
// so any two Abort values are equal.
bool same(const Message &a, const Message &b)
{
    if (a.index() != b.index()) {
        return false;
    }
    switch (kindOf(a)) {
    case MessageKind::Hello:
        return std::get<Hello>(a).name == std::get<Hello>(b).name;
    case MessageKind::Accepted:
        return std::get<Accepted>(a).number == std::get<Accepted>(b).number &&
               std::get<Accepted>(a).names == std::get<Accepted>(b).names;
    case MessageKind::PlayersJoined:
        return std::get<PlayersJoined>(a).players == std::get<PlayersJoined>(b).players &&
               std::get<PlayersJoined>(a).names == std::get<PlayersJoined>(b).names;
    case MessageKind::Deal: {
        const auto &x = std::get<DealData>(a);
        const auto &y = std::get<DealData>(b);
        return x.deck == y.deck && x.firstLeader == y.firstLeader &&
               x.leadShowsTrumps == y.leadShowsTrumps;
    }
    case MessageKind::Move:
        return std::get<Move>(a).slot == std::get<Move>(b).slot &&
               std::get<Move>(a).sender == std::get<Move>(b).sender;
    case MessageKind::TrickClosed:
        return std::get<TrickClosed>(a).sender == std::get<TrickClosed>(b).sender;
    case MessageKind::Chat:
        return std::get<Chat>(a).sender == std::get<Chat>(b).sender &&
               std::get<Chat>(a).text == std::get<Chat>(b).text;
    case MessageKind::Abort:
        return true;
    }
    return false;
}

// The input as one whole message of each kind: whatever parses is sent again as
// the same message (only the host closes tricks, so that one carries its number).
void checkParsers(QByteArrayView bytes)
{
    // The whole input is parsed once for each kind. A kind that refuses the bytes is skipped, so a
    // given input may test only some of the parsers.
    for (const MessageKind kind : AllKinds) {
        const auto message = parseMessage(kind, bytes);
        if (!message) {
            continue;
        }
        // The parser must return the alternative for the kind it was asked for, or wireBytes and
        // same would read the wrong alternative.
        require(kindOf(*message) == kind, "a message parses to its own kind");
        // A TrickClosed from a sender other than the host can parse, but trickClosedMessage has no
        // sender argument and cannot rebuild it. Such a message would fail the round trip for a
        // reason that has nothing to do with the parser.
        if (kind == MessageKind::TrickClosed &&
            std::get<TrickClosed>(*message).sender != HostNumber) {
            continue;
        }
        // Round trip: the builder's bytes must parse back to an equal message. For example, a
        // parsed Move is rebuilt through moveMessage with its slot and sender.
        const QByteArray wire = wireBytes(*message);
        const auto again = parseMessage(kind, wire);
        require(again && same(*message, *again), "a received message sent again reads alike");
    }
}

// Any bytes in two reads: nothing is lost or invented, and between reads the
// buffer holds less than one message.
void checkReaderKeepsCount(QByteArrayView bytes)
{
    // An empty input has no first byte to choose the cut, so there is nothing to check.
    if (bytes.isEmpty()) {
        return;
    }
    const auto payload = bytes.sliced(1);
    // The cut is taken modulo the payload size plus one, so every cut from 0 to the whole payload
    // can be reached. For example, a first byte of 200 with a 7-byte payload cuts at 200 % 8 = 0,
    // and the second read gets everything.
    const qsizetype split = static_cast<unsigned char>(bytes[0]) % (payload.size() + 1);
    MessageReader reader;
    qsizetype taken = 0;
    // Each read is appended and then drained before the next one, so a message split across the
    // cut must be finished by the second read.
    for (const QByteArrayView part : {payload.first(split), payload.sliced(split)}) {
        reader.append(part);
        while (const auto item = reader.next()) {
            // Every item must consume input. The byte count below relies on each item's bytes
            // being the bytes it took from the buffer.
            require(!item->bytes.isEmpty(), "every item takes bytes");
            taken += item->bytes.size();
            // Only complete items are parsed again. Items with any other status still count toward
            // the bytes taken.
            if (item->status == MessageReader::Status::Complete) {
                const auto again = parseMessage(item->kind, item->bytes);
                require(again && same(*again, item->message), "a complete item is its bytes");
            }
        }
        // After a drain the reader may keep only an unfinished message, and DealLength is the
        // upper bound on what it holds.
        require(reader.buffered() < DealLength, "the buffer holds less than one message");
    }
    // Bytes in items plus the leftover must equal the payload, so no byte is dropped or counted
    // twice.
    require(taken + reader.buffered() == payload.size(), "every byte is taken or buffered");
}

// Takes up to the asked number of bytes, or fewer once the input runs out, and decodes them as
// CP1251, so the text can be shorter than asked.
QString fieldText(FuzzedDataProvider &in, std::size_t bytes)
{
    const std::string raw = in.ConsumeBytesAsString(bytes);
    return cp1251::decode(QByteArrayView(raw.data(), static_cast<qsizetype>(raw.size())));
}

// Makes every seat name exactly four characters long. CP1251 gives one character per byte, so a
// name has at most four characters and the padding count is never negative; for example, "ab"
// becomes "ab  ".
HostSeatNames seatNames(FuzzedDataProvider &in)
{
    HostSeatNames names;
    for (QString &name : names) {
        name = fieldText(in, 4);
        name += QString(4 - name.size(), u' ');
    }
    return names;
}

// Builds a valid message of the given kind from fuzzer bytes, kept within the ranges the builders
// take. When the input runs out the provider returns each range's lowest value, so even short
// inputs give well-formed messages.
Message someMessage(FuzzedDataProvider &in, MessageKind kind)
{
    switch (kind) {
    case MessageKind::Hello: {
        const QString name = fieldText(in, 4);
        return Hello{name + QString(4 - name.size(), u' ')};
    }
    case MessageKind::Accepted:
        return Accepted{in.ConsumeIntegralInRange(2, 4), seatNames(in)};
    case MessageKind::PlayersJoined:
        return PlayersJoined{in.ConsumeIntegralInRange(3, 4), seatNames(in)};
    case MessageKind::Deal: {
        // A Fisher–Yates shuffle of cards 1 to 36 driven by the input, so each card appears
        // exactly once. With no input left, every swap picks index 0.
        std::array<int, 36> order{};
        std::iota(order.begin(), order.end(), 1);
        for (std::size_t i = order.size() - 1; i > 0; --i) {
            std::swap(order[i], order[in.ConsumeIntegralInRange<std::size_t>(0, i)]);
        }
        DealData deal;
        // The deck is indexed from 1 to 36. Position p takes shuffled card p−1, together with two
        // input-chosen numbers in 1–9 and 0–9.
        for (int p = 1; p <= 36; ++p) {
            deal.deck[p] = Slot{Card::fromIndex(order[static_cast<std::size_t>(p - 1)]),
                                in.ConsumeIntegralInRange<std::uint8_t>(1, 9),
                                in.ConsumeIntegralInRange<std::uint8_t>(0, 9)};
        }
        deal.firstLeader = in.ConsumeIntegralInRange(1, 4);
        deal.leadShowsTrumps = in.ConsumeBool();
        return deal;
    }
    case MessageKind::Move:
        return Move{in.ConsumeIntegralInRange(1, 9), in.ConsumeIntegralInRange(1, 4)};
    case MessageKind::TrickClosed:
        // Always the host's number, because trickClosedMessage cannot write any other sender.
        return TrickClosed{HostNumber};
    case MessageKind::Chat:
        return Chat{in.ConsumeIntegralInRange(1, 4),
                    fieldText(in, in.ConsumeIntegralInRange<std::size_t>(0, ChatTextCap))};
    case MessageKind::Abort:
        return Abort{};
    }
    // Fallback for a value outside the enumerators.
    return Abort{};
}

// Messages as the senders build them, in reads cut anywhere: the receiver gets
// each one whole and unchanged. A chat runs to the end of its read, so it comes
// last and whole, as a sender's pacing delivers it.
void checkStream(QByteArrayView bytes)
{
    // The input drives everything here: which messages are built, their fields, and where the
    // stream is cut.
    FuzzedDataProvider in(reinterpret_cast<const std::uint8_t *>(bytes.data()),
                          static_cast<std::size_t>(bytes.size()));
    QList<Message> sent;
    QByteArray stream;
    const int count = in.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < count; ++i) {
        // Kinds are drawn by enumerator value from 0 to 7. A Chat drawn here is skipped but still
        // uses up one of the count, because a chat runs to the end of its read and would swallow
        // whatever followed it.
        const auto kind = static_cast<MessageKind>(in.ConsumeIntegralInRange(0, 7));
        if (kind == MessageKind::Chat) {
            continue;
        }
        sent.append(someMessage(in, kind));
        stream += wireBytes(sent.last());
    }
    QByteArray chat;
    // There is at most one chat. It is built last and appended as its own read after all the other
    // bytes.
    if (in.ConsumeBool()) {
        sent.append(someMessage(in, MessageKind::Chat));
        chat = wireBytes(sent.last());
    }

    MessageReader reader;
    QList<MessageReader::Item> received;
    // Moves every finished item out of the reader, in arrival order.
    auto drain = [&] {
        while (auto item = reader.next()) {
            received.append(std::move(*item));
        }
    };
    qsizetype at = 0;
    while (at < stream.size()) {
        // Each read is 1 to the remaining size, so the loop always ends; for example, with 10
        // bytes left a read takes between 1 and 10.
        const qsizetype n = in.ConsumeIntegralInRange<qsizetype>(1, stream.size() - at);
        reader.append(QByteArrayView(stream).sliced(at, n));
        at += n;
        // No drain follows the last piece, so its leftover and the chat are drained together.
        if (at < stream.size()) {
            drain();
        }
    }
    reader.append(chat);
    drain();
    // Every message must come back once, in sending order, Complete and equal to what was sent.
    require(reader.buffered() == 0, "nothing is left over");
    require(received.size() == sent.size(), "every message arrives once");
    for (qsizetype i = 0; i < sent.size(); ++i) {
        require(received[i].status == MessageReader::Status::Complete, "a sent message is whole");
        require(same(received[i].message, sent[i]), "a message arrives unchanged");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // All three checks get the same input: as raw message bytes, as bytes cut into two reads, and
    // as a recipe for generated messages.
    const QByteArrayView bytes = moravel::fuzz::bytesOf(data, size);
    checkParsers(bytes);
    checkReaderKeepsCount(bytes);
    checkStream(bytes);
    return 0;
}
