// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "http/httpserver.h"

#include "http/guardedtcpserver.h"

#include <QHttpServerRequest>
#include <QTcpSocket>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace moravel::server {

namespace {

using Status = QHttpServerResponder::StatusCode;

// The name is the first half of every exact route key and also the log's method field. Every
// method not listed becomes "OTHER", so all of them share one key.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    default:
        return "OTHER";
    }
}

qint64 nowNs()
{
    // A steady clock keeps going forward even when the wall clock is set, so it is used only for
    // measuring how long a request took.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

HttpServer::HttpServer(const Limits &limits, QObject *parent)
    : QAbstractHttpServer(parent), m_limits(limits)
{}

void HttpServer::addRoute(QByteArray method, QByteArray path, Handler handler)
{
    // The key is method, space, path, such as "POST /acc". Registering the same pair again
    // replaces the earlier handler.
    m_exact.insert(method + ' ' + path, handler);
}

void HttpServer::addPrefixRoute(QByteArray method, QByteArray prefix, Handler handler)
{
    // Prefix routes are tried in the order they were added, and the first one that matches wins.
    m_prefixes.append({std::move(method), std::move(prefix), std::move(handler)});
}

bool HttpServer::serveListeningSocket(qintptr descriptor, std::atomic<int> *openConnections)
{
    auto *tcp = new GuardedTcpServer(m_limits, openConnections, this);
    // On failure the new server is deleted and false is returned; the descriptor is left to the
    // caller, and the worker closes it.
    if (!tcp->setSocketDescriptor(descriptor)) {
        delete tcp;
        return false;
    }
    // bind hands the guarded listener to the HTTP layer, so every connection it accepts is parsed
    // and routed through handleRequest.
    bind(tcp);
    return true;
}

bool HttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // The start time is taken before routing, so the logged duration includes the handler.
    const qint64 started = nowNs();
    const QByteArray method = methodName(request.method());
    // The path stays fully encoded, so "/a%20b" only matches a route registered in that same
    // encoded form.
    const QByteArray path = request.url().path(QUrl::FullyEncoded).toLatin1();
    const HttpCall call{request, path, {}, request.remoteAddress()};

    const auto reply = [&]() -> HttpReply {
        // The body size is checked before any route, so an oversized body gets 413 even on an
        // unknown path and never reaches a handler.
        if (request.body().size() > m_limits.maxBodyBytes) {
            return {Status::PayloadTooLarge, "text/plain; charset=utf-8", "body too large\n",
                    "too large"};
        }
        // An exact route beats a prefix route with the same start.
        const auto exact = m_exact.constFind(method + ' ' + path);
        if (exact != m_exact.constEnd()) {
            return (*exact)(call);
        }
        for (const PrefixRoute &route : std::as_const(m_prefixes)) {
            if (route.method == method && path.startsWith(route.prefix)) {
                // For "/photos/ab.jpg" under the prefix "/photos/", the remainder is "ab.jpg".
                const HttpCall prefixed{request, path, path.mid(route.prefix.size()), call.peer};
                return route.handler(prefixed);
            }
        }
        // A known path asked with another method.
        bool knownPath = false;
        // This scans the exact keys one by one. "GET /acc" finds "POST /acc" and gets 405. Prefix
        // routes are not checked here, so a wrong method on a prefix path gets 404.
        for (auto it = m_exact.constBegin(); it != m_exact.constEnd() && !knownPath; ++it) {
            knownPath = it.key().endsWith(' ' + path);
        }
        if (knownPath) {
            return {Status::MethodNotAllowed, "text/plain; charset=utf-8", "method not allowed\n",
                    "method"};
        }
        return {Status::NotFound, "text/plain; charset=utf-8", "not found\n", "missing"};
    }();
    answer(request, socket, reply, method, path, started);
    // Every request has already been answered above, including with 404, so this always reports
    // the request as handled.
    return true;
}

void HttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    answer(
        request, socket, {Status::NotFound, "text/plain; charset=utf-8", "not found\n", "missing"},
        methodName(request.method()), request.url().path(QUrl::FullyEncoded).toLatin1(), nowNs());
}

void HttpServer::answer(const QHttpServerRequest &request, QTcpSocket *socket,
                        const HttpReply &reply, const QByteArray &method, const QByteArray &path,
                        qint64 startedNs)
{
    if (reply.headers.isEmpty()) {
        // When there are no extra headers, a single write sets the body, the content type and the
        // status.
        makeResponder(request, socket).write(reply.body, reply.contentType, reply.status);
    } else {
        QHttpServerResponder responder = makeResponder(request, socket);
        // When there are extra headers, the status line, Content-Type and Content-Length are
        // written by hand before them, and the body is written last.
        responder.writeStatusLine(reply.status);
        responder.writeHeader("Content-Type", reply.contentType);
        responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        for (const auto &[key, value] : reply.headers) {
            responder.writeHeader(key, value);
        }
        responder.writeBody(reply.body);
    }
    // The log line is written after the answer, so its duration also covers writing the answer.
    if (m_logging) {
        // Formatted by hand: QDateTime and QHostAddress::toString cost more than the request.
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        tm utc{};
        ::gmtime_r(&now.tv_sec, &utc);
        char when[64];
        // Milliseconds come from the nanosecond field: 123456789 ns gives ".123".
        std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                      static_cast<int>(now.tv_nsec / 1'000'000));
        const QHostAddress address = request.remoteAddress();
        bool isV4 = false;
        const quint32 v4 = address.toIPv4Address(&isV4);
        char peer[64];
        if (isV4) {
            // The address is taken apart into bytes, high byte first: 0xC0A80001 prints as
            // 192.168.0.1.
            std::snprintf(peer, sizeof peer, "%u.%u.%u.%u", v4 >> 24, v4 >> 16 & 0xFF,
                          v4 >> 8 & 0xFF, v4 & 0xFF);
        } else {
            // A non-IPv4 address is cut to 60 bytes so it fits in peer[64].
            std::snprintf(peer, sizeof peer, "%s",
                          address.toString().toLatin1().left(60).constData());
        }
        // The path is cut to 200 bytes, an empty note prints as "-", and the duration is given in
        // microseconds.
        std::fprintf(stderr, "%s %s %s %s %d %s %lldus\n", when, peer, method.constData(),
                     path.left(200).constData(), static_cast<int>(reply.status),
                     reply.note.isEmpty() ? "-" : reply.note.constData(),
                     static_cast<long long>((nowNs() - startedNs) / 1000));
    }
}

} // namespace moravel::server
