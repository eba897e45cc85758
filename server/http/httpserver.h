// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "http/limits.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QHttpServerResponder>
#include <atomic>
#include <functional>

class QHttpServerRequest;

namespace moravel::server {

class GuardedTcpServer;

struct HttpReply {
    QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
    QByteArray note; // what the log line names: the operation, a file, a refusal
    // Further headers (byte ranges of a file); Content-Type and Content-Length are set anyway.
    QList<std::pair<QByteArray, QByteArray>> headers = {};
};

struct HttpCall {
    const QHttpServerRequest &request;
    QByteArray path;      // the raw path, never normalised: traversal stays visible
    QByteArray remainder; // what follows a prefix route's prefix
    QHostAddress peer;
};

// Exact routes ("POST /acc") and prefix routes ("GET /photos/"), looked up in a hash and a short
// list instead of the router's regular expressions; later services add theirs the same way.
class HttpServer final : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<HttpReply(const HttpCall &)>;

    explicit HttpServer(const Limits &limits, QObject *parent = nullptr);

    void addRoute(QByteArray method, QByteArray path, Handler handler);
    void addPrefixRoute(QByteArray method, QByteArray prefix, Handler handler);

    // Serves a listening socket (this server takes the descriptor); several servers in
    // several threads may serve duplicates of one socket, each accepting what it wins.
    bool serveListeningSocket(qintptr descriptor, std::atomic<int> *openConnections);

    void setLogging(bool enabled) { m_logging = enabled; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void answer(const QHttpServerRequest &request, QTcpSocket *socket, const HttpReply &reply,
                const QByteArray &method, const QByteArray &path, qint64 startedNs);

    Limits m_limits;
    bool m_logging = true;
    QHash<QByteArray, Handler> m_exact;
    struct PrefixRoute {
        QByteArray method;
        QByteArray prefix;
        Handler handler;
    };
    QList<PrefixRoute> m_prefixes;
};

} // namespace moravel::server
