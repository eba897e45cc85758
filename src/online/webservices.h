// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/operations.h"
#include "online/photostore.h"
#include "online/serviceaddresses.h"
#include "online/webclient.h"

#include <QObject>
#include <functional>

namespace moravel::online {

// One function per operation of the web services. Each builds its body, posts it
// through the shared client and hands the parsed result with its success flag to the
// callback, which runs later on the event loop, exactly once, unless this object is
// destroyed first. Nothing is queued, cached or retried here.
class WebServices : public QObject {
    Q_OBJECT
public:
    template <typename T> using Done = std::function<void(const Parsed<T> &)>;
    using Flag = std::function<void(bool)>;

    explicit WebServices(ServiceAddresses addresses = ServiceAddresses::defaults(),
                         QObject *parent = nullptr);

    const ServiceAddresses &addresses() const { return m_addresses; }
    void setAddresses(const ServiceAddresses &addresses) { m_addresses = addresses; }
    WebClient &client() { return m_client; }

    // Fetches the directory and takes the service addresses from it; a failed fetch
    // keeps the addresses in use and both features available.
    void lookUpDirectory(std::function<void(bool fetched, const DirectoryFlags &)> done);

    void accCreate(const TKyxUser &user, std::function<void(int)> done);
    void accLogin(const QString &nick, const QString &pw, Done<TKyxUser> done);
    void accMembers(Done<int> done);
    void accTop10Read(Done<TopTenList> done);
    void accPlace(double rating, Done<int> done);
    void accGameRead(const QString &nick, const QString &pw, Done<TKyxGame> done);
    void accGameWrite(const QString &nick, const QString &pw, const TKyxGame &game, Flag done);
    void accBalanceRead(const QString &nick, Done<int> done);
    void accBalanceAdd(const QString &nick, int amount, const QString &from, const QString &pw,
                       Flag done);
    void accInfoRead(const QString &nick, Done<TInfo14> done);
    void accInfoSave(const QString &nick, const TInfo14 &info, const QString &pw, Flag done);
    // The JPEG bytes of a member's photo; ok only for a JPEG.
    void accPhotoGet(const QString &nick, Done<QByteArray> done);
    // Stores a 200 x 250 JPEG as the member's photo; anything else is refused here.
    void accPhotoPut(const QString &nick, const QByteArray &jpeg, Flag done);

    void wtRead(int gid, Done<RecordList> done);
    void wtCount(int gid, Done<int> done);
    void wtMine(int gid, const QString &nick, const QString &city, Done<RecordList> done);
    void wtWrite(int gid, const TKyxRecord &record, Done<int> done);
    // A completed rated cycle into the account table, with the account's password.
    void wtWrite(int gid, const TKyxRecord &record, const QString &pw, Done<int> done);

    void statRead(int gid, Done<TKyxStat> done);
    void statStart(int gid, int stat1, int stat2, Flag done);
    void statLike(int gid, int stat3, const QString &stat4, Flag done);
    void statResult(int gid, const std::array<int, 12> &results, Flag done);

    // GET of the news page (UTF-8) for its news number; 0 and not ok on any failure.
    void newsNumber(Done<int> done);

    // Posts a built request to its service: the reply text, or nothing when the request
    // was refused here or failed on the way.
    void send(const WebRequest &request, std::function<void(const std::optional<QString> &)> done);

private:
    QUrl serviceUrl(Service service) const;
    template <typename T>
    void run(const WebRequest &request, Parsed<T> failure,
             std::function<Parsed<T>(QStringView)> parse, Done<T> done);
    void runFlag(const WebRequest &request, bool (*parse)(QStringView), Flag done);

    ServiceAddresses m_addresses;
    WebClient m_client;
    PhotoStore m_store;
};

} // namespace moravel::online
