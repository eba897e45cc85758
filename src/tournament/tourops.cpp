// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "tournament/tourops.h"

#include "online/wireformat.h"
#include "tournament/codec.h"

namespace moravel::tour {

namespace {

using online::Charset;
using online::FormBody;
using online::FormKind;

// A form that refuses one of its values gives a request with an error and an empty body; its ok()
// is false, so the sender puts nothing on the wire.
TourRequest request(const FormBody &form, bool readTimeout = false)
{
    TourRequest r;
    r.readTimeout = readTimeout;
    if (form.ok()) {
        r.body = form.body();
    } else {
        r.error = form.error();
    }
    return r;
}

QString tokenAt(const QStringList &tokens, int index)
{
    return index < tokens.size() ? tokens[index] : QString();
}

// The field is overwritten only by a non-empty token, so missing tokens keep the defaults such as
// "X".
void text(const QStringList &tokens, int index, QString &field)
{
    const QString value = tokenAt(tokens, index);
    if (!value.isEmpty()) {
        field = value;
    }
}

// A token that is missing or is not a whole number leaves the field as it was.
void number(const QStringList &tokens, int index, int &field)
{
    bool ok = false;
    const int value = tokenAt(tokens, index).toInt(&ok);
    if (ok) {
        field = value;
    }
}

// Eight tokens from `first`: nick, score, games, rating, country, city, sex, address.
TKyxClient clientFrom(const QStringList &tokens, int first)
{
    TKyxClient c;
    text(tokens, first, c.Nick);
    number(tokens, first + 1, c.Score);
    number(tokens, first + 2, c.Kon);
    number(tokens, first + 3, c.Rating);
    text(tokens, first + 4, c.Country);
    text(tokens, first + 5, c.City);
    if (const QString sex = tokenAt(tokens, first + 6); !sex.isEmpty()) {
        c.Sex = sex.front();
    }
    text(tokens, first + 7, c.IP);
    return c;
}

// The key is the prefix, then GameId in decimal, then the suffix.
QByteArray gameKey(const char *prefix, const char *suffix = "")
{
    return QByteArray(prefix) + QByteArray::number(GameId) + suffix;
}

} // namespace

TKyxClient emptyClient(QChar sex)
{
    TKyxClient c;
    c.Sex = sex;
    return c;
}

char measureLetter(Measure measure)
{
    switch (measure) {
    case Measure::Score:
        return 's';
    case Measure::Rating:
        return 'r';
    case Measure::Games:
        return 'k';
    }
    // This is reached only by a value outside the three enumerators; it falls back to the score
    // letter.
    return 's';
}

TourRequest tourTablesRequest()
{
    FormBody f(FormKind::List);
    f.fixed("readtable410", QByteArray::number(GameId)).number("gid", GameId);
    // Only the tables read asks for the read timeout; every other request here passes false.
    return request(f, true);
}

Parsed<TableList> parseTourTables(QStringView reply)
{
    Parsed<TableList> result;
    if (online::isRefusal(reply)) {
        return result;
    }
    result.ok = true;
    const QStringList records = online::recordList(reply, Tables);
    for (qsizetype n = 0; n < records.size(); ++n) {
        const QStringList t = online::recordTokens(records[n]);
        // Records are stored in reverse, so record 0 fills the last table in the list and record 1
        // the one before it.
        TKyxTable_4 &table = result.value[std::size_t(Tables - 1 - n)];
        text(t, 2, table.IP);
        number(t, 3, table.Port);
        text(t, 4, table.Free);
        number(t, 5, table.R1);
        text(t, 6, table.R2);
        // Each seat takes eight tokens: seat 1 starts at token 7, seat 2 at 15 and seat 4 at 31.
        // Tokens 0 and 1 of a record are not read.
        for (int seat = 0; seat < 4; ++seat) {
            table.seats[std::size_t(seat)] = clientFrom(t, 7 + 8 * seat);
        }
    }
    return result;
}

TourRequest tourServerInfoRequest()
{
    FormBody f(FormKind::List);
    f.fixed("serverinforead", "0").number("gid", GameId);
    return request(f);
}

Parsed<ServerInfo> parseTourServerInfo(QStringView reply)
{
    Parsed<ServerInfo> result;
    // A refusal, or a reply without a dollar record, returns ok false with the default status 'X'.
    const auto record = online::isRefusal(reply) ? std::nullopt : online::firstDollarRecord(reply);
    if (!record) {
        return result;
    }
    result.ok = true;
    const QStringList t = online::recordTokens(*record);
    if (const QString status = tokenAt(t, 1); !status.isEmpty()) {
        result.value.status = status.front();
    }
    // tokenAt returns a copy, so replacing '_' here leaves the token list unchanged.
    result.value.message = tokenAt(t, 2).replace(u'_', u' ');
    return result;
}

TourRequest tourSeatRequest(int seat, int table, SeatCan can, const TKyxClient &client)
{
    const QByteArray s = QByteArray::number(seat);
    FormBody f(FormKind::Plain);
    // Each per-seat key ends in the seat number: seat 2 sends "nick2", "score2" and so on. Sex
    // goes as one character and the address as at most 45 characters.
    f.fixed("client4on" + s, "0")
        .number("gid", GameId)
        .number("num", table)
        .number("can", can)
        .text("nick" + s, client.Nick, Charset::Word, online::NickLimit)
        .number("score" + s, client.Score)
        .number("kon" + s, client.Kon)
        .number("rating" + s, client.Rating)
        .text("country" + s, client.Country, Charset::Token)
        .text("city" + s, client.City, Charset::Token, online::CityLimit)
        .text("sex" + s, QString(client.Sex), Charset::Word, 1)
        .text("ip" + s, client.IP, Charset::Token, 45);
    return request(f);
}

SeatResult parseTourSeat(QStringView reply)
{
    // "is" is tested before "ok", so a reply that carries both markers counts as taken.
    if (online::hasMarker(reply, u"is")) {
        return SeatTaken;
    }
    return online::hasMarker(reply, u"ok") ? SeatDone : SeatFailed;
}

TourRequest tourSeatReadRequest(int seat, int table)
{
    FormBody f(FormKind::List);
    f.fixed("readclient" + QByteArray::number(seat), "0")
        .number("gid", GameId)
        .number("num", table);
    return request(f);
}

Parsed<TKyxClient> parseTourSeatRead(QStringView reply)
{
    Parsed<TKyxClient> result;
    const auto record = online::isRefusal(reply) ? std::nullopt : online::firstDollarRecord(reply);
    if (!record) {
        return result;
    }
    result.ok = true;
    // A seat record starts at token 1, one place earlier than in the tables reply.
    result.value = clientFrom(online::recordTokens(*record), 1);
    return result;
}

TourRequest tourRatingRequest(const QString &nick)
{
    FormBody f(FormKind::Plain);
    f.fixed(gameKey("readrating"), "0").text("nick", nick, Charset::Word, online::NickLimit);
    return request(f);
}

Parsed<Rating> parseTourRating(QStringView reply)
{
    Parsed<Rating> result;
    const auto record = online::isRefusal(reply) ? std::nullopt : online::firstDollarRecord(reply);
    if (!record) {
        return result;
    }
    const QStringList t = online::recordTokens(*record);
    bool scoreOk = false;
    const int score = tokenAt(t, 1).toInt(&scoreOk);
    // The score must parse, or the result stays not ok with score -1; games and rating keep 0 when
    // they are missing.
    if (!scoreOk) {
        return result;
    }
    result.ok = true;
    result.value.score = score;
    number(t, 2, result.value.kon);
    number(t, 3, result.value.rating);
    return result;
}

TourRequest tourPlaceRequest(Measure measure, int value)
{
    static constexpr const char *Keys[] = {"score1", "rating1", "kon1"};
    FormBody f(FormKind::Plain);
    // Keys is indexed by the enum's order (Score, Rating, Games), so reordering Measure changes
    // which key is sent.
    f.fixed("place" + QByteArray(1, measureLetter(measure)) + QByteArray::number(GameId), "0")
        .number(Keys[static_cast<int>(measure)], value);
    return request(f);
}

Parsed<int> parseTourPlace(QStringView reply)
{
    const auto place = online::isRefusal(reply) ? std::nullopt : online::lastDollarNumber(reply);
    // Failure gives -1, the same failure value that TourServices::tourPlace passes for a reply
    // that never came.
    return place ? Parsed<int>{true, *place} : Parsed<int>{false, -1};
}

TourRequest tourTop10Request(Measure measure)
{
    FormBody f(FormKind::List);
    f.fixed("top10" + QByteArray(1, measureLetter(measure)) + QByteArray::number(GameId), "0")
        .fixed("nick", "z");
    return request(f);
}

Parsed<online::RecordList> parseTourTop10(QStringView reply)
{
    Parsed<online::RecordList> result;
    if (online::isRefusal(reply)) {
        return result;
    }
    result.ok = true;
    const QStringList records = online::recordList(reply, online::TopTenLines);
    // Record line n fills entry n of the result, and entries without a record keep their defaults.
    for (qsizetype line = 0; line < records.size(); ++line) {
        const QStringList t = online::recordTokens(records[line]);
        online::TKyxRecord &r = result.value[std::size_t(line)];
        number(t, 1, r.Place);
        text(t, 2, r.Nick);
        text(t, 3, r.City);
        text(t, 4, r.Country);
        text(t, 5, r.R07);
        number(t, 6, r.Score);
    }
    return result;
}

} // namespace moravel::tour
