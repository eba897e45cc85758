// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "extras/playlist.h"
#include "extras/radiostream.h"

#include <QObject>
#include <QRandomGenerator>

namespace moravel::online {
class WebClient;
}

namespace moravel::extras {

// The music player of the main window's lower left corner: the server's playlist in
// random order, played as network streams.
class MusicPlayer : public QObject {
    Q_OBJECT
public:
    explicit MusicPlayer(QObject *parent = nullptr);
    ~MusicPlayer() override;

    // "Start music player": fetches the playlist from `server` once; `available()`
    // and the first (random) track are known when `ready` is emitted.
    void start(const QUrl &server);
    bool available() const { return m_tracks.size() > PlaylistMinimum; }
    const QList<Track> &tracks() const { return m_tracks; }
    // 0-based index of the current track; -1 before the playlist has arrived.
    int current() const { return m_current; }
    bool playing() const { return m_playing; }
    int volume() const { return m_volume; }

    // The three buttons, on release.
    void playOrPause();
    void next();
    void volumeClicked(int x);

    AudioStream &stream() { return m_stream; }
    void seed(quint32 value) { m_random.seed(value); }

Q_SIGNALS:
    void ready();
    // The play button's picture, the hint or the volume number changed.
    void changed();

private:
    void load(int index);

    QList<Track> m_tracks;
    int m_current = -1;
    bool m_playing = false;
    int m_volume = 50;
    AudioStream m_stream;
    QRandomGenerator m_random{QRandomGenerator::securelySeeded()};
    online::WebClient *m_client = nullptr;
};

} // namespace moravel::extras
