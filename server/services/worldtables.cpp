// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "services/worldtables.h"

#include "online/operations.h"
#include "online/ratedplay.h"
#include "online/records.h"
#include "services/fields.h"
#include "services/replies.h"
#include "services/requestfields.h"

#include <QStringList>
#include <cstdlib>

namespace moravel::server {

namespace {

constexpr int Lines = online::TopTenLines;
constexpr int ChatTextLimit = 80;
constexpr int StampLimit = 40;

QByteArray lineList(const QList<WtLine> &lines)
{
    QByteArray out = "ok";
    for (const WtLine &line : lines) {
        const WtEntry &e = line.entry;
        out += reply::listLine({QString::number(line.place), QString::number(line.id),
                                QString::number(e.score), e.nick, e.country, e.city, e.r07, e.r08,
                                e.r09, e.r10});
    }
    return out + '$';
}

} // namespace

WorldTableService::WorldTableService(Store &store, CredentialCache &credentials, HostedGame game)
    : m_store(store), m_credentials(credentials), m_game(std::move(game))
{}

WorldTableService::Answer WorldTableService::handle(const QByteArray &body)
{
    ServiceRequest request = readRequest(body, {{"rgid", "WtCount", BodyForm::List},
                                                {"score", "WtWrite", BodyForm::Plain},
                                                {"nick", "WtMine", BodyForm::Plain},
                                                {"gid", "WtRead", BodyForm::List}});
    const QByteArray &op = request.operation;
    if (!request.fields) {
        return {request.refusal, op};
    }
    const RequestFields &fields = *request.fields;

    if (op == "WtCount") {
        const auto gid = fields.gameId("rgid");
        if (!gid) {
            return {reply::BadValue, op};
        }
        const auto count = m_store.wtCount(*gid);
        return count ? Answer{reply::okNumber(*count), op} : Answer{reply::StoreDown, op};
    }
    const auto gid = fields.gameId("gid");
    if (!gid) {
        return {reply::BadValue, op};
    }
    if (op == "WtRead") {
        const auto lines = m_store.wtBest(*gid, Lines);
        return lines ? Answer{lineList(*lines), op} : Answer{reply::StoreDown, op};
    }

    const auto nick = fields.text("nick");
    const auto city = fields.text("city");
    if (op == "WtMine") {
        if (!nick || !city || !isWordValue(*nick, 1, online::NickLimit) ||
            !isWordValue(*city, 1, online::CityLimit)) {
            return {reply::BadValue, op};
        }
        const auto lines = m_store.wtMine(*gid, *nick, *city, Lines);
        return lines ? Answer{lineList(*lines), op} : Answer{reply::StoreDown, op};
    }

    // WtWrite: the game appends one '*' to the last value.
    auto r10 = fields.text("R10");
    if (r10 && r10->endsWith(QLatin1Char('*'))) {
        r10->chop(1);
    }
    const bool isAccountTable = *gid == m_game.gid + online::AccountTableOffset;
    const bool isPhoneTable = *gid == m_game.gid + online::PhoneTableOffset;
    const bool isChat = *gid == online::ChatGameId;
    WtEntry entry;
    const auto score = fields.integer("score");
    const auto country = fields.token("country", 20);
    const auto r07 = fields.token("R7", 1);
    const auto r08 = fields.token("R8", 10);
    const auto r09 = fields.token("R9", StampLimit);
    const bool r10Clean =
        r10 && r10->size() <= (isChat ? ChatTextLimit : StampLimit) &&
        (r10->isEmpty() || *r10 == QLatin1String("#") || isCleanValue(*r10, false));
    if (!nick || !city || !isWordValue(*nick, 2, online::NickLimit) ||
        !isWordValue(*city, 2, online::CityLimit) || !score || !country || !r07 ||
        (*r07 != QLatin1String("#") && *r07 != QLatin1String("M") && *r07 != QLatin1String("W")) ||
        !r08 || !r09 || !r10Clean) {
        return {reply::BadValue, op};
    }
    // A cycle score of this game no 20 matches can reach would top the table for good.
    if ((*gid == m_game.gid || isAccountTable) && std::llabs(*score) > online::MaxCycleScore) {
        return {reply::BadValue, op};
    }
    entry.score = *score;
    entry.nick = *nick;
    entry.city = *city;
    entry.country = *country;
    entry.r07 = *r07;
    entry.r08 = *r08;
    entry.r09 = *r09;
    entry.r10 = r10->isEmpty() ? QStringLiteral("#") : *r10;

    if (isPhoneTable) {
        return {"no$read only$", op};
    }
    if (isChat) {
        const auto place = m_store.chatWrite(*gid, entry);
        return place ? Answer{reply::okNumber(*place), op} : Answer{reply::StoreDown, op};
    }
    if (isAccountTable) {
        // Only the member, with the password, for a cycle the account service saw completed.
        const auto pw = fields.text("pw");
        const auto account = pw ? signedInMember(m_store, m_credentials, *nick, *pw) : std::nullopt;
        if (!account) {
            return {reply::Refused, op};
        }
        const CycleClaim claim =
            m_store.claimCycle(*gid, account->nick, m_game.code, entry.r08, [](qint64 place) {
                return online::cycleReward(static_cast<int>(place));
            });
        switch (claim.outcome) {
        case ClaimOutcome::Recorded:
            return {reply::okNumber(claim.place),
                    op + " reward " + QByteArray::number(claim.reward)};
        case ClaimOutcome::NoCycle:
            return {"no$cycle$", op};
        case ClaimOutcome::Failed:
            break;
        }
        return {reply::StoreDown, op};
    }
    const auto place = m_store.wtWrite(*gid, entry);
    return place ? Answer{reply::okNumber(*place), op} : Answer{reply::StoreDown, op};
}

} // namespace moravel::server
