// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "web.h"

#include "online/addresscipher.h"
#include "online/photo.h"
#include "online/webservices.h"
#include "online/wireformat.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <iostream>
#include <stdexcept>

namespace moravel::cli {

namespace {

using namespace moravel::online;

constexpr const char *WebUsage =
    "usage: moravel-cli web --url URL OPERATION [NAME=VALUE ...]\n"
    "  account:    AccCreate AccLogin AccMembers AccTop10Read AccPlace AccGameRead\n"
    "              AccGameWrite AccBalanceRead AccBalanceAdd AccInfoRead AccInfoSave\n"
    "  photos:     AccPhotoGet (URL = photo address), AccPhotoPut (URL = "
    "ftp://USER:PW@HOST:PORT/)\n"
    "  top ten:    WtRead WtCount WtMine WtWrite\n"
    "  statistics: StatRead StatStart StatLike StatResult\n"
    "  news:       News (URL = the news page): its news number\n"
    "  directory:  Directory (URL = the directory document)\n"
    "  Record fields by their names (Nick=Bob Pw=secret City=Tver), other values in lower\n"
    "  case (gid=35 rating=12.5 amount=-5 from=Bob stat4=Vera file=photo.jpg, R1=..R12=).\n"
    "  WtWrite gid=335 Pw=...: a completed rated cycle of the account Nick.\n";

// Every argument problem is thrown as BadArgument and caught in runWeb, which prints it with the
// usage text and returns 2.
struct BadArgument : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The NAME=VALUE arguments; each operation takes the names it knows and any left over
// is refused.
class Arguments {
public:
    // A name may appear once: "Nick=a Nick=b" is refused rather than keeping either value.
    void add(const QString &name, const QString &value)
    {
        if (m_values.contains(name)) {
            throw BadArgument("argument " + name.toStdString() + " given twice");
        }
        m_values.insert(name, value);
    }

    // Reading a name marks it used even when it is absent, so optional names never trip
    // requireAllUsed.
    QString text(const QString &name, const QString &fallback = {})
    {
        m_used.insert(name);
        return m_values.value(name, fallback);
    }

    // Only presence is checked: "Nick=" passes with an empty value.
    QString required(const QString &name)
    {
        m_used.insert(name);
        if (!m_values.contains(name)) {
            throw BadArgument("needs " + name.toStdString() + "=...");
        }
        return m_values.value(name);
    }

    // An absent name gives the fallback, but a present one that is not a whole number, such as
    // "gid=abc" or "gid=", throws.
    int integer(const QString &name, int fallback = 0)
    {
        m_used.insert(name);
        if (!m_values.contains(name)) {
            return fallback;
        }
        bool ok = false;
        const int value = m_values.value(name).toInt(&ok);
        if (!ok) {
            throw BadArgument(name.toStdString() + " needs a whole number");
        }
        return value;
    }

    double real(const QString &name)
    {
        m_used.insert(name);
        bool ok = false;
        // An absent name reads as "0" and yields 0.0; there is no fallback parameter.
        const double value = m_values.value(name, QStringLiteral("0")).toDouble(&ok);
        if (!ok) {
            throw BadArgument(name.toStdString() + " needs a number");
        }
        return value;
    }

    QChar character(const QString &name, QChar fallback)
    {
        const QString value = text(name, QString(fallback));
        // Exactly one character is required, so "Sex=MF" and "Sex=" are refused; the fallback
        // applies only when the name is absent.
        if (value.size() != 1) {
            throw BadArgument(name.toStdString() + " needs one character");
        }
        return value.front();
    }

    // Must run after the operation has read every name it knows; a misspelled name such as
    // "nick=Bob" is left unused and refused here, before any request is sent.
    void requireAllUsed() const
    {
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
            if (!m_used.contains(it.key())) {
                throw BadArgument("unknown argument " + it.key().toStdString());
            }
        }
    }

private:
    QMap<QString, QString> m_values;
    // Names asked for by text, required, integer, real or character, whether they were given or
    // not.
    QSet<QString> m_used;
};

// Keys match the TKyxUser member names, which are also the argument names newUser reads; the
// one-character Sex is written as a string.
QJsonObject userJson(const TKyxUser &u)
{
    return {{"Nick", u.Nick},         {"Pw", u.Pw},
            {"City", u.City},         {"Country1", u.Country1},
            {"Country2", u.Country2}, {"Sex", QString(u.Sex)},
            {"EMail", u.EMail},       {"DateR", u.DateR},
            {"R01", u.R01},           {"R02", u.R02},
            {"R03", u.R03},           {"R04", u.R04},
            {"R05", u.R05},           {"R06", u.R06}};
}

// One table of JSON key and member pointer serves both infoJson when reading and AccInfoSave when
// writing, so the output keys and the argument names stay the same.
const std::pair<const char *, QString TInfo14::*> InfoFields[] = {
    {"Name1", &TInfo14::Name1},
    {"Name2", &TInfo14::Name2},
    {"About", &TInfo14::About},
    {"Telephone", &TInfo14::Telephone},
    {"EMailO", &TInfo14::EMailO},
    {"Skype", &TInfo14::Skype},
    {"WebSite", &TInfo14::WebSite},
    {"OK", &TInfo14::OK},
    {"VK", &TInfo14::VK},
    {"Telegram", &TInfo14::Telegram},
    {"FaceBook", &TInfo14::FaceBook},
    {"Twitter", &TInfo14::Twitter},
    {"Instagramm", &TInfo14::Instagramm},
    {"YouTube", &TInfo14::YouTube},
};

QJsonObject infoJson(const TInfo14 &info)
{
    QJsonObject o;
    for (const auto &[name, field] : InfoFields) {
        o.insert(QLatin1String(name), info.*field);
    }
    return o;
}

// PlayNow is a single character and is written as a one-character string.
QJsonObject gameJson(const TKyxGame &g)
{
    return {{"Kon", g.Kon},
            {"Best", g.Best},
            {"Rating", g.Rating},
            {"Sessions", g.Sessions},
            {"KonL", g.KonL},
            {"Score", g.Score},
            {"R1", g.R1},
            {"R2", g.R2},
            {"PlayNow", QString(g.PlayNow)},
            {"Place", g.Place}};
}

QJsonArray topTenJson(const TopTenList &lines)
{
    QJsonArray a;
    for (const TKyxTop10 &l : lines) {
        a.append(QJsonObject{{"Nick", l.Nick},
                             {"City", l.City},
                             {"Country", l.Country},
                             {"Sex", QString(l.Sex)},
                             {"Rating", l.Rating}});
    }
    return a;
}

QJsonArray recordsJson(const RecordList &lines)
{
    QJsonArray a;
    for (const TKyxRecord &r : lines) {
        a.append(QJsonObject{{"RID", r.RID},
                             {"GID", r.GID},
                             {"Score", r.Score},
                             {"Nick", r.Nick},
                             {"Country", r.Country},
                             {"City", r.City},
                             {"R07", r.R07},
                             {"R08", r.R08},
                             {"R09", r.R09},
                             {"R10", r.R10},
                             {"Place", r.Place}});
    }
    return a;
}

QJsonObject statJson(const TKyxStat &s)
{
    QJsonArray x;
    // StatX is copied element by element into a JSON array; the other Stat fields go in as they
    // are.
    for (int v : s.StatX) {
        x.append(v);
    }
    return {{"GID", s.GID},     {"Stat1", s.Stat1}, {"Stat2", s.Stat2}, {"Stat3", s.Stat3},
            {"Stat4", s.Stat4}, {"StatX", x},       {"StatY", s.StatY}, {"StatZ", s.StatZ}};
}

// Refuses locally what the request layer would refuse, before anything is sent.
void requireSendable(const WebRequest &request)
{
    // Throwing BadArgument turns a request the layer would refuse into a usage error with exit
    // code 2, and nothing reaches the network.
    if (!request.ok()) {
        throw BadArgument(request.error.toStdString());
    }
}

using Finish = std::function<void(bool ok, const QJsonValue &result)>;
using Operation = std::function<void(WebServices &, Arguments &, const Finish &)>;

// Nick, Pw, City and EMail must be given; the rest have defaults, DateR being today's date as
// day.month.year with a four-digit year and R04 to R06 being 0.
TKyxUser newUser(Arguments &a)
{
    TKyxUser u;
    u.Nick = a.required(QStringLiteral("Nick"));
    u.Pw = a.required(QStringLiteral("Pw"));
    u.City = a.required(QStringLiteral("City"));
    u.Country1 = a.text(QStringLiteral("Country1"), QStringLiteral("Russia"));
    u.Country2 = a.text(QStringLiteral("Country2"), QStringLiteral("1-001"));
    u.Sex = a.character(QStringLiteral("Sex"), u'M');
    u.EMail = a.required(QStringLiteral("EMail"));
    u.DateR = a.text(QStringLiteral("DateR"),
                     QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    u.R01 = a.text(QStringLiteral("R01"), QStringLiteral("xxx"));
    u.R02 = a.text(QStringLiteral("R02"), QStringLiteral("xxx"));
    u.R03 = a.text(QStringLiteral("R03"), QStringLiteral("xxx"));
    u.R04 = a.integer(QStringLiteral("R04"));
    u.R05 = a.integer(QStringLiteral("R05"));
    u.R06 = a.integer(QStringLiteral("R06"));
    return u;
}

// No field is required: absent integers and Rating become 0, and R2 becomes "#".
TKyxGame gameRecord(Arguments &a)
{
    TKyxGame g;
    g.Kon = a.integer(QStringLiteral("Kon"));
    g.Best = a.integer(QStringLiteral("Best"));
    g.Rating = a.real(QStringLiteral("Rating"));
    g.Sessions = a.integer(QStringLiteral("Sessions"));
    g.KonL = a.integer(QStringLiteral("KonL"));
    g.Score = a.integer(QStringLiteral("Score"));
    g.R1 = a.integer(QStringLiteral("R1"));
    g.R2 = a.text(QStringLiteral("R2"), QStringLiteral("#"));
    return g;
}

// Nick and City are required; Score defaults to 0 and the text fields to fixed markers.
TKyxRecord resultRecord(Arguments &a)
{
    TKyxRecord r;
    r.Nick = a.required(QStringLiteral("Nick"));
    r.City = a.required(QStringLiteral("City"));
    r.Country = a.text(QStringLiteral("Country"), QStringLiteral("1-001"));
    r.Score = a.integer(QStringLiteral("Score"));
    r.R07 = a.text(QStringLiteral("R07"), QStringLiteral("M"));
    r.R09 = a.text(QStringLiteral("R09"), QStringLiteral("#"));
    r.R10 = a.text(QStringLiteral("R10"), QStringLiteral("#"));
    return r;
}

// Adapts a typed reply to Finish: toJson runs on the value whether or not the reply was ok, so a
// failed reply still prints a result.
template <typename T, typename ToJson>
std::function<void(const Parsed<T> &)> answer(const Finish &finish, ToJson toJson)
{
    return [finish, toJson](const Parsed<T> &r) {
        finish(r.ok, toJson(r.value));
    };
}

// For replies that carry only success, which then serves as both the ok flag and the result.
std::function<void(bool)> flag(const Finish &finish)
{
    return [finish](bool ok) {
        finish(ok, ok);
    };
}

// Converter for replies that carry one whole number.
const auto Number = [](int n) {
    return QJsonValue(n);
};

// Each operation reads its arguments, calls requireAllUsed, calls requireSendable where the layer
// offers a request builder, and then starts one request whose reply calls Finish; anything thrown
// before that reaches runWeb's handler, because it happens before the event loop starts.
QMap<QString, Operation> operations()
{
    QMap<QString, Operation> ops;
    ops["AccCreate"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const TKyxUser u = newUser(a);
        a.requireAllUsed();
        requireSendable(accCreateRequest(u));
        // Success means the reply code equals Created; the code itself is printed as the result
        // either way.
        s.accCreate(u, [f](int r) { f(r == Created, r); });
    };
    ops["AccLogin"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const QString nick = a.required("Nick"), pw = a.required("Pw");
        a.requireAllUsed();
        requireSendable(accLoginRequest(nick, pw));
        s.accLogin(nick, pw, answer<TKyxUser>(f, userJson));
    };
    ops["AccMembers"] = [](WebServices &s, Arguments &a, const Finish &f) {
        a.requireAllUsed();
        s.accMembers(answer<int>(f, Number));
    };
    ops["AccTop10Read"] = [](WebServices &s, Arguments &a, const Finish &f) {
        a.requireAllUsed();
        s.accTop10Read(answer<TopTenList>(f, topTenJson));
    };
    ops["AccPlace"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const double rating = a.real("rating");
        a.requireAllUsed();
        requireSendable(accPlaceRequest(rating));
        s.accPlace(rating, answer<int>(f, Number));
    };
    ops["AccGameRead"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const QString nick = a.required("Nick"), pw = a.required("Pw");
        a.requireAllUsed();
        requireSendable(accGameReadRequest(nick, pw));
        s.accGameRead(nick, pw, answer<TKyxGame>(f, gameJson));
    };
    ops["AccGameWrite"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const QString nick = a.required("Nick"), pw = a.required("Pw");
        const TKyxGame g = gameRecord(a);
        a.requireAllUsed();
        requireSendable(accGameWriteRequest(nick, pw, g));
        s.accGameWrite(nick, pw, g, flag(f));
    };
    ops["AccBalanceRead"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const QString nick = a.required("Nick");
        a.requireAllUsed();
        requireSendable(accBalanceReadRequest(nick));
        s.accBalanceRead(nick, answer<int>(f, Number));
    };
    ops["AccBalanceAdd"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const QString nick = a.required("Nick");
        // amount is taken over R04, and R04 over 0; both names are read, so either one is accepted
        // without being reported unknown.
        const int amount = a.integer("amount", a.integer("R04"));
        const QString from = a.required("from"), pw = a.required("Pw");
        a.requireAllUsed();
        // The request is built here only to be checked; newRequestId gives it a fresh id.
        requireSendable(accBalanceAddRequest(nick, amount, from, pw, newRequestId()));
        s.accBalanceAdd(nick, amount, from, pw, flag(f));
    };
    ops["AccInfoRead"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const QString nick = a.required("Nick");
        a.requireAllUsed();
        requireSendable(accInfoReadRequest(nick));
        s.accInfoRead(nick, answer<TInfo14>(f, infoJson));
    };
    ops["AccInfoSave"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const QString nick = a.required("Nick"), pw = a.required("Pw");
        TInfo14 info;
        for (const auto &[name, field] : InfoFields) {
            // Every info field not given is sent as an empty string.
            info.*field = a.text(QLatin1String(name));
        }
        a.requireAllUsed();
        requireSendable(accInfoSaveRequest(nick, info, pw));
        s.accInfoSave(nick, info, pw, flag(f));
    };
    ops["AccPhotoGet"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const QString nick = a.required("Nick");
        const QString file = a.text("file");
        a.requireAllUsed();
        s.accPhotoGet(nick, [f, file](const Parsed<QByteArray> &r) {
            // The byte count and the JPEG width and height are reported even on failure; the sizes
            // are 0 when jpegSize finds none.
            const auto size = jpegSize(r.value);
            QJsonObject photo{{"bytes", r.value.size()},
                              {"width", size ? size->width() : 0},
                              {"height", size ? size->height() : 0}};
            bool ok = r.ok;
            // The file is written only after a successful fetch, and ok turns false if it cannot
            // be opened or not all bytes are written.
            if (ok && !file.isEmpty()) {
                QFile out(file);
                ok = out.open(QIODevice::WriteOnly) && out.write(r.value) == r.value.size();
            }
            f(ok, photo);
        });
    };
    ops["AccPhotoPut"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const QString nick = a.required("Nick");
        QFile in(a.required("file"));
        // Unknown arguments are reported before the file is opened; file and photo problems are
        // usage errors, and nothing is uploaded.
        a.requireAllUsed();
        if (!in.open(QIODevice::ReadOnly)) {
            throw BadArgument("cannot read " + in.fileName().toStdString());
        }
        const QByteArray jpeg = in.readAll();
        if (!isValidPhoto(jpeg)) {
            throw BadArgument("the photo must be a JPEG of 200 x 250 pixels");
        }
        s.accPhotoPut(nick, jpeg, flag(f));
    };
    ops["WtRead"] = [](WebServices &s, Arguments &a, const Finish &f) {
        // gid defaults to GameId here and in every other top-ten and statistics operation.
        const int gid = a.integer("gid", GameId);
        a.requireAllUsed();
        s.wtRead(gid, answer<RecordList>(f, recordsJson));
    };
    ops["WtCount"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const int gid = a.integer("gid", GameId);
        a.requireAllUsed();
        s.wtCount(gid, answer<int>(f, Number));
    };
    ops["WtMine"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const int gid = a.integer("gid", GameId);
        const QString nick = a.required("Nick"), city = a.required("City");
        a.requireAllUsed();
        requireSendable(wtMineRequest(gid, nick, city));
        s.wtMine(gid, nick, city, answer<RecordList>(f, recordsJson));
    };
    ops["WtWrite"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const int gid = a.integer("gid", GameId);
        const TKyxRecord r = resultRecord(a);
        // Pw is optional and is sent empty when absent.
        const QString pw = a.text("Pw");
        a.requireAllUsed();
        requireSendable(wtWriteRequest(gid, r, pw));
        s.wtWrite(gid, r, pw, answer<int>(f, Number));
    };
    ops["StatRead"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const int gid = a.integer("gid", GameId);
        a.requireAllUsed();
        s.statRead(gid, answer<TKyxStat>(f, statJson));
    };
    ops["StatStart"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const int gid = a.integer("gid", GameId);
        const int stat1 = a.integer("stat1"), stat2 = a.integer("stat2");
        a.requireAllUsed();
        s.statStart(gid, stat1, stat2, flag(f));
    };
    ops["StatLike"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const int gid = a.integer("gid", GameId);
        // stat3 defaults to 1, while stat4 must be given.
        const int stat3 = a.integer("stat3", 1);
        const QString stat4 = a.required("stat4");
        a.requireAllUsed();
        requireSendable(statLikeRequest(gid, stat3, stat4));
        s.statLike(gid, stat3, stat4, flag(f));
    };
    ops["StatResult"] = [](WebServices &s, Arguments &a, const Finish &f) {
        const int gid = a.integer("gid", GameId);
        std::array<int, 12> results{};
        for (int i = 0; i < 12; ++i) {
            // Arguments R1 to R12 fill indexes 0 to 11; any missing one is 0.
            results[static_cast<size_t>(i)] = a.integer(QStringLiteral("R%1").arg(i + 1));
        }
        a.requireAllUsed();
        s.statResult(gid, results, flag(f));
    };
    ops["News"] = [](WebServices &s, Arguments &a, const Finish &f) {
        a.requireAllUsed();
        s.newsNumber(answer<int>(f, Number));
    };
    ops["Directory"] = [](WebServices &s, Arguments &a, const Finish &f) {
        a.requireAllUsed();
        // s is captured by reference; services in runWeb lives until app.exec returns. The result
        // shows the addresses as they stand after the lookup, with the account address deciphered,
        // or empty when it cannot be deciphered.
        s.lookUpDirectory([&s, f](bool fetched, const DirectoryFlags &flags) {
            const ServiceAddresses &now = s.addresses();
            f(fetched, QJsonObject{{AccountKey, decipherAddress(now.account).value_or(QString())},
                                   {StatisticsKey, now.statistics},
                                   {TopTenKey, now.topTen},
                                   {TopTenPauseKey, flags.topTenPaused},
                                   {ChatPauseKey, flags.chatPaused}});
        });
    };
    return ops;
}

// Every service of the layer at the one address given.
ServiceAddresses addressesFor(const QString &operation, const QUrl &url)
{
    ServiceAddresses a = ServiceAddresses::defaults();
    const QString text = url.toString();
    a.account = encipherAddress(text);
    a.topTen = a.statistics = a.directory = a.photos = a.news = text;
    if (operation == QLatin1String("AccPhotoPut")) {
        a.photoStoreUser = url.userName();
        a.photoStorePassword = url.password();
        a.photoStore = url.adjusted(QUrl::RemoveUserInfo).toString();
    }
    return a;
}

// Usage errors go to standard error with the full usage text and exit code 2.
int badArgument(const std::string &why)
{
    std::cerr << "moravel-cli web: " << why << '\n' << WebUsage;
    return 2;
}

} // namespace

// Arguments run from index 2 because argv[1] names the command: --url takes the next argument, a
// word with "=" after its first character is NAME=VALUE, the first other word not starting with
// "-" is the operation, and anything else is refused.
int runWeb(int argc, char **argv)
{
    QString url;
    QString operation;
    Arguments arguments;
    try {
        for (int i = 2; i < argc; ++i) {
            const QString arg = QString::fromLocal8Bit(argv[i]);
            if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
                std::cout << WebUsage;
                return 0;
            }
            if (arg == QLatin1String("--url")) {
                if (i + 1 >= argc) {
                    throw BadArgument("--url needs an address");
                }
                url = QString::fromLocal8Bit(argv[++i]);
            } else if (const qsizetype equals = arg.indexOf(u'='); equals > 0) {
                arguments.add(arg.left(equals), arg.mid(equals + 1));
            } else if (operation.isEmpty() && !arg.startsWith(u'-')) {
                operation = arg;
            } else {
                throw BadArgument("unexpected " + arg.toStdString());
            }
        }
        if (operation.isEmpty()) {
            throw BadArgument("no operation given");
        }
        // StrictMode parsing plus a required host rejects addresses without a host; AccPhotoPut
        // needs ftp, while every other operation needs http or https.
        const QUrl parsed(url, QUrl::StrictMode);
        const QString scheme = parsed.scheme();
        const bool store = operation == QLatin1String("AccPhotoPut");
        if (url.isEmpty() || !parsed.isValid() || parsed.host().isEmpty() ||
            (store ? scheme != QLatin1String("ftp")
                   : scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            throw BadArgument(store ? "--url needs an ftp:// address"
                                    : "--url needs an http:// or https:// address");
        }

        // Unknown operations are refused only after the URL check, so a bad URL is reported first.
        const QMap<QString, Operation> ops = operations();
        const auto op = ops.find(operation);
        if (op == ops.end()) {
            throw BadArgument("unknown operation " + operation.toStdString());
        }

        // The application is created only once everything is checked, and it gets its own
        // one-entry argument list so Qt never sees the tool's options.
        int fakeArgc = 1;
        char name[] = "moravel-cli";
        char *fakeArgv[] = {name, nullptr};
        QCoreApplication app(fakeArgc, fakeArgv);
        WebServices services(addressesFor(operation, parsed));
        (*op)(services, arguments, [&](bool ok, const QJsonValue &result) {
            // Finish prints one compact JSON line with ok and result and stops the loop with code
            // 0, so the process exits with 0 even when ok is false.
            const QJsonObject line{{"ok", ok}, {"result", result}};
            std::cout << QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString() << '\n';
            QCoreApplication::exit(0);
        });
        app.exec();
        return 0;
    } catch (const BadArgument &e) {
        return badArgument(e.what());
    }
}

} // namespace moravel::cli
