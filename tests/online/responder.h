// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

// A minimal HTTP/1.1 responder on loopback: it records each request and answers with
// the reply set for it, or keeps silent.
class Responder : public QObject {
public:
    // One parsed request. head holds everything before the blank line, including the request line,
    // which is also split into method and path.
    struct Request {
        QByteArray method, path, head, body;
    };
    // The reply given to every request from now on. When silent is true, the request is still
    // recorded but no answer is sent, so the client can be tested for a timeout.
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html";
        bool silent = false;
    };

    // Port 0 lets the system pick a free loopback port. Each new socket is read whenever data
    // arrives and is deleted once it disconnects.
    Responder()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // The path is appended directly after the port, so it must begin with '/'.
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    Answer answer;
    QList<Request> requests;

private:
    // Collects data per socket until the headers and the whole body have arrived. It then records
    // the request and, unless silent, answers once and closes the connection, so each connection
    // carries one request.
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            return;
        }
        Request r;
        r.head = buffer.left(headEnd);
        const QList<QByteArray> first = r.head.split('\n').front().trimmed().split(' ');
        r.method = first.value(0);
        r.path = first.value(1);
        qsizetype length = 0;
        for (const QByteArray &line : r.head.split('\n')) {
            if (line.toLower().startsWith("content-length:")) {
                // The header name is matched without regard to case, and mid(15) skips the 15
                // characters of "content-length:" to reach the value.
                length = line.mid(15).trimmed().toLongLong();
            }
        }
        // Stops here until the full body is buffered. Headers without a Content-Length count as a
        // body of zero bytes.
        if (buffer.size() < headEnd + 4 + length) {
            return;
        }
        r.body = buffer.mid(headEnd + 4, length);
        // Clearing the buffer means that the next data on this socket starts a new request.
        buffer.clear();
        requests.append(r);
        if (answer.silent) {
            return;
        }
        // The reason phrase is the fixed word "X". Content-Length and Connection: close let the
        // client know where the reply ends.
        socket->write("HTTP/1.1 " + QByteArray::number(answer.status) +
                      " X\r\nContent-Type: " + answer.contentType +
                      "\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                      "\r\nConnection: close\r\n\r\n" + answer.body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
