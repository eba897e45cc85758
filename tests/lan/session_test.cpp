// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"
#include "core/match.h"
#include "core/rules.h"
#include "lan/lansession.h"
#include "lan/messagereader.h"
#include "waiting.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace moravel;
using namespace moravel::lan;

namespace {

constexpr int ShortGapMs = 30;

// One machine of a LAN game, played by the computer like the bots play it.
struct Machine : FlowPresenter {
    Match flow;
    // Bound to the match's own state. It and session need flow to be built first, and that holds
    // only because members are initialised in declaration order, so flow must stay above them.
    MatchState &state = flow.state();
    LanSession session{flow};
    // Holds every failure the session reports, in order. The tests check front() for the first
    // cause, and step() stops acting once any failure is here.
    std::vector<LanFailure> failures;
    QString failureDetail;
    // Set only by matchSummed(). Together with failures it is what playOut() waits for on each
    // machine.
    bool summed = false;
    bool noGame = false;

    // The seed goes to the match, so each machine's computer play is repeatable. The host's seed
    // is what makes its deal the same on every run.
    Machine(std::uint64_t seed, const QString &name) : flow(ai::makeComputerPlayer, seed)
    {
        // Without this the match would not call back into matchSummed() here, and playOut() could
        // never end on a summed match.
        flow.setPresenter(this);
        session.setPlayerName(name);
        session.setChatGap(ShortGapMs);
        // The session is the context object, so these lambdas are dropped together with the
        // session, which lives inside this Machine and so never outlives the captured this.
        QObject::connect(&session, &LanSession::failed, &session,
                         [this](LanFailure f, const QString &detail) {
                             failures.push_back(f);
                             failureDetail = detail;
                         });
        QObject::connect(&session, &LanSession::noGame, &session, [this] { noGame = true; });
    }
    void matchSummed() override { summed = true; }

    // One action of the bot: press an enabled button, play the own seat, or let
    // the host's computer seats move.
    void step()
    {
        // Doing nothing on a finished or failed machine lets playOut() keep calling step() on
        // every machine until the last one is done.
        if (!state.TableLive || summed || !failures.empty()) {
            return;
        }
        if (flow.actionButton().enabled && flow.actionButton().visible) {
            flow.pressActionButton();
        } else if (state.Phase == 2 && state.Turn == 4) {
            flow.computerMove(4);
        } else {
            flow.timerTick();
        }
    }
    // Used by start() to tell that a joiner has taken in the whole deal: the table is live, the
    // phase has begun and the match is no longer waiting for deal bytes.
    bool dealt() const { return state.TableLive && state.Phase >= 1 && !flow.waitingForDeal(); }
};

// A socket that speaks the protocol by hand and records what it hears.
struct RawPeer {
    std::unique_ptr<QTcpSocket> socket;
    MessageReader reader;
    std::vector<MessageReader::Item> heard;
    bool closed = false;

    // Delegates first, so the signal connections exist before the connection attempt starts.
    explicit RawPeer(quint16 port) : RawPeer(std::make_unique<QTcpSocket>())
    {
        socket->connectToHost(QHostAddress::LocalHost, port);
    }
    // Takes over a socket that a test server accepted.
    explicit RawPeer(std::unique_ptr<QTcpSocket> s) : socket(std::move(s))
    {
        // A socket taken from QTcpServer::nextPendingConnection is a child of the server. Clearing
        // the parent leaves the unique_ptr as its only owner, so the server's destruction does not
        // delete it a second time.
        socket->setParent(nullptr);
        // The socket is the context of both connections, so they end when the socket is destroyed.
        QObject::connect(socket.get(), &QTcpSocket::readyRead, socket.get(), [this] { drain(); });
        QObject::connect(socket.get(), &QTcpSocket::disconnected, socket.get(),
                         [this] { closed = true; });
    }
    bool connected() const { return socket->state() == QAbstractSocket::ConnectedState; }
    // Also called by hand, in loops and after a disconnect, to pick up bytes that arrived without
    // a readyRead being handled yet.
    void drain()
    {
        reader.append(socket->readAll());
        while (auto item = reader.next()) {
            // Every item is kept, Unknown and Malformed ones too, so heard.size() counts all that
            // arrived and not just the complete messages.
            heard.push_back(std::move(*item));
        }
    }
    void send(const QByteArray &bytes)
    {
        socket->write(bytes);
        // Pushes the bytes out now instead of leaving them until the event loop runs, so the
        // test's next wait sees them on the wire.
        socket->flush();
    }
    // Counts only complete messages of the kind. A mangled message of that kind does not count.
    int count(MessageKind kind) const
    {
        int n = 0;
        for (const auto &item : heard) {
            n += item.status == MessageReader::Status::Complete && item.kind == kind ? 1 : 0;
        }
        return n;
    }
    // Returns the newest item of the kind whatever its status, or nullptr if there is none. The
    // pointer points into heard and is invalid after the next push_back.
    const MessageReader::Item *last(MessageKind kind) const
    {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it) {
            if (it->kind == kind) {
                return &*it;
            }
        }
        return nullptr;
    }
};

// Scans slots 1 to 9 and returns the first non-empty one that is legal for the seat, or 0 when
// none is. Callers assert that the result is non-zero.
int legalSlot(const MatchState &state, int seat)
{
    for (int slot = 1; slot <= 9; ++slot) {
        if (!state.Hands[seat][slot].isEmpty() && isLegal(state, seat, slot)) {
            return slot;
        }
    }
    return 0;
}

// Looks through the four panel lines, so a line has to be among the four the panel holds to be
// found.
bool shows(const ChatPanel &panel, int sender, const QString &text)
{
    for (int n = 1; n <= 4; ++n) {
        if (panel.line(n).sender == sender && panel.line(n).text == text) {
            return true;
        }
    }
    return false;
}

class LanGame : public ::testing::Test {
protected:
    std::unique_ptr<Machine> host;
    std::vector<std::unique_ptr<Machine>> joiners;

    // The host gets its own seed and name and listens on localhost. The port is read back from the
    // session rather than fixed, and the joiners connect to it.
    quint16 openHost()
    {
        host = std::make_unique<Machine>(1234, QStringLiteral("Hostess"));
        EXPECT_TRUE(host->session.host(0, QHostAddress::LocalHost));
        return host->session.port();
    }

    // Joiners come in one after the other, so the k-th gets number k + 1.
    void seat(int count)
    {
        // Each seat() call opens a new host, replacing any earlier one.
        const quint16 port = openHost();
        static const char *Names[] = {"Ann", "Bob", "Cy"};
        for (int i = 0; i < count; ++i) {
            joiners.push_back(std::make_unique<Machine>(99 + i, QString::fromLatin1(Names[i])));
            Machine &j = *joiners.back();
            j.session.join(QHostAddress::LocalHost, port);
            // Waiting for each number before the next join keeps the order fixed: Ann is 2, Bob is
            // 3 and Cy is 4.
            ASSERT_TRUE(waitUntil([&] { return j.session.number() == i + 2; }));
        }
        // One accepted joiner reads as 0 here and three as 2 (see the hello and limit tests), so
        // count − 1 means every joiner is registered on the host side.
        ASSERT_TRUE(waitUntil([&] { return host->session.joinerCount() == count - 1; }));
    }

    void start()
    {
        // The match starts on the host alone. Joiners learn of it only from the deal, so the wait
        // that follows is needed before any test reads joiner state.
        ASSERT_TRUE(host->session.startMatch());
        ASSERT_TRUE(waitUntil([&] {
            for (const auto &j : joiners) {
                if (!j->dealt()) {
                    return false;
                }
            }
            return true;
        }));
    }

    // Checks the host first and then the joiners, stopping at the first machine that fails the
    // test.
    bool everyone(const std::function<bool(const Machine &)> &test) const
    {
        if (!test(*host)) {
            return false;
        }
        for (const auto &j : joiners) {
            if (!test(*j)) {
                return false;
            }
        }
        return true;
    }

    void playOut()
    {
        // Each poll gives every machine one step, and the loop ends when each is summed or failed.
        // A whole match needs many polls, hence the far longer limit.
        ASSERT_TRUE(waitUntil(
            [&] {
                host->step();
                for (const auto &j : joiners) {
                    j->step();
                }
                return everyone([](const Machine &m) { return m.summed || !m.failures.empty(); });
            },
            60'000));
    }
};

} // namespace

// The parameter is the number of joiners.
class LanGameOfPlayers : public LanGame, public ::testing::WithParamInterface<int> {};

TEST_P(LanGameOfPlayers, EveryMachineHoldsTheHostsDealFromItsOwnSeat)
{
    seat(GetParam());
    host->state.LeadShowsTrumps = true; // the joiners' own setting is off
    start();
    for (const auto &j : joiners) {
        const int r = j->session.number();
        EXPECT_EQ(j->state.NetRole, r);
        EXPECT_EQ(j->state.Trump, host->state.Trump);
        EXPECT_EQ(j->state.TrumpCard, host->state.TrumpCard);
        // Joiners number the seats from their own place, so the host's leader is mapped through
        // the joiner's number before it is compared.
        EXPECT_EQ(j->state.FirstLeader, hostSeatToClient(host->state.FirstLeader, r));
        EXPECT_TRUE(j->state.LeadShowsTrumps);
        for (int c = 1; c <= 4; ++c) {
            // Seat c at a joiner is host seat clientSeatToHost(c, r). For example, the host sits
            // at seat 3 for joiner 3, so both the hand and the name there must be the host's
            // seat-4 entries.
            const int h = clientSeatToHost(c, r);
            EXPECT_EQ(j->state.Hands[c], host->state.Hands[h]) << "joiner " << r << " seat " << c;
            EXPECT_EQ(j->state.SeatName[c], host->state.SeatName[h]) << "joiner " << r;
        }
    }
    EXPECT_EQ(host->state.SeatName[4], "Host");
    // Names travel as four characters: "Ann" arrives with a trailing space, as "Al" does in the
    // hello test.
    EXPECT_EQ(host->state.SeatName[2], "Ann ");
    if (GetParam() == 1) {
        // With a single joiner the two other host seats are computer seats.
        EXPECT_EQ(host->state.SeatName[1], "PC  ");
        EXPECT_EQ(host->state.SeatName[3], "PC  ");
        EXPECT_EQ(joiners[0]->state.SeatName[2], "Host");
    } else {
        // Joiner 3 sees the host at seat 3 and joiner 2 at seat 1; joiner 4 sees
        // the host at seat 1.
        EXPECT_EQ(joiners[1]->state.SeatName[3], "Host");
        EXPECT_EQ(joiners[1]->state.SeatName[1], "Ann ");
        EXPECT_EQ(joiners[2]->state.SeatName[1], "Host");
        EXPECT_EQ(joiners[0]->state.SeatName[1], "Cy  "); // joiner 2's late news of joiner 4
    }
}

TEST_P(LanGameOfPlayers, AWholeMatchEndsWithTheSameScoresEverywhere)
{
    seat(GetParam());
    start();
    // One line goes from the host and one from the last joiner. The Cyrillic text checks that
    // non-Latin text survives the trip.
    host->session.sendChat(QStringLiteral("good luck"));
    joiners.back()->session.sendChat(QString::fromUtf8("спасибо"));
    playOut();
    ASSERT_TRUE(everyone([](const Machine &m) { return m.failures.empty(); }))
        << host->failureDetail.toStdString();
    for (const auto &j : joiners) {
        // Joiners 3 and 4 sit in the host's partnership 1.
        const bool swapped = j->session.number() != 2;
        // Each joiner counts partnerships from its own side, so for joiners 3 and 4 the two scores
        // trade places and the result changes sign.
        EXPECT_EQ(j->state.MatchScore[1], host->state.MatchScore[swapped ? 2 : 1]);
        EXPECT_EQ(j->state.MatchScore[2], host->state.MatchScore[swapped ? 1 : 2]);
        EXPECT_EQ(j->state.MatchResult,
                  swapped ? -host->state.MatchResult : host->state.MatchResult);
        EXPECT_EQ(j->state.DealNumber, host->state.DealNumber);
        EXPECT_TRUE(shows(j->session.chatPanel(), 1, QStringLiteral("good luck")));
    }
    // The last joiner's line reached the host and, through it, the others.
    const int last = GetParam() + 1;
    EXPECT_TRUE(shows(host->session.chatPanel(), last, QString::fromUtf8("спасибо")));
    for (const auto &j : joiners) {
        EXPECT_TRUE(shows(j->session.chatPanel(), last, QString::fromUtf8("спасибо")));
    }
}

// Two joiners are not tested because three players cannot start a match (canStart is false then in
// the limit test).
INSTANTIATE_TEST_SUITE_P(OneAndThreeJoiners, LanGameOfPlayers, ::testing::Values(1, 3));

TEST_F(LanGame, AMoveRightAfterAChatLineArrivesAsAMove)
{
    seat(1);
    start();
    Machine &joiner = *joiners[0];
    // Only the host steps here, so its computer seats play until the lone joiner's own seat 4 is
    // due.
    ASSERT_TRUE(waitUntil([&] {
        host->step();
        return joiner.state.Phase == 2 && joiner.state.Turn == 4;
    }));
    joiner.session.sendChat(QStringLiteral("my turn"));
    joiner.flow.computerMove(4); // goes out once the quiet gap after the line is over
    // Joiner 2 sits at host seat 2, which held nine cards, so eight means the move reached the
    // host as a move and was not taken into the chat text.
    ASSERT_TRUE(waitUntil([&] { return host->state.HandCount[2] == 8; }));
    EXPECT_TRUE(shows(host->session.chatPanel(), 2, QStringLiteral("my turn")));
    EXPECT_TRUE(host->failures.empty());
}

TEST_F(LanGame, HelloIsCheckedAndAnsweredOnce)
{
    const quint16 port = openHost();
    RawPeer peer(port);
    ASSERT_TRUE(waitUntil([&] { return peer.connected(); }));
    // A hello for another game must be refused without closing the connection, since the real
    // hello that follows is still accepted.
    peer.send("kyx3625connect1Zed "); // another game
    peer.send(helloMessage(QStringLiteral("Al")));
    peer.send(helloMessage(QStringLiteral("Al")));
    // Zero here means one joiner is accepted. The repeated hello must not add a second one.
    ASSERT_TRUE(waitUntil([&] { return host->session.joinerCount() == 0; }));
    ASSERT_TRUE(host->session.startMatch());
    ASSERT_TRUE(waitUntil([&] { return peer.count(MessageKind::Deal) == 1; }));
    // The duplicate hello gets no second acceptance. Any extra reply would show up here, because
    // heard also keeps unknown items.
    ASSERT_EQ(peer.heard.size(), 2u); // the acceptance and the deal, nothing else
    EXPECT_EQ(peer.heard[0].bytes, QByteArray("connect2+2HostAl  PC  PC  "));
    EXPECT_EQ(host->state.SeatName[2], "Al  ");
}

TEST_F(LanGame, ConnectionsBeyondThreeJoinersOrAfterTheStartAreClosedAtOnce)
{
    const quint16 port = openHost();
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(std::make_unique<RawPeer>(port));
        RawPeer &p = *peers.back();
        ASSERT_TRUE(waitUntil([&] { return p.connected(); }));
        p.send(helloMessage(QString::number(i)));
        ASSERT_TRUE(waitUntil([&] { return host->session.joinerCount() == i; }));
        // Start is allowed with one joiner and with three, but not with two.
        EXPECT_EQ(host->session.canStart(), i != 1) << "with three players no game starts";
    }
    const MessageReader::Item *accepted = peers[2]->last(MessageKind::Accepted);
    ASSERT_NE(accepted, nullptr);
    // Index 9 of an acceptance holds the joiner's number, as in "connect2+2…" for joiner 2 in the
    // hello test, so '4' means the third joiner got number 4.
    EXPECT_EQ(accepted->bytes.at(9), '4');
    // This peer never sends a hello. It is closed just for connecting while three joiners are in.
    RawPeer fourth(port);
    ASSERT_TRUE(waitUntil([&] { return fourth.closed; }));
    EXPECT_EQ(host->session.joinerCount(), 2);
    EXPECT_TRUE(host->failures.empty());

    ASSERT_TRUE(host->session.startMatch());
    // After the start even a first connection is closed, and nothing at all is sent to it first.
    RawPeer late(port);
    ASSERT_TRUE(waitUntil([&] { return late.closed; }));
    EXPECT_TRUE(late.heard.empty());
}

TEST_F(LanGame, AMoveCountsForTheConnectionItCameOn)
{
    const quint16 port = openHost();
    RawPeer peer(port);
    ASSERT_TRUE(waitUntil([&] { return peer.connected(); }));
    peer.send(helloMessage(QStringLiteral("Jo")));
    ASSERT_TRUE(waitUntil([&] { return host->session.joinerCount() == 0; }));
    ASSERT_TRUE(host->session.startMatch());
    // Host seat 4 leads the first trick, so the joiner at host seat 2 is due after the host and
    // computer seat 1.
    ASSERT_EQ(host->state.FirstLeader, 4);
    // The host leads, its computer plays seat 1, then seat 2 (the joiner) is due.
    ASSERT_TRUE(waitUntil([&] {
        host->step();
        return host->state.Turn == 2;
    }));
    const int slot = legalSlot(host->state, 2);
    ASSERT_NE(slot, 0);
    const Card card = host->state.Hands[2][slot].card;
    // It claims to be joiner 4, and a chat line rides in the same segment.
    peer.send(moveMessage(slot, 4) + chatMessage(2, QStringLiteral("hello")));
    ASSERT_TRUE(waitUntil([&] { return host->session.chatPanel().line(1).sender == 2; }));
    EXPECT_EQ(host->state.HandCount[2], 8);
    // The table is filled in play order: the host's card first, seat 1 second, and the joiner's
    // card third.
    EXPECT_EQ(host->state.Table[3], card);
    EXPECT_EQ(host->session.chatPanel().line(1).text, "hello");
    EXPECT_TRUE(host->failures.empty());
}

TEST_F(LanGame, EachMoveIsPassedOnOnceWithItsSendersNumber)
{
    const quint16 port = openHost();
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(std::make_unique<RawPeer>(port));
        RawPeer &p = *peers.back();
        ASSERT_TRUE(waitUntil([&] { return p.connected(); }));
        p.send(helloMessage(QString::number(i)));
        ASSERT_TRUE(waitUntil([&] { return host->session.joinerCount() == i; }));
    }
    ASSERT_TRUE(host->session.startMatch());
    // Presumably clears the action button so that the host can lead with its own seat 4.
    host->flow.pressActionButton();
    host->flow.computerMove(4);
    ASSERT_EQ(host->state.Turn, 1); // host seat 1 is joiner 3
    const int slot = legalSlot(host->state, 1);
    // Peer index i has joiner number i + 2, so this peer is joiner 3, the one sitting at host seat
    // 1.
    peers[1]->send(moveMessage(slot, 2)); // claims to be joiner 2
    ASSERT_TRUE(waitUntil([&] { return host->state.Turn == 2; }));
    host->session.sendChat(QStringLiteral("mark")); // everything before it has arrived with it
    // The chat goes out after both moves on each connection, so once every peer has heard it the
    // move counts below are final.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto &p : peers) {
            if (p->count(MessageKind::Chat) != 1) {
                return false;
            }
        }
        return true;
    }));
    for (int i : {0, 2}) {
        ASSERT_EQ(peers[i]->count(MessageKind::Move), 2) << "joiner " << i + 2;
        // The relayed move carries number 3, the number of the connection it came on, not the
        // number 2 the peer claimed.
        EXPECT_EQ(peers[i]->last(MessageKind::Move)->bytes, moveMessage(slot, 3));
    }
    EXPECT_EQ(peers[1]->count(MessageKind::Move), 1); // only the host's own card
}

TEST_F(LanGame, AMoveOutOfTurnEndsTheGameAndTheOthersHearAbort)
{
    const quint16 port = openHost();
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(std::make_unique<RawPeer>(port));
        RawPeer &p = *peers.back();
        ASSERT_TRUE(waitUntil([&] { return p.connected(); }));
        p.send(helloMessage(QString::number(i)));
        ASSERT_TRUE(waitUntil([&] { return host->session.joinerCount() == i; }));
    }
    ASSERT_TRUE(host->session.startMatch());
    ASSERT_EQ(host->state.Turn, 4);
    // A full copy, so that the comparison below proves the refused move changed nothing.
    const MatchState before = host->state;
    peers[0]->send(moveMessage(1, 2)); // host seat 2, not its turn
    ASSERT_TRUE(waitUntil([&] { return !host->failures.empty(); }));
    EXPECT_EQ(host->failures.front(), LanFailure::ProtocolViolation);
    EXPECT_EQ(host->state.HandCount[2], 9);
    EXPECT_TRUE(host->state == before);
    for (const auto &p : peers) {
        // Every peer is closed, the offender included.
        ASSERT_TRUE(waitUntil([&] { return p->closed; }));
        // Reads any bytes that came before the close but had not been handled yet, so the abort is
        // counted.
        p->drain();
        EXPECT_EQ(p->count(MessageKind::Abort), 1);
    }
}

TEST_F(LanGame, AJoinerLeavingMidMatchEndsItButNotAfterTheResult)
{
    seat(1);
    start();
    joiners[0]->session.leave();
    ASSERT_TRUE(waitUntil([&] { return !host->failures.empty(); }));
    EXPECT_EQ(host->failures.front(), LanFailure::PeerLost);

    // Destroys the first joiners. The seat(1) call below also replaces the host with a fresh one.
    joiners.clear();
    seat(1);
    start();
    playOut();
    ASSERT_TRUE(host->failures.empty() && joiners[0]->failures.empty());
    bool closed = false;
    QObject::connect(&host->session, &LanSession::closed, [&] { closed = true; });
    // Leaving after the result must end the session on both sides without a failure being
    // reported.
    host->session.leave();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    ASSERT_TRUE(waitUntil([&] { return joiners[0]->session.ended(); }));
    EXPECT_TRUE(joiners[0]->failures.empty());
}

// A hand-made host for the joiner's side.
class LanJoiner : public ::testing::Test {
protected:
    QTcpServer server;
    std::unique_ptr<RawPeer> host;
    // The joiner under test; the hand-made host accepts it as the tests need.
    Machine joiner{5, QStringLiteral("Jo")};
    // Filled by deal() with hands sorted by trump, so a slot number here picks the same card the
    // joiner holds at that slot (see the split-deal test).
    MatchState hostState; // what the host dealt, in its numbering

    void SetUp() override
    {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        joiner.session.join(QHostAddress::LocalHost, server.serverPort());
        ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
        // The accepted socket is wrapped so the test can speak for the host by hand.
        host =
            std::make_unique<RawPeer>(std::unique_ptr<QTcpSocket>(server.nextPendingConnection()));
    }

    void accept(int number)
    {
        ASSERT_TRUE(waitUntil([&] {
            // Drained by hand while waiting, since the socket may not have signalled readyRead
            // yet.
            host->drain();
            return host->count(MessageKind::Hello) == 1;
        }));
        // The joiner's hello carries its name padded to four characters.
        EXPECT_EQ(host->heard[0].bytes, QByteArray("kyx3525connect1Jo  "));
        HostSeatNames names;
        names[1] = QStringLiteral("One ");
        names[2] = QStringLiteral("Two ");
        names[3] = QStringLiteral("Thr ");
        names[4] = QStringLiteral("Host");
        host->send(acceptedMessage(number, names));
        ASSERT_TRUE(waitUntil([&] { return joiner.session.number() == number; }));
    }

    QByteArray deal(int firstLeader, std::uint64_t seed = 77)
    {
        hostState = {};
        SeededRandom random(seed);
        dealHands(hostState, shuffledDeck(random));
        setTrumpFromDeal(hostState, firstLeader);
        // The message is built from the unsorted dealt deck before the hands are sorted below.
        const QByteArray bytes = dealMessage(hostState.DealtDeck, firstLeader, false);
        for (int s = 1; s <= 4; ++s) {
            sortHand(hostState.Hands[s], hostState.Trump);
        }
        return bytes;
    }
};

TEST_F(LanJoiner, AcceptanceNumbersAndSeatNames)
{
    accept(3);
    // Joiner 3: the host at seat 3, then host seats 2, 1, 3 at seats 1, 4, 2.
    EXPECT_EQ(joiner.state.SeatName[3], "Host");
    EXPECT_EQ(joiner.state.SeatName[1], "Two ");
    EXPECT_EQ(joiner.state.SeatName[4], "One ");
    EXPECT_EQ(joiner.state.SeatName[2], "Thr ");
    EXPECT_EQ(joiner.session.joinerCount(), 1);
    // Before any deal the joiner waits for one and has chat switched off.
    EXPECT_TRUE(joiner.flow.waitingForDeal());
    EXPECT_FALSE(joiner.session.chatEnabled());
}

TEST_F(LanJoiner, ADealSplitOverTwoReadsThenAMoveInTheSameRead)
{
    accept(2);
    const QByteArray bytes = deal(4);
    host->send(bytes.left(60));
    waitUntil([] { return false; }, 100); // let the first part arrive alone
    EXPECT_TRUE(joiner.flow.waitingForDeal());
    // The rest of the deal and a move in one write check that the reader carries the deal's tail
    // over and still finds the move after it.
    host->send(bytes.mid(60) + moveMessage(1, 1));
    ASSERT_TRUE(waitUntil([&] { return joiner.state.Phase == 2; }));
    // Host seat 4 is this joiner's seat 2.
    EXPECT_EQ(joiner.state.Table[1], hostState.Hands[4][1].card);
    EXPECT_EQ(joiner.state.HandCount[2], 8);
    // Chat is on once the deal has been played into.
    EXPECT_TRUE(joiner.session.chatEnabled());
    EXPECT_TRUE(joiner.failures.empty());
}

// One wrong message from the host, sent right after a deal that is led from firstLeader. The
// number in moveMessage is the sender's, and the host is 1.
struct MisfitCase {
    const char *what;
    int firstLeader; // host numbering
    QByteArray move;
};

// Lets gtest print the case by its description in failure messages.
static void PrintTo(const MisfitCase &c, std::ostream *os)
{
    *os << c.what;
}

class LanJoinerMisfit : public LanJoiner, public ::testing::WithParamInterface<MisfitCase> {};

TEST_P(LanJoinerMisfit, IsAViolation)
{
    accept(2);
    host->send(deal(GetParam().firstLeader) + GetParam().move);
    ASSERT_TRUE(waitUntil([&] { return !joiner.failures.empty(); }));
    EXPECT_EQ(joiner.failures.front(), LanFailure::ProtocolViolation);
    // Joiner seats 2 and 4 are host seat 4 and the joiner itself. Both still holding nine cards
    // shows that the wrong message moved no card.
    EXPECT_EQ(joiner.state.HandCount[2] + joiner.state.HandCount[4], 18);
}

// The last lambda uses each case's description as the test name.
INSTANTIATE_TEST_SUITE_P(
    Moves, LanJoinerMisfit,
    ::testing::Values(MisfitCase{"ForTheJoinersOwnSeat", 2, moveMessage(1, 1)},
                      MisfitCase{"FromAJoinerWhoIsNotThere", 1, moveMessage(1, 3)},
                      MisfitCase{"WithItsOwnNumber", 4, moveMessage(1, 2)},
                      MisfitCase{"CollectWithNoCompleteTrick", 4, trickClosedMessage()}),
    [](const auto &p) { return std::string(p.param.what); });

TEST_F(LanJoiner, AnIllegalCardIsRefusedWithoutTouchingTheState)
{
    accept(2);
    // A deal in which host seat 1 (a computer seat) holds a card it may not play
    // after the host leads its slot 1.
    int bad = 0;
    QByteArray bytes;
    // Tries seeds until host seat 1 holds a card that it may not play after the host leads its
    // slot 1. bad is the first such slot.
    for (std::uint64_t seed = 1; seed < 500 && bad == 0; ++seed) {
        bytes = deal(4, seed);
        const Suit lead = hostState.Hands[4][1].card.suit();
        for (int slot = 1; slot <= 9 && bad == 0; ++slot) {
            const Card c = hostState.Hands[1][slot].card;
            bad = isLegalCard(hostState.Hands[1], c, lead, hostState.Trump) ? 0 : slot;
        }
    }
    ASSERT_NE(bad, 0);
    host->send(bytes + moveMessage(1, 1));
    // Host seat 4 is this joiner's seat 2, so eight cards there means the host's lead has been
    // applied.
    ASSERT_TRUE(waitUntil([&] { return joiner.state.HandCount[2] == 8; }));
    const MatchState before = joiner.state;
    // The host plays its computer seat 1 itself, so the illegal card comes under number 1.
    host->send(moveMessage(bad, 1));
    ASSERT_TRUE(waitUntil([&] { return !joiner.failures.empty(); }));
    EXPECT_EQ(joiner.failures.front(), LanFailure::ProtocolViolation);
    EXPECT_TRUE(joiner.state == before);
    EXPECT_EQ(joiner.state.Turn, 3); // host seat 1 is this joiner's seat 3
}

TEST_F(LanJoiner, AbortAndALostHost)
{
    accept(2);
    host->send(deal(4));
    ASSERT_TRUE(waitUntil([&] { return joiner.dealt(); }));
    host->send(abortMessage());
    ASSERT_TRUE(waitUntil([&] { return !joiner.failures.empty(); }));
    EXPECT_EQ(joiner.failures.front(), LanFailure::Aborted);
    // After an abort chat is switched off again.
    EXPECT_FALSE(joiner.session.chatEnabled());
}

TEST_F(LanJoiner, HostClosingMidMatchIsALostPeer)
{
    accept(2);
    host->send(deal(4));
    ASSERT_TRUE(waitUntil([&] { return joiner.dealt(); }));
    // A plain close with no abort message must be reported as a lost peer and not as an abort.
    host->socket->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return !joiner.failures.empty(); }));
    EXPECT_EQ(joiner.failures.front(), LanFailure::PeerLost);
}

TEST(LanJoinerAlone, NoHostMeansNoGame)
{
    QTcpServer probe;
    // Listening and then closing yields a localhost port on which nothing listens, so the join is
    // refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    Machine joiner(1, QStringLiteral("Jo"));
    joiner.session.join(QHostAddress::LocalHost, port);
    ASSERT_TRUE(waitUntil([&] { return joiner.noGame; }));
    // A refused connection is reported as no game and not as a failure.
    EXPECT_TRUE(joiner.failures.empty());
}
