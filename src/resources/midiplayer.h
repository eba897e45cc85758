// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "resources/music.h"

#include <QObject>
#include <QString>

class QThread;

namespace moravel::resources {

class MusicOutput;

// The background music: the built-in MIDI song, synthesised with the system's
// General MIDI sound font and played in a loop on the default audio output.
// Synthesis and output run on a thread of their own, so neither loading the
// sound font nor a busy window interrupts the tune. Without an audio output,
// a sound font or a playable song the game stays silent; only a song file
// that cannot be written is an error to show.
class MidiPlayer : public QObject {
    Q_OBJECT
public:
    explicit MidiPlayer(QString tempFolder = {}, QObject *parent = nullptr);
    ~MidiPlayer() override;

    // Writes the song file (the built-in "MidiSong" unless a song is given)
    // and starts loading the sound font in the background. False, with
    // error() set, when the file cannot be written.
    bool prepare();
    bool prepare(const QByteArray &song);

    // Plays from the beginning, prepared first if need be; music already
    // playing goes on. Returns whether the music is on its way; false leaves
    // the game silent. A failure found later (no sound font, the output
    // refusing) turns isPlaying() off again with playingChanged().
    bool start();
    void stop();
    bool isPlaying() const { return m_playing; }

    // The General MIDI sound font to play with; the system's by default.
    // Takes effect at the next start().
    void setSoundFont(const QString &path) { m_soundFont = path; }

    // 0 to 1, linear.
    void setVolume(float volume);
    float volume() const { return m_volume; }

    // "Can`t create music file!" when the song file could not be written,
    // otherwise empty.
    QString error() const { return m_error; }
    // Why the last start() left the game silent, for the log.
    QString silenceReason() const { return m_silence; }
    QString songPath() const { return m_file.path(); }

signals:
    void playingChanged(bool playing);

private:
    void ensureOutput();
    void setPlaying(bool playing);
    void outputFailed(int session, const QString &reason);

    MusicFile m_file;
    bool m_prepared = false;
    bool m_playing = false;
    float m_volume = 1.0f;
    int m_session = 0;
    QString m_error;
    QString m_silence;
    QString m_soundFont;
    QThread *m_thread = nullptr;
    MusicOutput *m_output = nullptr; // lives on m_thread
};

} // namespace moravel::resources
