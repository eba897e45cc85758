// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "lan/messages.h"

#include <QByteArray>
#include <optional>

namespace moravel::lan {

// The receive buffer of one connection. TCP keeps no message boundaries, so
// messages are cut by the fixed length that their first bytes announce and a
// short read waits for the rest; a chat line has no length and takes everything
// buffered after it.
class MessageReader {
public:
    enum class Status {
        Complete,  // a whole, well-formed message
        Malformed, // a whole message of a known kind whose fields are out of range
        Unknown    // bytes that start no message; everything buffered was dropped
    };
    struct Item {
        Status status = Status::Unknown;
        MessageKind kind = MessageKind::Hello; // for Message and Malformed
        Message message;                       // for Message
        QByteArray bytes;                      // what was taken from the buffer
    };

    void append(QByteArrayView bytes) { m_buffer.append(bytes); }
    // The next item, or nothing while the buffer is empty or holds only the start
    // of a message. Between two reads the buffer never holds more than one
    // unfinished message (under DealLength bytes).
    std::optional<Item> next();

    qsizetype buffered() const { return m_buffer.size(); }
    void clear() { m_buffer.clear(); }

private:
    QByteArray m_buffer;
};

} // namespace moravel::lan
