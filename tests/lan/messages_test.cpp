// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "core/matchstate.h"
#include "lan/messages.h"

#include <gtest/gtest.h>

using namespace moravel;
using namespace moravel::lan;

namespace {

QByteArray cp1251(const char *utf8)
{
    return nameField(QString::fromUtf8(utf8)); // only for texts of four characters
}

HostSeatNames someNames()
{
    // Every name is exactly four characters, so no field needs padding or cutting, and the
    // expected strings below show the names' order directly: seat 4 first, then seats 2, 1 and 3.
    HostSeatNames names;
    names[1] = QStringLiteral("Bea ");
    names[2] = QStringLiteral("Cid ");
    names[3] = QStringLiteral("Dan ");
    names[4] = QStringLiteral("Host");
    return names;
}

// A deal as the host sends it: shuffled, first leader chosen, trump rewritten.
MatchState dealtState(std::uint64_t seed, int firstLeader)
{
    MatchState state;
    SeededRandom random(seed);
    dealHands(state, shuffledDeck(random));
    setTrumpFromDeal(state, firstLeader);
    return state;
}

} // namespace

TEST(LanMessages, FixedMessagesHaveTheirLengthsAndBytes)
{
    const HostSeatNames names = someNames();
    struct Case {
        QByteArray bytes;
        QByteArray expected;
    };
    // Whole byte arrays are compared, so padding and field order are fixed. For example, "Ann" is
    // padded to "Ann ", moveMessage(5, 2) puts the slot before the sender as "h52", and
    // chatMessage(3, "hi") puts the sender digit straight before the text.
    const Case cases[] = {
        {helloMessage(QStringLiteral("Ann")), "kyx3525connect1Ann "},
        {acceptedMessage(3, names), "connect2+3HostCid Bea Dan "},
        {playersMessage(4, names), "connect4+HostCid Bea Dan "},
        {moveMessage(5, 2), "h52"},
        {trickClosedMessage(), "off1"},
        {abortMessage(), "abort"},
        {chatMessage(3, QStringLiteral("hi")), "s3hi"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.bytes, c.expected);
    }
    // These messages have a fixed length, so other seat numbers and a one-character name must
    // still give the same sizes.
    EXPECT_EQ(helloMessage(QStringLiteral("x")).size(), HelloLength);
    EXPECT_EQ(acceptedMessage(2, names).size(), AcceptedLength);
    EXPECT_EQ(playersMessage(3, names).size(), PlayersLength);
}

TEST(LanMessages, NameFieldIsFourWindows1251Bytes)
{
    struct Case {
        const char *name;
        QByteArray field;
    };
    // An empty name becomes four spaces, and longer names keep only their first four characters.
    // Each Cyrillic letter takes exactly one byte, so the 11-character "Иван Петров" fills the
    // field with the four bytes of "Иван".
    const Case cases[] = {
        {"", "    "},
        {"Al", "Al  "},
        {"Alexander", "Alex"},
        {"Ян", QByteArray("\xDF\xED  ", 4)},
        {"Иван Петров", QByteArray("\xC8\xE2\xE0\xED", 4)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(nameField(QString::fromUtf8(c.name)), c.field) << c.name;
        EXPECT_EQ(helloMessage(QString::fromUtf8(c.name)).size(), HelloLength) << c.name;
    }
    // nameFromField keeps the padding, so the two-letter name comes back with two trailing spaces.
    EXPECT_EQ(nameFromField(cp1251("Ян")), QString::fromUtf8("Ян  "));
}

TEST(LanMessages, EveryMessageParsesBack)
{
    const HostSeatNames names = someNames();
    const auto hello = parseMessage(MessageKind::Hello, helloMessage(QString::fromUtf8("Юля")));
    ASSERT_TRUE(hello);
    // The three-letter name returns padded with one space, because the name field is fixed at four
    // characters.
    EXPECT_EQ(std::get<Hello>(*hello).name, QString::fromUtf8("Юля "));

    const auto accepted = parseMessage(MessageKind::Accepted, acceptedMessage(4, names));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(std::get<Accepted>(*accepted).number, 4);
    EXPECT_EQ(std::get<Accepted>(*accepted).names, names);

    const auto players = parseMessage(MessageKind::PlayersJoined, playersMessage(3, names));
    ASSERT_TRUE(players);
    EXPECT_EQ(std::get<PlayersJoined>(*players).players, 3);
    EXPECT_EQ(std::get<PlayersJoined>(*players).names, names);

    const auto move = parseMessage(MessageKind::Move, moveMessage(9, 4));
    ASSERT_TRUE(move);
    EXPECT_EQ(std::get<Move>(*move).slot, 9);
    EXPECT_EQ(std::get<Move>(*move).sender, 4);

    // Chat text is not a fixed field, so it returns exactly as sent, Cyrillic included.
    const auto chat = parseMessage(MessageKind::Chat, chatMessage(2, QString::fromUtf8("Ход!")));
    ASSERT_TRUE(chat);
    EXPECT_EQ(std::get<Chat>(*chat).sender, 2);
    EXPECT_EQ(std::get<Chat>(*chat).text, QString::fromUtf8("Ход!"));

    // These two messages carry no fields that are checked here; only a successful parse is tested.
    EXPECT_TRUE(parseMessage(MessageKind::TrickClosed, trickClosedMessage()));
    EXPECT_TRUE(parseMessage(MessageKind::Abort, abortMessage()));
}

TEST(LanMessages, AcceptanceNumberOtherThanThreeOrFourIsTwo)
{
    for (char digit : {'2', '3', '4', '9', 'x'}) {
        QByteArray bytes = acceptedMessage(2, someNames());
        // Byte 9 is the number digit in "connect2+N…". Any digit other than 3 or 4, including 9
        // and a non-digit, parses as 2 rather than being refused.
        bytes[9] = digit;
        const auto parsed = parseMessage(MessageKind::Accepted, bytes);
        ASSERT_TRUE(parsed) << digit;
        EXPECT_EQ(std::get<Accepted>(*parsed).number, digit == '3' ? 3 : digit == '4' ? 4 : 2);
    }
}

TEST(LanMessages, ChatTextIsCutToTheCap)
{
    const QString text(ChatTextCap + 50, QChar(u'ж'));
    const QByteArray bytes = chatMessage(1, text);
    // Two header bytes ('s' and the sender digit) plus one byte per kept character: 50 characters
    // are dropped and each 'ж' takes one byte.
    EXPECT_EQ(bytes.size(), 2 + ChatTextCap);
    // The appended "tail" is ignored: the parser reads no more than ChatTextCap characters after
    // the header.
    const auto parsed = parseMessage(MessageKind::Chat, bytes + "tail");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(std::get<Chat>(*parsed).text, text.left(ChatTextCap));
}

TEST(LanMessages, DealMessageFieldByField)
{
    // Seat 2 leads; its block is the second of nine (deck positions 10 to 18).
    const MatchState state = dealtState(42, 2);
    // Layout checked below: byte 0 is 'b', bytes 1–72 hold two-byte card codes for deck positions
    // 1–36, bytes 73–108 one rank-value digit each, bytes 109–144 one mark digit each ('0' in a
    // fresh deal), byte 145 the first leader and byte 146 the option. For example, position 10 has
    // its code at bytes 19–20, its value at 82 and its mark at 118.
    const QByteArray bytes = dealMessage(state.DealtDeck, 2, true);
    ASSERT_EQ(bytes.size(), DealLength);
    EXPECT_EQ(bytes[0], 'b');
    for (int p = 1; p <= 36; ++p) {
        const Slot &slot = state.DealtDeck[p];
        const auto code = cardCode(slot.card);
        EXPECT_EQ(bytes.mid(1 + 2 * (p - 1), 2), QByteArray(code.data(), 2)) << p;
        EXPECT_EQ(bytes[73 + p - 1], char('0' + rankValue(slot.card, state.Trump))) << p;
        EXPECT_EQ(bytes[109 + p - 1], '0') << p;
    }
    EXPECT_EQ(bytes[145], '2');
    EXPECT_EQ(bytes[146], '\xC8');                                  // "И"
    EXPECT_EQ(dealMessage(state.DealtDeck, 2, false)[146], '\xCB'); // "Л"

    // The trump honours travel with their rewritten values.
    const Card trumpJack(Rank::Jack, state.Trump);
    for (int p = 1; p <= 36; ++p) {
        if (state.DealtDeck[p].card == trumpJack) {
            // The trump jack's value is written as '9', because rankValue is taken with the
            // rewritten trump.
            EXPECT_EQ(bytes[73 + p - 1], '9');
        }
    }
    EXPECT_EQ(state.DealtDeck[18].card.suit(), state.Trump); // slot 9 of seat 2

    const auto parsed = parseMessage(MessageKind::Deal, bytes);
    ASSERT_TRUE(parsed);
    const DealData &deal = std::get<DealData>(*parsed);
    // Parsing restores the whole deck, so it equals what was dealt, and the option byte comes back
    // as true.
    EXPECT_EQ(deal.deck, state.DealtDeck);
    EXPECT_EQ(deal.firstLeader, 2);
    EXPECT_TRUE(deal.leadShowsTrumps);
}

TEST(LanMessages, OutOfRangeFieldsAreRefused)
{
    const QByteArray deal = dealMessage(dealtState(7, 4).DealtDeck, 4, false);
    // Each case edits its own copy, so every row corrupts exactly one field of an otherwise valid
    // message.
    const auto with = [](QByteArray bytes, int index, QByteArray replacement) {
        bytes.replace(index, replacement.size(), replacement);
        return bytes;
    };
    struct Case {
        const char *what;
        MessageKind kind;
        QByteArray bytes;
    };
    // Examples: copying bytes 1–2 over 3–4 makes position 2 repeat position 1. A rank value must
    // be at least 1, byte 120 is the mark of position 12, and the leader and every sender must be
    // 1–4. The Hello prefix must match exactly, and index 7 of the players message is the count,
    // where 2 is refused.
    const Case cases[] = {
        {"a card twice", MessageKind::Deal, with(deal, 3, deal.mid(1, 2))},
        {"no card", MessageKind::Deal, with(deal, 1, "##")},
        {"not a card", MessageKind::Deal, with(deal, 1, "1x")},
        {"rank value 0", MessageKind::Deal, with(deal, 73, "0")},
        {"mark not a digit", MessageKind::Deal, with(deal, 120, "-")},
        {"first leader 5", MessageKind::Deal, with(deal, 145, "5")},
        {"first leader 0", MessageKind::Deal, with(deal, 145, "0")},
        {"option letter", MessageKind::Deal, with(deal, 146, "N")},
        {"slot 0", MessageKind::Move, "h02"},
        {"slot letter", MessageKind::Move, "hx2"},
        {"sender 5", MessageKind::Move, "h35"},
        {"sender 0", MessageKind::Move, "h30"},
        {"collect sender", MessageKind::TrickClosed, "offx"},
        {"chat sender", MessageKind::Chat, "s9hello"},
        {"other game", MessageKind::Hello, "kyx3625connect1Ann "},
        {"other constant", MessageKind::Hello, "kyx3526connect1Ann "},
        {"not connect1", MessageKind::Hello, "kyx3525connect2Ann "},
        {"players 2", MessageKind::PlayersJoined, with(playersMessage(3, {}), 7, "2")},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(parseMessage(c.kind, c.bytes)) << c.what;
    }
}
