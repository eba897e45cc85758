// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "texts/texts.h"
#include "tournament/moveclock.h"
#include "tournament/tourlobbymodel.h"

#include <gtest/gtest.h>

namespace moravel::tournament {
namespace {

// These English captions match only because SetUp sets English before each fixture test.
const QString Take = QStringLiteral("Take the place of");
const QString Free = QStringLiteral("Free");
const QString LogOff = QStringLiteral("Log off");

// Fills seats in list order. Seat s gets score 10*(s+1), so seat 1 shows 10 and seat 4 shows 40 in
// the "nick : score" captions. The cases treat "X" as an empty seat.
LobbyTable tableOf(std::initializer_list<const char *> nicks)
{
    LobbyTable table;
    int s = 0;
    for (const char *nick : nicks) {
        table.seats[static_cast<std::size_t>(s)].nick = QString::fromLatin1(nick);
        table.seats[static_cast<std::size_t>(s)].score = 10 * (s + 1);
        ++s;
    }
    return table;
}

class LobbyModel : public ::testing::Test {
protected:
    // Every caption depends on the language, so it is set before each test.
    void SetUp() override { texts::setLanguage(texts::English); }
};

TEST_F(LobbyModel, SeatButtonsFollowTheSeatOrderAndWhoHoldsThem)
{
    // Each expected button is {caption, enabled, dimmed}.
    struct Case {
        const char *name;
        LobbyTable table;
        bool holds;
        TableButtons expected;
    };
    // An empty seat shows Take when it is seat 1 or follows a taken seat, and Free otherwise. Take
    // is enabled only while no seat is held; a held own seat 4 shows its caption, disabled but not
    // dimmed.
    const Case cases[] = {
        {"empty table, no seat held: only seat 1 can be taken",
         tableOf({"X", "X", "X", "X"}),
         false,
         {{{Take, true, false}, {Free, false, true}, {Free, false, true}, {Free, false, true}}}},
        {"a seat held elsewhere: nothing can be taken",
         tableOf({"X", "X", "X", "X"}),
         true,
         {{{Take, false, true}, {Free, false, true}, {Free, false, true}, {Free, false, true}}}},
        {"seat 1 taken by another: seat 2 is next",
         tableOf({"Anna", "X", "X", "X"}),
         false,
         {{{QStringLiteral("Anna : 10"), false, true},
           {Take, true, false},
           {Free, false, true},
           {Free, false, true}}}},
        {"seat 1 empty but seat 2 taken: seats after an empty one stay free and closed",
         tableOf({"X", "Bob", "X", "X"}),
         false,
         {{{Take, true, false},
           {QStringLiteral("Bob : 20"), false, true},
           {Take, true, false},
           {Free, false, true}}}},
        {"own seat 2: log off enabled, not dimmed",
         tableOf({"Anna", "Me", "X", "X"}),
         true,
         {{{QStringLiteral("Anna : 10"), false, true},
           {LogOff, true, false},
           {Take, false, true},
           {Free, false, true}}}},
        {"own seat 4 cannot be given up: its nick and score, disabled, not dimmed",
         tableOf({"Anna", "Bob", "Cid", "Me"}),
         true,
         {{{QStringLiteral("Anna : 10"), false, true},
           {QStringLiteral("Bob : 20"), false, true},
           {QStringLiteral("Cid : 30"), false, true},
           {QStringLiteral("Me : 40"), false, false}}}},
    };
    for (const Case &c : cases) {
        // "Me" is the own nick, so a seat holding it is the own seat.
        const TableButtons got = seatButtons(c.table, QStringLiteral("Me"), c.holds);
        for (std::size_t s = 0; s < 4; ++s) {
            EXPECT_EQ(got[s].caption, c.expected[s].caption) << c.name << ", seat " << s + 1;
            EXPECT_EQ(got[s].enabled, c.expected[s].enabled) << c.name << ", seat " << s + 1;
            EXPECT_EQ(got[s].dimmed, c.expected[s].dimmed) << c.name << ", seat " << s + 1;
        }
    }
}

TEST_F(LobbyModel, RefreshKeepsOrGivesUpTheHeldSeat)
{
    // tables[2] is the held table 3's entry, as the seatOneGone case shows by editing the same
    // index.
    LobbyTables tables;
    tables[2] = tableOf({"Anna", "Me", "X", "X"});
    LobbyTables seatOneGone = tables;
    seatOneGone[2] = tableOf({"X", "Me", "X", "X"});
    // The held seat is table 3, seat 2, which is "Me" in tables[2].
    const HeldSeat held{3, 2};
    struct Case {
        const char *name;
        bool tablesRead, infoRead;
        QChar status;
        const LobbyTables *read;
        bool linkUp;
        int failedBefore;
        HeldSeat heldAfter;
        bool clearedOnService;
        bool serverOn;
        bool lobbyButtons;
    };
    const Case cases[] = {
        {"server on: the seat stays", true, true, u'Y', &tables, true, 0, held, false, true, false},
        {"one failed read with the link up: kept", false, true, u'Y', &tables, true, 0, held, false,
         false, true},
        {"server info failed once with the link up: kept", true, false, u'Y', &tables, true, 0,
         held, false, false, true},
        {"the second failed read in a row: given up",
         false,
         true,
         u'Y',
         &tables,
         true,
         1,
         {},
         true,
         false,
         true},
        {"a failed read without a link: given up",
         false,
         true,
         u'Y',
         &tables,
         false,
         0,
         {},
         true,
         false,
         true},
        {"the server says it is off: given up even with the link up",
         true,
         true,
         u'N',
         &tables,
         true,
         0,
         {},
         true,
         false,
         true},
        {"seat 1 of the held table emptied: forgotten, nothing cleared",
         true,
         true,
         u'Y',
         &seatOneGone,
         true,
         0,
         {},
         false,
         true,
         true},
    };
    // Each case feeds the same held seat through applyRefresh and checks every field of the
    // outcome.
    for (const Case &c : cases) {
        RefreshInput input;
        input.tablesRead = c.tablesRead;
        input.infoRead = c.infoRead;
        input.status = c.status;
        input.tables = *c.read;
        const RefreshOutcome out =
            applyRefresh(input, QStringLiteral("Me"), held, c.linkUp, c.failedBefore);
        EXPECT_EQ(out.held, c.heldAfter) << c.name;
        EXPECT_EQ(out.clearOnService.has_value(), c.clearedOnService) << c.name;
        if (c.clearedOnService && out.clearOnService) {
            EXPECT_EQ(*out.clearOnService, held) << c.name;
        }
        // The link is dropped exactly when no seat stays held.
        EXPECT_EQ(out.dropLink, !c.heldAfter.held()) << c.name;
        EXPECT_EQ(out.serverOn, c.serverOn) << c.name;
        EXPECT_EQ(out.lobbyButtonsEnabled, c.lobbyButtons) << c.name;
        // With the server not on, every button of every table reads "Server Off" and is disabled.
        if (!c.serverOn) {
            for (const TableButtons &buttons : out.buttons) {
                for (const SeatButtonView &b : buttons) {
                    EXPECT_EQ(b.caption, QStringLiteral("Server Off")) << c.name;
                    EXPECT_FALSE(b.enabled) << c.name;
                }
            }
        }
    }
}

TEST_F(LobbyModel, ReadFailuresCountUpAndASuccessResetsThem)
{
    // failed is left as constructed, with no read done; ok has both reads and status 'Y'.
    RefreshInput failed;
    RefreshInput ok;
    ok.tablesRead = ok.infoRead = true;
    ok.status = u'Y';
    // A failure gives the previous count plus 1, a success gives 0: 0 gives 1, 1 gives 2, then
    // success gives 0.
    EXPECT_EQ(applyRefresh(failed, QStringLiteral("Me"), {}, false, 0).failedReadsInARow, 1);
    EXPECT_EQ(applyRefresh(failed, QStringLiteral("Me"), {}, false, 1).failedReadsInARow, 2);
    EXPECT_EQ(applyRefresh(ok, QStringLiteral("Me"), {}, false, 2).failedReadsInARow, 0);
    // Any failed read shows "No Connect".
    EXPECT_EQ(applyRefresh(failed, QStringLiteral("Me"), {}, false, 0).message,
              QStringLiteral("No Connect"));
}

TEST_F(LobbyModel, ServerMessageShowsBlanksAndShrinksWithItsLength)
{
    // Each underscore becomes one blank, so "__" stays two spaces.
    EXPECT_EQ(shownMessage(QStringLiteral("Final_at_8_pm__today")),
              QStringLiteral("Final at 8 pm  today"));
    // Empty text, blanks only, and '#' alone or between blanks count as no message.
    for (const char *none : {"", "___", "#", "_#_"}) {
        EXPECT_EQ(shownMessage(QLatin1String(none)), QString()) << "no message: " << none;
    }
    // A '#' inside a real message is kept.
    EXPECT_EQ(shownMessage(QStringLiteral("#1_seed")), QStringLiteral("#1 seed"));
    // The font height is 28 below 40 characters, 24 from 40 to 54, and 20 from 55 on.
    const struct {
        int length;
        int height;
    } cases[] = {{0, 28}, {39, 28}, {40, 24}, {54, 24}, {55, 20}, {120, 20}};
    for (const auto &c : cases) {
        EXPECT_EQ(messageFontHeight(QString(c.length, u'a')), c.height) << c.length;
    }
}

TEST_F(LobbyModel, ClicksGiveUpOnlyTheHeldSeatOneToThreeAndTakeOnlyWithoutOne)
{
    const struct {
        HeldSeat held;
        int table, seat;
        SeatClick click;
    } cases[] = {
        {{}, 1, 1, SeatClick::Take},        {{}, 10, 4, SeatClick::Take},
        {{2, 1}, 2, 1, SeatClick::GiveUp},  {{2, 3}, 2, 3, SeatClick::GiveUp},
        {{2, 4}, 2, 4, SeatClick::Nothing}, {{2, 1}, 2, 2, SeatClick::Nothing},
        {{2, 1}, 5, 1, SeatClick::Nothing}, {{}, 0, 1, SeatClick::Nothing},
        {{}, 11, 1, SeatClick::Nothing},    {{}, 1, 5, SeatClick::Nothing},
    };
    // Take needs no held seat, a table from 1 to 10 and a seat from 1 to 4. GiveUp needs a click
    // on the held seat itself, and only seats 1 to 3. Anything else, such as held seat 4, gives
    // Nothing.
    for (const auto &c : cases) {
        EXPECT_EQ(seatClick(c.held, c.table, c.seat), c.click)
            << c.held.table << "/" << c.held.seat << " clicks " << c.table << "/" << c.seat;
    }
    using Seats = std::array<bool, 4>;
    // Giving up seat s clears the seats after it up to 3: seat 1 clears 2 and 3, seat 2 clears 3,
    // seat 3 clears none. Seat 4 is never cleared this way.
    EXPECT_EQ(seatsClearedAfterGivingUp(1), (Seats{false, true, true, false}));
    EXPECT_EQ(seatsClearedAfterGivingUp(2), (Seats{false, false, true, false}));
    EXPECT_EQ(seatsClearedAfterGivingUp(3), (Seats{}));
    // A link failure at seat s clears seats s through 4; seat 0 clears none.
    EXPECT_EQ(seatsClearedAfterLinkFailure(1), (Seats{true, true, true, true}));
    EXPECT_EQ(seatsClearedAfterLinkFailure(3), (Seats{false, false, true, true}));
    EXPECT_EQ(seatsClearedAfterLinkFailure(4), (Seats{false, false, false, true}));
    EXPECT_EQ(seatsClearedAfterLinkFailure(0), (Seats{}));
}

TEST_F(LobbyModel, OneAddressMaySitOnceAtATableUnlessOnLoopbackOrAdministrator)
{
    // Only seats 1 and 2 have addresses.
    std::array<LobbySeat, 4> seats;
    seats[0].ip = QStringLiteral("5.6.7.8");
    seats[1].ip = QStringLiteral("1.2.3.4");
    const QString own = QStringLiteral("1.2.3.4");
    const QString server = QStringLiteral("10.0.0.9");
    // Only seats before the asked one are compared, and seat 1 holds 5.6.7.8.
    EXPECT_FALSE(sameAddressRefused(seats, 2, own, server, false)) << "only seat 1 is before 2";
    EXPECT_TRUE(sameAddressRefused(seats, 3, own, server, false));
    // A loopback server address, or true as the last flag, lifts the refusal.
    EXPECT_FALSE(sameAddressRefused(seats, 3, own, QStringLiteral("127.0.0.1"), false));
    EXPECT_FALSE(sameAddressRefused(seats, 3, own, server, true));
    // Seat 1 has no seat before it.
    EXPECT_FALSE(sameAddressRefused(seats, 1, own, server, false));
    seats[0].ip = QStringLiteral("X");
    EXPECT_FALSE(sameAddressRefused(seats, 2, QStringLiteral("X"), server, false))
        << "two unknown addresses are not one";
}

TEST_F(LobbyModel, GameServerAddressesAndPortsAreCheckedBeforeConnecting)
{
    const struct {
        const char *address;
        int base;
        int table;
        std::optional<GameEndpoint> expected;
    } cases[] = {
        {"127.0.0.1", 9000, 3, GameEndpoint{QStringLiteral("127.0.0.1"), 9003}},
        {" 127.0.0.1 ", 9000, 10, GameEndpoint{QStringLiteral("127.0.0.1"), 9010}},
        {"::1", 9000, 1, GameEndpoint{QStringLiteral("::1"), 9001}},
        {"game.example.org", 9000, 1, std::nullopt},
        {"0.0.0.0", 9000, 1, std::nullopt},
        {"255.255.255.255", 9000, 1, std::nullopt},
        {"224.0.0.1", 9000, 1, std::nullopt},
        {"", 9000, 1, std::nullopt},
        {"127.0.0.1 9000", 9000, 1, std::nullopt},
        {"127.0.0.1", 65530, 6, std::nullopt},
        {"127.0.0.1", 65530, 5, GameEndpoint{QStringLiteral("127.0.0.1"), 65535}},
        {"127.0.0.1", -1, 1, std::nullopt},
        {"127.0.0.1", 9000, 0, std::nullopt},
        {"127.0.0.1", 9000, 11, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(gameEndpoint(QString::fromLatin1(c.address), c.base, c.table), c.expected)
            << c.address << " " << c.base << " " << c.table;
    }
}

TEST_F(LobbyModel, ResultRowsShowNoConnectForAnUnreadPlace)
{
    const OwnRecord own{QStringLiteral("Me"), QStringLiteral("Riga"), 12, 3, 1500};
    const auto rows = resultRows(own, 4);
    const QStringList values = {rows[0].value, rows[1].value, rows[2].value,
                                rows[3].value, rows[4].value, rows[5].value};
    // The third row's value is the place passed in, 4, shown as text.
    EXPECT_EQ(values, (QStringList{"Me", "12", "4", "1500", "3", "Riga"}));
    EXPECT_EQ(rows[2].label, QStringLiteral("Your place"));
    // A place that could not be read shows "No Connect".
    EXPECT_EQ(resultRows(own, std::nullopt)[2].value, QStringLiteral("No Connect"));
    EXPECT_EQ(rulesHintText(), QStringLiteral("Leading shows all trumps: Yes"));
}

TEST(MoveClock, OwnClockTicksWithItsSoundsAndRunsOut)
{
    MoveClock clock;
    clock.start(OwnSeat);
    std::vector<ClockTick> ticks;
    // Stops at MoveSeconds ticks or as soon as the clock stops.
    for (int i = 0; i < MoveSeconds && clock.running(); ++i) {
        ticks.push_back(clock.tick());
    }
    // The clock runs exactly MoveSeconds ticks, counting down to 0.
    ASSERT_EQ(ticks.size(), static_cast<std::size_t>(MoveSeconds));
    for (const ClockTick &t : ticks) {
        // A tick above 7 sounds STimerA, 1 to 7 sound STimerB, and 0 is silent and fires the own
        // time-out.
        const char *expected = t.seconds > 7 ? "STimerA" : t.seconds >= 1 ? "STimerB" : "";
        EXPECT_EQ(t.sound, QLatin1String(expected)) << t.seconds;
        EXPECT_EQ(t.ownTimeOut, t.seconds == 0) << t.seconds;
        EXPECT_EQ(t.seat, OwnSeat);
    }
    EXPECT_EQ(ticks.front().seconds, 25);
    // Tick 17 shows 25-17 = 8, the last STimerA; tick 18 shows 7, the first STimerB.
    EXPECT_EQ(ticks[17].seconds, 8);
    EXPECT_EQ(ticks[17].sound, QStringLiteral("STimerA"));
    EXPECT_EQ(ticks[18].sound, QStringLiteral("STimerB"));
    EXPECT_FALSE(clock.running()) << "the own time-out stops the clock";
    // Once stopped, tick returns a default ClockTick.
    EXPECT_EQ(clock.tick(), ClockTick{}) << "a stopped clock does nothing";
}

TEST(MoveClock, AnotherSeatsClockIsSilentAndWaitsAtZeroForTheServer)
{
    MoveClock clock;
    clock.start(2);
    ClockTick last;
    // Runs five ticks past zero.
    for (int i = 0; i < MoveSeconds + 5; ++i) {
        last = clock.tick();
        EXPECT_TRUE(last.sound.isEmpty());
        EXPECT_FALSE(last.ownTimeOut);
    }
    // Another seat's clock holds at 0 and keeps running instead of timing out.
    EXPECT_EQ(last.seconds, 0);
    EXPECT_TRUE(clock.running());
    clock.start(3);
    // Restarting for another seat resets the count.
    EXPECT_EQ(clock.tick().seconds, MoveSeconds - 1) << "a new move starts at 26 again";
    // Seat 0 stops the clock, and seat 7 does not start it.
    clock.start(0);
    EXPECT_FALSE(clock.running());
    clock.start(7);
    EXPECT_FALSE(clock.running()) << "no seat 7";
}

} // namespace
} // namespace moravel::tournament
