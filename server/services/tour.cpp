// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "services/tour.h"

#include "http/formbody.h"
#include "services/fields.h"
#include "services/replies.h"
#include "store/store.h"

#include <QHash>

namespace moravel::server {

namespace {

// The game id this service answers for. Its text Gid ends the rating, place and top-ten keys and
// must equal a seat request's "gid" value.
constexpr int GameId = 35;
const QString Gid = QString::number(GameId);

enum class Operation { Unknown, Tables, ServerInfo, Seat, SeatRead, Rating, Place, Top10 };

// The name the reply carries for the log line; an Unknown selector and any value outside the
// enumerators give "unknown".
const char *operationName(Operation op)
{
    switch (op) {
    case Operation::Tables:
        return "TourTables";
    case Operation::ServerInfo:
        return "TourServerInfo";
    case Operation::Seat:
        return "TourSeat";
    case Operation::SeatRead:
        return "TourSeatRead";
    case Operation::Rating:
        return "TourRating";
    case Operation::Place:
        return "TourPlace";
    case Operation::Top10:
        return "TourTop10";
    case Operation::Unknown:
        break;
    }
    return "unknown";
}

// The operation found from the body's keys, with the seat number or measure that key also holds.
struct Selector {
    Operation op = Operation::Unknown;
    int seat = 0;                             // TourSeat, TourSeatRead
    TourMeasure measure = TourMeasure::Score; // TourPlace, TourTop10
};

// The letter after "place" or "top10" picks the measure: in "placer35", key[5] is 'r', which gives
// Rating.
std::optional<TourMeasure> measureOf(QChar letter)
{
    switch (letter.unicode()) {
    case u's':
        return TourMeasure::Score;
    case u'r':
        return TourMeasure::Rating;
    case u'k':
        return TourMeasure::Games;
    default:
        return std::nullopt;
    }
}

// Pairs are scanned in body order, and the first key that matches any operation decides; keys that
// match none are skipped.
Selector selectorOf(const QList<RawPair> &pairs)
{
    for (const RawPair &pair : pairs) {
        const QString key = QString::fromLatin1(pair.key);
        if (key == QLatin1String("readtable410")) {
            return {Operation::Tables};
        }
        if (key == QLatin1String("serverinforead")) {
            return {Operation::ServerInfo};
        }
        if (key == QLatin1String("readrating") + Gid) {
            return {Operation::Rating};
        }
        // "client4on3" is 10 characters long and ends in '3', so it selects taking seat 3.
        if (key.size() == 10 && key.startsWith(QLatin1String("client4on")) && key[9] >= u'1' &&
            key[9] <= u'4') {
            return {Operation::Seat, key[9].digitValue()};
        }
        // "readclient2" is 11 characters long, so it selects reading seat 2.
        if (key.size() == 11 && key.startsWith(QLatin1String("readclient")) && key[10] >= u'1' &&
            key[10] <= u'4') {
            return {Operation::SeatRead, key[10].digitValue()};
        }
        // "place" (5) + letter (1) + Gid (2) makes 8 characters, so the size test pins the letter
        // to index 5.
        if (key.size() == 8 && key.startsWith(QLatin1String("place")) && key.endsWith(Gid)) {
            if (const auto m = measureOf(key[5])) {
                return {Operation::Place, 0, *m};
            }
        }
        // Same layout as place: "top10" + letter + Gid, for example "top10k35" for Games.
        if (key.size() == 8 && key.startsWith(QLatin1String("top10")) && key.endsWith(Gid)) {
            if (const auto m = measureOf(key[5])) {
                return {Operation::Top10, 0, *m};
            }
        }
    }
    return {};
}

// Only taking a seat, reading a rating and reading a place come in the plain form; every other
// operation, Unknown included, is decoded as a list.
BodyForm formOf(Operation op)
{
    switch (op) {
    case Operation::Seat:
    case Operation::Rating:
    case Operation::Place:
        return BodyForm::Plain;
    default:
        return BodyForm::List;
    }
}

QString number(qint64 value)
{
    return QString::number(value);
}

// nick, score, games, rating, country, city, sex, address; an empty seat as the game's defaults.
QStringList seatTokens(const std::optional<TourSeatRow> &seat)
{
    // An empty seat gives the game's eight default tokens, so each seat always takes eight places
    // in a table line.
    if (!seat) {
        return {QStringLiteral("X"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("M"), QStringLiteral("X")};
    }
    // The nick is read from the seat's record as stored; takeSeat stores it in the account's own
    // spelling.
    return {seat->nick,    number(seat->score), number(seat->kon), number(seat->rating),
            seat->country, seat->city,          seat->sex,         seat->ip};
}

} // namespace

// Whitespace becomes '_', and any character isCleanValue rejects is left out, so "two words" goes
// out as "two_words".
QString wireMessage(const QString &message)
{
    QString out;
    for (const QChar c : message) {
        if (c.isSpace()) {
            out += u'_';
        } else if (isCleanValue(QString(c), false)) {
            out += c;
        }
    }
    return out;
}

TourService::TourService(Store &accounts, TourStore &store, GameServerAddress gameServer)
    : m_accounts(accounts), m_store(store), m_gameServer(std::move(gameServer))
{}

TourService::Answer TourService::handle(const QByteArray &body)
{
    // A body that does not split into pairs is refused before any operation is known, so the log
    // gets "unknown".
    const auto pairs = splitFormBody(body);
    if (!pairs) {
        return {reply::BadRequest, "unknown"};
    }
    const Selector selector = selectorOf(*pairs);
    const QByteArray name = operationName(selector.op);
    // The form comes from the operation chosen above, and every value in the body is decoded in it
    // before any operation runs.
    const BodyForm form = formOf(selector.op);
    QHash<QString, QString> values;
    for (const RawPair &pair : *pairs) {
        const auto value = decodeFormValue(pair.value, form);
        if (!value) {
            return {reply::BadRequest, name};
        }
        // A repeated key keeps its later value, because insert replaces.
        values.insert(QString::fromLatin1(pair.key), *value);
    }
    // A table number must be 1 to 10; a missing "num" and one that does not parse are both
    // refused.
    const auto tableNumber = [&]() -> std::optional<int> {
        const auto t = parseInteger(values.value(QStringLiteral("num")));
        return t && *t >= 1 && *t <= 10 ? std::optional(int(*t)) : std::nullopt;
    };

    switch (selector.op) {
    case Operation::Unknown:
        return {reply::UnknownOperation, name};

    case Operation::Tables: {
        const auto seats = m_store.allSeats();
        if (!seats) {
            return {reply::StoreDown, name};
        }
        const QString host =
            m_gameServer.host.isEmpty() ? QStringLiteral("0.0.0.0") : m_gameServer.host;
        QByteArray out = "ok";
        // Table 10 first, down to table 1, as the lobby fills them.
        for (int t = 10; t >= 1; --t) {
            // Table t is at index t - 1 of the ten tables allSeats returns.
            const TableSeats &table = (*seats)[std::size_t(t - 1)];
            int taken = 0;
            for (const auto &seat : table) {
                taken += seat ? 1 : 0;
            }
            // Table number, host, port, free seats, then a fixed 0 and X. With basePort 5000,
            // table 3 lists port 5003 and, with one seat taken, 3 free; with basePort 0 every port
            // is 0.
            QStringList tokens = {
                QString::number(t),
                host,
                QString::number(m_gameServer.basePort ? m_gameServer.basePort + t : 0),
                QString::number(4 - taken),
                QStringLiteral("0"),
                QStringLiteral("X")};
            // Four seats of eight tokens each follow the six table tokens.
            for (const auto &seat : table) {
                tokens += seatTokens(seat);
            }
            out += reply::listLine(tokens);
        }
        return {out, name};
    }

    case Operation::ServerInfo: {
        const auto status = m_store.setting(QString::fromLatin1(TourStatusKey));
        const auto message = m_store.setting(QString::fromLatin1(TourMessageKey));
        if (!status || !message) {
            return {reply::StoreDown, name};
        }
        // The tour is on only when a game port is configured and the stored status is not exactly
        // "off"; any other text, empty included, counts as on.
        const bool on = m_gameServer.basePort != 0 && *status != QLatin1String("off");
        return {reply::okRecord(
                    {on ? QStringLiteral("Y") : QStringLiteral("N"), wireMessage(*message)}),
                name};
    }

    case Operation::Seat: {
        const QString s = QString::number(selector.seat);
        const auto table = tableNumber();
        const auto can = parseInteger(values.value(QStringLiteral("can")));
        // can must be 0, 1 or 2, and gid must be this service's game id as text.
        if (!table || !can || *can < 0 || *can > 2 || values.value(QStringLiteral("gid")) != Gid) {
            return {reply::BadValue, name};
        }
        // Anything but 1 frees the seat without reading the record fields.
        if (*can != 1) {
            // Give up (2) and clear (0) both free the seat; the lobby sends them with an empty
            // record, so there is nothing more to check.
            return {m_store.clearSeat(*table, selector.seat) ? QByteArray("ok$") : reply::StoreDown,
                    name};
        }
        // The record's fields are read from keys ending in the seat number, such as "nick3" for
        // seat 3.
        TourSeatRow row;
        row.nick = values.value(QStringLiteral("nick") + s);
        row.country = values.value(QStringLiteral("country") + s);
        row.city = values.value(QStringLiteral("city") + s);
        row.sex = values.value(QStringLiteral("sex") + s);
        row.ip = values.value(QStringLiteral("ip") + s);
        // Each field must be non-empty, clean and short enough: sex one character, country up to
        // 40, city up to 15, ip up to 45.
        const bool clean = isValidNick(row.nick) && row.sex.size() == 1 &&
                           isCleanValue(row.sex, false) && !row.country.isEmpty() &&
                           row.country.size() <= 40 && isCleanValue(row.country, false) &&
                           !row.city.isEmpty() && row.city.size() <= 15 &&
                           isCleanValue(row.city, false) && !row.ip.isEmpty() &&
                           row.ip.size() <= 45 && isCleanValue(row.ip, false);
        if (!clean) {
            return {reply::BadValue, name};
        }
        // Only a member sits down, under the member's own spelling of the nick.
        const auto account = m_accounts.account(row.nick);
        // A nick with no account found is refused with "no$", not as a bad value.
        if (!account) {
            return {reply::Refused, name};
        }
        // The stored nick takes the account's spelling, not the one in the request.
        row.nick = account->nick;
        // "is$" tells the lobby the seat is already held; Failed falls through to the storage
        // refusal.
        switch (m_store.takeSeat(*table, selector.seat, row)) {
        case SeatOutcome::Done:
            return {"ok$", name};
        case SeatOutcome::Taken:
            return {"is$", name};
        case SeatOutcome::Refused:
            return {reply::Refused, name};
        case SeatOutcome::Failed:
            break;
        }
        return {reply::StoreDown, name};
    }

    case Operation::SeatRead: {
        const auto table = tableNumber();
        if (!table) {
            return {reply::BadValue, name};
        }
        const auto seats = m_store.allSeats();
        if (!seats) {
            return {reply::StoreDown, name};
        }
        // The table is 1 to 10 and the seat 1 to 4 from the key's digit, so both indexes stay
        // within the ten tables of four seats.
        const auto &seat = (*seats)[std::size_t(*table - 1)][std::size_t(selector.seat - 1)];
        return {reply::okRecord(seatTokens(seat)), name};
    }

    case Operation::Rating: {
        const QString nick = values.value(QStringLiteral("nick"));
        if (!isValidNick(nick)) {
            return {reply::BadValue, name};
        }
        // A store failure gives the storage refusal; the record's score, games and rating are
        // answered in that order.
        const auto record = m_store.record(nick);
        if (!record) {
            return {reply::StoreDown, name};
        }
        return {
            reply::okRecord({number(record->score), number(record->kon), number(record->rating)}),
            name};
    }

    case Operation::Place: {
        // Keys is indexed by the measure's integer value, so these three keys must follow the
        // order of TourMeasure's enumerators.
        static const char *Keys[] = {"score1", "rating1", "kon1"};
        const auto value = parseInteger(
            values.value(QString::fromLatin1(Keys[static_cast<int>(selector.measure)])));
        // A missing or non-numeric value is refused before the store is asked for a place.
        if (!value) {
            return {reply::BadValue, name};
        }
        const auto place = m_store.place(selector.measure, *value);
        if (!place) {
            return {reply::StoreDown, name};
        }
        return {reply::okNumber(*place), name};
    }

    case Operation::Top10: {
        const auto rows = m_store.topTen(selector.measure);
        if (!rows) {
            return {reply::StoreDown, name};
        }
        QByteArray out = "ok";
        // Places are numbered 1, 2, ... in the order topTen returns the rows.
        int placeNumber = 0;
        for (const TourTopRow &row : *rows) {
            out += reply::listLine({QString::number(++placeNumber), row.nick, row.city, row.country,
                                    row.sex, number(row.value)});
        }
        return {out, name};
    }
    }
    // Reached only if the selector holds a value outside the enumerators, since every case above
    // returns.
    return {reply::UnknownOperation, name};
}

} // namespace moravel::server
