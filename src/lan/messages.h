// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/deck.h"
#include "core/onebased.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <variant>

namespace moravel::lan {

inline constexpr quint16 DefaultPort = 25666;

// Whole lengths of the messages that have one; a chat runs to the end of a read.
inline constexpr int HelloLength = 19;
inline constexpr int AcceptedLength = 26;
inline constexpr int PlayersLength = 25;
inline constexpr int DealLength = 147;
inline constexpr int MoveLength = 3;
inline constexpr int TrickClosedLength = 4;
inline constexpr int AbortLength = 5;
// Longest chat text kept from the wire and sent to it; a peer's longer line is cut.
inline constexpr int ChatTextCap = 200;

// The number a machine puts into its messages: 1 the host, 2..4 a joiner.
inline constexpr int HostNumber = 1;

// Seat names as the wire carries them, indexed by the host's seat numbering.
using HostSeatNames = OneBased<QString, 4>;

// The four-byte name field: Windows-1251, cut to four bytes or padded with blanks.
QByteArray nameField(const QString &name);
QString nameFromField(QByteArrayView field);

QByteArray helloMessage(const QString &name);
// "connect2+" and the joiner's number, then the names of host seats 4, 2, 1, 3.
QByteArray acceptedMessage(int number, const HostSeatNames &names);
// "connect3+" or "connect4+" (players 3 or 4), then the names as above.
QByteArray playersMessage(int players, const HostSeatNames &names);
// The deck in deck order with its rank values and marks, the first leader in the
// host's numbering, and the host's "Leading shows all trumps".
QByteArray dealMessage(const Deck &deck, int firstLeader, bool leadShowsTrumps);
QByteArray moveMessage(int slot, int sender);
QByteArray trickClosedMessage();
// The text is cut to ChatTextCap bytes.
QByteArray chatMessage(int sender, const QString &text);
QByteArray abortMessage();

struct Hello {
    QString name;
};
struct Accepted {
    int number = 2; // a number other than 3 or 4 is read as 2
    HostSeatNames names;
};
struct PlayersJoined {
    int players = 3; // 3 or 4
    HostSeatNames names;
};
struct DealData {
    Deck deck;
    int firstLeader = 0; // host numbering
    bool leadShowsTrumps = false;
};
struct Move {
    int slot = 0;
    int sender = 0; // as claimed; receivers trust the connection instead
};
struct TrickClosed {
    int sender = 0;
};
struct Chat {
    int sender = 0;
    QString text;
};
struct Abort {};

using Message =
    std::variant<Hello, Accepted, PlayersJoined, DealData, Move, TrickClosed, Chat, Abort>;

enum class MessageKind { Hello, Accepted, PlayersJoined, Deal, Move, TrickClosed, Chat, Abort };

// One whole message (as cut by MessageReader) to its fields; nothing when a field
// is out of range (a card that is not a card, a deck with a card twice, a digit
// that is not a digit, a hello of another game).
std::optional<Message> parseMessage(MessageKind kind, QByteArrayView bytes);

} // namespace moravel::lan
