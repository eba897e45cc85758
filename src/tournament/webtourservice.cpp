// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "tournament/webtourservice.h"

#include "tournament/tourservices.h"

namespace moravel::tournament {

namespace {

// A lobby seat keeps only the nick, the score and the address of the full client record.
LobbySeat lobbySeat(const tour::TKyxClient &client)
{
    return {client.Nick, client.Score, client.IP};
}

// The inverse of measureLetter: any letter other than 'r' or 'k' is read as Score.
tour::Measure measureOf(QChar letter)
{
    if (letter == u'r') {
        return tour::Measure::Rating;
    }
    if (letter == u'k') {
        return tour::Measure::Games;
    }
    return tour::Measure::Score;
}

// Adapts TourServices to TourLobbyService. Every Parsed result with ok false becomes nullopt, and
// some out-of-range values are also turned into nullopt on the way.
class WebTourService : public TourLobbyService {
public:
    explicit WebTourService(online::WebServices &services) : m_calls(services) {}

    void tables(std::function<void(std::optional<TablesRead>)> done) override
    {
        m_calls.tourTables([done = std::move(done)](const tour::Parsed<tour::TableList> &r) {
            if (!r.ok) {
                done(std::nullopt);
                return;
            }
            // Each table in the reply contributes its four seats. The server address and the
            // table-1 port are both taken from the first entry.
            TablesRead read;
            for (std::size_t t = 0; t < r.value.size(); ++t) {
                for (std::size_t s = 0; s < 4; ++s) {
                    read.tables[t].seats[s] = lobbySeat(r.value[t].seats[s]);
                }
            }
            read.serverAddress = r.value[0].IP;
            read.table1Port = r.value[0].Port;
            done(read);
        });
    }

    void serverInfo(std::function<void(std::optional<std::pair<QChar, QString>>)> done) override
    {
        m_calls.tourServerInfo([done = std::move(done)](const tour::Parsed<tour::ServerInfo> &r) {
            done(r.ok ? std::optional(std::pair{r.value.status, r.value.message}) : std::nullopt);
        });
    }

    // The interface takes the table before the seat, and TourServices takes the seat first, so the
    // two are swapped at the call. `can` is cast to SeatCan unchecked, and the result is passed on
    // as it is.
    void seat(int table, int seat, int can, const SeatRecord &record,
              std::function<void(int)> done) override
    {
        tour::TKyxClient client;
        client.Nick = record.nick;
        client.Score = record.score;
        client.Kon = record.games;
        client.Rating = record.rating;
        client.Country = record.country;
        client.City = record.city;
        client.Sex = record.sex;
        client.IP = record.ip;
        // The lambda only forwards the SeatResult, which reaches `done` converted to int.
        m_calls.tourSeat(seat, table, static_cast<tour::SeatCan>(can), client,
                         [done = std::move(done)](tour::SeatResult r) { done(r); });
    }

    void seatRead(int table, int seat, std::function<void(std::optional<LobbySeat>)> done) override
    {
        // The same swap of seat and table as in seat().
        m_calls.tourSeatRead(seat, table,
                             [done = std::move(done)](const tour::Parsed<tour::TKyxClient> &r) {
                                 done(r.ok ? std::optional(lobbySeat(r.value)) : std::nullopt);
                             });
    }

    void rating(const QString &nick, std::function<void(std::optional<Rating>)> done) override
    {
        m_calls.tourRating(nick, [done = std::move(done)](const tour::Parsed<tour::Rating> &r) {
            // A negative score counts as no rating, the same as a failed read.
            if (!r.ok || r.value.score < 0) {
                done(std::nullopt);
                return;
            }
            done(Rating{r.value.score, r.value.kon, r.value.rating});
        });
    }

    void place(QChar letter, int value, std::function<void(std::optional<int>)> done) override
    {
        m_calls.tourPlace(measureOf(letter), value,
                          [done = std::move(done)](const tour::Parsed<int> &r) {
                              // A negative place becomes nullopt. Place 0 passes through, and the
                              // top-ten window then writes it as a number, not a medal.
                              done(r.ok && r.value >= 0 ? std::optional(r.value) : std::nullopt);
                          });
    }

    void topTen(QChar letter, std::function<void(std::optional<online::RecordList>)> done) override
    {
        m_calls.tourTop10(measureOf(letter),
                          [done = std::move(done)](const tour::Parsed<online::RecordList> &r) {
                              done(r.ok ? std::optional(r.value) : std::nullopt);
                          });
    }

private:
    // Held by value, so it lives exactly as long as this service. The WebServices it refers to
    // must outlive both.
    tour::TourServices m_calls;
};

} // namespace

// The caller owns the returned service. Only the interface is visible outside this file.
std::unique_ptr<TourLobbyService> makeWebTourService(online::WebServices &services)
{
    return std::make_unique<WebTourService>(services);
}

} // namespace moravel::tournament
