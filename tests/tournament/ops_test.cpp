// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "tournament/tourops.h"

#include <gtest/gtest.h>

using namespace moravel::tour;

namespace {

// Builds one table record as parseTourTables reads it. The fields are a leading '$', the table
// number, the table IP, port 8040 plus the number, the free count "3", then four seats. Only the
// first seat is filled: nick, score 12, kon 4, rating 1016, country, city Tver, sex W and IP
// 10.0.0.9. The other three seats are "X 0 0 0 X X M X" groups, and the record closes with '*'.
QString tableRecord(int number, const QString &firstNick)
{
    // The args fill %1 with the number, %2 with the port and %3 with the nick, so table 8 gets
    // port 8048.
    return QStringLiteral("$%1 10.0.0.5 %2 3 0 X %3 12 4 1016 Russia Tver W 10.0.0.9 "
                          "X 0 0 0 X X M X X 0 0 0 X X M X X 0 0 0 X X M X*")
        .arg(number)
        .arg(8040 + number)
        .arg(firstNick);
}

// Each record's table number picks its slot as number minus one: table 10 lands in value[9], table
// 9 in value[8] and table 8 in value[7], so the parser does not fill slots in arrival order.
TEST(TourOps, TablesFillFromTableTenDown)
{
    // Three records: tables 10, 9 and 8; the others keep their defaults.
    const QString reply = QStringLiteral("ok") + tableRecord(10, QStringLiteral("Ten")) +
                          tableRecord(9, QStringLiteral("Nine")) +
                          tableRecord(8, QStringLiteral("Eight"));
    // The reply is the "ok" marker with the records glued straight after it, since each record
    // brings its own '$'.
    const auto parsed = parseTourTables(reply);
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.value[9].seats[0].Nick, QStringLiteral("Ten"));
    EXPECT_EQ(parsed.value[8].seats[0].Nick, QStringLiteral("Nine"));
    // Slot 7 holds table 8, the last record in the reply.
    const TKyxTable_4 &eight = parsed.value[7];
    EXPECT_EQ(eight.IP, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(eight.Port, 8048);
    EXPECT_EQ(eight.Free, QStringLiteral("3"));
    const TKyxClient &first = eight.seats[0];
    EXPECT_EQ(first.Nick, QStringLiteral("Eight"));
    EXPECT_EQ(first.Score, 12);
    EXPECT_EQ(first.Kon, 4);
    EXPECT_EQ(first.Rating, 1016);
    EXPECT_EQ(first.City, QStringLiteral("Tver"));
    EXPECT_EQ(first.Sex, u'W');
    EXPECT_EQ(first.IP, QStringLiteral("10.0.0.9"));
    // The placeholder group for the second seat must read back as an empty seat, not as a player
    // named X.
    EXPECT_TRUE(eight.seats[1].isEmpty());
    // Tables 1 to 7 were never sent, so slots 0 to 6 must equal a default table; the streamed
    // index names a failing slot.
    for (int t = 0; t < 7; ++t) {
        EXPECT_EQ(parsed.value[std::size_t(t)], TKyxTable_4{}) << t;
    }
    // Any leading marker other than "ok" fails the whole parse.
    EXPECT_FALSE(parseTourTables(u"no$").ok);
}

TEST(TourOps, RepliesByTheirRules)
{
    // The marker before the first '$' decides the result. "ok" gives SeatDone and "is" gives
    // SeatTaken. Everything else gives SeatFailed: "no", "er" with its error text, a marker that
    // only appears inside a value, and an empty reply.
    const struct {
        QString reply;
        SeatResult seat;
    } seats[] = {{QStringLiteral("ok$"), SeatDone},
                 {QStringLiteral("is$"), SeatTaken},
                 {QStringLiteral("no$"), SeatFailed},
                 {QStringLiteral("er$bad value$"), SeatFailed},
                 // A marker inside a value is no marker.
                 {QStringLiteral("xx$ok is$"), SeatFailed},
                 {QString(), SeatFailed}};
    for (const auto &c : seats) {
        // Streaming the reply text names the failing case.
        EXPECT_EQ(parseTourSeat(c.reply), c.seat) << c.reply.toStdString();
    }

    // The first field is Y or N for the switch, and underscores in the message come back as
    // spaces.
    const auto info = parseTourServerInfo(u"ok$Y Back_at_noon_today$");
    ASSERT_TRUE(info.ok);
    EXPECT_TRUE(info.value.isOn());
    EXPECT_EQ(info.value.message, QStringLiteral("Back at noon today"));
    // N reads as off even when the message field is empty; the result is still ok.
    EXPECT_FALSE(parseTourServerInfo(u"ok$N $").value.isOn());
    EXPECT_FALSE(parseTourServerInfo(u"no$").ok);

    // Three space-separated numbers fill score, kon and rating in that order; a negative score
    // parses as such.
    const auto rating = parseTourRating(u"ok$-40 3 984$");
    ASSERT_TRUE(rating.ok);
    EXPECT_EQ(rating.value.score, -40);
    EXPECT_EQ(rating.value.kon, 3);
    EXPECT_EQ(rating.value.rating, 984);
    // A wrong marker, a non-numeric field or an empty reply each leave ok false and the score at
    // -1.
    for (const QString &reply : {QStringLiteral("no$"), QStringLiteral("ok$x 1 2$"), QString()}) {
        const auto failed = parseTourRating(reply);
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.value.score, -1);
    }

    // The place is one number; on a "no" reply the value is -1.
    EXPECT_EQ(parseTourPlace(u"ok$7$").value, 7);
    EXPECT_EQ(parseTourPlace(u"no$").value, -1);

    // Records are split by '$' and each ends with '*'. Their fields are place, nick, city,
    // country, the sex letter (kept in R07) and score. The last record has no trailing '$' and is
    // still read, as the place 3 of value[2] shows.
    const auto top = parseTourTop10(u"ok$1 Ann Tver Russia M 260*$2 Bob Omsk Russia W 130*"
                                    "$3 Cid Tver Russia M 0*");
    ASSERT_TRUE(top.ok);
    EXPECT_EQ(top.value[1].Nick, QStringLiteral("Bob"));
    EXPECT_EQ(top.value[1].City, QStringLiteral("Omsk"));
    EXPECT_EQ(top.value[1].R07, QStringLiteral("W"));
    EXPECT_EQ(top.value[1].Score, 130);
    EXPECT_EQ(top.value[2].Place, 3);
    // Only three records came, so the fourth slot stays empty.
    EXPECT_TRUE(top.value[3].isEmpty());
}

// Each body is a command key followed by &-joined fields, and the comparison is exact, so field
// order matters.
TEST(TourOps, BodiesCarryExactlyTheFields)
{
    EXPECT_EQ(tourTablesRequest().body, "readtable410=35&gid=35");
    // Only the tables request is checked for a read timeout.
    EXPECT_TRUE(tourTablesRequest().readTimeout);
    EXPECT_EQ(tourServerInfoRequest().body, "serverinforead=0&gid=35");
    // The first argument goes into the key ("readclient3") and the second into num.
    EXPECT_EQ(tourSeatReadRequest(3, 7).body, "readclient3=0&gid=35&num=7");
    EXPECT_EQ(tourRatingRequest(QStringLiteral("Ann")).body, "readrating35=0&nick=Ann");
    // The measure picks both the key letter and the field: Rating gives placer with rating1, and
    // Games gives placek with kon1.
    EXPECT_EQ(tourPlaceRequest(Measure::Rating, 1016).body, "placer35=0&rating1=1016");
    EXPECT_EQ(tourPlaceRequest(Measure::Games, 4).body, "placek35=0&kon1=4");
    // Score gives key top10s; the nick field is always the fixed "z".
    EXPECT_EQ(tourTop10Request(Measure::Score).body, "top10s35=0&nick=z");
    TKyxClient ann;
    ann.Nick = QStringLiteral("Ann");
    ann.Score = 12;
    ann.Country = QStringLiteral("Russia");
    ann.City = QStringLiteral("Tver");
    ann.IP = QStringLiteral("10.0.0.9");
    // TakeSeat sends can=1 and GiveUpSeat sends can=2. The seat number (2) appears in the key
    // "client4on2" and as the suffix of every player field, and the table (4) goes into num.
    // Fields left at their defaults go out as kon 0, rating 0 and sex M.
    EXPECT_EQ(tourSeatRequest(2, 4, TakeSeat, ann).body,
              "client4on2=0&gid=35&num=4&can=1&nick2=Ann&score2=12&kon2=0&rating2=0&"
              "country2=Russia&city2=Tver&sex2=M&ip2=10.0.0.9");
    // An empty client serializes as X for every text field and for sex, and as 0 for every number.
    EXPECT_EQ(tourSeatRequest(1, 1, GiveUpSeat, emptyClient()).body,
              "client4on1=0&gid=35&num=1&can=2&nick1=X&score1=0&kon1=0&rating1=0&"
              "country1=X&city1=X&sex1=X&ip1=X");
    // A value that would cut the reply apart never goes out.
    ann.City = QStringLiteral("Tv$er");
    // A '$' in any value would split the reply, so the request comes back not ok instead of being
    // built.
    EXPECT_FALSE(tourSeatRequest(2, 4, TakeSeat, ann).ok());
}

} // namespace
