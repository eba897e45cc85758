// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;

namespace moravel::lan {

// The page of the program's web site that answers with the caller's address.
inline constexpr char PublicAddressPage[] = "get_ip.php";
// Until the web site is a setting of its own, moravel-server on loopback (which answers
// the public-address page).
inline constexpr char DefaultWebSite[] = "http://127.0.0.1:8035/";

// The IPv4 addresses of this machine's interfaces, in the platform's order,
// without loopback (which the dialog shows on its own), at most `limit`.
QStringList ownAddresses(int limit);

// One GET of the public-address page. finished() follows exactly once, after
// start() has returned: the trimmed reply, or empty on any failure (no server,
// an error status, a time-out, a reply that is not an address).
class PublicAddressRequest : public QObject {
    Q_OBJECT
public:
    explicit PublicAddressRequest(QObject *parent = nullptr);
    ~PublicAddressRequest() override;

    void start(const QUrl &webSite, int timeoutMs);
    bool running() const { return m_reply != nullptr; }

Q_SIGNALS:
    void finished(const QString &address);

private:
    void done();

    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
};

} // namespace moravel::lan
