// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "core/matchstate.h"
#include "lan/messagereader.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace moravel;
using namespace moravel::lan;
using Status = MessageReader::Status;

namespace {

struct Cut {
    Status status;
    MessageKind kind;
    QByteArray bytes;
};

// Feeds the parts one read at a time and drains the reader after each.
std::vector<Cut> readAll(const std::vector<QByteArray> &parts)
{
    MessageReader reader;
    std::vector<Cut> out;
    for (const QByteArray &part : parts) {
        reader.append(part);
        while (auto item = reader.next()) {
            out.push_back({item->status, item->kind, item->bytes});
        }
    }
    return out;
}

std::vector<QByteArray> splitAt(const QByteArray &stream, std::vector<qsizetype> points)
{
    std::vector<QByteArray> parts;
    qsizetype from = 0;
    for (qsizetype p : points) {
        parts.push_back(stream.mid(from, p - from));
        from = p;
    }
    parts.push_back(stream.mid(from));
    return parts;
}

HostSeatNames names()
{
    HostSeatNames n;
    n[1] = QStringLiteral("PC  ");
    n[2] = QStringLiteral("Jo  ");
    n[3] = QStringLiteral("PC  ");
    n[4] = QStringLiteral("Host");
    return n;
}

QByteArray someDeal()
{
    MatchState state;
    SeededRandom random(3);
    dealHands(state, shuffledDeck(random));
    setTrumpFromDeal(state, 4);
    return dealMessage(state.DealtDeck, 4, false);
}

// Everything a joiner hears in one match, ending with a chat line.
const std::vector<QByteArray> &hostStream()
{
    static const std::vector<QByteArray> messages{
        acceptedMessage(2, names()),
        playersMessage(3, names()),
        someDeal(),
        moveMessage(5, 1),
        moveMessage(3, 4),
        trickClosedMessage(),
        moveMessage(9, 1),
        abortMessage(),
        chatMessage(1, "bye"),
    };
    return messages;
}

QByteArray joined(const std::vector<QByteArray> &messages)
{
    QByteArray all;
    for (const QByteArray &m : messages) {
        all += m;
    }
    return all;
}

} // namespace

TEST(LanReader, SeveralMessagesInOneRead)
{
    struct Case {
        const char *what;
        QByteArray read;
        std::vector<QByteArray> messages;
    };
    const Case cases[] = {
        {"two moves", "h52h31", {"h52", "h31"}},
        {"move and collect", "h52off1h71", {"h52", "off1", "h71"}},
        // The move is played and, unlike a reader that only looks at the start of
        // a read, the chat line after it is kept.
        {"move then chat", "h52s2hello", {"h52", "s2hello"}},
        // A chat has no length: what follows it in the same read is its text.
        {"chat swallows", "s2hih31", {"s2hih31"}},
    };
    for (const Case &c : cases) {
        const auto cuts = readAll({c.read});
        ASSERT_EQ(cuts.size(), c.messages.size()) << c.what;
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            EXPECT_EQ(cuts[i].status, Status::Complete) << c.what;
            EXPECT_EQ(cuts[i].bytes, c.messages[i]) << c.what;
        }
    }
}

namespace {

// A chat line runs to the end of a read, so no split falls after its sender digit.
qsizetype chatTextStart()
{
    return joined(hostStream()).size() - hostStream().back().size() + 2;
}

} // namespace

TEST(LanReader, EverySingleSplitPointGivesTheSameMessages)
{
    const QByteArray stream = joined(hostStream());
    for (qsizetype at = 0; at < chatTextStart(); ++at) {
        const auto cuts = readAll(splitAt(stream, {at}));
        ASSERT_EQ(cuts.size(), hostStream().size()) << "split at " << at;
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            EXPECT_EQ(cuts[i].status, Status::Complete) << "split at " << at;
            EXPECT_EQ(cuts[i].bytes, hostStream()[i]) << "split at " << at;
        }
    }
}

TEST(LanReader, SplitTable)
{
    const QByteArray stream = joined(hostStream());
    // Offsets of interest: inside "connect" before the digit that tells the
    // length, inside the deal, between move and collect, byte by byte.
    std::vector<qsizetype> everyByte;
    for (qsizetype i = 1; i < chatTextStart(); ++i) {
        everyByte.push_back(i);
    }
    const std::vector<std::vector<qsizetype>> table{
        {3, 7, 8, 9}, {26, 51, 52}, {60, 100, 197, 198}, {199, 200, 201, 202, 203, 204, 205},
        everyByte,
    };
    for (const auto &points : table) {
        const auto cuts = readAll(splitAt(stream, points));
        ASSERT_EQ(cuts.size(), hostStream().size()) << "splits from " << points.front();
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            EXPECT_EQ(cuts[i].bytes, hostStream()[i]) << "splits from " << points.front();
        }
    }
}

TEST(LanReader, AShortReadWaitsForTheRest)
{
    MessageReader reader;
    for (const char *start :
         {"h", "h5", "of", "off", "abor", "conn", "connect", "connect2+", "kyx35", "s", "b"}) {
        reader.clear();
        reader.append(start);
        EXPECT_FALSE(reader.next()) << start;
        EXPECT_EQ(reader.buffered(), qstrlen(start)) << start;
    }
}

TEST(LanReader, TextThatStartsNoMessageIsDropped)
{
    for (const char *read :
         {"x", "ox", "abx", "connex", "connect9+", "connect?+", "kya", "\0h52"}) {
        const auto cuts = readAll({QByteArray(read, qMax<qsizetype>(1, qstrlen(read)))});
        ASSERT_EQ(cuts.size(), 1u) << read;
        EXPECT_EQ(cuts[0].status, Status::Unknown) << read;
    }
    // What comes in a later read is read afresh.
    const auto cuts = readAll({"zz", "h52"});
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(cuts[1].status, Status::Complete);
}

TEST(LanReader, AMalformedMessageIsCutByItsLength)
{
    const auto cuts = readAll({"hx2h31"});
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(cuts[0].status, Status::Malformed);
    EXPECT_EQ(cuts[0].kind, MessageKind::Move);
    EXPECT_EQ(cuts[1].status, Status::Complete);
}

// Random bytes and mangled real traffic, in random reads: the reader never
// crashes, never holds more than one unfinished message, and what it calls
// complete parses.
TEST(LanReader, RandomInputStaysBounded)
{
    std::mt19937 random(20261212);
    const QByteArray real = joined(hostStream());
    for (int round = 0; round < 3000; ++round) {
        QByteArray stream;
        if (round % 2 == 0) {
            stream.resize(std::uniform_int_distribution<int>(0, 600)(random));
            for (char &c : stream) {
                // Mostly the lead letters, so that messages actually start.
                static const char Leads[] = "kbhoasc0123456789";
                c = std::uniform_int_distribution<int>(0, 3)(random) == 0
                        ? Leads[std::uniform_int_distribution<int>(0, 16)(random)]
                        : static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
            }
        } else {
            stream = real;
            for (int flips = std::uniform_int_distribution<int>(1, 8)(random); flips > 0; --flips) {
                const auto at =
                    std::uniform_int_distribution<qsizetype>(0, stream.size() - 1)(random);
                stream[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
            }
        }
        MessageReader reader;
        qsizetype at = 0;
        while (at < stream.size()) {
            const qsizetype n = std::uniform_int_distribution<qsizetype>(1, 64)(random);
            reader.append(QByteArrayView(stream).sliced(at, std::min(n, stream.size() - at)));
            at += n;
            while (auto item = reader.next()) {
                ASSERT_FALSE(item->bytes.isEmpty());
                if (item->status == Status::Complete) {
                    ASSERT_TRUE(parseMessage(item->kind, item->bytes));
                }
            }
            ASSERT_LT(reader.buffered(), DealLength);
        }
    }
}
