// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "http/guardedtcpserver.h"

#include <QTcpSocket>
#include <QTimer>
#include <unistd.h>

namespace moravel::server {

namespace {

// Watches one connection; lives as the socket's child.
class ConnectionGuard : public QObject {
public:
    // The guard's parent is the socket, so it is deleted with it; both timers are members and die
    // with the guard. The idle timer starts at once, so a client that connects and never sends a
    // byte is dropped after idleTimeoutMs.
    ConnectionGuard(QTcpSocket *socket, const Limits &limits)
        : QObject(socket), m_socket(socket), m_limits(limits)
    {
        m_idle.setSingleShot(true);
        m_idle.setInterval(limits.idleTimeoutMs);
        m_request.setSingleShot(true);
        m_request.setInterval(limits.requestTimeoutMs);
        connect(&m_idle, &QTimer::timeout, this, [this] { drop(); });
        connect(&m_request, &QTimer::timeout, this, [this] { drop(); });
        // Connected before the HTTP layer connects its own slot, so this runs first.
        connect(socket, &QTcpSocket::readyRead, this, [this] { onBytesArrived(); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { onAnswerWritten(); });
        m_idle.start();
    }

private:
    void onBytesArrived()
    {
        // The request timer starts only on the first bytes after an answer, since m_pending is
        // zero only before the first request and after onAnswerWritten. Bytes that arrive later do
        // not restart it, so the whole request must finish within requestTimeoutMs.
        if (m_pending == 0) {
            m_request.start();
        }
        // The count adds up across readyRead signals until an answer is written: with
        // maxRequestBytes 16384, three reads of 6000 bytes reach 18000 and the third one drops the
        // connection.
        m_pending += m_socket->bytesAvailable();
        m_idle.start();
        if (m_pending > m_limits.maxRequestBytes) {
            drop();
        }
    }

    void onAnswerWritten()
    {
        // Any bytesWritten signal counts as the answer and ends the accounting, so the next
        // request on a kept-alive connection starts from zero with a fresh request timer.
        m_pending = 0;
        m_request.stop();
        m_idle.start();
    }

    // Queued: the HTTP layer may be inside its own slot for this socket.
    void drop()
    {
        // Both timers are stopped first, so neither can fire again while the queued abort is
        // waiting.
        m_idle.stop();
        m_request.stop();
        QMetaObject::invokeMethod(m_socket, &QTcpSocket::abort, Qt::QueuedConnection);
    }

    QTcpSocket *m_socket;
    Limits m_limits;
    QTimer m_idle;
    QTimer m_request;
    qint64 m_pending = 0;
};

} // namespace

GuardedTcpServer::GuardedTcpServer(const Limits &limits, std::atomic<int> *openConnections,
                                   QObject *parent)
    : QTcpServer(parent), m_limits(limits), m_open(openConnections)
{}

void GuardedTcpServer::incomingConnection(qintptr descriptor)
{
    // fetch_add returns the count before this connection: with maxConnections 4096, the connection
    // that sees 4096 is the 4097th and is refused. The increment is undone, and the raw descriptor
    // is closed because no socket owns it yet.
    if (m_open->fetch_add(1) >= m_limits.maxConnections) {
        m_open->fetch_sub(1);
        ::close(static_cast<int>(descriptor));
        return;
    }
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        m_open->fetch_sub(1);
        ::close(static_cast<int>(descriptor));
        return;
    }
    std::atomic<int> *open = m_open;
    // The lambda captures the counter pointer, not this, and runs once when the socket is
    // destroyed, so every connection that passed the cap gives its slot back exactly once.
    connect(socket, &QObject::destroyed, [open] { open->fetch_sub(1); });
    // The guard is created before addPendingConnection, so its readyRead slot is connected before
    // the HTTP layer's slot.
    new ConnectionGuard(socket, m_limits);
    addPendingConnection(socket);
}

} // namespace moravel::server
