// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "http/limits.h"

#include <QTcpServer>

namespace moravel::server {

// A listening socket that keeps the connection cap, the request time limit, the idle limit
// and the request size limit before the HTTP layer, which buffers whatever it is given, sees
// a byte: a slow or oversized request costs one socket, never the process.
class GuardedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    explicit GuardedTcpServer(const Limits &limits, QObject *parent = nullptr);

    int openConnections() const { return m_open; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    Limits m_limits;
    int m_open = 0;
};

} // namespace moravel::server
