// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArrayView>
#include <QSize>
#include <optional>

namespace moravel::online {

inline constexpr int PhotoWidth = 200;
inline constexpr int PhotoHeight = 250;

// The frame size from a JPEG's headers: a start-of-image marker, well-formed segments up
// to a start-of-frame, a scan after it and an end-of-image marker as the last two bytes.
// Nothing for anything else. Reads headers only, so the server can check an upload
// without an image library.
std::optional<QSize> jpegSize(QByteArrayView bytes);

// A JPEG of exactly 200 x 250 pixels: the only photo that is served.
bool isValidPhoto(QByteArrayView bytes);

} // namespace moravel::online
