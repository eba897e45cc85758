// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/webservices.h"

#include "online/addresscipher.h"
#include "online/photo.h"
#include "online/wireformat.h"

#include <QTimer>

namespace moravel::online {

WebServices::WebServices(ServiceAddresses addresses, QObject *parent)
    : QObject(parent), m_addresses(std::move(addresses))
{}

// Only the account address is stored enciphered. When it does not decipher, the empty QUrl makes
// send fail the request.
QUrl WebServices::serviceUrl(Service service) const
{
    switch (service) {
    case Service::Account:
        return QUrl(decipherAddress(m_addresses.account).value_or(QString()));
    case Service::TopTen:
        return QUrl(m_addresses.topTen);
    case Service::Statistics:
        return QUrl(m_addresses.statistics);
    }
    return {};
}

// Delivers nothing when the request is not ok, the service has no usable address or the transport
// fails. Otherwise it delivers the body as decoded by decodeReply with the reply's content type.
void WebServices::send(const WebRequest &request,
                       std::function<void(const std::optional<QString> &)> done)
{
    const QUrl url = serviceUrl(request.service);
    if (!request.ok() || !url.isValid() || url.isEmpty()) {
        // Still later on the event loop, as every answer comes.
        QTimer::singleShot(0, this, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    // Requests that ask for a read time-out get ReadTimeoutMs; the others pass 0 and so get the
    // client's stall time-out.
    m_client.post(url, request.body, request.readTimeout ? ReadTimeoutMs : 0,
                  [done = std::move(done)](const WebClient::Reply &reply) {
                      if (reply.ok) {
                          done(decodeReply(reply.body, reply.contentType));
                      } else {
                          done(std::nullopt);
                      }
                  });
}

// Each typed call supplies the value to deliver when no reply text comes, such as {false, -1} for
// counts and places. When a reply comes, parse alone decides the result.
template <typename T>
void WebServices::run(const WebRequest &request, Parsed<T> failure,
                      std::function<Parsed<T>(QStringView)> parse, Done<T> done)
{
    send(request,
         [failure = std::move(failure), parse = std::move(parse), done = std::move(done)](
             const std::optional<QString> &reply) { done(reply ? parse(*reply) : failure); });
}

// A flag call succeeds only when a reply came and its parser accepts it.
void WebServices::runFlag(const WebRequest &request, bool (*parse)(QStringView), Flag done)
{
    send(request, [parse, done = std::move(done)](const std::optional<QString> &reply) {
        done(reply && parse(*reply));
    });
}

// The directory is read as UTF-8 and applied to m_addresses even when the GET failed, in which
// case applyDirectory gets nothing. The callback receives the GET's success and the flags
// applyDirectory returns.
void WebServices::lookUpDirectory(std::function<void(bool, const DirectoryFlags &)> done)
{
    m_client.get(QUrl(m_addresses.directory),
                 [this, done = std::move(done)](const WebClient::Reply &reply) {
                     const std::optional<QString> document =
                         reply.ok ? std::optional(QString::fromUtf8(reply.body)) : std::nullopt;
                     const DirectoryFlags flags = applyDirectory(m_addresses, document);
                     done(reply.ok, flags);
                 });
}

// Without a reply the result is CreateFailed; otherwise parseAccCreate reads the code.
void WebServices::accCreate(const TKyxUser &user, std::function<void(int)> done)
{
    send(accCreateRequest(user), [done = std::move(done)](const std::optional<QString> &reply) {
        done(reply ? parseAccCreate(*reply) : CreateFailed);
    });
}

// The failure value is built from the given nick and password, and the parser also receives them.
void WebServices::accLogin(const QString &nick, const QString &pw, Done<TKyxUser> done)
{
    run<TKyxUser>(
        accLoginRequest(nick, pw), {false, loginDefaults(nick, pw)},
        [nick, pw](QStringView reply) { return parseAccLogin(reply, nick, pw); }, std::move(done));
}

void WebServices::accMembers(Done<int> done)
{
    run<int>(accMembersRequest(), {false, -1}, parseAccMembers, std::move(done));
}

void WebServices::accTop10Read(Done<TopTenList> done)
{
    run<TopTenList>(accTop10ReadRequest(), {}, parseAccTop10Read, std::move(done));
}

void WebServices::accPlace(double rating, Done<int> done)
{
    run<int>(accPlaceRequest(rating), {false, -1}, parseAccPlace, std::move(done));
}

void WebServices::accGameRead(const QString &nick, const QString &pw, Done<TKyxGame> done)
{
    run<TKyxGame>(accGameReadRequest(nick, pw), {}, parseAccGameRead, std::move(done));
}

void WebServices::accGameWrite(const QString &nick, const QString &pw, const TKyxGame &game,
                               Flag done)
{
    runFlag(accGameWriteRequest(nick, pw, game), parseAccGameWrite, std::move(done));
}

void WebServices::accBalanceRead(const QString &nick, Done<int> done)
{
    run<int>(accBalanceReadRequest(nick), {false, 0}, parseAccBalanceRead, std::move(done));
}

void WebServices::accBalanceAdd(const QString &nick, int amount, const QString &from,
                                const QString &pw, Flag done)
{
    // Made once here, so the client library's own resend of these bytes carries the same id.
    runFlag(accBalanceAddRequest(nick, amount, from, pw, newRequestId()), parseAccBalanceAdd,
            std::move(done));
}

void WebServices::accInfoRead(const QString &nick, Done<TInfo14> done)
{
    run<TInfo14>(accInfoReadRequest(nick), {}, parseAccInfoRead, std::move(done));
}

void WebServices::accInfoSave(const QString &nick, const TInfo14 &info, const QString &pw,
                              Flag done)
{
    runFlag(accInfoSaveRequest(nick, info, pw), parseAccInfoSave, std::move(done));
}

// The nick becomes part of the URL path, so a nick that valueRefusal rejects, or an empty one,
// fails with an empty result, still later on the event loop. Example: a photos address with path
// "/photos/" and nick "Ann" gives "/photos/Ann.jpg".
void WebServices::accPhotoGet(const QString &nick, Done<QByteArray> done)
{
    if (!valueRefusal(nick, Charset::Word, NickLimit).isEmpty() || nick.isEmpty()) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done({}); });
        return;
    }
    QUrl url(m_addresses.photos);
    url.setPath(url.path() + nick + QStringLiteral(".jpg"));
    m_client.get(url, [done = std::move(done)](const WebClient::Reply &reply) {
        // Only a body that jpegSize accepts counts as a photo; any other successful reply gives
        // the empty failure value.
        if (reply.ok && jpegSize(reply.body)) {
            done({true, reply.body});
        } else {
            done({});
        }
    });
}

// The same nick checks, plus isValidPhoto on the bytes, run before anything is sent. The upload
// goes to the photo store as nick + ".jpg", using the store login from the addresses.
void WebServices::accPhotoPut(const QString &nick, const QByteArray &jpeg, Flag done)
{
    if (!valueRefusal(nick, Charset::Word, NickLimit).isEmpty() || nick.isEmpty() ||
        !isValidPhoto(jpeg)) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(false); });
        return;
    }
    const StoreLogin login{m_addresses.photoStore, m_addresses.photoStoreUser,
                           m_addresses.photoStorePassword};
    m_store.upload(login, nick + QStringLiteral(".jpg"), jpeg,
                   [done = std::move(done)](const StoreResult &result) { done(result.ok); });
}

// The failure value comes from recordListDefaults(gid), and the parser also receives gid.
void WebServices::wtRead(int gid, Done<RecordList> done)
{
    run<RecordList>(
        wtReadRequest(gid), {false, recordListDefaults(gid)},
        [gid](QStringView reply) { return parseWtRead(reply, gid); }, std::move(done));
}

void WebServices::wtCount(int gid, Done<int> done)
{
    run<int>(wtCountRequest(gid), {false, 0}, parseWtCount, std::move(done));
}

void WebServices::wtMine(int gid, const QString &nick, const QString &city, Done<RecordList> done)
{
    run<RecordList>(
        wtMineRequest(gid, nick, city), {false, recordListDefaults(gid)},
        [gid](QStringView reply) { return parseWtMine(reply, gid); }, std::move(done));
}

void WebServices::wtWrite(int gid, const TKyxRecord &record, Done<int> done)
{
    run<int>(wtWriteRequest(gid, record), {false, -1}, parseWtWrite, std::move(done));
}

// Same as the overload above, with the password added to the request.
void WebServices::wtWrite(int gid, const TKyxRecord &record, const QString &pw, Done<int> done)
{
    run<int>(wtWriteRequest(gid, record, pw), {false, -1}, parseWtWrite, std::move(done));
}

// The news number comes by GET from its own address. With no valid address, the callback gets
// {false, 0}, still later on the event loop.
void WebServices::newsNumber(Done<int> done)
{
    const QUrl url(m_addresses.news);
    if (!url.isValid() || url.isEmpty()) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done({false, 0}); });
        return;
    }
    m_client.get(url, [done = std::move(done)](const WebClient::Reply &reply) {
        done(reply.ok ? parseNewsNumber(QString::fromUtf8(reply.body)) : Parsed<int>{false, 0});
    });
}

void WebServices::statRead(int gid, Done<TKyxStat> done)
{
    run<TKyxStat>(
        statReadRequest(gid), {false, statDefaults(gid)},
        [gid](QStringView reply) { return parseStatRead(reply, gid); }, std::move(done));
}

// The three statistics reports share parseStatAnswer to judge their flag.
void WebServices::statStart(int gid, int stat1, int stat2, Flag done)
{
    runFlag(statStartRequest(gid, stat1, stat2), parseStatAnswer, std::move(done));
}

void WebServices::statLike(int gid, int stat3, const QString &stat4, Flag done)
{
    runFlag(statLikeRequest(gid, stat3, stat4), parseStatAnswer, std::move(done));
}

void WebServices::statResult(int gid, const std::array<int, 12> &results, Flag done)
{
    runFlag(statResultRequest(gid, results), parseStatAnswer, std::move(done));
}

} // namespace moravel::online
