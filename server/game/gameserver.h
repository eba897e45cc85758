// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

namespace moravel::server {

class TourStore;
class GameTable;

struct GameServerOptions {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 basePort = 0; // table t listens on basePort + t
    int firstTable = 1;
    int lastTable = 10;
    int botFillSeconds = 0; // 0: the server seats no computer players
    int moveLimitSeconds = 40;
};

// The tournament's game server: one listening port per table, each table seating four
// places, dealing, checking and relaying every record, and booking the result from its own
// scoring. Runs on the thread that owns the store.
class GameServer : public QObject {
    Q_OBJECT
public:
    GameServer(TourStore &store, GameServerOptions options, QObject *parent = nullptr);
    ~GameServer() override;

    // Listens on every table's port; false with the reason in *error when one is taken.
    bool start(QString *error);

private:
    void fillWithBots();

    TourStore &m_store;
    GameServerOptions m_options;
    std::vector<std::unique_ptr<GameTable>> m_tables;
    QTimer m_botTimer;
};

} // namespace moravel::server
