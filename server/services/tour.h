// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "services/replies.h"
#include "store/tourstore.h"

#include <QByteArray>
#include <QString>

namespace moravel::server {

class Store;

// Where the game server of the tables listens: the address the lobby connects to and the
// base port (table t on base + t); base 0 when there is none.
struct GameServerAddress {
    QString host;
    quint16 basePort = 0;
};

// Operator settings kept in the store, so a running server and `moravel-server tour` agree.
inline constexpr char TourStatusKey[] = "status";   // "on" (default) or "off"
inline constexpr char TourMessageKey[] = "message"; // shown at the top of the lobby

// The tournament service behind POST /tour, with exactly the game's fields. Seats show the
// tournament record kept here, never numbers a client sent; results are booked only by the
// game server.
class TourService {
public:
    using Answer = ServiceAnswer;

    TourService(Store &accounts, TourStore &store, GameServerAddress gameServer);
    Answer handle(const QByteArray &body);

private:
    Store &m_accounts;
    TourStore &m_store;
    GameServerAddress m_gameServer;
};

// Blanks of the lobby message travel as '_'; characters that would cut the reply are dropped.
QString wireMessage(const QString &message);

} // namespace moravel::server
