// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/webclient.h"

#include "online/records.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <utility>

namespace moravel::online {

WebClient::WebClient(QObject *parent) : QObject(parent)
{
    // Loopback and the services' own hosts only: no system proxy in between.
    m_manager.setProxy(QNetworkProxy::NoProxy);
}

// The set is emptied first, and each reply is disconnected before it is aborted, because abort
// emits finished. Without that, the finished handler would run the callback and change m_pending
// during destruction.
WebClient::~WebClient()
{
    const QSet<QNetworkReply *> pending = std::exchange(m_pending, {});
    for (QNetworkReply *reply : pending) {
        reply->disconnect(this);
        reply->abort();
        delete reply;
    }
}

void WebClient::setTimeouts(int stallMs, int totalMs)
{
    m_stallMs = stallMs;
    m_totalMs = totalMs;
}

// Example: with readTimeoutMs of 0, the transfer time-out is m_stallMs, 10000 ms by default; a
// positive value replaces it for this request only.
void WebClient::post(const QUrl &url, const QByteArray &body, int readTimeoutMs, Callback done)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(FormContentType));
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(UserAgent));
    request.setRawHeader("Accept", "text/html, */*");
    request.setTransferTimeout(readTimeoutMs > 0 ? readTimeoutMs : m_stallMs);
    track(m_manager.post(request, body), std::move(done));
}

void WebClient::get(const QUrl &url, Callback done)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_stallMs);
    track(m_manager.get(request), std::move(done));
}

// Each reply gets three guards: a total timer whose context is the reply, so the timer goes with
// it; an abort once more than MaxReplyBytes have arrived; and the finished handler, which builds
// the Reply and calls done.
void WebClient::track(QNetworkReply *reply, Callback done)
{
    m_pending.insert(reply);
    QTimer::singleShot(m_totalMs, reply, [reply] { reply->abort(); });
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > MaxReplyBytes) {
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        m_pending.remove(reply);
        // deleteLater rather than delete, because the reply is still emitting finished.
        reply->deleteLater();
        Reply result;
        // A network error, including an abort from the timer or the size guard, takes precedence
        // over the status. A 2xx status with no error is the only path to a body; for example, 304
        // gives "HTTP status 304", and a body over MaxReplyBytes is dropped.
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError) {
            result.error = reply->errorString();
        } else if (result.status < 200 || result.status > 299) {
            result.error = QStringLiteral("HTTP status %1").arg(result.status);
        } else {
            result.body = reply->readAll();
            result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
            result.ok = result.body.size() <= MaxReplyBytes;
            if (!result.ok) {
                result.error = QStringLiteral("reply too long");
                result.body.clear();
            }
        }
        done(result);
    });
}

} // namespace moravel::online
