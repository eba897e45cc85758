// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/playlist.h"

#include "extras/radiofiles.h"
#include "records/fileio.h"

namespace moravel::extras {

namespace {

constexpr int PlayerVolumeStep = 5;

bool leavesFolder(const QString &line)
{
    // A line with a path separator, "..", a query, fragment or percent sign, or a leading dot is
    // skipped, so each address stays a single name inside TrackFolder.
    return line.contains(QLatin1Char('/')) || line.contains(QLatin1Char('\\')) ||
           line.contains(QLatin1String("..")) || line.contains(QLatin1Char('?')) ||
           line.contains(QLatin1Char('#')) || line.contains(QLatin1Char('%')) ||
           line.startsWith(QLatin1Char('.'));
}

QString shown(QString part)
{
    // Underscores in file names are shown as spaces.
    return part.replace(QLatin1Char('_'), QLatin1Char(' '));
}

QUrl serverRoot(const QUrl &server)
{
    // Anything that is not a web address gives an empty URL, which both callers take as "no
    // playlist".
    if (!isWebAddress(server.toString(QUrl::FullyEncoded).toLatin1())) {
        return {};
    }
    // Only the scheme, host and port are kept; the path is set later.
    QUrl root = server.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                QUrl::RemoveUserInfo);
    return root;
}

} // namespace

QUrl playlistAddress(const QUrl &server)
{
    QUrl root = serverRoot(server);
    if (root.isEmpty()) {
        return {};
    }
    root.setPath(QLatin1String(PlaylistPath));
    return root;
}

QList<Track> parsePlaylist(QByteArrayView body, const QUrl &server)
{
    QList<Track> tracks;
    const QUrl root = serverRoot(server);
    if (root.isEmpty()) {
        return tracks;
    }
    for (const QByteArray &raw : records::splitLines(body)) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || leavesFolder(line)) {
            continue;
        }
        Track t;
        t.address = root;
        t.address.setPath(QLatin1String(TrackFolder) + line);
        // Example: "Some_Band~Long_Song.mp3" gives the caption "Some Band" and the name "Long
        // Song". Without a tilde, the caption is empty and the name is taken from the whole line.
        const qsizetype tilde = line.indexOf(QLatin1Char('~'));
        QString name = tilde < 0 ? line : line.mid(tilde + 1);
        for (const QLatin1String ending : {QLatin1String(".mp3"), QLatin1String(".ogg")}) {
            // The name is cut at the first ".mp3" found anywhere in it, matched in any case, or
            // else at the first ".ogg".
            const qsizetype at = name.indexOf(ending, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                name.truncate(at);
                break;
            }
        }
        t.caption = tilde < 0 ? QString() : shown(line.left(tilde));
        t.name = shown(name);
        tracks.append(t);
    }
    return tracks;
}

int playerVolumeAfterClick(int volume, int x)
{
    // Clicks at x above 34 raise the volume and clicks at 1 to 25 lower it; anything else, such as
    // 26 to 34, leaves it as it is. Example: volume 98 with x 40 gives 100.
    if (x > 34 && volume < 100) {
        return std::min(100, volume + PlayerVolumeStep);
    }
    if (x >= 1 && x <= 25 && volume > 0) {
        return std::max(0, volume - PlayerVolumeStep);
    }
    return volume;
}

} // namespace moravel::extras
