// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "services/statistics.h"

#include "online/operations.h"
#include "online/ratedplay.h"
#include "services/fields.h"
#include "services/replies.h"
#include "services/requestfields.h"
#include "texts/cp1251.h"

#include <QStringList>
#include <algorithm>
#include <limits>

namespace moravel::server {

namespace {

const QByteArray Done = "ok$ ok#";

// The game reads every counter as a signed 32-bit number; one beyond that would read as 0.
QString counter(qint64 value)
{
    return QString::number(std::clamp<qint64>(value, 0, std::numeric_limits<qint32>::max()));
}

// What one report may add to each of the twelve totals: R1, R2, R5 and R6 count one game or
// cycle, R3 and R4 are the points of one match; the rest are not sent by any game yet.
constexpr std::array<qint64, 12> TotalLimits = {
    1, 1, online::MaxMatchResult, online::MaxMatchResult, 1, 1, 0, 0, 0, 0, 0, 0};

} // namespace

StatisticsService::Answer StatisticsService::handle(const QByteArray &body)
{
    ServiceRequest request = readRequest(body, {{"stat1", "StatStart", BodyForm::Plain},
                                                {"stat3", "StatLike", BodyForm::Plain},
                                                {"R1", "StatResult", BodyForm::Plain},
                                                {"gid", "StatRead", BodyForm::List}});
    const QByteArray &op = request.operation;
    if (!request.fields) {
        return {request.refusal, op};
    }
    const RequestFields &fields = *request.fields;
    const auto gid = fields.gameId("gid");
    if (!gid) {
        return {reply::BadValue, op};
    }
    const int game = *gid;

    if (op == "StatRead") {
        const auto row = m_store.stats(game);
        if (!row) {
            return {reply::StoreDown, op};
        }
        QStringList tokens = {counter(row->starts), counter(row->uniqueStarts), counter(row->likes),
                              row->lastLike};
        for (const qint64 total : row->totals) {
            tokens.append(counter(total));
        }
        tokens << counter(row->y) << row->z;
        return {"ok$" + cp1251::encodeLossy(tokens.join(QLatin1Char(' '))) + "*$", op};
    }
    if (op == "StatStart") {
        // One start per report, and at most one unique start with it.
        const auto starts = fields.integer("stat1");
        const auto unique = fields.integer("stat2");
        if (!starts || !unique || *starts != 1 || *unique < 0 || *unique > 1) {
            return {reply::BadValue, op};
        }
        return m_store.addStats(game, *starts, *unique, {}) ? Answer{Done, op}
                                                            : Answer{reply::StoreDown, op};
    }
    if (op == "StatLike") {
        const auto likes = fields.integer("stat3");
        const auto liker = fields.text("stat4");
        if (!likes || *likes != 1 || !liker || !isWordValue(*liker, 1, online::NickLimit)) {
            return {reply::BadValue, op};
        }
        return m_store.addLike(game, *liker) ? Answer{Done, op} : Answer{reply::StoreDown, op};
    }
    std::array<qint64, 12> totals{};
    for (std::size_t i = 0; i < totals.size(); ++i) {
        const QByteArray key = "R" + QByteArray::number(static_cast<int>(i + 1));
        const auto value = fields.integer(key.constData());
        if (!value || *value < 0 || *value > TotalLimits[i]) {
            return {reply::BadValue, op};
        }
        totals[i] = *value;
    }
    return m_store.addStats(game, 0, 0, totals) ? Answer{Done, op} : Answer{reply::StoreDown, op};
}

} // namespace moravel::server
