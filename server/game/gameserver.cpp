// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "game/gameserver.h"

#include "game/gametable.h"
#include "store/tourstore.h"

namespace moravel::server {

namespace {
// The bot fill is checked once a second, so seats are filled at the first tick after
// botFillSeconds have passed, not at that exact moment.
constexpr int BotCheckMs = 1000;
} // namespace

GameServer::GameServer(TourStore &store, GameServerOptions options, QObject *parent)
    : QObject(parent), m_store(store), m_options(std::move(options))
{
    m_botTimer.setInterval(BotCheckMs);
    connect(&m_botTimer, &QTimer::timeout, this, &GameServer::fillWithBots);
}

GameServer::~GameServer() = default;

bool GameServer::start(QString *error)
{
    // Tables run from firstTable to lastTable, and table t listens on basePort + t: with base port
    // 9000, table 3 listens on 9003.
    for (int t = m_options.firstTable; t <= m_options.lastTable; ++t) {
        auto table = std::make_unique<GameTable>(t, m_store, this);
        table->setMoveLimit(m_options.moveLimitSeconds * 1000);
        if (!table->listen(m_options.address, quint16(m_options.basePort + t), error)) {
            // If one port cannot be bound, the tables already listening are destroyed, so none
            // stay open. The reason comes from GameTable::listen.
            m_tables.clear();
            return false;
        }
        m_tables.push_back(std::move(table));
    }
    // With botFillSeconds 0 the timer never starts, and fillWithBots never runs.
    if (m_options.botFillSeconds > 0) {
        m_botTimer.start();
    }
    return true;
}

void GameServer::fillWithBots()
{
    // If the store cannot read the seats, this tick does nothing and the next tick tries again.
    const auto seats = m_store.allSeats();
    if (!seats) {
        return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto &table : m_tables) {
        // A table that is playing, or that already has bots, is left alone, so bots are added at
        // most once before a match.
        if (table->playing() || table->hasBots()) {
            continue;
        }
        // Seat rows are indexed by table number minus one, so table 1 is row 0.
        const TableSeats &row = (*seats)[std::size_t(table->number() - 1)];
        // Only a human seat counts. A seat held by a bot does not start the wait.
        const bool anyone = std::any_of(row.begin(), row.end(),
                                        [](const auto &seat) { return seat && !seat->bot; });
        if (!anyone) {
            // With nobody seated the wait restarts, so a player who sits down and leaves does not
            // carry time over.
            table->firstSeatSeen = {};
            continue;
        }
        if (!table->firstSeatSeen.isValid()) {
            table->firstSeatSeen = now;
        }
        // With botFillSeconds 30, a human first seen at second 0 brings bots at the first tick at
        // or after second 30.
        if (table->firstSeatSeen.msecsTo(now) < qint64(m_options.botFillSeconds) * 1000) {
            continue;
        }
        // Seats are taken in order, so the free ones are filled from the first free one on.
        for (int seat = 1; seat <= 4; ++seat) {
            if (row[std::size_t(seat - 1)]) {
                continue;
            }
            TourSeatRow bot;
            // Table 3, seat 2 gives the nick "PC3-2".
            bot.nick = QStringLiteral("PC%1-%2").arg(table->number()).arg(seat);
            bot.bot = true;
            // The bot connects only if the store granted the seat. A player who took that seat in
            // the meantime keeps it.
            if (m_store.takeSeat(table->number(), seat, bot) == SeatOutcome::Done) {
                table->addBot(seat, bot.nick);
            }
        }
    }
}

} // namespace moravel::server
