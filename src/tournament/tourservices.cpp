// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "tournament/tourservices.h"

#include "online/wireformat.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace moravel::tour {

TourServices::TourServices(online::WebServices &services, QObject *parent)
    : QObject(parent), m_services(services)
{}

void TourServices::send(const TourRequest &request,
                        std::function<void(const std::optional<QString> &)> done)
{
    // The address is read again on each call, so a changed tournament address applies to the next
    // request.
    const QUrl url(m_services.addresses().tournament);
    QPointer<TourServices> self(this);
    // If this object is destroyed before the reply comes, the guard drops the callback and `done`
    // is never called.
    auto guarded = [self, done = std::move(done)](const std::optional<QString> &reply) {
        if (self) {
            done(reply);
        }
    };
    if (!request.ok() || !url.isValid() || url.isEmpty()) {
        // A refused request or a bad address still answers through the event loop, so `done` never
        // runs inside send itself.
        QTimer::singleShot(0, this, [guarded] { guarded(std::nullopt); });
        return;
    }
    // The read timeout is ReadTimeoutMs only for requests that ask for it; otherwise 0 is passed.
    m_services.client().post(
        url, request.body, request.readTimeout ? online::ReadTimeoutMs : 0,
        [guarded](const online::WebClient::Reply &reply) {
            guarded(reply.ok ? std::optional(online::decodeReply(reply.body, reply.contentType))
                             : std::nullopt);
        });
}

template <typename T>
void TourServices::run(const TourRequest &request, Parsed<T> failure,
                       Parsed<T> (*parse)(QStringView), Done<T> done)
{
    // When no reply came, `failure` is passed on as it is; otherwise the decoded text goes to the
    // operation's parser.
    send(request,
         [failure = std::move(failure), parse, done = std::move(done)](
             const std::optional<QString> &reply) { done(reply ? parse(*reply) : failure); });
}

void TourServices::tourTables(Done<TableList> done)
{
    run<TableList>(tourTablesRequest(), {}, &parseTourTables, std::move(done));
}

void TourServices::tourServerInfo(Done<ServerInfo> done)
{
    run<ServerInfo>(tourServerInfoRequest(), {}, &parseTourServerInfo, std::move(done));
}

void TourServices::tourSeat(int seat, int table, SeatCan can, const TKyxClient &client,
                            std::function<void(SeatResult)> done)
{
    send(tourSeatRequest(seat, table, can, client),
         [done = std::move(done)](const std::optional<QString> &reply) {
             // Without a reply the seat call counts as failed, the same as a reply that has
             // neither marker.
             done(reply ? parseTourSeat(*reply) : SeatFailed);
         });
}

void TourServices::tourSeatRead(int seat, int table, Done<TKyxClient> done)
{
    run<TKyxClient>(tourSeatReadRequest(seat, table), {}, &parseTourSeatRead, std::move(done));
}

void TourServices::tourRating(const QString &nick, Done<Rating> done)
{
    run<Rating>(tourRatingRequest(nick), {}, &parseTourRating, std::move(done));
}

void TourServices::tourPlace(Measure measure, int value, Done<int> done)
{
    // The failure value here matches what parseTourPlace returns on a refusal, so callers see -1
    // either way.
    run<int>(tourPlaceRequest(measure, value), {false, -1}, &parseTourPlace, std::move(done));
}

void TourServices::tourTop10(Measure measure, Done<online::RecordList> done)
{
    run<online::RecordList>(tourTop10Request(measure), {}, &parseTourTop10, std::move(done));
}

} // namespace moravel::tour
