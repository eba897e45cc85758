// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "tournament/tourlobbymodel.h"

#include "texts/texts.h"

#include <QFile>
#include <QHostAddress>

namespace moravel::tournament {

namespace {

constexpr int TakeThePlaceText = 1046;
constexpr int FreeText = 1047;
constexpr int LogOffText = 1053;

// Joins the nick and the score with " : ", so a seat held by "nick" with score 120 reads "nick :
// 120".
QString occupiedCaption(const LobbySeat &seat)
{
    return seat.nick + QStringLiteral(" : ") + QString::number(seat.score);
}

} // namespace

// Each seat is looked at on its own: an occupied seat shows its holder, and an empty one can be
// taken only if it is seat 1 or the seat before it is occupied, and only while the player holds no
// seat anywhere.
TableButtons seatButtons(const LobbyTable &table, const QString &ownNick, bool holdsSeat)
{
    TableButtons buttons;
    for (int s = 1; s <= SeatCount; ++s) {
        const LobbySeat &seat = table.seats[static_cast<std::size_t>(s - 1)];
        SeatButtonView &view = buttons[static_cast<std::size_t>(s - 1)];
        if (!seat.empty()) {
            // An empty own nick matches no seat, so a player without a nick never sees a seat as
            // their own.
            const bool own = !ownNick.isEmpty() && seat.nick == ownNick;
            if (own && s < SeatCount) {
                // Seat 4 completes the table: it can no longer be given up here.
                view = {texts::displayText(LogOffText), true, false};
            } else {
                // Another player's seat is disabled and dimmed; the player's own seat 4 is
                // disabled but not dimmed, because the branch above takes only seats 1 to 3.
                view = {occupiedCaption(seat), false, !own};
            }
            continue;
        }
        // With seat 1 taken and seats 2 and 3 empty, seat 2 gets TakeThePlaceText and is enabled
        // unless a seat is held, while seat 3 gets FreeText and is always disabled and dimmed.
        const bool previousTaken = s == 1 || !table.seats[static_cast<std::size_t>(s - 2)].empty();
        view.caption = texts::displayText(previousTaken ? TakeThePlaceText : FreeText);
        view.enabled = previousTaken && !holdsSeat;
        view.dimmed = !view.enabled;
    }
    return buttons;
}

TableButtons serverOffButtons()
{
    TableButtons buttons;
    buttons.fill({QStringLiteral("Server Off"), false, true});
    return buttons;
}

RefreshOutcome applyRefresh(const RefreshInput &input, const QString &ownNick, HeldSeat held,
                            bool linkUp, int failedReadsBefore)
{
    RefreshOutcome out;
    const bool readOk = input.tablesRead && input.infoRead;
    // A good read resets the count of failed reads, and a bad one adds to it, so the caller has to
    // pass this count back in as failedReadsBefore on the next refresh.
    out.failedReadsInARow = readOk ? 0 : failedReadsBefore + 1;
    out.serverOn = readOk && input.status == u'Y';
    out.message = input.infoRead ? shownMessage(input.message) : QStringLiteral("No Connect");
    out.held = held;

    if (!out.serverOn) {
        out.buttons.fill(serverOffButtons());
        // For example, if the link is up and the previous count was 0, one failed read makes the
        // count 1 and the seat is kept; the next failure makes it 2 and the seat is cleared. A
        // good read that reports a status other than 'Y' clears the seat at once.
        const bool passingFault = !readOk && linkUp && out.failedReadsInARow == 1;
        if (held.held() && !passingFault) {
            out.clearOnService = held;
            out.held = {};
        }
    } else {
        for (int t = 1; t <= TableCount; ++t) {
            const LobbyTable &table = input.tables[static_cast<std::size_t>(t - 1)];
            // Only the held table is looked at; when its seat 1 is found empty, the held seat is
            // dropped before the buttons are built.
            if (t == out.held.table && table.seats[0].empty()) {
                // The table's first seat went: this seat is no longer a place at it.
                out.held = {};
            }
        }
        for (int t = 1; t <= TableCount; ++t) {
            // The buttons use the held seat as it is after the check above, so a seat dropped in
            // this refresh already re-enables taking on every table.
            out.buttons[static_cast<std::size_t>(t - 1)] = seatButtons(
                input.tables[static_cast<std::size_t>(t - 1)], ownNick, out.held.held());
        }
    }
    // This is true whenever a seat was held before and is not held now, whether it went because
    // the server was off, reads failed or seat 1 was emptied.
    out.dropLink = held.held() && !out.held.held();
    // The lobby's own buttons are disabled only while a seat is held and the server is on.
    out.lobbyButtonsEnabled = !(out.held.held() && out.serverOn);
    return out;
}

QString shownMessage(const QString &message)
{
    QString shown = message;
    shown.replace(u'_', u' ');
    // Underscores become blanks before this test, so "__" and " # " both give an empty message.
    if (shown.trimmed().isEmpty() || shown.trimmed() == QLatin1String("#")) {
        return {};
    }
    return shown;
}

int messageFontHeight(const QString &shown)
{
    // The checks go from longest to shortest: 39 characters gives 28, 40 gives 24 and 55 gives 20.
    if (shown.size() > 54) {
        return 20;
    }
    if (shown.size() > 39) {
        return 24;
    }
    return 28;
}

SeatClick seatClick(HeldSeat held, int table, int seat)
{
    if (table < 1 || table > TableCount || seat < 1 || seat > SeatCount) {
        return SeatClick::Nothing;
    }
    // Clicking the held seat gives it up unless it is seat 4; clicking any other seat takes it
    // only while nothing is held.
    if (held.table == table && held.seat == seat) {
        return seat < SeatCount ? SeatClick::GiveUp : SeatClick::Nothing;
    }
    return held.held() ? SeatClick::Nothing : SeatClick::Take;
}

std::array<bool, SeatCount> seatsClearedAfterGivingUp(int seat)
{
    std::array<bool, SeatCount> cleared{};
    // Index 1 is seat 2 and index 2 is seat 3; giving up seat 3 or 4 clears nothing more.
    if (seat == 1) {
        cleared[1] = cleared[2] = true;
    } else if (seat == 2) {
        cleared[2] = true;
    }
    return cleared;
}

std::array<bool, SeatCount> seatsClearedAfterLinkFailure(int seat)
{
    std::array<bool, SeatCount> cleared{};
    // Seat 2 clears seats 2, 3 and 4; seat 0 or a negative seat clears nothing because of the seat
    // >= 1 test, and seat 5 clears nothing because the loop starts past SeatCount.
    for (int s = std::max(seat, 1); seat >= 1 && s <= SeatCount; ++s) {
        cleared[static_cast<std::size_t>(s - 1)] = true;
    }
    return cleared;
}

bool sameAddressRefused(const std::array<LobbySeat, SeatCount> &earlierSeats, int seat,
                        const QString &ownIp, const QString &gameServer, bool administrator)
{
    // An address not yet known matches nobody: "X" against "X" is no shared address.
    if (administrator || gameServer == QLatin1String("127.0.0.1") || ownIp.isEmpty() ||
        ownIp == QLatin1String("X")) {
        return false;
    }
    // Only the seats before `seat` are compared, so taking seat 1 is never refused.
    for (int s = 1; s < seat && s <= SeatCount; ++s) {
        if (earlierSeats[static_cast<std::size_t>(s - 1)].ip == ownIp) {
            return true;
        }
    }
    return false;
}

std::optional<GameEndpoint> gameEndpoint(const QString &address, int basePort, int table)
{
    const QString trimmed = address.trimmed();
    QHostAddress host;
    // QHostAddress::setAddress accepts only literal addresses, so a host name is turned down here;
    // wildcard, broadcast and multicast addresses are turned down as well.
    if (trimmed.isEmpty() || !host.setAddress(trimmed) || host.isNull() || host.isBroadcast() ||
        host.isMulticast() || host == QHostAddress::AnyIPv4 || host == QHostAddress::AnyIPv6) {
        return std::nullopt;
    }
    // The port is the base plus the table number: a base of 5000 and table 3 give 5003. Sums
    // outside 1 to 65535 are refused before the cast to quint16.
    if (table < 1 || table > TableCount || basePort < 0 || basePort + table > 65535 ||
        basePort + table < 1) {
        return std::nullopt;
    }
    return GameEndpoint{host.toString(), static_cast<quint16>(basePort + table)};
}

std::array<ResultRow, 6> resultRows(const OwnRecord &own, std::optional<int> place)
{
    const auto label = [](int row) {
        return texts::displayText(row);
    };
    // The third row shows "No Connect" when no place is known.
    return {{{label(164), own.nick},
             {label(160), QString::number(own.score)},
             {label(161), place ? QString::number(*place) : QStringLiteral("No Connect")},
             {label(217), QString::number(own.rating)},
             {label(412), QString::number(own.games)},
             {label(166), own.city}}};
}

QString readAdministrator(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    // Reading stops after 64 lines, and the first line that starts with the key wins.
    for (int lines = 0; lines < 64 && !file.atEnd(); ++lines) {
        const QString line = QString::fromUtf8(file.readLine(256)).trimmed();
        if (line.startsWith(QLatin1String("Administrator="))) {
            // 14 is the length of "Administrator=", so everything after the '=' is returned,
            // trimmed.
            return line.mid(14).trimmed();
        }
    }
    return {};
}

QString rulesHintTitle()
{
    return texts::displayText(849);
}

QString rulesHintText()
{
    return texts::displayText(689) + QStringLiteral(": ") + texts::displayText(640);
}

} // namespace moravel::tournament
