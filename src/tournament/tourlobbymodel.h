// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QString>
#include <array>
#include <optional>

// What the tournament lobby shows and decides, apart from any widget or socket.
namespace moravel::tournament {

inline constexpr int TableCount = 10;
inline constexpr int SeatCount = 4;

// One seat as the lobby needs it from the service's table record.
struct LobbySeat {
    QString nick = QStringLiteral("X"); // "X": the seat is empty
    int score = 0;
    QString ip = QStringLiteral("X");

    bool empty() const { return nick == QLatin1String("X"); }
};

struct LobbyTable {
    std::array<LobbySeat, SeatCount> seats; // seat s at index s - 1
};

using LobbyTables = std::array<LobbyTable, TableCount>; // table t at index t - 1

// A seat button as drawn.
struct SeatButtonView {
    QString caption;
    bool enabled = false;
    bool dimmed = false;
    bool operator==(const SeatButtonView &) const = default;
};

using TableButtons = std::array<SeatButtonView, SeatCount>;

// The four buttons of a table. `ownNick` names this player's seats; `holdsSeat`
// is whether the player holds any seat now. The captions are in the current
// language.
TableButtons seatButtons(const LobbyTable &table, const QString &ownNick, bool holdsSeat);
// Every button of a table while the server is off or could not be read.
TableButtons serverOffButtons();

// The seat the player holds: table 1..10 and seat 1..4, or 0 and 0.
struct HeldSeat {
    int table = 0;
    int seat = 0;
    bool held() const { return table != 0 && seat != 0; }
    bool operator==(const HeldSeat &) const = default;
};

// The outcome of reading the tables and the server's state.
struct RefreshInput {
    bool tablesRead = false;
    bool infoRead = false;
    QChar status = u'X'; // 'Y': the game server is on
    QString message;     // as the service sends it, '_' for a blank
    LobbyTables tables;
};

// What the lobby does with a refresh.
struct RefreshOutcome {
    std::array<TableButtons, TableCount> buttons;
    bool serverOn = false;
    QString message; // "No Connect" when the server's state could not be read
    // The seat the player holds afterwards.
    HeldSeat held;
    // The held seat to clear on the service (can 0), when it was given up here.
    std::optional<HeldSeat> clearOnService;
    // A seat was held and is no longer: the game link goes too.
    bool dropLink = false;
    // The lobby's own buttons (refresh, close, top ten).
    bool lobbyButtonsEnabled = true;
    int failedReadsInARow = 0;
};

// The refresh rules. A seat held while the game link is up survives one failed
// read of the tables (a passing fault of the web service does not cost a seat at
// a table that is about to start); a second failure in a row, a server reported
// off, or the player's own seat 1 found empty gives it up.
RefreshOutcome applyRefresh(const RefreshInput &input, const QString &ownNick, HeldSeat held,
                            bool linkUp, int failedReadsBefore);

// The server message as shown: every '_' a blank; empty when there is none (nothing but
// blanks, or the empty-field mark "#").
QString shownMessage(const QString &message);
// The font height of the message label: 28, 24 past 39 characters, 20 past 54.
int messageFontHeight(const QString &shown);

// What a click on seat `seat` of table `table` does.
enum class SeatClick { GiveUp, Take, Nothing };
SeatClick seatClick(HeldSeat held, int table, int seat);
// The seats cleared after giving up seat `seat` (1..3): seat 1 clears 2 and 3,
// seat 2 clears 3.
std::array<bool, SeatCount> seatsClearedAfterGivingUp(int seat);
// The seats cleared after a link failure: the held one and every later one.
std::array<bool, SeatCount> seatsClearedAfterLinkFailure(int seat);

// Whether taking a seat is refused because an earlier seat of the table has the
// player's public address; a game server on the loopback address and the
// administrator are exempt, and an own address not yet known ("X") matches nothing.
bool sameAddressRefused(const std::array<LobbySeat, SeatCount> &earlierSeats, int seat,
                        const QString &ownIp, const QString &gameServer, bool administrator);

// The game server's address and the port of a table, checked: a literal IP
// address (no host name), and a port 1..65535.
struct GameEndpoint {
    QString address;
    quint16 port = 0;
    bool operator==(const GameEndpoint &) const = default;
};
std::optional<GameEndpoint> gameEndpoint(const QString &address, int basePort, int table);

// The "My results" rows: labels and values, six of them.
struct ResultRow {
    QString label;
    QString value;
};
struct OwnRecord {
    QString nick;
    QString city;
    int score = 0;
    int games = 0;
    int rating = 0;
};
// `place` is std::nullopt when the place could not be read ("No Connect").
std::array<ResultRow, 6> resultRows(const OwnRecord &own, std::optional<int> place);

// The administrator's nick lives in a file of its own beside the settings, one
// line "Administrator=NICK"; no file or no such line: nobody.
inline constexpr char AdministratorFileName[] = "Morv.tour.ini";
QString readAdministrator(const QString &path);

// The rules hint of a table or seat: "Rules" and "Leading shows all trumps: Yes".
QString rulesHintTitle();
QString rulesHintText();

} // namespace moravel::tournament
