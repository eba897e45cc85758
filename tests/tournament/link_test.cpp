// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"
#include "core/match.h"
#include "texts/cp1251.h"
#include "tournament/codec.h"
#include "tournament/tourlink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

using namespace moravel;
using namespace moravel::tour;

namespace {

constexpr int WaitMs = 5000;

// Runs the event loop until `done` holds or the time is up.
template <typename F> bool waitFor(F done, int ms = WaitMs)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

Deck scrambledDeck()
{
    Deck deck;
    for (int k = 1; k <= 36; ++k) {
        deck[k].card = Card::fromIndex((k * 7) % 37);
    }
    return deck;
}

// The game server's side of one link, played by the test.
class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost)); }

    // Connects the link as `place` and takes the server's end of it.
    void connectAs(int place)
    {
        ASSERT_TRUE(m_link.connectTo(QStringLiteral("127.0.0.1"), m_server.serverPort(), place));
        ASSERT_TRUE(waitFor([&] { return m_server.hasPendingConnections(); }));
        m_peer.reset(m_server.nextPendingConnection());
        ASSERT_EQ(received(), connectRecord(place));
        EXPECT_EQ(m_link.state(), LinkState::Announced);
    }

    // The next 50-byte record the link sent.
    std::string received()
    {
        waitFor([&] { return m_peer->bytesAvailable() >= qint64(RecordLength); });
        const QByteArray bytes = m_peer->read(qint64(RecordLength));
        return std::string(bytes.constData(), std::size_t(bytes.size()));
    }

    void sendAll(const std::string &bytes)
    {
        m_peer->write(bytes.data(), qint64(bytes.size()));
        m_peer->flush();
    }

    // A legal slot of the player at `place`, as the link's own match sees it.
    int legalSlot(int place)
    {
        for (int slot = 1; slot <= 9; ++slot) {
            if (m_match.checkCard(m_link.seatOfPlace(place), slot, MoveSource::Peer) ==
                MoveRefusal::None) {
                return slot;
            }
        }
        return 0;
    }

    QTcpServer m_server;
    Match m_match{ai::makeComputerPlayer, 7};
    TourLink m_link{m_match};
    std::unique_ptr<QTcpSocket> m_peer;
    DealRecord m_deal = makeDeal(scrambledDeck(), 1);
};

TEST_F(LinkFixture, ADealAndTheRecordsAfterItInOneReadAreAllPlayed)
{
    connectAs(2);
    QSignalSpy dealt(&m_link, &TourLink::dealStarted);
    sendAll(dealRecordBytes(m_deal));
    ASSERT_TRUE(waitFor([&] { return dealt.count() == 1; }));
    const MatchState &s = m_match.state();
    EXPECT_TRUE(s.Tournament);
    EXPECT_EQ(s.TourPlace, 2);
    EXPECT_EQ(s.FirstLeader, m_link.seatOfPlace(1));
    EXPECT_EQ(s.Turn, m_link.seatOfPlace(1));
    EXPECT_EQ(s.Source, PlayerSource::Tournament);

    // Place 1 leads, place 3 follows: two moves in one read. A mirror of the same deal at
    // the same place finds the legal cards.
    Match mirror(ai::makeComputerPlayer, 1);
    mirror.state().Tournament = true;
    mirror.state().TourPlace = 2;
    mirror.startMatch({});
    mirror.receiveDeal(localDeck(m_deal, 2), localSeat(2, 1), true);
    const auto legalOnMirror = [&](int place) {
        for (int slot = 1; slot <= 9; ++slot) {
            if (mirror.checkCard(localSeat(2, place), slot, MoveSource::Peer) ==
                MoveRefusal::None) {
                return slot;
            }
        }
        return 0;
    };
    const int lead = legalOnMirror(1);
    ASSERT_EQ(mirror.proposeCard(localSeat(2, 1), lead, MoveSource::Peer), MoveRefusal::None);
    const int follow = legalOnMirror(3);
    ASSERT_NE(follow, 0);
    sendAll(moveRecord(lead, 1) + moveRecord(follow, 3));
    ASSERT_TRUE(waitFor([&] { return s.TrickPos == 3; }));
    EXPECT_EQ(s.Turn, 4); // the own place, 2, shown at seat 4
    // The own move goes out stamped with the own place and is not expected back.
    ASSERT_EQ(m_match.computerMove(4), MoveRefusal::None);
    const std::string own = received();
    EXPECT_EQ(own.substr(0, 1), "h");
    EXPECT_EQ(own.back(), '2');
    // Place 4's card and place 1's collect in one read: the card, then the collect.
    const int last = legalSlot(4);
    ASSERT_NE(last, 0);
    sendAll(moveRecord(last, 4) + hoffRecord(1));
    ASSERT_TRUE(waitFor([&] { return s.TrickPos == 1 && s.Turn >= 1 && s.Turn <= 4; }));
    EXPECT_EQ(s.HandCount[1] + s.HandCount[2] + s.HandCount[3] + s.HandCount[4], 32);
    EXPECT_EQ(s.PlayedCount, 5);
}

TEST_F(LinkFixture, RecordsThatDoNotFitEndTheLinkWithoutTouchingTheTable)
{
    const struct {
        const char *name;
        std::string record;
    } cases[] = {
        {"out of turn", moveRecord(1, 3)}, // place 1 leads
        {"the own move", moveRecord(1, 2)},
        {"a collect with no trick", hoffRecord(1)},
        {"a second deal", dealRecordBytes(m_deal)},
        {"no record", std::string(50, 'x')},
        {"a digit out of range", abortRecord(3).replace(5, 1, "7")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_match.state() = {};
        connectAs(2);
        QSignalSpy dealt(&m_link, &TourLink::dealStarted);
        QSignalSpy failed(&m_link, &TourLink::protocolError);
        sendAll(dealRecordBytes(m_deal));
        ASSERT_TRUE(waitFor([&] { return dealt.count() == 1; }));
        const MatchState before = m_match.state();
        sendAll(c.record);
        ASSERT_TRUE(waitFor([&] { return failed.count() == 1; }));
        EXPECT_EQ(m_link.state(), LinkState::Over);
        EXPECT_EQ(m_match.state().Turn, before.Turn);
        EXPECT_EQ(m_match.state().Hands, before.Hands);
        // The link closes its end.
        EXPECT_TRUE(waitFor([&] {
            return m_peer->state() != QAbstractSocket::ConnectedState ||
                   m_peer->waitForDisconnected(10);
        }));
    }
}

TEST_F(LinkFixture, EndAbortAndTimeOutOfAnotherPlace)
{
    const struct {
        std::string record;
        int place; // of the abort or time-out; 0 for the end
    } cases[] = {{endRecord(), 0}, {abortRecord(3), 3}, {timeOutNotice(1), 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record);
        m_match.state() = {};
        connectAs(4);
        QSignalSpy ended(&m_link, &TourLink::gameEnded);
        QSignalSpy left(&m_link, &TourLink::opponentLeft);
        QSignalSpy timedOut(&m_link, &TourLink::opponentTimedOut);
        QSignalSpy lost(&m_link, &TourLink::connectionLost);
        sendAll(dealRecordBytes(m_deal) + c.record);
        ASSERT_TRUE(waitFor([&] { return m_link.state() == LinkState::Over; }));
        // The server closing afterwards is no news.
        m_peer->disconnectFromHost();
        waitFor([] { return false; }, 200);
        EXPECT_EQ(lost.count(), 0);
        if (c.place == 0) {
            EXPECT_EQ(ended.count(), 1);
        } else {
            QSignalSpy &spy = c.record[0] == 'a' ? left : timedOut;
            ASSERT_EQ(spy.count(), 1);
            EXPECT_EQ(spy.at(0).at(0).toInt(), c.place);
            EXPECT_EQ(spy.at(0).at(1).toInt(), localSeat(4, c.place));
            EXPECT_TRUE(m_match.state().MatchSummed);
        }
    }
}

TEST_F(LinkFixture, ALostConnectionDuringTheGameIsReported)
{
    connectAs(3);
    QSignalSpy dealt(&m_link, &TourLink::dealStarted);
    QSignalSpy lost(&m_link, &TourLink::connectionLost);
    sendAll(dealRecordBytes(m_deal));
    ASSERT_TRUE(waitFor([&] { return dealt.count() == 1; }));
    m_peer->abort();
    ASSERT_TRUE(waitFor([&] { return lost.count() == 1; }));
    EXPECT_TRUE(lost.at(0).at(0).toBool()); // in the game
    EXPECT_EQ(m_link.state(), LinkState::None);
}

TEST_F(LinkFixture, WhatTheLinkSends)
{
    connectAs(1);
    // A chat is cut to 16 bytes of Windows-1251.
    m_link.sendChat(QStringLiteral("Привет всем за этим столом"));
    const QByteArray cyrillic = cp1251::encodeLossy(QStringLiteral("Привет всем за э"));
    EXPECT_EQ(received(), chatRecord(std::string(cyrillic.constData(), 16), 1));
    m_link.sendChat(QString());
    // Own time out: "TOut", then the game is over for this place.
    m_link.timeOut();
    EXPECT_EQ(received(), timeOutRecord(1));
    EXPECT_EQ(m_link.state(), LinkState::Over);
    m_link.sendChat(QStringLiteral("late")); // the chat is closed now
    EXPECT_TRUE(waitFor([&] {
        return m_peer->state() != QAbstractSocket::ConnectedState ||
               m_peer->waitForDisconnected(10);
    }));
    EXPECT_EQ(m_peer->bytesAvailable(), 0);

    // Giving up the seat sends "disA" before the close.
    connectAs(2);
    m_link.giveUp();
    EXPECT_EQ(received(), giveUpRecord(2));
    EXPECT_EQ(m_link.state(), LinkState::None);
}

TEST_F(LinkFixture, AddressesFromTheServiceAreCheckedBeforeConnecting)
{
    const struct {
        QString address;
        quint16 port;
        int place;
    } refused[] = {
        {QString(), 8041, 1},
        {QStringLiteral("localhost"), 8041, 1},
        {QStringLiteral("0.0.0.0"), 8041, 1},
        {QStringLiteral("255.255.255.255"), 8041, 1},
        {QStringLiteral("224.0.0.1"), 8041, 1},
        {QStringLiteral(" 127.0.0.1"), 8041, 1},
        {QStringLiteral("127.0.0.1"), 0, 1},
        {QStringLiteral("127.0.0.1"), 8041, 0},
        {QStringLiteral("127.0.0.1"), 8041, 5},
    };
    for (const auto &c : refused) {
        EXPECT_FALSE(m_link.connectTo(c.address, c.port, c.place)) << c.address.toStdString();
        EXPECT_EQ(m_link.state(), LinkState::None);
    }
    EXPECT_TRUE(linkAddress(QStringLiteral("::1")));
    EXPECT_TRUE(linkAddress(QStringLiteral("192.168.1.20")));
}

} // namespace
