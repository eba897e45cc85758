// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "http/limits.h"

#include <QTcpServer>
#include <atomic>

namespace moravel::server {

// A listening socket that keeps the connection cap, the request time limit, the idle limit
// and the request size limit before the HTTP layer, which buffers whatever it is given, sees
// a byte: a slow or oversized request costs one socket, never the process.
class GuardedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    // openConnections is shared by every listener of the process, so the cap holds in total.
    GuardedTcpServer(const Limits &limits, std::atomic<int> *openConnections,
                     QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    Limits m_limits;
    std::atomic<int> *m_open;
};

} // namespace moravel::server
