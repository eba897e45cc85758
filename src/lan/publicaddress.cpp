// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/publicaddress.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace moravel::lan {

namespace {

// An address is a short line; anything longer is not one and is not worth reading.
constexpr qint64 MaxReply = 256;

} // namespace

// Stops once `limit` addresses are collected, so a limit of 0 gives an empty list; IPv6 and
// loopback addresses are skipped without counting.
QStringList ownAddresses(int limit)
{
    QStringList out;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (out.size() >= limit) {
            break;
        }
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
            out.append(address.toString());
        }
    }
    return out;
}

PublicAddressRequest::PublicAddressRequest(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this))
{}

PublicAddressRequest::~PublicAddressRequest()
{
    // Disconnecting first keeps the abort's finished signal away from done(), so nothing is
    // emitted while the object is being destroyed.
    if (QNetworkReply *reply = m_reply.data()) {
        reply->disconnect(this);
        reply->abort();
    }
}

void PublicAddressRequest::start(const QUrl &webSite, int timeoutMs)
{
    // A request still running is dropped without a result, so each start() ends in exactly one
    // finished(), the one for this call.
    if (QNetworkReply *reply = m_reply.data()) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    const QUrl page = webSite.resolved(QUrl(QString::fromLatin1(PublicAddressPage)));
    if (!page.isValid() || (page.scheme() != u"http" && page.scheme() != u"https")) {
        // Deferred through the event loop, so even an unusable URL reports only after start() has
        // returned, as the class promises.
        QTimer::singleShot(0, this, [this] { emit finished({}); });
        return;
    }
    QNetworkRequest request(page);
    request.setTransferTimeout(timeoutMs);
    // Redirects are followed only if they do not go from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &PublicAddressRequest::done);
}

void PublicAddressRequest::done()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply) {
        return;
    }
    reply->deleteLater();
    QString address;
    if (reply->error() == QNetworkReply::NoError) {
        // Reads at most MaxReply bytes, and the trimmed text must parse as an address to be used.
        const QString text = QString::fromUtf8(reply->read(MaxReply)).trimmed();
        // An error page of some other server must not pass for an address.
        if (!QHostAddress(text).isNull()) {
            address = text;
        }
    }
    emit finished(address);
}

} // namespace moravel::lan
