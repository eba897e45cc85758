// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QObject>
#include <QUrl>

class QAudioOutput;
class QMediaPlayer;

namespace moravel::extras {

// One network stream of the radio or the music player: created from an address,
// played, stopped, its volume set, its position and length read. Only http(s)
// addresses are opened; any other leaves the stream empty, and its calls do nothing.
class AudioStream : public QObject {
    Q_OBJECT
public:
    explicit AudioStream(QObject *parent = nullptr);
    ~AudioStream() override;

    // Replaces the stream (the old one stops); false when the address is refused.
    bool create(const QUrl &address);
    void play();
    void stop();
    // 0..100 percent.
    void setVolume(int percent);
    int volume() const { return m_volume; }
    // Milliseconds; 0 for a live stream's length and for an empty stream.
    qint64 position() const;
    qint64 length() const;
    bool isPlaying() const;
    QUrl address() const { return m_address; }

Q_SIGNALS:
    // The player's own end of media: a track has played to its end.
    void ended();
    // The address could not be opened or the stream broke off.
    void failed();
    void playingChanged(bool playing);

private:
    void makePlayer();

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
    QUrl m_address;
    int m_volume = 100;
};

} // namespace moravel::extras
