// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/lansession.h"

#include "lan/messages.h"
#include "lan/pacedwriter.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace moravel::lan {

namespace {

// Bytes taken per read. onReadable keeps reading until the socket has nothing pending.
constexpr int ReadChunk = 8192;
// Connections that have not said hello yet; more are closed at once.
constexpr int MaxUngreeted = 4;
// The name given to host seats 1 and 3 when the first joiner is accepted.
const QString ComputerName = QStringLiteral("PC  ");

// The order in which the host deals its blocks of nine: host seats 4, 2, 1, 3.
constexpr int BlockSeat[4] = {4, 2, 1, 3};

// Example: seat 4 gives block 0, seat 2 block 1, seat 1 block 2, seat 3 block 3. A seat not in the
// table gives block 0.
int blockOfSeat(int seat)
{
    for (int b = 0; b < 4; ++b) {
        if (BlockSeat[b] == seat) {
            return b;
        }
    }
    return 0;
}

// The host's deck rearranged so that dealing it by the fixed blocks gives every
// seat, in the joiner's own numbering, the hand that the host dealt to it.
Deck deckForJoiner(const Deck &hostDeck, int number)
{
    // Deck positions are 1-based, block b holding b × 9 + 1 to b × 9 + 9. For each joiner block,
    // the seat dealt there is turned into the host's numbering, and that host seat's nine cards
    // are copied in.
    Deck own;
    for (int b = 0; b < 4; ++b) {
        const int hostBlock = blockOfSeat(clientSeatToHost(BlockSeat[b], number));
        for (int k = 1; k <= 9; ++k) {
            own[b * 9 + k] = hostDeck[hostBlock * 9 + k];
        }
    }
    return own;
}

// Gives the detail text of a violation report. MoveRefusal::None gives empty text.
QString refusalText(MoveRefusal refusal)
{
    switch (refusal) {
    case MoveRefusal::WrongState:
        return QStringLiteral("no card is due");
    case MoveRefusal::NotSeatsTurn:
        return QStringLiteral("not that seat's turn");
    case MoveRefusal::EmptySlot:
        return QStringLiteral("empty slot");
    case MoveRefusal::Illegal:
        return QStringLiteral("card not allowed");
    case MoveRefusal::None:
        break;
    }
    return {};
}

// A socket that is gone has nothing to read.
qint64 pendingBytes(const QPointer<QTcpSocket> &socket)
{
    // QPointer reads null once the socket has been destroyed.
    const QTcpSocket *s = socket.data();
    return s ? s->bytesAvailable() : 0;
}

} // namespace

// Held by shared_ptr in m_connections. Signal lambdas keep only a weak_ptr, so signals arriving
// after the connection is purged find nothing and do nothing.
struct LanSession::Connection {
    QPointer<QTcpSocket> socket;
    PacedWriter *writer = nullptr; // child of the socket
    MessageReader reader;
    // On a joiner, the one connection is the host's and carries HostNumber.
    int number = 0; // host side: the joiner's number once its hello is accepted
    // Once set, the connection is skipped for reading and sending, later loss signals return
    // early, and purgeLater drops it.
    bool lost = false;
};

LanSession::LanSession(Match &match, QObject *parent)
    : QObject(parent), m_match(match), m_state(match.state()), m_chatGapMs(PacedWriter::ChatGapMs)
{
    // The match reaches this session through its peers pointer. detachFromMatch clears it only
    // while it still points here.
    m_match.setPeers(this);
}

LanSession::~LanSession()
{
    // Detaching first means the match can no longer call into a session being destroyed.
    detachFromMatch();
    // Sockets die with the session; their last signals must not reach it.
    for (const ConnectionPtr &c : m_connections) {
        if (c->socket) {
            c->socket->disconnect(this);
        }
    }
    if (m_server) {
        m_server->disconnect(this);
    }
}

void LanSession::setPlayerName(const QString &name)
{
    // Round-trips the name through its field form, so the name kept is the one that form yields.
    m_name = nameFromField(nameField(name));
}

// ---------------------------------------------------------------- hosting, joining

bool LanSession::host(quint16 port, const QHostAddress &address)
{
    // Aborts any previous server and connections at once and empties the list.
    closeAll(false);
    m_ended = false;
    m_closedSignalled = false;
    // m_joinerCount -1 means no joiner accepted yet; the first accepted joiner makes it 0.
    m_number = HostNumber;
    m_joinerCount = -1;
    m_names = {};
    // The host sits at its own seat 4 in the host numbering.
    m_names[4] = m_name;
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &LanSession::onNewConnections);
    if (!m_server->listen(address, port)) {
        const QString why = m_server->errorString();
        delete m_server;
        m_phase = LinkPhase::Idle;
        // The listen error text goes out as the failure detail, and the phase falls back to Idle.
        emit failed(LanFailure::ListenFailed, why);
        return false;
    }
    m_phase = LinkPhase::Waiting;
    return true;
}

quint16 LanSession::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

void LanSession::join(const QHostAddress &address, quint16 port)
{
    closeAll(false);
    m_ended = false;
    m_closedSignalled = false;
    // A provisional number until Accepted brings the real one. takeAcceptance accepts only while
    // the number is still 2.
    m_number = 2;
    m_joinerCount = -1;
    m_dealReceived = false;
    m_phase = LinkPhase::Waiting;
    auto *socket = new QTcpSocket(this);
    const ConnectionPtr c = addConnection(socket);
    // join() adds exactly this one connection, so hostConnection can take the front of the list.
    c->number = HostNumber;
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        // Hello is sent only if the session is still waiting and not yet accepted when the
        // connection completes.
        if (m_phase == LinkPhase::Waiting && m_number == 2) {
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            sendTo(hostConnection(), helloMessage(m_name));
        }
    });
    socket->connectToHost(address, port);
}

LanSession::ConnectionPtr LanSession::addConnection(QTcpSocket *socket)
{
    auto c = std::make_shared<Connection>();
    c->socket = socket;
    // The writer is the socket's child and goes away with it. It paces chat by m_chatGapMs.
    c->writer = new PacedWriter(socket, m_chatGapMs, socket);
    std::weak_ptr<Connection> weak = c;
    connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
        if (const ConnectionPtr held = weak.lock()) {
            onReadable(held);
        }
    });
    const auto lost = [this, weak] {
        if (const ConnectionPtr held = weak.lock()) {
            onLost(held);
        }
    };
    // Both disconnect and error lead to onLost. The second call returns early because lost is
    // already set.
    connect(socket, &QTcpSocket::disconnected, this, lost);
    connect(socket, &QTcpSocket::errorOccurred, this, lost);
    m_connections.push_back(c);
    return c;
}

void LanSession::onNewConnections()
{
    // Handling a connection may end the game and drop the server.
    while (QTcpServer *server = m_server) {
        QTcpSocket *socket = server->nextPendingConnection();
        if (!socket) {
            break;
        }
        // Counts connections still waiting for their hello, number 0 and not lost.
        const auto ungreeted =
            std::count_if(m_connections.begin(), m_connections.end(),
                          [](const ConnectionPtr &c) { return c->number == 0 && !c->lost; });
        // A game has room for three joiners; a started game for none.
        if (m_ended || m_phase != LinkPhase::Waiting || m_joinerCount >= 2 ||
            ungreeted >= MaxUngreeted) {
            // A refused socket never joins m_connections, so none of its signals reach the
            // session.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Reparented to the session, so it is destroyed with it.
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        const ConnectionPtr c = addConnection(socket);
        std::weak_ptr<Connection> weak = c;
        // Hello deadline. The socket is the timer's context, so a socket destroyed first cancels
        // it. A connection still unnumbered at the deadline is aborted and purged.
        QTimer::singleShot(m_helloTimeoutMs, socket, [this, weak] {
            const ConnectionPtr held = weak.lock();
            if (held && held->number == 0 && !held->lost && held->socket) {
                held->lost = true;
                held->socket->abort();
                purgeLater();
            }
        });
    }
}

bool LanSession::canStart() const
{
    // Starts with one joiner (count 0, two computer seats) or three joiners (count 2). Two joiners
    // (count 1) cannot start.
    return m_number == HostNumber && !m_ended && m_phase == LinkPhase::Waiting &&
           (m_joinerCount == 0 || m_joinerCount == 2);
}

bool LanSession::startMatch()
{
    if (!canStart()) {
        return false;
    }
    // The match state is set to a network game hosted here before the match starts.
    m_state.Network = true;
    m_state.Tournament = false;
    m_state.NetRole = HostNumber;
    m_state.RemoteCount = m_joinerCount;
    storeSeatNames(m_names);
    m_match.startMatch(m_matchStart); // the deal goes out through dealToSend
    return true;
}

void LanSession::cancel()
{
    // Clearing m_ended after an abortive close means neither failed() nor closed() follows a
    // cancel.
    closeAll(false);
    m_ended = false;
    m_phase = LinkPhase::Idle;
    setChatEnabled();
}

void LanSession::leave()
{
    // Ended first, so fail() and onLost() treat every later event as part of closing.
    m_ended = true;
    detachFromMatch();
    m_closedSignalled = false; // whoever leaves hears closed(), even if the peers went first
    // Graceful: accepted connections close after their queued bytes are written. Ungreeted ones
    // are aborted.
    closeAll(true);
    setChatEnabled();
    // Emits closed() now if every socket is already unconnected. Otherwise a later loss or purge
    // re-checks.
    checkClosed();
}

// ---------------------------------------------------------------- receiving

void LanSession::onReadable(const ConnectionPtr &c)
{
    // Each chunk may complete any number of messages, and all of them are handled before the next
    // read.
    while (!c->lost && pendingBytes(c->socket) > 0) {
        c->reader.append(c->socket->read(ReadChunk));
        while (auto item = c->reader.next()) {
            // Once the session has ended, the rest of the buffered messages is dropped.
            if (m_ended) {
                return;
            }
            handle(c, *item);
            // Handling a message can mark this connection lost. Reading stops there.
            if (c->lost) {
                return;
            }
        }
    }
}

void LanSession::handle(const ConnectionPtr &c, const MessageReader::Item &item)
{
    if (item.status == MessageReader::Status::Unknown) {
        return; // a text that matches no message is ignored
    }
    // A joiner still on its provisional number 2 is handled as a joiner.
    if (m_number == HostNumber) {
        handleOnHost(c, item);
    } else {
        handleOnJoiner(item);
    }
}

void LanSession::handleOnHost(const ConnectionPtr &c, const MessageReader::Item &item)
{
    // Any status other than Complete and Unknown counts as malformed here.
    const bool wellFormed = item.status == MessageReader::Status::Complete;
    switch (item.kind) {
    case MessageKind::Hello:
        // A hello of another game, a second hello or a late one gets no answer.
        if (wellFormed) {
            // acceptHello itself turns away second and late hellos and hellos beyond three
            // joiners.
            acceptHello(c, std::get<Hello>(item.message));
        }
        break;
    case MessageKind::Move:
        // A move from a connection that has not said hello is dropped without failing the game.
        if (c->number == 0) {
            break; // a connection that never said hello has no seat
        }
        if (!wellFormed) {
            violation(QStringLiteral("malformed move from joiner %1").arg(c->number));
            break;
        }
        hostMove(c, std::get<Move>(item.message));
        break;
    case MessageKind::Chat:
        // Chat that is malformed or comes before hello is dropped quietly.
        if (wellFormed && c->number != 0) {
            hostChat(c, std::get<Chat>(item.message));
        }
        break;
    default:
        // Only the host deals, collects and aborts; the same from a joiner is
        // dropped rather than obeyed.
        break;
    }
}

void LanSession::handleOnJoiner(const MessageReader::Item &item)
{
    const bool wellFormed = item.status == MessageReader::Status::Complete;
    // Malformed hello or chat from the host is ignored. Any other malformed message ends the game,
    // with its first 16 bytes in hex as the detail.
    if (!wellFormed) {
        switch (item.kind) {
        case MessageKind::Hello:
        case MessageKind::Chat:
            return;
        default:
            violation(QStringLiteral("malformed message from the host: %1")
                          .arg(QString::fromLatin1(item.bytes.left(16).toHex())));
            return;
        }
    }
    // Dispatches on the parsed message's type. Types with no branch here, such as Hello, are
    // ignored.
    std::visit(
        [this](const auto &m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, Accepted>) {
                takeAcceptance(m);
            } else if constexpr (std::is_same_v<T, PlayersJoined>) {
                takePlayers(m);
            } else if constexpr (std::is_same_v<T, DealData>) {
                takeDeal(m);
            } else if constexpr (std::is_same_v<T, Move>) {
                takeMove(m);
            } else if constexpr (std::is_same_v<T, TrickClosed>) {
                // collectTrick(false) returning false means no complete trick was waiting.
                if (!m_dealReceived || !m_match.collectTrick(false)) {
                    violation(QStringLiteral("trick closed while no trick is complete"));
                }
            } else if constexpr (std::is_same_v<T, Chat>) {
                if (!m.text.isEmpty()) {
                    showChat(m.sender, m.text);
                }
            } else if constexpr (std::is_same_v<T, Abort>) {
                // After a cancel, an Abort from the host changes nothing.
                if (m_phase != LinkPhase::Idle) {
                    fail(LanFailure::Aborted, QStringLiteral("the host ended the game"));
                }
            }
        },
        item.message);
}

void LanSession::acceptHello(const ConnectionPtr &c, const Hello &hello)
{
    // One hello per connection, accepted only while waiting, for at most three joiners (count -1,
    // 0, 1, 2).
    if (c->number != 0 || m_phase != LinkPhase::Waiting || m_joinerCount >= 2) {
        return;
    }
    // The first accepted joiner takes number 2, the second 3, the third 4.
    ++m_joinerCount;
    c->number = m_joinerCount + 2;
    m_names[hostSeatOfRole(c->number)] = hello.name;
    // While the first joiner is alone, seats 1 and 3 carry the computer name.
    if (m_joinerCount == 0) {
        m_names[1] = ComputerName;
        m_names[3] = ComputerName;
    }
    m_names[4] = m_name;
    storeSeatNames(m_names);
    m_state.RemoteCount = m_joinerCount;
    sendTo(c, acceptedMessage(c->number, m_names));
    // From the second joiner on, the joiners already accepted get the new seat list. The newcomer
    // is left out because Accepted already carried the names.
    if (c->number > 2) {
        sendToJoiners(playersMessage(c->number, m_names), c->number);
    }
    emit seatNamesChanged();
    emit joinerAccepted(m_joinerCount);
}

void LanSession::hostMove(const ConnectionPtr &c, const Move &move)
{
    // The seat is the connection's, whatever number the message claims; the move
    // is checked before it reaches anyone.
    const int seat = hostSeatOfRole(c->number);
    // Only dealToSend sets Dealt, so no joiner move counts before the host's first deal.
    if (m_phase != LinkPhase::Dealt) {
        violation(QStringLiteral("move from joiner %1 before the deal").arg(c->number));
        return;
    }
    // The move is checked before it is relayed, so a refused move never reaches the other joiners.
    if (const MoveRefusal r = m_match.checkCard(seat, move.slot, MoveSource::Peer);
        r != MoveRefusal::None) {
        violation(QStringLiteral("move of joiner %1, slot %2: %3")
                      .arg(c->number)
                      .arg(move.slot)
                      .arg(refusalText(r)));
        return;
    }
    // Relayed to the other joiners with the sender's number before it is played here.
    sendToJoiners(moveMessage(move.slot, c->number), c->number);
    m_match.proposeCard(seat, move.slot, MoveSource::Peer);
}

void LanSession::hostChat(const ConnectionPtr &c, const Chat &chat)
{
    if (chat.text.isEmpty()) {
        return;
    }
    // Echoed to the other joiners as paced chat. The sender is excluded because it shows its own
    // line already.
    sendToJoiners(chatMessage(c->number, chat.text), c->number, true);
    showChat(c->number, chat.text);
}

void LanSession::takeAcceptance(const Accepted &acceptance)
{
    // Only a joiner still on its provisional number takes Accepted. A repeat is ignored.
    if (m_phase != LinkPhase::Waiting || m_number != 2) {
        return;
    }
    m_number = acceptance.number;
    // Example: number 4 gives joiner count 2.
    m_joinerCount = m_number - 2;
    m_phase = LinkPhase::Joined;
    m_state.Network = true;
    m_state.Tournament = false;
    m_state.NetRole = static_cast<std::uint8_t>(m_number);
    m_state.RemoteCount = m_joinerCount;
    storeSeatNames(acceptance.names);
    emit accepted(m_number);
    // A slot on accepted() may already have left the session. The match is then not started.
    if (!m_ended) {
        m_match.startMatch(m_matchStart); // waits for the host's deal
    }
}

void LanSession::takePlayers(const PlayersJoined &players)
{
    // Joiner 2 learns of joiners 3 and 4, joiner 3 of joiner 4; once dealt, the
    // players are fixed.
    if (m_phase != LinkPhase::Joined || m_dealReceived || players.players <= m_number) {
        return;
    }
    // Example: players 4 means joiner count 2.
    m_joinerCount = players.players - 2;
    m_state.RemoteCount = m_joinerCount;
    storeSeatNames(players.names);
    emit seatNamesChanged();
    if (FlowPresenter *presenter = m_match.presenter()) {
        presenter->namePlatesChanged();
    }
}

void LanSession::takeDeal(const DealData &deal)
{
    if (m_phase != LinkPhase::Joined) {
        violation(QStringLiteral("deal before acceptance"));
        return;
    }
    // A deal is due while the match waits for one, or in phase 2 once the previous deal is scored.
    const bool due =
        m_match.waitingForDeal() || (m_state.Phase == 2 && m_state.Turn == TurnState::DealScored);
    if (!due) {
        violation(QStringLiteral("deal while the previous one is not finished"));
        return;
    }
    // Receiving a deal also opens the joiner's chat through chatEnabled.
    m_dealReceived = true;
    // The deck and the first leader are both turned into this joiner's seat numbering.
    m_match.receiveDeal(deckForJoiner(deal.deck, m_number),
                        hostSeatToClient(deal.firstLeader, m_number), deal.leadShowsTrumps);
    setChatEnabled();
}

void LanSession::takeMove(const Move &move)
{
    if (!m_dealReceived) {
        violation(QStringLiteral("move before the first deal"));
        return;
    }
    // Moves of the host and of its computer seats carry number 1; a joiner's move
    // carries its number. Either way it names the seat it may be for.
    int seat = 0;
    // The host's own moves play at host seat 4. With a single joiner, the computer seats' moves
    // also carry HostNumber and go to whichever of seats 1 and 3 is on turn.
    if (move.sender == HostNumber) {
        seat = hostSeatToClient(4, m_number);
        const int turn = m_state.Turn;
        if (m_joinerCount == 0 &&
            (turn == hostSeatToClient(1, m_number) || turn == hostSeatToClient(3, m_number))) {
            seat = turn;
        }
    } else if (move.sender != m_number && move.sender - 2 <= m_joinerCount) {
        seat = hostSeatToClient(hostSeatOfRole(move.sender), m_number);
    }
    const MoveRefusal r = seat == 0 ? MoveRefusal::NotSeatsTurn
                                    : m_match.proposeCard(seat, move.slot, MoveSource::Peer);
    if (r != MoveRefusal::None) {
        violation(QStringLiteral("move of player %1, slot %2: %3")
                      .arg(move.sender)
                      .arg(move.slot)
                      .arg(refusalText(r)));
    }
}

// ---------------------------------------------------------------- sending

void LanSession::dealToSend()
{
    if (m_number != HostNumber) {
        return;
    }
    // Dealt opens the host's chat and lets joiner moves count.
    m_phase = LinkPhase::Dealt;
    // The deck carries its rank values after the trump rewrite.
    sendToJoiners(dealMessage(m_state.DealtDeck, m_state.FirstLeader, m_state.LeadShowsTrumps));
    setChatEnabled();
}

void LanSession::playToSend(int slot)
{
    if (m_number == HostNumber) {
        // The host's moves, including its computer seats', go to every joiner under HostNumber.
        sendToJoiners(moveMessage(slot, HostNumber));
    } else if (const ConnectionPtr c = hostConnection()) {
        sendTo(c, moveMessage(slot, m_number));
    }
}

void LanSession::collectToSend()
{
    if (m_number == HostNumber) {
        // Only the host announces a collected trick. Joiners collect when its TrickClosed arrives.
        sendToJoiners(trickClosedMessage());
    }
}

void LanSession::chatOpened(bool clearHistory)
{
    // Without clearHistory the earlier lines stay.
    if (clearHistory) {
        m_chat.clear();
        emit chatChanged();
    }
}

void LanSession::sendChat(const QString &text)
{
    if (text.isEmpty() || !chatEnabled()) {
        return;
    }
    const QByteArray message = chatMessage(m_number, text);
    if (m_number == HostNumber) {
        // No accepted joiner has number 0, so excluding 0 sends to all of them.
        sendToJoiners(message, 0, true);
    } else if (const ConnectionPtr c = hostConnection()) {
        sendTo(c, message, true);
    }
    // Shown as the peers will see it, cut to what the wire carries.
    const auto parsed = parseMessage(MessageKind::Chat, message);
    m_chat.add(m_number, parsed ? std::get<Chat>(*parsed).text : text);
    emit chatChanged();
}

void LanSession::showChat(int sender, const QString &text)
{
    // Plays only while attached to the match. The line is kept either way.
    presentSound("WToMenK");
    m_chat.add(sender, text);
    emit chatChanged();
}

void LanSession::presentSound(std::string_view name)
{
    if (FlowPresenter *presenter = m_attached ? m_match.presenter() : nullptr) {
        presenter->sound(name, false);
    }
}

void LanSession::detachFromMatch()
{
    // Unregisters only if the match still points to this session.
    if (m_attached && m_match.peers() == this) {
        m_match.setPeers(nullptr);
    }
    m_attached = false;
}

void LanSession::sendTo(const ConnectionPtr &c, const QByteArray &bytes, bool chat)
{
    // A lost or destroyed connection gets nothing. Chat is queued as chat so the writer can pace
    // it.
    if (c && !c->lost && c->socket) {
        c->writer->send(bytes, chat ? PacedWriter::Kind::Chat : PacedWriter::Kind::Plain);
    }
}

void LanSession::sendToJoiners(const QByteArray &bytes, int except, bool chat)
{
    for (const ConnectionPtr &c : joiners()) {
        if (c->number != except) {
            sendTo(c, bytes, chat);
        }
    }
}

LanSession::ConnectionPtr LanSession::hostConnection() const
{
    // On a joiner, the host's connection is the first and only one that join() added.
    if (m_number == HostNumber || m_connections.empty()) {
        return nullptr;
    }
    return m_connections.front();
}

std::vector<LanSession::ConnectionPtr> LanSession::joiners() const
{
    // Accepted, live joiners in number order. A joiner's own list is always empty.
    std::vector<ConnectionPtr> out;
    if (m_number != HostNumber) {
        return out;
    }
    for (const ConnectionPtr &c : m_connections) {
        if (c->number != 0 && !c->lost) {
            out.push_back(c);
        }
    }
    std::sort(out.begin(), out.end(),
              [](const ConnectionPtr &a, const ConnectionPtr &b) { return a->number < b->number; });
    return out;
}

// ---------------------------------------------------------------- state

void LanSession::storeSeatNames(const HostSeatNames &names)
{
    for (int h = 1; h <= 4; ++h) {
        // The host keeps its numbering. A joiner turns each host seat into its own seat number.
        const int own = m_number == HostNumber ? h : hostSeatToClient(h, m_number);
        m_state.SeatName[own] = names[h].toStdString();
    }
}

bool LanSession::matchDecided() const
{
    return m_state.Phase == 2 && m_state.Turn == TurnState::MatchDecided;
}

bool LanSession::chatEnabled() const
{
    if (m_ended) {
        return false;
    }
    // The host's chat opens with its first deal sent; a joiner's once it has been accepted and
    // received a deal.
    return m_number == HostNumber ? m_phase == LinkPhase::Dealt
                                  : m_phase == LinkPhase::Joined && m_dealReceived;
}

void LanSession::setChatEnabled()
{
    const bool now = chatEnabled();
    // chatEnabledChanged fires only when the answer changes.
    if (now != m_chatWasEnabled) {
        m_chatWasEnabled = now;
        emit chatEnabledChanged(now);
    }
}

// ---------------------------------------------------------------- ending

void LanSession::onLost(const ConnectionPtr &c)
{
    if (c->lost) {
        return;
    }
    // What arrived before the close still counts (the host's last collect).
    if (pendingBytes(c->socket) > 0) {
        onReadable(c);
        if (c->lost) {
            return;
        }
    }
    c->lost = true;
    // Removal is deferred so m_connections is not changed while the current signal is still being
    // handled.
    purgeLater();
    // Once ended, a loss only counts toward closed().
    if (m_ended) {
        checkClosed();
        return;
    }
    if (m_number == HostNumber) {
        // The host ignores a caller that never said hello and a joiner leaving once the match is
        // decided.
        if (c->number == 0 || matchDecided()) {
            return; // an unknown caller, or a joiner leaving after the result
        }
        fail(LanFailure::PeerLost, QStringLiteral("joiner %1 left the game").arg(c->number));
        return;
    }
    // A joiner that loses the link before acceptance reports noGame, not a failure, and the
    // session is not marked ended.
    if (m_phase == LinkPhase::Waiting) {
        emit noGame();
        return;
    }
    // The host leaving after the result ends the session quietly, without failed().
    if (matchDecided()) {
        m_ended = true;
        setChatEnabled();
        checkClosed();
        return;
    }
    fail(LanFailure::PeerLost, QStringLiteral("the host left the game"));
}

void LanSession::violation(const QString &detail)
{
    fail(LanFailure::ProtocolViolation, detail);
}

void LanSession::fail(LanFailure failure, const QString &detail)
{
    // The first failure wins; later ones are ignored.
    if (m_ended) {
        return;
    }
    m_ended = true;
    presentSound("WWrongs");
    if (m_number == HostNumber) {
        // The remaining joiners hear of it before their connections close.
        for (const ConnectionPtr &c : joiners()) {
            // Queued output is dropped so Abort is the last thing each joiner gets. closeAll(true)
            // then closes once it is written.
            c->writer->discard();
            sendTo(c, abortMessage());
        }
    }
    closeAll(true);
    setChatEnabled();
    emit failed(failure, detail);
    checkClosed();
}

void LanSession::closeAll(bool graceful)
{
    if (m_server) {
        // Disconnected first, so no newConnection arrives while the server closes.
        m_server->disconnect(this);
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
    for (const ConnectionPtr &c : m_connections) {
        if (!c->socket) {
            continue;
        }
        // Only accepted, live connections get a graceful close. Ungreeted ones are aborted even
        // then.
        if (graceful && !c->lost && c->number != 0) {
            closeWhenSent(c);
        } else {
            c->lost = true;
            c->writer->discard();
            c->socket->disconnect(this);
            c->socket->abort();
            c->socket->deleteLater();
        }
    }
    // After a graceful close the entries stay, so checkClosed can wait for their sockets to close.
    if (!graceful) {
        m_connections.clear();
    }
}

void LanSession::closeWhenSent(const ConnectionPtr &c)
{
    QTcpSocket *socket = c->socket;
    const auto close = [socket] {
        // The socket may already be unconnected by the time the writer drains.
        if (socket->state() != QAbstractSocket::UnconnectedState) {
            socket->disconnectFromHost(); // writes what is buffered first
        }
    };
    if (c->writer->idle()) {
        close();
    } else {
        // The socket is the context, so the connection ends with the socket.
        connect(c->writer, &PacedWriter::drained, socket, close);
    }
}

void LanSession::purgeLater()
{
    // The zero-delay timer runs after the current handlers, then drops every lost connection and
    // checks whether the session has closed.
    QTimer::singleShot(0, this, [this] {
        std::erase_if(m_connections, [this](const ConnectionPtr &c) {
            if (!c->lost) {
                return false;
            }
            if (c->socket) {
                c->socket->disconnect(this);
                c->socket->deleteLater();
            }
            return true;
        });
        checkClosed();
    });
}

void LanSession::checkClosed()
{
    // closed() is emitted once per ended session. leave() re-arms it.
    if (!m_ended || m_closedSignalled) {
        return;
    }
    for (const ConnectionPtr &c : m_connections) {
        // Any socket still connected or closing delays closed(). Its later loss or purge checks
        // again.
        if (c->socket && c->socket->state() != QAbstractSocket::UnconnectedState) {
            return;
        }
    }
    m_closedSignalled = true;
    emit closed();
}

} // namespace moravel::lan
