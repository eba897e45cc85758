// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/messagereader.h"

namespace moravel::lan {

namespace {

struct Shape {
    MessageKind kind;
    QByteArrayView literal; // bytes every message of this kind starts with
    int length;             // 0: runs to the end of the buffer
};

// What the first bytes announce; nothing when they start no message.
// `known` is false while too few bytes are buffered to tell.
std::optional<Shape> shapeOf(QByteArrayView b, bool &known)
{
    known = true;
    switch (b[0]) {
    case 'k':
        return Shape{MessageKind::Hello, "kyx", HelloLength};
    case 'b':
        return Shape{MessageKind::Deal, "b", DealLength};
    case 'h':
        return Shape{MessageKind::Move, "h", MoveLength};
    case 'o':
        return Shape{MessageKind::TrickClosed, "off", TrickClosedLength};
    case 'a':
        return Shape{MessageKind::Abort, "abort", AbortLength};
    case 's':
        return Shape{MessageKind::Chat, "s", 0};
    case 'c':
        // "connect2+" announces the longer acceptance, "connect3+"/"connect4+"
        // the news of a third or fourth player.
        if (b.size() < 8) {
            known = false;
            return Shape{MessageKind::Accepted, "connect", 0};
        }
        if (b[7] == '2') {
            return Shape{MessageKind::Accepted, "connect2", AcceptedLength};
        }
        if (b[7] == '3' || b[7] == '4') {
            return Shape{MessageKind::PlayersJoined, "connect", PlayersLength};
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<MessageReader::Item> MessageReader::next()
{
    if (m_buffer.isEmpty()) {
        return std::nullopt;
    }
    bool known = true;
    const auto shape = shapeOf(m_buffer, known);
    const qsizetype compared = shape ? std::min(m_buffer.size(), shape->literal.size()) : 0;
    if (!shape || QByteArrayView(m_buffer).first(compared) != shape->literal.first(compared)) {
        // A text that starts no message is ignored; what follows it in the same
        // buffer cannot be told apart from its tail, so it goes too.
        Item item;
        item.status = Status::Unknown;
        item.bytes = std::exchange(m_buffer, {});
        return item;
    }
    if (!known) {
        return std::nullopt;
    }

    qsizetype length = shape->length;
    if (shape->kind == MessageKind::Chat) {
        if (m_buffer.size() < 2) {
            return std::nullopt; // the sender digit is still on its way
        }
        length = m_buffer.size();
    } else if (m_buffer.size() < length) {
        return std::nullopt;
    }

    Item item;
    item.kind = shape->kind;
    item.bytes = m_buffer.first(length);
    m_buffer.remove(0, length);
    if (auto message = parseMessage(shape->kind, item.bytes)) {
        item.status = Status::Complete;
        item.message = std::move(*message);
    } else {
        item.status = Status::Malformed;
    }
    return item;
}

} // namespace moravel::lan
