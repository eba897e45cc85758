// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "game/gametable.h"

#include "ai/players.h"
#include "store/tourstore.h"
#include "tournament/tourbot.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cmath>

namespace moravel::server {

namespace {

// Connections that have not announced a place: at most this many, for at most this long.
constexpr int MaxWaiting = 8;
// An accepted connection that has not announced a place within this time is dropped. drop also
// uses this bound for a closing socket whose peer never reads.
constexpr int AnnounceTimeoutMs = 10'000;
// Each read takes at most this many bytes before the buffer is parsed.
constexpr int ReadChunk = 4096;
// The Elo factor: one match moves a rating by at most 32 points.
constexpr double EloK = 32.0;

// The size is passed explicitly, so zero bytes inside a record are kept.
std::string bytesOf(const QByteArray &bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The own place of the table's match: the server keeps the game as place 1 sees it.
constexpr int OwnPlace = 1;

// Maps a place to its seat in the match, which is kept as place 1 sees it.
int seatOf(int place)
{
    return tour::localSeat(OwnPlace, place);
}

} // namespace

// Each connection owns one shared Place. The socket's handlers hold only weak references, so a
// dropped Place is never used again.
struct GameTable::Place {
    // QPointer turns null if the socket is deleted elsewhere, and sendTo and onReadable check for
    // that.
    QPointer<QTcpSocket> socket;
    tour::RecordBuffer buffer{false};
    int place = 0; // 0 until announced
};

GameTable::GameTable(int number, TourStore &store, QObject *parent)
    : QObject(parent), m_number(number), m_store(store)
{
    m_moveLimit.setSingleShot(true);
    // Defaults to 40 seconds; GameServer sets the configured limit through setMoveLimit.
    m_moveLimit.setInterval(40'000);
    // The timer is single-shot and restarted after each accepted in-match record, so it fires only
    // when the owing place stays silent for the whole interval.
    connect(&m_moveLimit, &QTimer::timeout, this, &GameTable::timeOutOwingPlace);
}

void GameTable::timeOutOwingPlace()
{
    if (!m_playing) {
        return;
    }
    const int place = owingPlace();
    // Every place except the silent one hears the time-out notice, then all connections close.
    relay(tour::timeOutNotice(place), place);
    closeTable();
}

GameTable::~GameTable()
{
    // Signals are disconnected first so that abort's disconnected signal does not re-enter
    // onClosed during destruction.
    for (const PlacePtr &p : m_connections) {
        if (p->socket) {
            p->socket->disconnect(this);
            p->socket->abort();
        }
    }
    // Bots that already deleted themselves appear as null QPointers, and deleting null does
    // nothing.
    for (const auto &bot : m_bots) {
        delete bot.data();
    }
}

bool GameTable::listen(const QHostAddress &address, quint16 port, QString *error)
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &GameTable::onNewConnection);
    if (!m_server->listen(address, port)) {
        *error = QStringLiteral("table %1 cannot listen on port %2: %3")
                     .arg(m_number)
                     .arg(port)
                     .arg(m_server->errorString());
        return false;
    }
    // Kept for addBot, which connects back to this address and port.
    m_address = address;
    m_port = port;
    return true;
}

void GameTable::addBot(int place, const QString &name)
{
    // A wildcard address cannot be connected to, so a table listening on any address is reached
    // over loopback.
    const bool any = m_address == QHostAddress::Any || m_address == QHostAddress::AnyIPv4 ||
                     m_address == QHostAddress::AnyIPv6;
    const QHostAddress target = any ? QHostAddress(QHostAddress::LocalHost) : m_address;
    auto *bot = new tour::TourBot({}, this);
    // A finished bot deletes itself later, and its QPointer in m_bots turns null.
    connect(bot, &tour::TourBot::finished, bot, &QObject::deleteLater);
    // A bot that fails to start is deleted and not recorded, so hasBots does not count it.
    if (!bot->start(target.toString(), m_port, place, name)) {
        delete bot;
        return;
    }
    m_bots.emplace_back(bot);
}

void GameTable::onNewConnection()
{
    // All pending connections are taken in one call, since one newConnection signal can cover
    // several.
    while (QTcpSocket *socket = m_server ? m_server->nextPendingConnection() : nullptr) {
        const auto waiting = std::count_if(m_connections.begin(), m_connections.end(),
                                           [](const PlacePtr &p) { return p->place == 0; });
        // A running match takes nobody; a waiting table only so many strangers.
        if (m_playing || waiting >= MaxWaiting) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        // Records are small and sent one at a time, so delay from Nagle buffering is turned off.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto p = std::make_shared<Place>();
        p->socket = socket;
        std::weak_ptr<Place> weak = p;
        connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
            if (const PlacePtr held = weak.lock()) {
                onReadable(held);
            }
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, weak] {
            if (const PlacePtr held = weak.lock()) {
                onClosed(held);
            }
        });
        // A connection still without a place after the timeout is dropped. One that has announced
        // is left alone, and so is one already freed, whose weak pointer no longer locks.
        QTimer::singleShot(AnnounceTimeoutMs, this, [this, weak] {
            if (const PlacePtr held = weak.lock(); held && held->place == 0) {
                drop(held);
            }
        });
        m_connections.push_back(p);
    }
}

void GameTable::onReadable(const PlacePtr &p)
{
    // Reads continue until the socket is empty. handle may drop the place and clear its socket,
    // which ends both loops.
    while (p->socket && p->socket->bytesAvailable() > 0) {
        p->buffer.append(bytesOf(p->socket->read(ReadChunk)));
        // Every complete record is handled before more is read. The check stops the loop once the
        // record just handled closed the connection.
        while (p->socket) {
            const auto record = p->buffer.next();
            if (!record) {
                break;
            }
            handle(p, *record);
        }
    }
}

void GameTable::onClosed(const PlacePtr &p)
{
    // Only a connection that still holds its place breaks the table. A waiting or displaced
    // connection is simply dropped.
    if (p->place != 0 && m_places[std::size_t(p->place)] == p) {
        breakBy(p);
    } else {
        drop(p);
    }
}

void GameTable::handle(const PlacePtr &p, const std::string &bytes)
{
    // An unparsable record drops a waiting connection; during a match, from a seated place, it
    // aborts the table.
    const auto record = tour::parseProgramRecord(bytes);
    if (!record) {
        breakBy(p);
        return;
    }
    if (p->place == 0) {
        // The first record on a connection announces its place; a place already held, or
        // anything else first, and the connection is closed.
        if (!std::holds_alternative<tour::Connect>(record->message) ||
            m_places[std::size_t(record->place)]) {
            drop(p);
            return;
        }
        p->place = record->place;
        m_places[std::size_t(p->place)] = p;
        // The fourth announce starts the match at once. Places use indices 1 to 4, and index 0
        // stays empty.
        if (m_places[1] && m_places[2] && m_places[3] && m_places[4]) {
            startMatch();
        }
        return;
    }
    // A place may only send records in its own name.
    if (record->place != p->place) {
        breakBy(p);
        return;
    }
    // Chat is relayed to the other places both before and during a match.
    if (const auto *chat = std::get_if<tour::Chat>(&record->message)) {
        relay(tour::serverChatRecord(chat->text, p->place), p->place);
        return;
    }
    if (!m_playing) {
        // Both branches end in drop, because breakBy only drops when no match is running.
        if (std::holds_alternative<tour::GiveUp>(record->message)) {
            drop(p);
        } else {
            breakBy(p);
        }
        return;
    }
    handleInMatch(p, *record, bytes);
    // A result, time-out or abort above has closed the table, so the clock restarts only while the
    // match continues.
    if (m_playing) {
        m_moveLimit.start(); // the next record is owed from now
    }
}

void GameTable::handleInMatch(const PlacePtr &p, const tour::ProgramRecord &record,
                              const std::string &bytes)
{
    // Each in-match record is checked against the table's own Match, which advances exactly as the
    // places play.
    MatchState &s = m_match->state();
    const int place = p->place;
    if (const auto *move = std::get_if<tour::Move>(&record.message)) {
        // The card is played in the table's match from the sender's seat. Any refusal aborts the
        // table.
        if (m_match->proposeCard(seatOf(place), move->slot, MoveSource::Peer) !=
            MoveRefusal::None) {
            breakBy(p);
            return;
        }
        // An accepted move is relayed in the sender's own bytes.
        relay(bytes, place);
        return;
    }
    if (std::holds_alternative<tour::Hoff>(record.message)) {
        // Only place 1 may collect a trick, and only when the table's match can collect it.
        if (place != 1 || !m_match->collectTrick(false)) {
            breakBy(p);
            return;
        }
        relay(bytes, place);
        return;
    }
    if (std::holds_alternative<tour::Bnext>(record.message)) {
        // A new deal is allowed only after the current one is scored. The lead passes to the place
        // after the last leader.
        if (place != 1 || s.Turn != TurnState::DealScored) {
            breakBy(p);
            return;
        }
        deal(tour::nextPlace(m_leader));
        return;
    }
    if (const auto *result = std::get_if<tour::Result>(&record.message)) {
        // Place 1 reports the result, and only once the match is decided.
        if (place != 1 || s.Turn != TurnState::MatchDecided) {
            breakBy(p);
            return;
        }
        checkResult(*result);
        return;
    }
    if (std::holds_alternative<tour::TimeOut>(record.message)) {
        // Only the place that owes the next record may declare its own time-out.
        if (place != owingPlace()) {
            breakBy(p);
            return;
        }
        relay(tour::timeOutNotice(place), place);
        closeTable();
        return;
    }
    // A second announce, or "disA" during the match: the place leaves.
    breakBy(p);
}

int GameTable::owingPlace() const
{
    const MatchState &s = m_match->state();
    // Turn values 1 to 4 name the seat to move, converted back to a place. Any other state waits
    // on place 1.
    if (s.Turn >= 1 && s.Turn <= 4) {
        return tour::placeAtSeat(OwnPlace, s.Turn);
    }
    // A complete trick, a scored deal, a decided match: place 1's button.
    return 1;
}

void GameTable::startMatch()
{
    m_playing = true;
    // Bots and unreadable seats keep an empty nick, so book skips them.
    m_nicks = QStringList(4, QString());
    // If the seats cannot be read, every nick stays empty and nothing is booked for this match.
    if (const auto seats = m_store.allSeats()) {
        for (int place = 1; place <= 4; ++place) {
            const auto &seat = (*seats)[std::size_t(m_number - 1)][std::size_t(place - 1)];
            if (seat && !seat->bot) {
                m_nicks[place - 1] = seat->nick;
            }
        }
    }
    m_match = std::make_unique<Match>(ai::makeComputerPlayer);
    MatchState &s = m_match->state();
    s.Tournament = true;
    s.TourPlace = OwnPlace;
    s.Source = PlayerSource::Tournament;
    m_match->startMatch({});
    // Place 1 leads the first deal, and the move clock starts with it.
    deal(1);
    m_moveLimit.start();
}

void GameTable::deal(int leader)
{
    m_leader = leader;
    // All four places get the same deal record, and the table feeds place 1's view of it to its
    // own match.
    const tour::DealRecord record = tour::makeDeal(shuffledDeck(m_random), leader);
    const std::string bytes = tour::dealRecordBytes(record);
    for (int place = 1; place <= 4; ++place) {
        sendTo(m_places[std::size_t(place)], bytes);
    }
    m_match->receiveDeal(tour::localDeck(record, OwnPlace), seatOf(leader), true);
}

void GameTable::checkResult(const tour::Result &result)
{
    // The summary of place 1's button, on the table's own match.
    m_match->pressActionButton();
    // Places 1 and 2 score r, places 3 and 4 score -r: with r = 3 the expected report is {3, 3,
    // -3, -3}.
    const int r = m_match->state().MatchResult;
    const std::array<int, 4> expected{r, r, -r, -r};
    // An unsummed match, or a report that differs from the table's own scoring, counts as place 1
    // breaking the protocol.
    if (!m_match->state().MatchSummed || result.results != expected) {
        breakBy(m_places[1]);
        return;
    }
    // Every place gets the end record before its connection closes; drop lets written data leave
    // first.
    const std::string end = tour::endRecord();
    for (int place = 1; place <= 4; ++place) {
        sendTo(m_places[std::size_t(place)], end);
    }
    book();
    closeTable();
}

void GameTable::book()
{
    const int r = m_match->state().MatchResult;
    const std::array<int, 4> results{r, r, -r, -r};
    std::array<std::optional<TourRecordRow>, 4> before;
    for (int k = 0; k < 4; ++k) {
        if (!m_nicks[k].isEmpty()) {
            // Only named human seats are looked up. A seat with no name, or with no record, is
            // neither rated nor booked.
            before[std::size_t(k)] = m_store.record(m_nicks[k]);
        }
    }
    // Elo over the partnerships; a player without games starts from TourStartRating, and a
    // seat of the server's own players counts at that rating without being booked.
    const auto ratingOf = [&](int k) {
        const auto &row = before[std::size_t(k)];
        // A missing row, or one with no games (kon 0), rates at TourStartRating.
        return double(row && row->kon > 0 ? row->rating : TourStartRating);
    };
    // A team's rating is the mean of its two partners' ratings.
    const double team12 = (ratingOf(0) + ratingOf(1)) / 2;
    const double team34 = (ratingOf(2) + ratingOf(3)) / 2;
    QList<TourRecordRow> rows;
    for (int k = 0; k < 4; ++k) {
        if (!before[std::size_t(k)]) {
            continue;
        }
        const bool first = k < 2;
        const double own = first ? team12 : team34;
        const double other = first ? team34 : team12;
        // Equal teams expect 0.5. A team 400 points below expects 1/(1+10), about 0.09.
        const double expected = 1.0 / (1.0 + std::pow(10.0, (other - own) / 400.0));
        const int result = results[std::size_t(k)];
        // A win counts 1, a loss 0, and r = 0 counts one half.
        const double actual = result > 0 ? 1.0 : result < 0 ? 0.0 : 0.5;
        TourRecordRow row;
        row.nick = m_nicks[k];
        row.score = result;
        // The change is applied to the player's own rating: at 1500, with expectation 0.5, a win
        // gives 1500 + 32 × 0.5 = 1516.
        row.rating = qint64(std::lround(ratingOf(k) + EloK * (actual - expected)));
        rows.append(row);
    }
    // A failed booking is only logged, and the table still closes.
    if (!rows.isEmpty() && !m_store.book(rows)) {
        qWarning("table %d: the result was not booked: %s", m_number,
                 qPrintable(m_store.lastError()));
    }
}

void GameTable::breakBy(const PlacePtr &p)
{
    if (!p) {
        return;
    }
    if (!m_playing) {
        drop(p);
        return;
    }
    const int place = p->place;
    // A connection still waiting cannot abort a running match; it is only dropped.
    if (place == 0) {
        drop(p);
        return;
    }
    // The others hear which place aborted, then every connection closes.
    relay(tour::abortRecord(place), place);
    closeTable();
}

void GameTable::closeTable()
{
    // Saved first, because m_playing is cleared before the drops below.
    const bool wasPlaying = m_playing;
    m_playing = false;
    m_moveLimit.stop();
    // A copy is iterated, because drop erases from m_connections.
    const auto connections = m_connections;
    for (const PlacePtr &p : connections) {
        drop(p);
    }
    m_places = {};
    m_match.reset();
    if (wasPlaying) {
        // After a match, the tournament seats are freed, the bot wait restarts and the table's
        // bots are stopped, so the next fill can seat new ones.
        m_store.clearTable(m_number);
        firstSeatSeen = {};
        for (const auto &bot : m_bots) {
            if (bot) {
                bot->stop();
                bot->deleteLater();
            }
        }
        m_bots.clear();
    }
}

void GameTable::relay(const std::string &record, int exceptPlace)
{
    for (int place = 1; place <= 4; ++place) {
        if (place != exceptPlace) {
            sendTo(m_places[std::size_t(place)], record);
        }
    }
}

void GameTable::sendTo(const PlacePtr &p, const std::string &record)
{
    // Empty places and closed sockets are skipped without error.
    if (p && p->socket) {
        p->socket->write(record.data(), qint64(record.size()));
    }
}

void GameTable::drop(const PlacePtr &p)
{
    // The place is freed only if this connection still holds it.
    if (p->place != 0 && m_places[std::size_t(p->place)] == p) {
        m_places[std::size_t(p->place)] = nullptr;
    }
    p->place = 0;
    std::erase(m_connections, p);
    if (QTcpSocket *socket = p->socket) {
        // Cleared before closing so that the loops in onReadable and any later sendTo see the
        // socket as gone.
        p->socket = nullptr;
        // Unhooked from the table so the coming close does not re-enter onClosed.
        socket->disconnect(this);
        // What was written (the end, an abort) still leaves before the close; the socket
        // goes once closed, or after a bound when the peer does not read.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The timer uses the socket as its context, so it is cancelled if the socket is already
        // gone.
        QTimer::singleShot(AnnounceTimeoutMs, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
    }
}

} // namespace moravel::server
