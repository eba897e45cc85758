// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QString>
#include <QtGlobal>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

namespace moravel::resources {

// The General MIDI sound font of the system, or an empty string without one.
QString defaultSoundFont();

// A software synthesiser that turns a MIDI file into 16-bit stereo PCM on
// demand. It keeps no clock of its own: the song advances by the samples
// rendered, so it works the same offline and behind an audio sink. Not thread
// safe; use it from one thread at a time.
class MidiRenderer {
public:
    static constexpr int Channels = 2;

    explicit MidiRenderer(int sampleRate = 44100);
    ~MidiRenderer();
    MidiRenderer(const MidiRenderer &) = delete;
    MidiRenderer &operator=(const MidiRenderer &) = delete;

    // Loading a compressed sound font takes a noticeable time: keep it off the
    // user-interface thread.
    bool loadSoundFont(const QString &path);
    bool soundFontLoaded() const { return m_fontId >= 0; }

    // Starts the song from its beginning, repeated for ever when looping.
    bool open(const QString &midiPath, bool loop = true);
    void close();
    bool isOpen() const { return m_player != nullptr; }
    // False once a song that does not loop has ended.
    bool isPlaying() const;

    // Writes frames of interleaved stereo samples; silence when no song plays.
    void render(qint16 *out, int frames);

    int sampleRate() const { return m_sampleRate; }
    // A quick look at the header, without loading anything.
    static bool isMidiFile(const QString &path);
    QString errorString() const { return m_error; }

private:
    int m_sampleRate;
    _fluid_hashtable_t *m_settings = nullptr;
    _fluid_synth_t *m_synth = nullptr;
    _fluid_player_t *m_player = nullptr;
    int m_fontId = -1;
    QString m_error;
};

} // namespace moravel::resources
