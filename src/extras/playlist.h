// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUrl>

// The music player's playlist: the page "/musik/_playlist.html" of the web server,
// one track file name a line, "Caption~Name.mp3" with '_' for a blank.
namespace moravel::extras {

inline constexpr char PlaylistPath[] = "/musik/_playlist.html";
inline constexpr char TrackFolder[] = "/musik/";
// The player shows itself only with more tracks than this.
inline constexpr int PlaylistMinimum = 4;

struct Track {
    QUrl address;
    QString caption; // before the first '~'; empty without one
    QString name;    // after it, without the ".mp3" (or ".ogg") ending
};

// The page's address on a server given as "http://host:port" (a path is ignored);
// empty unless the server is http(s).
QUrl playlistAddress(const QUrl &server);
// The tracks of a fetched page. A line that is empty or would leave the track folder
// ('/', '\\', "..", '?', '#', '%') is skipped; no track when the server is not http(s).
QList<Track> parsePlaylist(QByteArrayView body, const QUrl &server);

// Volume after a click released at x on the 61-pixel volume button: right of 34
// louder, 1..25 softer, by 5 within 0..100; in between unchanged.
int playerVolumeAfterClick(int volume, int x);

} // namespace moravel::extras
