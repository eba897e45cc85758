// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/webservices.h"
#include "tournament/tourops.h"

#include <QObject>
#include <functional>
#include <optional>

namespace moravel::tour {

// The tournament operations over the run's web services, at the tournament address
// of its ServiceAddresses. Each callback runs once, later on the event loop, unless
// this object is destroyed first.
class TourServices : public QObject {
    Q_OBJECT
public:
    template <typename T> using Done = std::function<void(const Parsed<T> &)>;

    explicit TourServices(online::WebServices &services, QObject *parent = nullptr);

    void tourTables(Done<TableList> done);
    void tourServerInfo(Done<ServerInfo> done);
    void tourSeat(int seat, int table, SeatCan can, const TKyxClient &client,
                  std::function<void(SeatResult)> done);
    void tourSeatRead(int seat, int table, Done<TKyxClient> done);
    void tourRating(const QString &nick, Done<Rating> done);
    void tourPlace(Measure measure, int value, Done<int> done);
    void tourTop10(Measure measure, Done<online::RecordList> done);

    // Posts a built request: the reply text, or nothing when it was refused here or
    // failed on the way.
    void send(const TourRequest &request, std::function<void(const std::optional<QString> &)> done);

private:
    template <typename T>
    void run(const TourRequest &request, Parsed<T> failure, Parsed<T> (*parse)(QStringView),
             Done<T> done);

    online::WebServices &m_services;
};

} // namespace moravel::tour
