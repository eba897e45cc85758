// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "tourjoin.h"

#include "botlines.h"
#include "online/addresscipher.h"
#include "online/webservices.h"
#include "tournament/tourbot.h"
#include "tournament/tourservices.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>
#include <iostream>
#include <string>

namespace moravel::cli {

namespace {

constexpr const char *Usage =
    "usage: moravel-cli tour-join --server URL --nick NICK --pw PW [--table T]\n"
    "                             [--chat TEXT] [--timeout SECONDS]\n"
    "  URL is the base address of moravel-server (its /acc and /tour are used).\n"
    "  Prints one JSON line per deal and one with the result.\n";

// A seat taken meanwhile by another player: read the tables again, this often at most.
constexpr int SeatAttempts = 40;
// Wait between two readings of the tables; each wait is followed by a takeSeat call that uses one
// of the SeatAttempts.
constexpr int RetryMs = 100;
// What was sent gets this long to leave after the result.
constexpr int CloseGraceMs = 1000;

// Filled from the command line by runTourJoin, which requires server, nick and pw, checks table
// against tour::Tables and keeps the timeout between 1 and 86400 seconds.
struct JoinOptions {
    QString server;
    QString nick;
    QString pw;
    int table = 0; // 0: the first table with a free seat
    QString chat;
    int timeoutSeconds = 300;
};

// The first seat that may be taken at a table: seat 1, or the one after the last taken.
int freeSeat(const tour::TKyxTable_4 &table)
{
    for (int seat = 1; seat <= 4; ++seat) {
        if (table.seats[std::size_t(seat - 1)].isEmpty()) {
            return seat;
        }
    }
    // The first empty seat in the order 1 to 4 is returned; 0 means all four are taken.
    return 0;
}

// Each step starts the next from its reply: start logs in, readRating fetches the rating, takeSeat
// checks the server and reads the tables, and chooseSeat asks for the seat and starts the bot;
// every failure and the bot's end go through finish.
class TourJoin final : public QObject {
public:
    explicit TourJoin(const JoinOptions &options)
        : m_options(options), m_services(addresses(options.server)), m_tour(m_services)
    {
        // One deadline covers the whole run, from login to the match result; finish stops it.
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(options.timeoutSeconds * 1000);
        connect(&m_deadline, &QTimer::timeout, this, [this] { fail("timeout"); });
        connect(&m_bot, &tour::TourBot::dealScored, this,
                [this](int deal) { printLine(dealLine(deal, m_bot.state())); });
        connect(&m_bot, &tour::TourBot::chatHeard, this,
                [](int place, const QString &text) { printLine(chatLine(text, place)); });
        connect(&m_bot, &tour::TourBot::finished, this,
                [this](tour::TourBot::Outcome outcome, int result, const QString &detail) {
                    // Only an ended match counts as success and prints the result with the seat as
                    // place; every other outcome leaves with the bot's detail and exit code 1.
                    if (outcome == tour::TourBot::Outcome::Ended) {
                        finish(0, "{\"match_result\":" + std::to_string(result) +
                                      ",\"place\":" + std::to_string(m_seat) + "}");
                    } else {
                        fail(detail.toStdString());
                    }
                });
    }

    void start()
    {
        // Armed before login, so a login that never answers still ends in "timeout".
        m_deadline.start();
        m_services.accLogin(m_options.nick, m_options.pw,
                            [this](const online::Parsed<online::TKyxUser> &login) {
                                if (!login.ok) {
                                    fail("login refused");
                                    return;
                                }
                                m_client.Nick = m_options.nick;
                                m_client.City = login.value.City;
                                m_client.Country = login.value.Country1;
                                m_client.Sex = login.value.Sex;
                                m_client.IP = QStringLiteral("127.0.0.1");
                                readRating();
                            });
    }

private:
    static online::ServiceAddresses addresses(QString base)
    {
        while (base.endsWith(u'/')) {
            base.chop(1);
        }
        online::ServiceAddresses a = online::ServiceAddresses::defaults();
        a.account = online::encipherAddress(base + QStringLiteral("/acc"));
        a.tournament = base + QStringLiteral("/tour");
        return a;
    }

    void readRating()
    {
        // A refused rating is not fatal: the rating fields keep whatever they held and seat taking
        // goes on.
        m_tour.tourRating(m_options.nick, [this](const online::Parsed<tour::Rating> &rating) {
            if (rating.ok) {
                m_client.Score = rating.value.score;
                m_client.Kon = rating.value.kon;
                m_client.Rating = rating.value.rating;
            }
            takeSeat();
        });
    }

    void takeSeat()
    {
        // Every call counts, the first one and each retry, so the 41st call fails.
        if (++m_attempts > SeatAttempts) {
            fail("no free seat");
            return;
        }
        m_tour.tourServerInfo([this](const online::Parsed<tour::ServerInfo> &info) {
            // The server state is checked again on each retry, not just once.
            if (!info.ok || !info.value.isOn()) {
                fail("the game server is off");
                return;
            }
            m_tour.tourTables([this](const online::Parsed<tour::TableList> &tables) {
                if (!tables.ok) {
                    fail("the tables cannot be read");
                    return;
                }
                chooseSeat(tables.value);
            });
        });
    }

    void chooseSeat(const tour::TableList &tables)
    {
        int table = m_options.table;
        // With --table only that table is tried, and a full table means retrying; without it the
        // loop stops at the first table with a free seat, so with tables 1 and 2 full and seat 2
        // free at table 3 it gives table 3, seat 2.
        int seat = table ? freeSeat(tables[std::size_t(table - 1)]) : 0;
        for (int t = 1; t <= tour::Tables && table == 0; ++t) {
            if (const int s = freeSeat(tables[std::size_t(t - 1)]); s != 0) {
                table = t;
                seat = s;
            }
        }
        if (seat == 0) {
            QTimer::singleShot(RetryMs, this, [this] { takeSeat(); });
            return;
        }
        // The game server's address and base port come from table 1.
        const QString address = tables[0].IP;
        // Table t plays at port base + t, so table 1 uses tables[0].Port itself and, with Port
        // 5001, table 3 uses 5003.
        const int base = tables[0].Port - 1;
        m_tour.tourSeat(
            seat, table, tour::TakeSeat, m_client,
            [this, table, seat, address, base](tour::SeatResult result) {
                // Another player got the seat between reading the tables and asking for it, so the
                // tables are read again.
                if (result == tour::SeatTaken) {
                    QTimer::singleShot(RetryMs, this, [this] { takeSeat(); });
                    return;
                }
                if (result != tour::SeatDone) {
                    fail("the seat was refused");
                    return;
                }
                m_table = table;
                m_seat = seat;
                printLine("{\"table\":" + std::to_string(table) +
                          ",\"seat\":" + std::to_string(seat) + "}");
                m_bot.setChat(m_options.chat);
                // The port must fit in 1..65535 before it is narrowed to quint16; base ≥ 1 and
                // table ≥ 1 keep it at 2 or more.
                if (base <= 0 || base + table > 65535 ||
                    !m_bot.start(address, quint16(base + table), seat, m_options.nick)) {
                    fail("the service gave no usable game server address");
                }
            });
    }

    void fail(const std::string &why) { finish(1, errorLine(why)); }

    void finish(int code, const std::string &line)
    {
        // The deadline, the bot's end and any step's failure may each call finish; only the first
        // call prints and exits.
        if (m_finished) {
            return;
        }
        m_finished = true;
        m_deadline.stop();
        printLine(line);
        // A seat is given back only on failure after it was confirmed and before any deal began;
        // the exit then comes from the service's reply or the grace timer, whichever fires first.
        if (code != 0 && m_table != 0 && m_bot.state().DealNumber == 0) {
            // Never played: the seat goes back to the lobby.
            m_bot.link().giveUp();
            m_tour.tourSeat(m_seat, m_table, tour::GiveUpSeat, tour::emptyClient(),
                            [code](tour::SeatResult) { QCoreApplication::exit(code); });
        } else {
            m_bot.stop();
        }
        QTimer::singleShot(CloseGraceMs, this, [code] { QCoreApplication::exit(code); });
    }

    JoinOptions m_options;
    online::WebServices m_services;
    tour::TourServices m_tour;
    tour::TourBot m_bot;
    tour::TKyxClient m_client;
    QTimer m_deadline;
    int m_attempts = 0;
    // m_table and m_seat stay 0 until the seat is confirmed, and finish relies on that to know
    // whether a seat is held.
    int m_table = 0;
    int m_seat = 0;
    bool m_finished = false;
};

} // namespace

int runTourJoin(int argc, char **argv)
{
    JoinOptions options;
    // argv[1] is the command name, so options start at index 2; every option except --help takes
    // the next argument as its value, and a repeated option keeps its last value.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        }
        if (i + 1 >= argc) {
            return usageError(Usage, arg + " needs a value");
        }
        const QString value = QString::fromLocal8Bit(argv[++i]);
        bool ok = true;
        if (arg == "--server") {
            const QUrl url(value);
            // Only an http or https address is accepted; the value is stored either way, but a bad
            // one ends in a usage error below.
            ok = url.isValid() && (url.scheme() == "http" || url.scheme() == "https");
            options.server = value;
        } else if (arg == "--nick") {
            options.nick = value;
        } else if (arg == "--pw") {
            options.pw = value;
        } else if (arg == "--table") {
            options.table = value.toInt(&ok);
            ok = ok && options.table >= 1 && options.table <= tour::Tables;
        } else if (arg == "--chat") {
            options.chat = value;
        } else if (arg == "--timeout") {
            options.timeoutSeconds = value.toInt(&ok);
            ok = ok && options.timeoutSeconds >= 1 && options.timeoutSeconds <= 86400;
        } else {
            return usageError(Usage, "unknown option " + arg + " for tour-join");
        }
        if (!ok) {
            return usageError(Usage, arg + ": not a usable value");
        }
    }
    if (options.server.isEmpty() || options.nick.isEmpty() || options.pw.isEmpty()) {
        return usageError(Usage, "tour-join needs --server, --nick and --pw");
    }
    return runBot<TourJoin>(argv, options);
}

} // namespace moravel::cli
