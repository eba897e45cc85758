// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "services/accounts.h"

#include "http/formbody.h"
#include "services/fields.h"
#include "services/ratedplay.h"
#include "services/replies.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace moravel::server {

namespace {

// The keys of the personal-information record in wire order. Entry i pairs with InfoLimits[i] and
// with info[i] when saving, so both arrays must keep the same length and order.
constexpr std::array<const char *, 14> InfoKeys = {
    "namei", "name2", "about",    "telephone", "emailo",  "website",    "skype",
    "ok",    "vk",    "telegram", "facebook",  "twitter", "instagramm", "youtube"};
// The personal-information dialog's limits, in the same wire order.
constexpr std::array<int, 14> InfoLimits = {20, 20, 50, 20, 50, 50, 50, 50, 50, 50, 60, 50, 50, 50};
// The longest transfer request id kept; the game sends 16 hexadecimal characters.
constexpr int RequestIdLimit = 32;

// The pairs of one body, decoded once its form is known.
class Fields {
public:
    // Indexes every pair by its raw Latin-1 key, and separately by the part after a known game
    // code, so lookups need no decoding and work before setForm is called. When a key repeats,
    // QHash::insert keeps the later pair. When several prefixed keys match, game() is the code of
    // the last one seen. For example, with the code "crdmorv" the key "crdmorvbest" lands in
    // m_gameKeys as "best" and sets game() to "crdmorv".
    Fields(QList<RawPair> pairs, const QStringList &gameCodes) : m_pairs(std::move(pairs))
    {
        static const QStringList GameKeys = {QStringLiteral("kon"),    QStringLiteral("best"),
                                             QStringLiteral("rating"), QStringLiteral("ses"),
                                             QStringLiteral("konl"),   QStringLiteral("score"),
                                             QStringLiteral("R1"),     QStringLiteral("R2")};
        // Iterating a const view keeps the list from detaching, so the stored addresses point into
        // m_pairs itself. They stay valid because nothing changes m_pairs after construction.
        for (const RawPair &pair : std::as_const(m_pairs)) {
            const QString key = QString::fromLatin1(pair.key);
            m_keys.insert(key, &pair);
            for (const QString &code : gameCodes) {
                // A key counts as a game key only when the rest after the code is exactly one of
                // GameKeys, so "crdmorvkonx" does not.
                if (key.startsWith(code) && GameKeys.contains(key.mid(code.size()))) {
                    m_game = code;
                    m_gameKeys.insert(key.mid(code.size()), &pair);
                }
            }
        }
    }

    // Must be called before any decoding call. Values are decoded on demand with this form, and
    // the form depends on the operation, which is picked from the raw keys alone.
    void setForm(BodyForm form) { m_form = form; }
    // Decodes every pair, not only those the operation later reads, so one undecodable value
    // anywhere rejects the whole body.
    bool allDecodable() const
    {
        return std::all_of(m_pairs.cbegin(), m_pairs.cend(),
                           [this](const RawPair &pair) { return decode(&pair).has_value(); });
    }
    bool has(const char *key) const { return m_keys.contains(QLatin1String(key)); }
    bool hasGame(const char *key) const { return m_gameKeys.contains(QLatin1String(key)); }
    const QString &game() const { return m_game; }

    // The decoded value; nothing when missing or undecodable.
    std::optional<QString> text(const char *key) const
    {
        // QHash::value gives a null pointer for a missing key, which decode turns into nothing.
        return decode(m_keys.value(QLatin1String(key)));
    }
    std::optional<QString> gameText(const char *key) const
    {
        return decode(m_gameKeys.value(QLatin1String(key)));
    }

    // A value that is present, fits, and holds nothing that cuts a reply.
    std::optional<QString> clean(const char *key, int minLength, int maxLength,
                                 bool blanksAllowed = false) const
    {
        // Lengths count UTF-16 units after decoding. blanksAllowed only lets spaces through, never
        // the separator or control characters.
        return checked(text(key), minLength, maxLength, blanksAllowed);
    }
    std::optional<QString> cleanGame(const char *key, int minLength, int maxLength) const
    {
        return checked(gameText(key), minLength, maxLength, false);
    }

private:
    std::optional<QString> decode(const RawPair *pair) const
    {
        if (!pair) {
            return std::nullopt;
        }
        return decodeFormValue(pair->value, m_form);
    }
    static std::optional<QString> checked(std::optional<QString> value, int minLength,
                                          int maxLength, bool blanksAllowed)
    {
        // A present value shorter than minLength still fails, so only a minimum of 0 lets an empty
        // value through.
        if (!value || value->size() < minLength || value->size() > maxLength ||
            !isCleanValue(*value, blanksAllowed)) {
            return std::nullopt;
        }
        return value;
    }

    // Owns the pairs that m_keys and m_gameKeys point into.
    QList<RawPair> m_pairs;
    QHash<QString, const RawPair *> m_keys;
    QHash<QString, const RawPair *> m_gameKeys;
    // Stays empty when no key carried a known game code.
    QString m_game;
    // Plain until setForm is called.
    BodyForm m_form = BodyForm::Plain;
};

// One enumerator per request the service answers. Unknown covers a body that matches none of the
// tests in operationOf.
enum class Operation {
    Unknown,
    AccCreate,
    AccLogin,
    AccMembers,
    AccTop10Read,
    AccPlace,
    AccGameRead,
    AccGameWrite,
    AccBalanceRead,
    AccBalanceAdd,
    AccInfoRead,
    AccInfoSave,
};

// The returned name becomes the second part of every Answer. Unknown, or any value outside the
// enumerators, maps to "unknown".
const char *operationName(Operation op)
{
    switch (op) {
    case Operation::AccCreate:
        return "AccCreate";
    case Operation::AccLogin:
        return "AccLogin";
    case Operation::AccMembers:
        return "AccMembers";
    case Operation::AccTop10Read:
        return "AccTop10Read";
    case Operation::AccPlace:
        return "AccPlace";
    case Operation::AccGameRead:
        return "AccGameRead";
    case Operation::AccGameWrite:
        return "AccGameWrite";
    case Operation::AccBalanceRead:
        return "AccBalanceRead";
    case Operation::AccBalanceAdd:
        return "AccBalanceAdd";
    case Operation::AccInfoRead:
        return "AccInfoRead";
    case Operation::AccInfoSave:
        return "AccInfoSave";
    case Operation::Unknown:
        break;
    }
    return "unknown";
}

// The selector decides; the game's record keys tell the three game operations apart.
Operation operationOf(const Fields &fields)
{
    // The label selectors are checked first and in this order, so a body carrying both a selector
    // and game keys is taken as the selector's operation.
    if (fields.has("label0")) {
        return Operation::AccLogin;
    }
    if (fields.has("label1")) {
        return Operation::AccMembers;
    }
    if (fields.has("labelkyxread")) {
        return Operation::AccBalanceRead;
    }
    if (fields.has("labelkyxsave")) {
        return Operation::AccBalanceAdd;
    }
    if (fields.has("labelinforead")) {
        return Operation::AccInfoRead;
    }
    if (fields.has("labelinfosave")) {
        return Operation::AccInfoSave;
    }
    // Game keys come next. A game "kon" with a "nick" is a write, and without one it is a top-ten
    // read. This test must precede "best" and "rating" because a write body carries those too.
    if (fields.hasGame("kon")) {
        return fields.has("nick") ? Operation::AccGameWrite : Operation::AccTop10Read;
    }
    if (fields.hasGame("best")) {
        return Operation::AccGameRead;
    }
    if (fields.hasGame("rating")) {
        return Operation::AccPlace;
    }
    // Creation needs all three keys and wins only when nothing above matched.
    if (fields.has("nick") && fields.has("pw") && fields.has("city")) {
        return Operation::AccCreate;
    }
    return Operation::Unknown;
}

// Chooses how values are decoded: the read operations use BodyForm::List, and every other
// operation, Unknown included, uses BodyForm::Plain.
BodyForm formOf(Operation op)
{
    switch (op) {
    case Operation::AccLogin:
    case Operation::AccTop10Read:
    case Operation::AccGameRead:
    case Operation::AccBalanceRead:
    case Operation::AccInfoRead:
        return BodyForm::List;
    default:
        return BodyForm::Plain;
    }
}

} // namespace

AccountService::AccountService(Store &store, CredentialCache &credentials, QStringList gameCodes)
    : m_store(store), m_credentials(credentials), m_gameCodes(std::move(gameCodes))
{}

AccountService::Answer AccountService::handle(const QByteArray &body)
{
    // A body that cannot be split at all is answered before any operation is known, so its name is
    // "unknown".
    auto pairs = splitFormBody(body);
    if (!pairs) {
        return {reply::BadRequest, "unknown"};
    }
    Fields fields(std::move(*pairs), m_gameCodes);
    const Operation op = operationOf(fields);
    // The form is set after the operation is known and before any value is decoded. This works
    // because operationOf only tests whether keys are present.
    fields.setForm(formOf(op));
    const QByteArray name = operationName(op);
    if (!fields.allDecodable()) {
        return {reply::BadRequest, name};
    }

    // The member named by "nick" with "pw" checked; nothing when either is wrong.
    const auto signedIn = [&](const char *nickKey) -> std::optional<AccountRow> {
        // Both values must be clean and 1 to 12 characters before the store is asked. Later store
        // calls pass the returned row's nick, not the typed one.
        const auto nick = fields.clean(nickKey, 1, 12);
        const auto password = fields.clean("pw", 1, 12);
        return nick && password ? signedInMember(m_store, m_credentials, *nick, *password)
                                : std::nullopt;
    };

    switch (op) {
    case Operation::Unknown:
        return {reply::UnknownOperation, name};

    case Operation::AccCreate: {
        AccountRow row;
        // Creation limits are stricter than sign-in ones: nick 2 to 12 and password 4 to 12
        // characters, while sign-in takes 1 to 12.
        const auto nick = fields.clean("nick", 2, 12);
        const auto password = fields.clean("pw", 4, 12);
        const auto city = fields.clean("city", 1, 15);
        const auto country1 = fields.clean("country1", 1, 40);
        const auto country2 = fields.clean("country2", 5, 5);
        const auto sex = fields.clean("sex", 1, 1);
        const auto email = fields.clean("email", 1, 30);
        const auto dater = fields.clean("dater", 1, 10);
        // country2 must be exactly five characters shaped as a digit 1 to 6, a dash and three
        // digits, such as "3-045". dater only needs a run of digits, '.', '/' or '-', such as
        // "1.2-3".
        static const QRegularExpression CountryCode(QStringLiteral("^[1-6]-[0-9]{3}$"));
        static const QRegularExpression Date(QStringLiteral("^[0-9./-]+$"));
        // Any single failing value refuses the whole request with BadValue. sex must be exactly
        // "M" or "W".
        if (!nick || !isValidNick(*nick) || !password || !city || !country1 || !country2 ||
            !CountryCode.match(*country2).hasMatch() || !sex ||
            (*sex != QLatin1String("M") && *sex != QLatin1String("W")) || !email || !dater ||
            !Date.match(*dater).hasMatch()) {
            return {reply::BadValue, name};
        }
        row.nick = *nick;
        row.city = *city;
        row.country1 = *country1;
        row.country2 = *country2;
        row.sex = *sex;
        row.email = *email;
        row.dater = *dater;
        // R01 to R03 are optional. Absent or empty both store "xxx", and a present value must be
        // clean and at most 20 characters, or the account is refused.
        QString *reserved[] = {&row.r01, &row.r02, &row.r03};
        const char *reservedKeys[] = {"R01", "R02", "R03"};
        for (int i = 0; i < 3; ++i) {
            const auto value = fields.has(reservedKeys[i]) ? fields.clean(reservedKeys[i], 0, 20)
                                                           : std::optional<QString>(QString());
            if (!value) {
                return {reply::BadValue, name};
            }
            *reserved[i] = value->isEmpty() ? QStringLiteral("xxx") : *value;
        }
        // R05 and R06 are set only when sent, so an absent key leaves the row's own value. A
        // present key that is not a 32-bit integer refuses the request.
        qint64 *numbers[] = {&row.r05, &row.r06};
        const char *numberKeys[] = {"R05", "R06"};
        for (int i = 0; i < 2; ++i) {
            if (fields.has(numberKeys[i])) {
                const auto value = parseInteger(fields.text(numberKeys[i]).value_or(QString()));
                if (!value) {
                    return {reply::BadValue, name};
                }
                *numbers[i] = *value;
            }
        }
        // R04 is ignored: a new account holds 0 Kyxs whatever the client says.
        row.passwordHash = PasswordHasher::hash(*password);
        // An empty hash means hashing failed. It is answered like a store failure rather than
        // creating an account without a hash.
        if (row.passwordHash.isEmpty()) {
            return {reply::StoreDown, name};
        }
        // Each outcome has its own reply, so a taken nick ("is$") is told apart from a store
        // failure. The return after the switch runs only for a value outside the three outcomes.
        switch (m_store.createAccount(row)) {
        case CreateOutcome::Created:
            return {"ok$", name};
        case CreateOutcome::Taken:
            return {"is$", name};
        case CreateOutcome::Failed:
            return {reply::StoreDown, name};
        }
        return {reply::StoreDown, name};
    }

    case Operation::AccLogin: {
        const auto account = signedIn("nick");
        if (!account) {
            return {reply::Refused, name};
        }
        // Twelve tokens in a fixed order that the client reads by position. The stored balance
        // sits tenth, between r03 and r05, and numbers are written in decimal.
        const QStringList tokens = {account->city,
                                    account->country1,
                                    account->country2,
                                    account->sex,
                                    account->email,
                                    account->dater,
                                    account->r01,
                                    account->r02,
                                    account->r03,
                                    QString::number(account->balance),
                                    QString::number(account->r05),
                                    QString::number(account->r06)};
        return {reply::okRecord(tokens), name};
    }

    case Operation::AccMembers: {
        // An empty optional means the store could not count. Zero members is still a count and is
        // answered ok.
        const auto count = m_store.memberCount();
        if (!count) {
            return {reply::StoreDown, name};
        }
        return {reply::okNumber(*count), name};
    }

    case Operation::AccTop10Read: {
        // game() is the code whose prefixed "kon" key chose this operation.
        const auto rows = m_store.topTen(fields.game());
        if (!rows) {
            return {reply::StoreDown, name};
        }
        // The reply is "ok", then one listLine per row with places counted from 1, then '$'. With
        // no rows it is just "ok$".
        QByteArray out = "ok";
        int place = 0;
        for (const TopTenRow &row : *rows) {
            out += reply::listLine({QString::number(++place), row.nick, row.city, row.country1,
                                    row.country2, row.sex, formatReal(row.rating)});
        }
        return {out + '$', name};
    }

    case Operation::AccPlace: {
        // A missing rating becomes an empty string, which parseReal refuses. "12,5" and "12.5"
        // both give 12.5.
        const auto rating = parseReal(fields.gameText("rating").value_or(QString()));
        if (!rating) {
            return {reply::BadValue, name};
        }
        const auto place = m_store.place(fields.game(), *rating);
        if (!place) {
            return {reply::StoreDown, name};
        }
        return {reply::okNumber(*place), name};
    }

    case Operation::AccGameRead: {
        const auto account = signedIn("nick");
        if (!account) {
            return {reply::Refused, name};
        }
        // Looked up by the signed-in row's nick, under the game code that the request's keys
        // carried.
        const auto game = m_store.gameRecord(account->nick, fields.game());
        if (!game) {
            return {reply::StoreDown, name};
        }
        // Eight tokens in the order kon, best, rating, sessions, konl, score, R1, R2. The rating
        // goes through formatReal so the game can parse it back.
        const QStringList tokens = {QString::number(game->kon),  QString::number(game->best),
                                    formatReal(game->rating),    QString::number(game->sessions),
                                    QString::number(game->konl), QString::number(game->score),
                                    QString::number(game->r1),   game->r2};
        return {reply::okRecord(tokens), name};
    }

    case Operation::AccGameWrite: {
        GameRow row;
        // All six integers are required. A missing key decodes to nothing, falls back to an empty
        // string and fails parseInteger, so the request gets BadValue.
        const std::pair<const char *, qint64 *> integers[] = {
            {"kon", &row.kon},   {"best", &row.best},   {"ses", &row.sessions},
            {"konl", &row.konl}, {"score", &row.score}, {"R1", &row.r1}};
        for (const auto &[key, target] : integers) {
            const auto value = parseInteger(fields.gameText(key).value_or(QString()));
            if (!value) {
                return {reply::BadValue, name};
            }
            *target = *value;
        }
        const auto rating = parseReal(fields.gameText("rating").value_or(QString()));
        // "#" is the game's own mark of an empty R2; any other '#' is refused.
        auto r2 = fields.gameText("R2");
        // An empty or "#" R2 is stored as "#". A missing R2 falls to the else branch, where
        // cleanGame gives nothing and the request is refused below.
        if (r2 && (r2->isEmpty() || *r2 == QLatin1String("#"))) {
            r2 = QStringLiteral("#");
        } else {
            r2 = fields.cleanGame("R2", 1, 20);
        }
        // Only kon, sessions and konl must be non-negative; best, score and R1 may hold any 32-bit
        // value. Values are checked before the password, so a malformed write gets BadValue even
        // from an unknown member.
        if (!rating || !r2 || row.kon < 0 || row.sessions < 0 || row.konl < 0) {
            return {reply::BadValue, name};
        }
        row.rating = *rating;
        row.r2 = *r2;
        const auto account = signedIn("nick");
        if (!account) {
            return {reply::Refused, name};
        }
        QString why;
        // The store passes its stored state to the callback, which runs checkGameWrite against the
        // new row and writes any reason into why. That text joins the name only in the Refused
        // case.
        switch (m_store.updateGameState(account->nick, fields.game(), [&](const GameState &stored) {
            return checkGameWrite(stored, row, &why);
        })) {
        case GameWriteOutcome::Written:
            return {"ok$", name};
        case GameWriteOutcome::Refused:
            return {"no$rules$", name + " refused: " + why.toLatin1()};
        case GameWriteOutcome::Failed:
            break;
        }
        return {reply::StoreDown, name};
    }

    case Operation::AccBalanceRead: {
        // Reading a balance needs no password. Any clean nick of 1 to 12 characters is looked up,
        // and an unknown one is answered Refused.
        const auto nick = fields.clean("nick", 1, 12);
        const auto account = nick ? m_store.account(*nick) : std::nullopt;
        if (!account) {
            return {reply::Refused, name};
        }
        return {reply::okNumber(account->balance), name};
    }

    case Operation::AccBalanceAdd: {
        // A transfer: "nick" is the recipient, "from" pays and proves it with "pw".
        const auto recipient = fields.clean("nick", 1, 12);
        // A missing or non-integer R04 leaves amount empty. parseInteger also caps it to the
        // signed 32-bit range.
        const auto amount = parseInteger(fields.text("R04").value_or(QString()));
        // "req" names the user's action, so a resend of the same request moves nothing again;
        // an older game sends none.
        const auto requestId = fields.has("req") ? fields.clean("req", 1, RequestIdLimit)
                                                 : std::optional<QString>(QString());
        // Missing credentials are refused before any value is checked, so a body without "from" or
        // "pw" never gets BadValue.
        if (!fields.has("from") || !fields.has("pw")) {
            return {reply::Refused, name};
        }
        // An absent "req" counts as an empty request id. A present one that is empty, dirty or
        // longer than RequestIdLimit gets BadValue.
        if (!recipient || !amount || !requestId) {
            return {reply::BadValue, name};
        }
        const auto payer = signedIn("from");
        if (!payer) {
            return {reply::Refused, name};
        }
        // Zero or negative amounts and a transfer to oneself are refused before the store is
        // asked. The self test ignores case, so "Abc" cannot pay "abc".
        if (*amount < 1 || payer->nick.compare(*recipient, Qt::CaseInsensitive) == 0) {
            return {"no$amount$", name};
        }
        // The payer goes in as the signed-in row's nick, the recipient as typed.
        switch (m_store.transfer(payer->nick, *recipient, *amount, *requestId)) {
        case TransferOutcome::Done:
            return {"ok$", name};
        case TransferOutcome::UnknownRecipient:
            return {"no$recipient$", name};
        case TransferOutcome::UnknownPayer:
            return {reply::Refused, name};
        case TransferOutcome::Insufficient:
            return {"no$balance$", name};
        case TransferOutcome::RequestReused:
            // The reason rides only in the name part, so the client sees just BadValue.
            return {reply::BadValue, name + " refused: request id names another transfer"};
        case TransferOutcome::Failed:
            return {reply::StoreDown, name};
        }
        return {reply::StoreDown, name};
    }

    case Operation::AccInfoRead: {
        // Like the balance read, this needs only a nick and no password.
        const auto nick = fields.clean("nick", 1, 12);
        const auto info = nick ? m_store.info(*nick) : std::nullopt;
        if (!info) {
            return {reply::Refused, name};
        }
        // The stored fields are copied in the store's order and passed to okRecord with '~' as its
        // second argument.
        QStringList values(info->begin(), info->end());
        return {reply::okRecord(values, u'~'), name};
    }

    case Operation::AccInfoSave: {
        InfoRow info;
        // Each key is optional: absent gives an empty field, while a present one must be clean and
        // within its InfoLimits length, with spaces allowed. For example, "about" at index 2 takes
        // up to 50 characters. One bad field refuses the whole save.
        for (std::size_t i = 0; i < InfoKeys.size(); ++i) {
            const auto value = fields.has(InfoKeys[i])
                                   ? fields.clean(InfoKeys[i], 0, InfoLimits[i], true)
                                   : std::optional<QString>(QString());
            if (!value) {
                return {reply::BadValue, name};
            }
            // info is indexed like InfoKeys, so position i holds the value of key i.
            info[i] = *value;
        }
        // As in the game write, fields are checked before sign-in.
        const auto account = signedIn("nick");
        if (!account) {
            return {reply::Refused, name};
        }
        // A false result from the store is answered StoreDown.
        if (!m_store.saveInfo(account->nick, info)) {
            return {reply::StoreDown, name};
        }
        return {"ok$", name};
    }
    }
    // Reached only if op holds a value outside the enumerators, since every case above returns.
    return {reply::UnknownOperation, name};
}

} // namespace moravel::server
