// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkReply;

namespace moravel::online {

// The one HTTP client the web services share. Requests run asynchronously on the
// caller's event loop, so the window keeps painting while one is on its way; every
// request has a time-out, and a callback runs exactly once unless the client is
// destroyed first.
class WebClient : public QObject {
    Q_OBJECT
public:
    struct Reply {
        bool ok = false;
        int status = 0; // the HTTP status, 0 when none came
        QByteArray body;
        QByteArray contentType;
        QString error;
    };
    using Callback = std::function<void(const Reply &)>;

    // Waiting longer than this for the connection or for the next reply data fails a
    // request that has no read time-out of its own.
    static constexpr int DefaultStallMs = 10000;
    // No request takes longer than this, however slowly its data trickles in.
    static constexpr int DefaultTotalMs = 30000;
    // A longer reply is none of ours.
    static constexpr qint64 MaxReplyBytes = 4 * 1024 * 1024;

    explicit WebClient(QObject *parent = nullptr);
    ~WebClient() override;

    void setTimeouts(int stallMs, int totalMs);

    // A form POST with the services' headers; `readTimeoutMs` (when positive) replaces
    // the stall time-out.
    void post(const QUrl &url, const QByteArray &body, int readTimeoutMs, Callback done);
    // A GET with the client library's own headers (photos, the directory).
    void get(const QUrl &url, Callback done);

    int pendingCount() const { return static_cast<int>(m_pending.size()); }

private:
    void track(QNetworkReply *reply, Callback done);

    QNetworkAccessManager m_manager;
    QSet<QNetworkReply *> m_pending;
    int m_stallMs = DefaultStallMs;
    int m_totalMs = DefaultTotalMs;
};

} // namespace moravel::online
