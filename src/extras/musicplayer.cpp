// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/musicplayer.h"

#include "online/webclient.h"

namespace moravel::extras {

MusicPlayer::MusicPlayer(QObject *parent) : QObject(parent)
{
    // The player's own end-of-media signal moves on to the next track.
    connect(&m_stream, &AudioStream::ended, this, [this] {
        // After the user has paused, the end of a track does not move on to the next one.
        if (m_playing) {
            next();
        }
    });
    // A track that cannot be played: the button shows "play" again.
    connect(&m_stream, &AudioStream::failed, this, [this] {
        if (m_playing) {
            m_playing = false;
            m_stream.stop();
            Q_EMIT changed();
        }
    });
}

MusicPlayer::~MusicPlayer() = default;

void MusicPlayer::start(const QUrl &server)
{
    const QUrl page = playlistAddress(server);
    // The server is not a web address: `ready` is emitted at once, with no tracks, so
    // `available()` stays false.
    if (page.isEmpty()) {
        Q_EMIT ready();
        return;
    }
    if (!m_client) {
        // One client is made on the first call and reused on later ones.
        m_client = new online::WebClient(this);
    }
    m_client->get(page, [this, server](const online::WebClient::Reply &reply) {
        // A failed request or any status other than 200 leaves the list empty.
        m_tracks =
            reply.ok && reply.status == 200 ? parsePlaylist(reply.body, server) : QList<Track>{};
        if (available()) {
            // The first track is chosen uniformly at random and only loaded, not played, until the
            // play button is pressed.
            load(static_cast<int>(m_random.bounded(static_cast<quint32>(m_tracks.size()))));
        }
        Q_EMIT ready();
        Q_EMIT changed();
    });
}

void MusicPlayer::load(int index)
{
    m_current = index;
    m_stream.create(m_tracks[index].address);
    m_stream.setVolume(m_volume);
}

void MusicPlayer::playOrPause()
{
    if (!available()) {
        return;
    }
    if (m_playing) {
        m_stream.stop();
        m_playing = false;
    } else {
        m_stream.play();
        m_playing = true;
    }
    Q_EMIT changed();
}

void MusicPlayer::next()
{
    if (!available()) {
        return;
    }
    m_stream.stop();
    // The index is drawn afresh each time, so the same track can come again.
    load(static_cast<int>(m_random.bounded(static_cast<quint32>(m_tracks.size()))));
    m_stream.play();
    m_playing = true;
    Q_EMIT changed();
}

void MusicPlayer::volumeClicked(int x)
{
    m_volume = playerVolumeAfterClick(m_volume, x);
    m_stream.setVolume(m_volume);
    Q_EMIT changed();
}

} // namespace moravel::extras
