// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "tournament/tourlink.h"

#include "texts/cp1251.h"

#include <QTcpSocket>
#include <QTimer>

namespace moravel::tour {

namespace {

// Upper bound, in milliseconds, on how long a closing socket is kept for the server to take the
// bytes still queued; after it the socket is deleted anyway.
constexpr int CloseBoundMs = 5000;

// Gives the words that protocolError shows for a card the match refused; None yields an empty
// string, and handle calls this only for a refusal other than None.
QString refusalText(MoveRefusal refusal)
{
    switch (refusal) {
    case MoveRefusal::WrongState:
        return QStringLiteral("no card is due");
    case MoveRefusal::NotSeatsTurn:
        return QStringLiteral("not that place's turn");
    case MoveRefusal::EmptySlot:
        return QStringLiteral("empty slot");
    case MoveRefusal::Illegal:
        return QStringLiteral("card not allowed");
    case MoveRefusal::None:
        break;
    }
    return {};
}

// Copies the bytes one char per byte, with no text conversion, and passes the size so that zero
// bytes are kept; used for socket data and for Windows-1251 chat bytes alike.
std::string latin(QByteArrayView bytes)
{
    return std::string(bytes.data(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

std::optional<QHostAddress> linkAddress(const QString &text)
{
    QHostAddress address;
    if (text.trimmed() != text || !address.setAddress(text)) {
        return std::nullopt;
    }
    // Refuses the null address, broadcast, multicast and both unspecified "any" addresses.
    if (address.isNull() || address.isBroadcast() || address.isMulticast() ||
        address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6) {
        return std::nullopt;
    }
    return address;
}

TourLink::TourLink(Match &match, QObject *parent) : QObject(parent), m_match(match)
{
    // m_attached starts true, so the destructor's detachFromMatch undoes this registration.
    m_match.setPeers(this);
}

TourLink::~TourLink()
{
    // The link stops being the match's peers first, and the socket's signals to this object are
    // cut before abort, so no onDown runs on a half-destroyed link.
    detachFromMatch();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void TourLink::detachFromMatch()
{
    // The match's peers are cleared only if they still point here, so another peers object set on
    // the match in between is left in place.
    if (m_attached && m_match.peers() == this) {
        m_match.setPeers(nullptr);
    }
    m_attached = false;
}

bool TourLink::connectTo(const QString &address, quint16 port, int place, const MatchStart &start)
{
    const auto host = linkAddress(address);
    if (!host || port == 0 || place < 1 || place > 4) {
        return false;
    }
    // The old socket and any partial record in the buffer go before the new game's values are set,
    // so nothing of an earlier connection mixes into this one.
    closeSocket();
    m_buffer.clear();
    m_place = place;
    m_deals = 0;
    m_start = start;
    if (!m_attached) {
        m_match.setPeers(this);
        m_attached = true;
    }
    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    connect(socket, &QTcpSocket::connected, this, &TourLink::onConnected);
    connect(socket, &QTcpSocket::readyRead, this, &TourLink::onReadable);
    connect(socket, &QTcpSocket::disconnected, this,
            [this] { onDown(QStringLiteral("the server closed the connection")); });
    // Errors of a socket that has already been replaced are ignored; the disconnected slot needs
    // no such check because closeSocket cuts the socket's signals to this object.
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
        if (socket == m_socket) {
            onDown(socket->errorString());
        }
    });
    // The state is Connecting before connectToHost, which onConnected checks.
    setState(LinkState::Connecting);
    socket->connectToHost(*host, port);
    return true;
}

void TourLink::onConnected()
{
    // A connected signal arriving after giveUp or leave finds another state and does nothing.
    if (m_state != LinkState::Connecting || !m_socket) {
        return;
    }
    // Small records are sent at once instead of being held back to be combined.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    send(connectRecord(m_place));
    // The match number and the deal counter start again with the announce.
    m_deals = 0;
    setState(LinkState::Announced);
}

void TourLink::giveUp()
{
    if (m_state == LinkState::Announced) {
        // The give-up record is written before closeSocket, which lets queued bytes leave before
        // the connection closes.
        send(giveUpRecord(m_place));
    }
    setState(LinkState::None);
    closeSocket();
}

void TourLink::leave()
{
    setState(LinkState::None);
    closeSocket();
    // Clears the tournament flag that takeDeal sets on the first deal.
    m_match.state().Tournament = false;
}

void TourLink::timeOut()
{
    if (m_state != LinkState::Announced) {
        return;
    }
    // State Over comes before closing, so the disconnect that follows is no news to onDown.
    send(timeOutRecord(m_place));
    setState(LinkState::Over);
    m_match.state().MatchSummed = true;
    emit moveClock(0);
    closeSocket();
}

void TourLink::sendChat(const QString &text)
{
    if (!chatEnabled() || text.isEmpty()) {
        return;
    }
    // The text is encoded with cp1251::encodeLossy and its bytes copied unchanged into the record.
    send(chatRecord(latin(cp1251::encodeLossy(text)), m_place));
}

void TourLink::playToSend(int slot)
{
    if (m_state == LinkState::Announced) {
        // Outgoing records are dropped silently unless the link is announced.
        send(moveRecord(slot, m_place));
    }
}

void TourLink::collectToSend()
{
    if (m_state == LinkState::Announced) {
        send(hoffRecord(m_place));
    }
}

void TourLink::nextDealToSend()
{
    if (m_state == LinkState::Announced) {
        send(bnextRecord(m_place));
    }
}

void TourLink::matchResultToSend(int result)
{
    if (m_state != LinkState::Announced) {
        return;
    }
    // The first two entries take the result, the last two its negation: 12 gives {12, 12, -12,
    // -12}. Unlike timeOut, the socket stays open here, so the server's end record can still
    // arrive.
    send(resultRecord({result, result, -result, -result}, m_place));
    setState(LinkState::Over);
    emit moveClock(0);
}

void TourLink::moveClockStarted(int seat)
{
    emit moveClock(seat);
}

void TourLink::send(const std::string &record)
{
    if (m_socket) {
        // Nothing is written without a socket, and write's return value is not checked.
        m_socket->write(record.data(), static_cast<qint64>(record.size()));
    }
}

void TourLink::setState(LinkState state)
{
    // stateChanged fires only on a real change.
    if (state != m_state) {
        m_state = state;
        emit stateChanged(state);
    }
}

void TourLink::closeSocket()
{
    if (QTcpSocket *socket = m_socket) {
        // m_socket is cleared first, so every m_socket check in the slots and in onReadable sees
        // the link closed at once, even while the socket is still draining.
        m_socket = nullptr;
        socket->disconnect(this);
        // What was written ("TOut", "disA") still leaves before the connection closes; the
        // socket goes once closed, or after a bound when the server does not read.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The timer runs in the socket's context, so it is dropped if the socket is deleted first.
        QTimer::singleShot(CloseBoundMs, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
    }
}

void TourLink::onDown(const QString &why)
{
    // After None or Over, a lost connection is no news: the socket is only closed.
    if (m_state == LinkState::None || m_state == LinkState::Over) {
        closeSocket();
        return;
    }
    // Whether a deal had arrived decides whether the match is summed and what connectionLost
    // reports.
    const bool inGame = m_deals > 0;
    setState(LinkState::None);
    closeSocket();
    if (inGame) {
        m_match.state().MatchSummed = true;
    }
    emit moveClock(0);
    emit connectionLost(inGame, why);
}

void TourLink::fail(const QString &why)
{
    // Over rather than None, so onDown ignores the disconnect that follows.
    setState(LinkState::Over);
    closeSocket();
    m_match.state().MatchSummed = true;
    emit moveClock(0);
    emit protocolError(why);
}

void TourLink::onReadable()
{
    // Handling may close the link; the socket is then gone.
    while (m_socket && m_socket->bytesAvailable() > 0) {
        // The inner loop takes complete records until there are none left, handle returns false or
        // the link has closed; the outer loop then checks for bytes that arrived meanwhile.
        m_buffer.append(latin(m_socket->readAll()));
        while (m_socket) {
            const auto record = m_buffer.next();
            if (!record || !handle(*record)) {
                break;
            }
        }
    }
}

bool TourLink::handle(const std::string &record)
{
    // handle returns true to keep reading and false to stop; records after the link dropped to
    // None are ignored.
    if (m_state == LinkState::None) {
        return false;
    }
    const auto message = parseServerRecord(record);
    if (!message) {
        // The record is shown cut to at most RecordLength characters.
        fail(QStringLiteral("a record out of range: %1")
                 .arg(QString::fromLatin1(record.data(), qsizetype(std::min<std::size_t>(
                                                             record.size(), RecordLength)))));
        return false;
    }
    MatchState &s = m_match.state();
    if (const auto *deal = std::get_if<Deal>(&*message)) {
        return takeDeal(deal->deal);
    }
    if (const auto *chat = std::get_if<ChatLine>(&*message)) {
        emit chatReceived(
            chat->place, seatOfPlace(chat->place),
            cp1251::decode(QByteArrayView(chat->text.data(), qsizetype(chat->text.size()))));
        return true;
    }
    if (const auto *end = std::get_if<End>(&*message)) {
        (void)end;
        // The game end keeps the socket open and lets reading go on.
        setState(LinkState::Over);
        emit moveClock(0);
        m_match.enableSummary();
        emit gameEnded();
        return true;
    }
    if (const auto *abort = std::get_if<Abort>(&*message)) {
        // A repeated abort after the game is over is accepted and ignored.
        if (m_state == LinkState::Over) {
            return true;
        }
        setState(LinkState::Over);
        s.MatchSummed = true;
        emit moveClock(0);
        closeSocket();
        emit opponentLeft(abort->place, seatOfPlace(abort->place));
        return false;
    }
    // A time-up is acted on even when the game is already over.
    if (const auto *timeUp = std::get_if<TimeUp>(&*message)) {
        setState(LinkState::Over);
        s.MatchSummed = true;
        emit moveClock(0);
        closeSocket();
        emit opponentTimedOut(timeUp->place, seatOfPlace(timeUp->place));
        return false;
    }
    // Every kind of record below, moves and collects included, is an error once the game is over.
    if (m_state == LinkState::Over) {
        fail(QStringLiteral("play after the game was over"));
        return false;
    }
    if (const auto *played = std::get_if<PlayedCard>(&*message)) {
        if (played->place == m_place) {
            fail(QStringLiteral("the own move came back"));
            return false;
        }
        const MoveRefusal refusal =
            m_match.proposeCard(seatOfPlace(played->place), played->slot, MoveSource::Peer);
        if (refusal != MoveRefusal::None) {
            fail(QStringLiteral("a move of place %1 refused: %2")
                     .arg(played->place)
                     .arg(refusalText(refusal)));
            return false;
        }
        return true;
    }
    if (const auto *collect = std::get_if<Collect>(&*message)) {
        // Only place 1 collects, so a collect counts only if it comes from place 1, this program
        // is another place, and the match accepts the trick collection.
        if (collect->place != 1 || m_place == 1 || !m_match.collectTrick(false)) {
            fail(QStringLiteral("a collect out of turn"));
            return false;
        }
        return true;
    }
    // Any other parsed kind is accepted and has no effect.
    return true;
}

bool TourLink::takeDeal(const DealRecord &deal)
{
    MatchState &s = m_match.state();
    const bool first = m_deals == 0;
    // The first deal must follow the announce; each later one needs tournament mode and a scored
    // deal, so a deal that arrives mid-trick fails the link.
    if (m_state != LinkState::Announced ||
        (!first && !(s.Tournament && s.Turn == TurnState::DealScored))) {
        fail(QStringLiteral("a deal out of turn"));
        return false;
    }
    const Deck deck = localDeck(deal, m_place);
    const int leader = seatOfPlace(deal.leader);
    // The first deal puts the match into tournament mode and starts it from m_start before the
    // cards are dealt.
    if (first) {
        s.Network = false;
        s.NetRole = 0;
        s.Tournament = true;
        s.TourPlace = m_place;
        s.Source = PlayerSource::Tournament;
        m_match.startMatch(m_start);
    }
    // The counter rises before dealStarted, so the first deal is number 1.
    ++m_deals;
    // Every deal's leader comes from its own digit, the same on every machine.
    m_match.receiveDeal(deck, leader, true);
    emit dealStarted(m_deals);
    emit moveClock(leader);
    return true;
}

} // namespace moravel::tour
