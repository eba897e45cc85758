// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "http/httpserver.h"

#include <QStringList>
#include <optional>
#include <utility>

namespace moravel::server {

// GET /musik/<file>: the music player's playlist page "_playlist.html" and its tracks
// (.ogg, .mp3) from the "musik" folder of the first pack folder that has the file. A
// name with a path in it (even percent-encoded) or another kind of file is refused. A track
// answers a single byte range ("bytes=a-b", "bytes=a-", "bytes=-n"), which players ask for
// to find a track's length.
HttpReply musikReply(const QStringList &packDirs, const QByteArray &remainder,
                     const QByteArray &range = {});

// The bytes [first, last] of a `size`-byte file that a Range header asks for; nothing when
// the header is not one satisfiable range of bytes.
std::optional<std::pair<qint64, qint64>> byteRange(const QByteArray &header, qint64 size);

} // namespace moravel::server
