// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "core/matchstate.h"
#include "tournament/codec.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace moravel;
using namespace moravel::tour;

namespace {

// Builds a program record as the tests expect it. The text is cut or filled with '#' to 49 bytes,
// then the place character is added, so ("h7", '2') gives "h7", 47 '#' and '2', 50 bytes in all.
std::string padded(std::string text, char place)
{
    text.resize(49, '#');
    return text + place;
}

// A fixed permutation: every card once, not in deck order.
Deck scrambledDeck()
{
    // Fills deck slots 1 to 36. Each value (k*5)%37 is distinct and nonzero because 37 is prime
    // and k never reaches it: k=8 gives 3, k=36 gives 32.
    Deck deck;
    for (int k = 1; k <= 36; ++k) {
        deck[k].card = Card::fromIndex((k * 5) % 37); // 5 is prime to 37
    }
    return deck;
}

// Checks localSeat against a fixed table and placeAtSeat as its inverse. The table's diagonal is
// all 4, so each client's own place shows at seat 4.
TEST(TourSeats, MappingTableShowsEveryPlaceWhereTheOwnPlaceSeesIt)
{
    // Row: own place; columns: the local seat of places 1 to 4.
    const int expected[4][4] = {{4, 2, 1, 3}, {2, 4, 3, 1}, {3, 1, 4, 2}, {1, 3, 2, 4}};
    for (int own = 1; own <= 4; ++own) {
        for (int place = 1; place <= 4; ++place) {
            const int seat = expected[own - 1][place - 1];
            // For example, own 1 and place 3 give seat 1, and placeAtSeat(1, 1) must give back 3.
            EXPECT_EQ(localSeat(own, place), seat) << own << "/" << place;
            EXPECT_EQ(placeAtSeat(own, seat), place) << own << "/" << seat;
        }
        // The order of play 1, 3, 2, 4 runs round the local seats as the deal flow does.
        for (int place = 1; place <= 4; ++place) {
            // For own 1, places 1, 3, 2, 4 sit at seats 4, 1, 2, 3, so each next place lands one
            // seat on, with seat 4 wrapping to seat 1.
            EXPECT_EQ(localSeat(own, nextPlace(place)), nextSeat(localSeat(own, place)));
        }
    }
    // Any own place or place outside 1 to 4, negatives included, maps to 0 both ways. Here the
    // second number is also fed to placeAtSeat as a seat.
    for (const auto &[own, place] : {std::pair{0, 1}, {5, 1}, {1, 0}, {1, 5}, {-1, 2}}) {
        EXPECT_EQ(localSeat(own, place), 0);
        EXPECT_EQ(placeAtSeat(own, place), 0);
    }
    // 0 is no place, so it has no next place either.
    EXPECT_EQ(nextPlace(0), 0);
}

// Each record builder must give exactly the padded form, parse back, and rebuild to the same
// bytes.
TEST(TourRecords, ProgramRecordsAreFiftyBytesWithThePlaceLast)
{
    const struct {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {connectRecord(3), padded("connect3", '3')},
        {moveRecord(7, 2), padded("h7", '2')},
        {hoffRecord(1), padded("hoff", '1')},
        {bnextRecord(1), padded("bnext", '1')},
        {resultRecord({410, 410, -410, -410}, 1), padded("o  410  410 -410 -410", '1')},
        {resultRecord({0, 0, 0, 0}, 1), padded("o    0    0    0    0", '1')},
        {timeOutRecord(4), padded("TOut", '4')},
        {giveUpRecord(2), padded("disA", '2')},
        {chatRecord("hello", 3), padded("shello", '3')},
        // Cut to 16 bytes, and at a '#' that would end the text early.
        {chatRecord("abcdefghijklmnopqrstuvwxyz", 4), padded("sabcdefghijklmnop", '4')},
        {chatRecord("ab#cd", 4), padded("sab", '4')},
    };
    // Result scores take five columns each, right aligned: 410 is "  410", -410 is " -410" and 0
    // is "    0".
    for (const auto &c : cases) {
        EXPECT_EQ(c.bytes, c.expected);
        // Ties the padded length of 50 to RecordLength, so a change to either shows here.
        ASSERT_EQ(c.bytes.size(), RecordLength);
        const auto parsed = parseProgramRecord(c.bytes);
        ASSERT_TRUE(parsed) << c.bytes;
        // The parsed record must serialize back byte for byte, so parsing loses nothing a record
        // carries.
        EXPECT_EQ(programRecordBytes(*parsed), c.bytes);
        // The place comes from the last byte alone: '3' gives 3.
        EXPECT_EQ(parsed->place, c.bytes.back() - '0');
    }
    // Negative scores must come back as numbers, not only as matching bytes.
    const auto result = parseProgramRecord(resultRecord({-90, -90, 90, 90}, 1));
    ASSERT_TRUE(result);
    EXPECT_EQ(std::get<Result>(result->message).results, (std::array<int, 4>{-90, -90, 90, 90}));
    // The digit after "h" becomes the move's slot.
    EXPECT_EQ(std::get<Move>(parseProgramRecord(moveRecord(9, 4))->message).slot, 9);
}

// Each record is refused for its length, a value out of range, trailing junk, or a spelling that
// would not rebuild to the same bytes.
TEST(TourRecords, ProgramRecordsOutOfRangeAreRefused)
{
    // Lengths 49 and 51 come first. Index 10 of the bnext case lies in the '#' fill, so any other
    // byte there is refused. "e" and 50 bytes of '#' are not program records.
    const std::string cases[] = {
        "",
        padded("h5", '2').substr(0, 49),
        padded("h5", '2') + "#",
        padded("h5", '0'),                 // no place 0
        padded("h5", '5'),                 // nor 5
        padded("h5", 'x'),                 // a place byte that is no digit
        padded("h0", '2'),                 // slot 0
        padded("hA", '2'),                 // a slot that is no digit
        padded("h55", '2'),                // something after the slot
        padded("connect2", '1'),           // announcing another place
        padded("connect5", '1'),           // a place that does not exist
        padded("hoffx", '1'),              // junk after the text
        padded("s", '3'),                  // an empty chat
        padded("sabcdefghijklmnopq", '3'), // 17 characters
        padded("sab#cd", '3'),             // text after the end of the chat
        padded("o  410  410 -410 -41x", '1'),
        padded("o 0410  410 -410 -410", '1'), // not the one spelling of 410
        padded("o  410  410 -410", '1'),
        padded("bnext", '1').replace(10, 1, "x"),
        padded("zzz", '1'),
        padded("e", '1'),
        std::string(50, '#'),
    };
    // Each must give an empty optional; the record is printed when one is accepted.
    for (const std::string &record : cases) {
        EXPECT_FALSE(parseProgramRecord(record)) << record;
    }
}

// For every leader, the deal must round-trip. Each client, whatever its own place, must then find
// each place's nine cards at that place's local seat, with one trump for all.
TEST(TourDeal, DealRoundTripsAndReachesEveryPlaceAtItsOwnSeat)
{
    for (int leader = 1; leader <= 4; ++leader) {
        const DealRecord deal = makeDeal(scrambledDeck(), leader);
        const std::string bytes = dealRecordBytes(deal);
        // The deal is DealLength bytes. It opens with 'b' and closes with the leader digit; the
        // refusal test below edits card bytes from 1, rank bytes from 73, and the leader at 109.
        ASSERT_EQ(bytes.size(), DealLength);
        EXPECT_EQ(bytes[0], 'b');
        EXPECT_EQ(bytes.back(), char('0' + leader));
        const auto parsed = parseDealRecord(bytes);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, deal);
        // Trump is the suit of the leader's ninth card: block start (4-leader)*9 plus 8. Leader 1
        // gives index 35, the last card; leader 4 gives index 8.
        const Suit trump = deal.cards[std::size_t((4 - leader) * 9 + 8)].suit();

        for (int own = 1; own <= 4; ++own) {
            MatchState state;
            // localDeck reorders the deal for this client's own place before the hands are dealt.
            dealHands(state, localDeck(deal, own));
            // The leader goes in as a local seat: for own 2, place 1 is seat 2.
            setTrumpFromDeal(state, localSeat(own, leader));
            EXPECT_EQ(state.Trump, trump) << leader << "/" << own;
            for (int place = 1; place <= 4; ++place) {
                const int first = (4 - place) * 9; // cards 1-9 place 4 ... 28-36 place 1
                const Hand &hand = state.Hands[localSeat(own, place)];
                for (int k = 1; k <= 9; ++k) {
                    // Place 2 starts at index 18, so deal indices 18 to 26 fill hand slots 1 to 9
                    // in order.
                    EXPECT_EQ(hand[k].card, deal.cards[std::size_t(first + k - 1)]);
                    // Ranks sit at the same indices as their cards.
                    EXPECT_EQ(hand[k].value, deal.ranks[std::size_t(first + k - 1)]);
                }
            }
        }
    }
}

// Starts from one valid deal and breaks one thing at a time.
TEST(TourDeal, DealsOutOfRangeAreRefused)
{
    const std::string good = dealRecordBytes(makeDeal(scrambledDeck(), 2));
    ASSERT_TRUE(parseDealRecord(good));
    std::string twice = good;
    // Copies card 1's two bytes over card 2, so one card appears twice.
    twice.replace(3, 2, good.substr(1, 2)); // card 2 = card 1
    std::string rank = good;
    // Byte 73 holds a rank. Swapping 1 and 2 makes it differ from what the card has.
    rank[73] = rank[73] == '1' ? '2' : '1'; // a rank that is not the card's
    std::string rankZero = good;
    // A rank of 0 is refused.
    rankZero[80] = '0';
    std::string leader0 = good;
    // Byte 109 is the leader digit; 0 and 5 are no place.
    leader0[109] = '0';
    std::string leader5 = good;
    leader5[109] = '5';
    // Another leader names another ninth card, so another trump: the ranks no longer fit.
    std::string otherLeader = good;
    otherLeader[109] = '4';
    std::string notCard = good;
    // 'Z' in the first card's bytes leaves a pair that names no card.
    notCard[1] = 'Z';
    // Also refused: 109 bytes, 111 bytes, and a first byte other than 'b'.
    const std::string cases[] = {good.substr(0, 109),
                                 good + "#",
                                 "a" + good.substr(1),
                                 twice,
                                 rank,
                                 rankZero,
                                 leader0,
                                 leader5,
                                 notCard};
    for (const std::string &bytes : cases) {
        EXPECT_FALSE(parseDealRecord(bytes)) << bytes;
    }
    const DealRecord deal = *parseDealRecord(good);
    const Suit trump2 = deal.cards[(4 - 2) * 9 + 8].suit();
    const Suit trump4 = deal.cards[(4 - 4) * 9 + 8].suit();
    // Accepted exactly when leader 2's and leader 4's ninth cards share a suit.
    EXPECT_EQ(parseDealRecord(otherLeader).has_value(), trump2 == trump4);
}

// A full deal read from the server parses to Deal with its leader intact.
TEST(TourRecords, ServerRecordsParse)
{
    const std::string deal = dealRecordBytes(makeDeal(scrambledDeck(), 3));
    const auto parsedDeal = parseServerRecord(deal);
    ASSERT_TRUE(parsedDeal);
    EXPECT_EQ(std::get<Deal>(*parsedDeal).deal.leader, 3);

    // The end record is 'e' and 49 '#'. Abort is "abort", the place digit, then '#' to 50 bytes.
    EXPECT_EQ(endRecord(), "e" + std::string(49, '#'));
    EXPECT_TRUE(std::holds_alternative<End>(*parseServerRecord(endRecord())));
    EXPECT_EQ(abortRecord(3), "abort3" + std::string(44, '#'));
    EXPECT_EQ(std::get<Abort>(*parseServerRecord(abortRecord(3))).place, 3);
    EXPECT_EQ(std::get<TimeUp>(*parseServerRecord(timeOutNotice(2))).place, 2);
    const auto chat = std::get<ChatLine>(*parseServerRecord(serverChatRecord("hi there", 4)));
    EXPECT_EQ(chat.place, 4);
    EXPECT_EQ(chat.text, "hi there");
    // A move passed on by the server keeps both its slot and the place that played it.
    const auto move = std::get<PlayedCard>(*parseServerRecord(moveRecord(6, 2)));
    EXPECT_EQ(move.slot, 6);
    EXPECT_EQ(move.place, 2);
    EXPECT_EQ(std::get<Collect>(*parseServerRecord(hoffRecord(1))).place, 1);

    // Refused: a bad or zero abort place, slot 0, place 0 or 9, an empty chat, an unknown letter,
    // a 51-byte end, and a deal cut to 60 bytes.
    const std::string bad[] = {
        padded("abortx", '#'), padded("abort0", '#'), padded("h0", '2'),
        padded("h5", '0'),     padded("TOut", '9'),   padded("s", '1'),
        padded("x", '1'),      endRecord() + "#",     deal.substr(0, 60),
    };
    for (const std::string &record : bad) {
        EXPECT_FALSE(parseServerRecord(record)) << record;
    }
}

// Everything the server might send in one stretch, as it must come out again.
std::vector<std::string> serverStream()
{
    // Mixes 50-byte records with deals, two of them back to back. The framer must therefore tell a
    // deal from the bytes it has, not from a fixed length.
    return {moveRecord(3, 2),
            dealRecordBytes(makeDeal(scrambledDeck(), 1)),
            hoffRecord(1),
            serverChatRecord("bbbb", 3), // a chat that starts like a deal is no deal
            dealRecordBytes(makeDeal(scrambledDeck(), 4)),
            dealRecordBytes(makeDeal(scrambledDeck(), 2)),
            endRecord()};
}

// Takes every complete record the buffer holds; a partial record stays buffered.
std::vector<std::string> drain(RecordBuffer &buffer)
{
    std::vector<std::string> out;
    while (auto record = buffer.next()) {
        out.push_back(*record);
    }
    return out;
}

TEST(TourFraming, RecordsSurviveEverySplitOfTheStream)
{
    const std::vector<std::string> records = serverStream();
    std::string stream;
    for (const auto &r : records) {
        stream += r;
    }
    // One and two cuts anywhere, including inside "b", inside a deal and right after it.
    for (std::size_t a = 0; a <= stream.size(); ++a) {
        // b takes every position only when a is a multiple of 7, otherwise every 23rd. Any of the
        // three pieces may be empty.
        for (std::size_t b = a; b <= stream.size(); b += (a % 7 == 0 ? 1 : 23)) {
            RecordBuffer buffer(true);
            std::vector<std::string> got;
            for (const auto &piece :
                 {stream.substr(0, a), stream.substr(a, b - a), stream.substr(b)}) {
                // Each piece is drained at once, so a record cut in two must wait in the buffer
                // until its rest arrives.
                buffer.append(piece);
                for (auto &r : drain(buffer)) {
                    got.push_back(std::move(r));
                }
            }
            ASSERT_EQ(got, records) << "cuts at " << a << " and " << b;
            // After the last piece, no byte may be left over.
            ASSERT_EQ(buffer.buffered(), 0u);
        }
    }
}

TEST(TourFraming, ByteByByteAndProgramSideFramesOnlyFifty)
{
    const std::vector<std::string> records = serverStream();
    std::string stream;
    for (const auto &r : records) {
        stream += r;
    }
    RecordBuffer buffer(true);
    std::vector<std::string> got;
    for (const char c : stream) {
        buffer.append(std::string_view(&c, 1));
        for (auto &r : drain(buffer)) {
            got.push_back(std::move(r));
        }
        // The buffer never keeps DealLength bytes: once a deal is whole, next() has already handed
        // it out.
        ASSERT_LT(buffer.buffered(), DealLength);
    }
    EXPECT_EQ(got, records);

    // The server reads only program records: a "b" there is a 50-byte record like any.
    RecordBuffer server(false);
    // Two 50-byte records and a 5-byte tail, "h3###", which must stay buffered.
    const std::string program = padded("bnext", '1') + padded("bogus", '2') + "h3###";
    server.append(program);
    const auto framed = drain(server);
    ASSERT_EQ(framed.size(), 2u);
    EXPECT_EQ(framed[0], padded("bnext", '1'));
    EXPECT_EQ(framed[1], padded("bogus", '2'));
    EXPECT_EQ(server.buffered(), 5u);
}

} // namespace
