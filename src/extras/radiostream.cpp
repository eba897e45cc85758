// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/radiostream.h"

#include "extras/radiofiles.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace moravel::extras {

AudioStream::AudioStream(QObject *parent) : QObject(parent) {}

// The media backend starts with the first stream: a window whose radio and player stay
// silent never loads it.
void AudioStream::makePlayer()
{
    if (m_player) {
        return;
    }
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(this);
    m_player->setAudioOutput(m_output);
    // A volume set before any stream exists is kept in m_volume and applied here. The 0..100
    // percent maps to the output's 0.0..1.0 range, so 40 gives 0.4.
    m_output->setVolume(static_cast<float>(m_volume) / 100.0f);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                // Only these two media statuses raise a signal: EndOfMedia becomes ended and
                // InvalidMedia becomes failed. Loading, buffering and the other statuses pass
                // silently.
                if (status == QMediaPlayer::EndOfMedia) {
                    Q_EMIT ended();
                } else if (status == QMediaPlayer::InvalidMedia) {
                    Q_EMIT failed();
                }
            });
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString &) {
                if (error != QMediaPlayer::NoError) {
                    Q_EMIT failed();
                }
            });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                // Every playback state change is reported. Only PlayingState gives true, so paused
                // and stopped both report false.
                Q_EMIT playingChanged(state == QMediaPlayer::PlayingState);
            });
}

AudioStream::~AudioStream()
{
    if (m_player) {
        m_player->stop();
    }
}

bool AudioStream::create(const QUrl &address)
{
    // Each stream gets a player of its own: changing the source of a pipeline that is
    // still winding down can hang the GStreamer backend.
    if (m_player) {
        // Disconnecting first keeps the old player's stop, and any late status or error, from
        // raising ended, failed or playingChanged for a stream that is being replaced. deleteLater
        // lets both objects finish their pending events before they go.
        m_player->disconnect(this);
        m_player->stop();
        m_player->deleteLater();
        m_output->deleteLater();
        m_player = nullptr;
        m_output = nullptr;
    }
    // The address is checked in its fully percent-encoded form, as Latin-1 bytes. A refused
    // address clears m_address and leaves no player, so play does nothing and position and length
    // return 0.
    if (!isWebAddress(address.toString(QUrl::FullyEncoded).toLatin1())) {
        m_address.clear();
        return false;
    }
    makePlayer();
    m_address = address;
    m_player->setSource(address);
    return true;
}

void AudioStream::play()
{
    // Playing needs both a player and an accepted address.
    if (m_player && !m_address.isEmpty()) {
        m_player->play();
    }
}

void AudioStream::stop()
{
    if (m_player) {
        m_player->stop();
    }
}

void AudioStream::setVolume(int percent)
{
    // Out-of-range values are clamped, so 130 becomes 100 and -5 becomes 0. The value is stored
    // even while there is no output, and makePlayer applies it later.
    m_volume = std::clamp(percent, 0, 100);
    if (m_output) {
        m_output->setVolume(static_cast<float>(m_volume) / 100.0f);
    }
}

qint64 AudioStream::position() const
{
    return m_player && !m_address.isEmpty() ? m_player->position() : 0;
}

qint64 AudioStream::length() const
{
    return m_player && !m_address.isEmpty() ? m_player->duration() : 0;
}

bool AudioStream::isPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

} // namespace moravel::extras
