// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "http/httpserver.h"

#include <QStringList>

namespace moravel::server {

// The photo size the game accepts; anything else in the photo folder is not served.
constexpr int PhotoWidth = 200;
constexpr int PhotoHeight = 250;

// Width and height from a JPEG's frame header; nothing when the bytes are not a JPEG.
std::optional<std::pair<int, int>> jpegSize(const QByteArray &data);

// GET /photos/<nick>.jpg from the photo folder; 404 for a missing, foreign or misshapen file.
HttpReply photoReply(const QString &photoDir, const QByteArray &remainder);

// GET /downloads/progr/cards/<file>: the first pack folder holding the file; a name with a
// path in it (even percent-encoded) is refused.
HttpReply downloadReply(const QStringList &packDirs, const QByteArray &remainder);

// GET /help/router.html: how a host lets players from outside its network join, the page
// the game's network dialog opens with its "?" button.
QByteArray routerHelpPage();

// GET /dir: "AccPath=<enc>#StatPath=<enc>#WTGamesPatt=<enc>#", plus the pause keys.
QByteArray directoryDocument(const QString &publicBase, bool pauseTopTen, bool pauseChat);

} // namespace moravel::server
