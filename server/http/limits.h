// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QtGlobal>

namespace moravel::server {

// What one public port allows; every knob has a config key of the same name.
struct Limits {
    int maxConnections = 4096;          // beyond it a new connection is closed at once
    int requestTimeoutMs = 10'000;      // from a request's first byte to its answer
    int idleTimeoutMs = 60'000;         // a kept-alive connection with nothing to say
    qint64 maxRequestBytes = 16 * 1024; // headers and body of one request
    qint64 maxBodyBytes = 4096;         // the longest account body is well under 2 KiB
};

} // namespace moravel::server
