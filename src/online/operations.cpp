// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/operations.h"

#include "online/wireformat.h"

#include <QRandomGenerator>

namespace moravel::online {

namespace {

// A per-game key of the account service.
QByteArray gameKey(const char *key)
{
    // The game's code is prefixed to the key, so gameKey("kon") is GameCode followed by "kon".
    return QByteArray(GameCode) + key;
}

WebRequest request(Service service, const FormBody &form, bool readTimeout = false)
{
    WebRequest r;
    r.service = service;
    r.readTimeout = readTimeout;
    // When the form refused a value, the body stays empty and the error is carried instead.
    // WebRequest::ok() is then false, so the request is not sent.
    if (form.ok()) {
        r.body = form.body();
    } else {
        r.error = form.error();
    }
    return r;
}

// The token at `index`, or nothing when the record is shorter.
std::optional<QString> token(const QStringList &tokens, int index)
{
    return index < tokens.size() ? std::optional(tokens[index]) : std::nullopt;
}

// A number the operation fails without.
std::optional<int> requiredInt(const QStringList &tokens, int index)
{
    const auto text = token(tokens, index);
    bool ok = false;
    // A missing token gives ok == false, so a short record and a non-numeric token fail alike.
    const int value = text ? text->toInt(&ok) : 0;
    return ok ? std::optional(value) : std::nullopt;
}

// A number of a list line: one that does not convert keeps the default.
void optionalInt(const QStringList &tokens, int index, int &field)
{
    bool ok = false;
    // A missing token becomes an empty string. That does not convert, so the field keeps its
    // default.
    const int value = token(tokens, index).value_or(QString()).toInt(&ok);
    if (ok) {
        field = value;
    }
}

// A text of a list line: missing or empty keeps the default.
void optionalText(const QStringList &tokens, int index, QString &field)
{
    const auto text = token(tokens, index);
    // An empty token counts as missing and leaves the default in place.
    if (text && !text->isEmpty()) {
        field = *text;
    }
}

Parsed<int> lastDollarResult(QStringView reply, int failure)
{
    // A refusal fails even when it carries a number. On failure, `failure` is returned with ok
    // false.
    const auto number = isRefusal(reply) ? std::nullopt : lastDollarNumber(reply);
    return number ? Parsed<int>{true, *number} : Parsed<int>{false, failure};
}

bool okMarker(QStringView reply)
{
    return hasMarker(reply, u"ok");
}

} // namespace

WebRequest accCreateRequest(const TKyxUser &u)
{
    FormBody f(FormKind::Plain);
    f.text("nick", u.Nick, Charset::Word, NickLimit)
        .text("pw", u.Pw, Charset::Word, PwLimit)
        .text("city", u.City, Charset::Word, CityLimit)
        .text("country1", u.Country1, Charset::Token)
        .text("country2", u.Country2, Charset::Token)
        .text("sex", QString(u.Sex), Charset::Token)
        .text("email", u.EMail, Charset::Word, EMailLimit)
        .text("dater", u.DateR, Charset::Token)
        .text("R01", u.R01, Charset::Token)
        .text("R02", u.R02, Charset::Token)
        .text("R03", u.R03, Charset::Token)
        .number("R04", u.R04)
        .number("R05", u.R05)
        .number("R06", u.R06);
    return request(Service::Account, f);
}

int parseAccCreate(QStringView reply)
{
    int result = CreateFailed;
    // "is" is tested after "ok", so a reply carrying both markers gives NickTaken. A reply with
    // neither marker stays CreateFailed.
    if (hasMarker(reply, u"ok")) {
        result = Created;
    }
    if (hasMarker(reply, u"is")) {
        result = NickTaken;
    }
    return result;
}

WebRequest accLoginRequest(const QString &nick, const QString &pw)
{
    FormBody f(FormKind::List);
    f.text("nick", nick, Charset::Word, NickLimit)
        .text("pw", pw, Charset::Word, PwLimit)
        .fixed("label0", "0");
    return request(Service::Account, f);
}

TKyxUser loginDefaults(const QString &nick, const QString &pw)
{
    TKyxUser u;
    u.Nick = nick;
    u.Pw = pw;
    const QString hash = QStringLiteral("#");
    // The chained assignment sets all seven text fields to "#".
    u.City = u.Country1 = u.Country2 = u.EMail = u.R01 = u.R02 = u.R03 = hash;
    u.Sex = u'#';
    u.DateR = QStringLiteral("00.00.0000");
    return u;
}

Parsed<TKyxUser> parseAccLogin(QStringView reply, const QString &nick, const QString &pw)
{
    // The result starts at ok false with the defaults, so every early return still gives the
    // caller the nick, the password and the "#" fields.
    Parsed<TKyxUser> result{false, loginDefaults(nick, pw)};
    // A reply without a record used to count as a login with every field unknown.
    const auto record = isRefusal(reply) ? std::nullopt : firstDollarRecord(reply);
    if (!record) {
        return result;
    }
    const QStringList t = recordTokens(*record);
    TKyxUser u = result.value;
    // Tokens 1..3 fill City, Country1 and Country2; token 0 is not read. A missing token keeps its
    // "#".
    QString *texts[] = {&u.City, &u.Country1, &u.Country2};
    for (int i = 0; i < 3; ++i) {
        *texts[i] = token(t, i + 1).value_or(*texts[i]);
    }
    // Only the first character of token 4 is taken as the sex; an empty token keeps '#'.
    if (const auto sex = token(t, 4); sex && !sex->isEmpty()) {
        u.Sex = sex->front();
    }
    // Tokens 5..9 fill EMail, DateR, R01, R02 and R03 in that order.
    QString *later[] = {&u.EMail, &u.DateR, &u.R01, &u.R02, &u.R03};
    for (int i = 0; i < 5; ++i) {
        *later[i] = token(t, i + 5).value_or(*later[i]);
    }
    const auto r04 = requiredInt(t, 10);
    const auto r05 = requiredInt(t, 11);
    const auto r06 = requiredInt(t, 12);
    // Tokens 10..12 must all be integers. If any is not, the untouched defaults are returned, not
    // the partly filled u.
    if (!r04 || !r05 || !r06) {
        return result;
    }
    u.R04 = *r04;
    u.R05 = *r05;
    u.R06 = *r06;
    return {true, u};
}

WebRequest accMembersRequest()
{
    FormBody f(FormKind::Plain);
    f.fixed("label1", "0");
    return request(Service::Account, f);
}

Parsed<int> parseAccMembers(QStringView reply)
{
    return lastDollarResult(reply, -1);
}

WebRequest accTop10ReadRequest()
{
    FormBody f(FormKind::List);
    f.fixed(gameKey("kon"), "0");
    return request(Service::Account, f);
}

Parsed<TopTenList> parseAccTop10Read(QStringView reply)
{
    Parsed<TopTenList> result;
    // A refusal leaves ok false and every line at TKyxTop10's defaults.
    if (isRefusal(reply)) {
        return result;
    }
    result.ok = true;
    // At most TopTenLines records are read. Lines the reply does not carry keep their defaults
    // while ok is true.
    const QStringList records = recordList(reply, TopTenLines);
    for (int line = 0; line < records.size(); ++line) {
        const QStringList t = recordTokens(records[line]);
        TKyxTop10 &l = result.value[static_cast<size_t>(line)];
        l.Nick = token(t, 2).value_or(l.Nick);
        l.City = token(t, 3).value_or(l.City);
        l.Country = token(t, 4).value_or(l.Country);
        l.Country = token(t, 5).value_or(l.Country);
        if (const auto sex = token(t, 6); sex && !sex->isEmpty()) {
            l.Sex = sex->front();
        }
        // A rating that does not parse as a real keeps the line's default rating.
        if (const auto rating = parseReal(token(t, 7).value_or(QString()))) {
            l.Rating = *rating;
        }
    }
    return result;
}

WebRequest accPlaceRequest(double rating)
{
    FormBody f(FormKind::Plain);
    f.real(gameKey("rating"), rating);
    return request(Service::Account, f);
}

Parsed<int> parseAccPlace(QStringView reply)
{
    return lastDollarResult(reply, -1);
}

WebRequest accGameReadRequest(const QString &nick, const QString &pw)
{
    FormBody f(FormKind::List);
    f.text("nick", nick, Charset::Word, NickLimit)
        .text("pw", pw, Charset::Word, PwLimit)
        .fixed(gameKey("best"), "0");
    return request(Service::Account, f);
}

Parsed<TKyxGame> parseAccGameRead(QStringView reply)
{
    Parsed<TKyxGame> result;
    const auto record = isRefusal(reply) ? std::nullopt : firstDollarRecord(reply);
    if (!record) {
        return result;
    }
    const QStringList t = recordTokens(*record);
    TKyxGame g;
    const auto rating = parseReal(token(t, 3).value_or(QString()));
    // Tokens 1..7 map by position: Kon, Best, then the nullptr at token 3 (the rating, read as a
    // real above), Sessions, KonL, Score and R1. Any of the six that is not an integer fails the
    // whole parse.
    int *numbers[] = {&g.Kon, &g.Best, nullptr, &g.Sessions, &g.KonL, &g.Score, &g.R1};
    for (int i = 0; i < 7; ++i) {
        if (numbers[i] == nullptr) {
            continue;
        }
        const auto value = requiredInt(t, i + 1);
        if (!value) {
            return result;
        }
        *numbers[i] = *value;
    }
    if (!rating || !token(t, 3)) {
        return result;
    }
    g.Rating = *rating;
    // Token 8, R2, is optional; missing or empty leaves its default.
    optionalText(t, 8, g.R2);
    return {true, g};
}

WebRequest accGameWriteRequest(const QString &nick, const QString &pw, const TKyxGame &game)
{
    FormBody f(FormKind::Plain);
    f.text("nick", nick, Charset::Word, NickLimit)
        .text("pw", pw, Charset::Word, PwLimit)
        .number(gameKey("kon"), game.Kon)
        .number(gameKey("best"), game.Best)
        .real(gameKey("rating"), game.Rating)
        .number(gameKey("ses"), game.Sessions)
        .number(gameKey("konl"), game.KonL)
        .number(gameKey("score"), game.Score)
        .number(gameKey("R1"), game.R1)
        .text(gameKey("R2"), game.R2, Charset::Token);
    return request(Service::Account, f);
}

bool parseAccGameWrite(QStringView reply)
{
    return okMarker(reply);
}

WebRequest accBalanceReadRequest(const QString &nick)
{
    FormBody f(FormKind::List);
    f.text("nick", nick, Charset::Word, NickLimit).fixed("labelkyxread", "0");
    return request(Service::Account, f);
}

Parsed<int> parseAccBalanceRead(QStringView reply)
{
    const auto record = isRefusal(reply) ? std::nullopt : firstDollarRecord(reply);
    bool ok = false;
    // The whole first record must convert to one integer. Otherwise the result is {false, 0}.
    const int balance = record ? record->toInt(&ok) : 0;
    return ok ? Parsed<int>{true, balance} : Parsed<int>{false, 0};
}

WebRequest accBalanceAddRequest(const QString &nick, int amount, const QString &from,
                                const QString &pw, const QString &requestId)
{
    FormBody f(FormKind::Plain);
    // The request id travels with the payer's name and password, so a repeated send of the same
    // body is matched to the same transfer.
    f.text("nick", nick, Charset::Word, NickLimit)
        .fixed("labelkyxsave", "0")
        .number("R04", amount)
        .text("from", from, Charset::Word, NickLimit)
        .text("pw", pw, Charset::Word, PwLimit)
        .text("req", requestId, Charset::Word, RequestIdLimit);
    return request(Service::Account, f);
}

QString newRequestId()
{
    // The 64-bit value is written in base 16, zero-padded to width 16. For example, 0xabc gives
    // "0000000000000abc", always 16 characters.
    return QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16,
                                    QLatin1Char('0'));
}

bool parseAccBalanceAdd(QStringView reply)
{
    return okMarker(reply);
}

WebRequest accInfoReadRequest(const QString &nick)
{
    FormBody f(FormKind::List);
    f.text("nick", nick, Charset::Word, NickLimit).fixed("labelinforead", "0");
    return request(Service::Account, f);
}

Parsed<TInfo14> parseAccInfoRead(QStringView reply)
{
    Parsed<TInfo14> result;
    const auto record = isRefusal(reply) ? std::nullopt : firstDollarRecord(reply);
    if (!record) {
        return result;
    }
    // Fields are split on '~' rather than by recordTokens. Token 0 is skipped and tokens 1..14
    // fill the fields in the array's order.
    const QStringList t = tildeTokens(*record);
    TInfo14 &i = result.value;
    // The wire has WebSite before Skype.
    QString *fields[] = {&i.Name1,    &i.Name2,   &i.About,      &i.Telephone, &i.EMailO,
                         &i.WebSite,  &i.Skype,   &i.OK,         &i.VK,        &i.Telegram,
                         &i.FaceBook, &i.Twitter, &i.Instagramm, &i.YouTube};
    // A missing token becomes an empty string, not a default. A record with fewer than 14 fields
    // still counts as ok.
    for (int n = 0; n < 14; ++n) {
        *fields[n] = token(t, n + 1).value_or(QString());
    }
    result.ok = true;
    return result;
}

WebRequest accInfoSaveRequest(const QString &nick, const TInfo14 &i, const QString &pw)
{
    FormBody f(FormKind::Plain);
    f.text("nick", nick, Charset::Word, NickLimit).fixed("labelinfosave", "0");
    const std::pair<const char *, const QString *> fields[] = {{"namei", &i.Name1},
                                                               {"name2", &i.Name2},
                                                               {"about", &i.About},
                                                               {"telephone", &i.Telephone},
                                                               {"emailo", &i.EMailO},
                                                               {"website", &i.WebSite},
                                                               {"skype", &i.Skype},
                                                               {"ok", &i.OK},
                                                               {"vk", &i.VK},
                                                               {"telegram", &i.Telegram},
                                                               {"facebook", &i.FaceBook},
                                                               {"twitter", &i.Twitter},
                                                               {"instagramm", &i.Instagramm},
                                                               {"youtube", &i.YouTube}};
    // The limits follow the record's order, where Skype comes before WebSite.
    const int limits[] = {InfoLimits[0],  InfoLimits[1], InfoLimits[2],  InfoLimits[3],
                          InfoLimits[4],  InfoLimits[6], InfoLimits[5],  InfoLimits[7],
                          InfoLimits[8],  InfoLimits[9], InfoLimits[10], InfoLimits[11],
                          InfoLimits[12], InfoLimits[13]};
    // Each field is checked against its own limit from the reordered table. The password goes
    // last, after the fourteen info fields.
    for (int n = 0; n < 14; ++n) {
        f.text(fields[n].first, *fields[n].second, Charset::Text, limits[n]);
    }
    f.text("pw", pw, Charset::Word, PwLimit);
    return request(Service::Account, f);
}

bool parseAccInfoSave(QStringView reply)
{
    return okMarker(reply);
}

WebRequest wtReadRequest(int gid)
{
    FormBody f(FormKind::List);
    f.number("gid", gid);
    // Only the top-ten read, the own-place read and the statistics read wait with the read
    // timeout.
    return request(Service::TopTen, f, true);
}

RecordList recordListDefaults(int gid)
{
    RecordList lines;
    // Every line carries the requested game id, even a line the reply does not fill.
    for (TKyxRecord &line : lines) {
        line.GID = gid;
    }
    return lines;
}

Parsed<RecordList> parseWtRead(QStringView reply, int gid)
{
    Parsed<RecordList> result{false, recordListDefaults(gid)};
    // A refusal keeps ok false with the ten default lines. Otherwise ok is true even when fewer
    // than ten lines arrive.
    if (isRefusal(reply)) {
        return result;
    }
    result.ok = true;
    const QStringList records = recordList(reply, TopTenLines);
    for (int line = 0; line < records.size(); ++line) {
        const QStringList t = recordTokens(records[line]);
        TKyxRecord &r = result.value[static_cast<size_t>(line)];
        // Token 1 is the place and token 3 the score; token 2 is not read. Tokens 4..10 fill Nick,
        // Country, City and R07..R10.
        optionalInt(t, 1, r.Place);
        optionalInt(t, 3, r.Score);
        QString *texts[] = {&r.Nick, &r.Country, &r.City, &r.R07, &r.R08, &r.R09, &r.R10};
        for (int i = 0; i < 7; ++i) {
            optionalText(t, i + 4, *texts[i]);
        }
    }
    return result;
}

WebRequest wtCountRequest(int gid)
{
    FormBody f(FormKind::List);
    f.number("rgid", gid);
    return request(Service::TopTen, f);
}

Parsed<int> parseWtCount(QStringView reply)
{
    return lastDollarResult(reply, 0);
}

WebRequest wtMineRequest(int gid, const QString &nick, const QString &city)
{
    FormBody f(FormKind::Plain);
    f.number("gid", gid)
        .text("nick", nick, Charset::Word, NickLimit)
        .text("city", city, Charset::Word, CityLimit);
    return request(Service::TopTen, f, true);
}

Parsed<RecordList> parseWtMine(QStringView reply, int gid)
{
    // The own-place reply has the same layout as the plain top-ten read.
    return parseWtRead(reply, gid);
}

WebRequest wtWriteRequest(int gid, const TKyxRecord &r, const QString &pw)
{
    FormBody f(FormKind::Plain);
    // R8 always carries ProgramVersion, never r.R08. appendToLastValue puts '*' at the end of the
    // R10 value.
    f.number("gid", gid)
        .text("nick", r.Nick, Charset::Word, NickLimit)
        .text("city", r.City, Charset::Word, CityLimit)
        .text("country", r.Country, Charset::Token)
        .number("score", r.Score)
        .text("R7", r.R07, Charset::Token)
        .fixed("R8", ProgramVersion)
        .text("R9", r.R09, Charset::Token)
        .text("R10", r.R10, Charset::Token)
        .appendToLastValue('*');
    // An empty password leaves the pw field out of the body entirely.
    if (!pw.isEmpty()) {
        f.text("pw", pw, Charset::Word, PwLimit);
    }
    return request(Service::TopTen, f);
}

Parsed<int> parseWtWrite(QStringView reply)
{
    return lastDollarResult(reply, -1);
}

WebRequest statReadRequest(int gid)
{
    FormBody f(FormKind::List);
    f.number("gid", gid);
    return request(Service::Statistics, f, true);
}

TKyxStat statDefaults(int gid)
{
    TKyxStat stat;
    stat.GID = gid;
    return stat;
}

Parsed<TKyxStat> parseStatRead(QStringView reply, int gid)
{
    Parsed<TKyxStat> result{false, statDefaults(gid)};
    if (isRefusal(reply)) {
        return result;
    }
    result.ok = true;
    // Only the first record is read. An accepted reply without one gives ok true with the
    // defaults.
    const QStringList records = recordList(reply, 1);
    if (records.isEmpty()) {
        return result;
    }
    const QStringList t = recordTokens(records.front());
    TKyxStat &s = result.value;
    // Tokens 1..3 are Stat1..Stat3 and token 4 is Stat4. A missing Stat4 becomes empty rather than
    // keeping a default.
    optionalInt(t, 1, s.Stat1);
    optionalInt(t, 2, s.Stat2);
    optionalInt(t, 3, s.Stat3);
    s.Stat4 = token(t, 4).value_or(QString());
    // Tokens 5..16 fill StatX[0..11], token 17 is StatY and token 18 is StatZ.
    for (int i = 0; i < 12; ++i) {
        optionalInt(t, 5 + i, s.StatX[static_cast<size_t>(i)]);
    }
    optionalInt(t, 17, s.StatY);
    s.StatZ = token(t, 18).value_or(QString());
    return result;
}

WebRequest statStartRequest(int gid, int stat1, int stat2)
{
    FormBody f(FormKind::Plain);
    f.number("gid", gid).number("stat1", stat1).number("stat2", stat2);
    return request(Service::Statistics, f);
}

WebRequest statLikeRequest(int gid, int stat3, const QString &stat4)
{
    FormBody f(FormKind::Plain);
    f.number("gid", gid).number("stat3", stat3).text("stat4", stat4, Charset::Token, NickLimit);
    return request(Service::Statistics, f);
}

WebRequest statResultRequest(int gid, const std::array<int, 12> &results)
{
    FormBody f(FormKind::Plain);
    f.number("gid", gid);
    for (size_t i = 0; i < results.size(); ++i) {
        // The keys run R1..R12, one per result in array order.
        f.number(QByteArray("R") + QByteArray::number(static_cast<int>(i + 1)), results[i]);
    }
    return request(Service::Statistics, f);
}

bool parseStatAnswer(QStringView reply)
{
    return hashAnswer(reply);
}

Parsed<int> parseNewsNumber(QStringView page)
{
    constexpr qsizetype Digits = 5;
    const QLatin1StringView marker(NewsMarker);
    const qsizetype at = page.indexOf(marker);
    // The page must hold the marker plus five more characters. With the marker at 100 and m
    // characters long, the page needs at least 105 + m characters.
    if (at < 0 || page.size() < at + marker.size() + Digits) {
        return {false, 0};
    }
    int number = 0;
    for (const QChar c : page.mid(at + marker.size(), Digits)) {
        if (c < u'0' || c > u'9') {
            return {false, 0};
        }
        // Decimal accumulation: "00042" gives 42. Five digits reach at most 99999, well within
        // int.
        number = number * 10 + (c.unicode() - u'0');
    }
    return {true, number};
}

} // namespace moravel::online
