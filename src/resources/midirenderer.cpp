// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/midirenderer.h"

#include "resources/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDebug>
#include <algorithm>
#include <fluidsynth.h>
#include <mutex>

namespace moravel::resources {

namespace {

void logToQt(int level, const char *message, void *)
{
    if (level <= FLUID_ERR) {
        qWarning("fluidsynth: %s", message);
    }
}

// The library prints everything to the terminal by default, down to notes
// about missing presets; only errors are worth passing on.
void quietLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, logToQt, nullptr);
        fluid_set_log_function(FLUID_ERR, logToQt, nullptr);
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            fluid_set_log_function(level, nullptr, nullptr);
        }
    });
}

} // namespace

QString defaultSoundFont()
{
    // The mono font is the one installed with the game; the others are what a
    // distribution links to its preferred General MIDI font.
    static const char *const candidates[] = {
        "sounds/sf3/FluidR3Mono_GM.sf3", "sounds/sf2/FluidR3Mono_GM.sf2",
        "sounds/sf2/FluidR3_GM.sf2",     "sounds/sf3/default-GM.sf3",
        "sounds/sf2/default-GM.sf2",     "soundfonts/default.sf2",
    };
    // The game's own prefix, then the XDG data folders (the user's first), then /usr/share
    // for a session whose XDG_DATA_DIRS leaves it out.
    QStringList roots{QDir::cleanPath(programDirectory() + QStringLiteral("/../share"))};
    roots << QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)
          << QStringLiteral("/usr/share");
    for (const char *path : candidates) {
        for (const QString &root : roots) {
            const QFileInfo info(root + QLatin1Char('/') + QString::fromLatin1(path));
            if (info.isFile() && info.isReadable()) {
                return info.filePath();
            }
        }
    }
    return {};
}

MidiRenderer::MidiRenderer(int sampleRate) : m_sampleRate(sampleRate)
{
    quietLibrary();
    m_settings = new_fluid_settings();
    fluid_settings_setnum(m_settings, "synth.sample-rate", sampleRate);
    // One tune at a time: a modest voice limit bounds the cost of a dense bar.
    fluid_settings_setint(m_settings, "synth.polyphony", 96);
    fluid_settings_setint(m_settings, "synth.cpu-cores", 1);
    fluid_settings_setnum(m_settings, "synth.gain", 0.6);
    // Decode only the instruments the song uses: the compressed font takes
    // seconds to decode in full.
    fluid_settings_setint(m_settings, "synth.dynamic-sample-loading", 1);
    // The player's clock is the rendered sample count, not the wall clock.
    fluid_settings_setstr(m_settings, "player.timing-source", "sample");
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth) {
        m_error = QStringLiteral("the synthesiser could not be created");
    }
}

MidiRenderer::~MidiRenderer()
{
    close();
    if (m_synth) {
        delete_fluid_synth(m_synth);
    }
    delete_fluid_settings(m_settings);
}

bool MidiRenderer::loadSoundFont(const QString &path)
{
    if (!m_synth) {
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    if (!QFileInfo(path).isFile() || !fluid_is_soundfont(name.constData())) {
        m_error = QStringLiteral("no sound font at \"%1\"").arg(path);
        return false;
    }
    if (m_fontId >= 0) {
        fluid_synth_sfunload(m_synth, m_fontId, 1);
        m_fontId = -1;
    }
    m_fontId = fluid_synth_sfload(m_synth, name.constData(), 1);
    if (m_fontId < 0) {
        m_error = QStringLiteral("the sound font \"%1\" could not be loaded").arg(path);
        return false;
    }
    return true;
}

bool MidiRenderer::isMidiFile(const QString &path)
{
    // The library looks at the first four bytes only; a file cut short after
    // them would "play" in silence. Check the header and the first track.
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(64);
    const auto be = [&head](int at, int bytes) {
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i) {
            v = v << 8 | quint8(head[at + i]);
        }
        return v;
    };
    if (head.size() < 22 || !head.startsWith("MThd")) {
        return false;
    }
    const quint32 headerLength = be(4, 4);
    const quint32 tracks = be(10, 2);
    const qint64 track = 8 + qint64(headerLength);
    if (headerLength < 6 || tracks == 0 || track + 8 > head.size() ||
        head.mid(int(track), 4) != "MTrk") {
        return false;
    }
    return track + 8 + qint64(be(int(track) + 4, 4)) <= file.size() &&
           fluid_is_midifile(QFile::encodeName(path).constData());
}

bool MidiRenderer::open(const QString &midiPath, bool loop)
{
    close();
    if (!m_synth) {
        return false;
    }
    const QByteArray name = QFile::encodeName(midiPath);
    // The player would only find out when it reaches the file, and then play
    // nothing without a word.
    if (!isMidiFile(midiPath)) {
        m_error = QStringLiteral("\"%1\" is not a MIDI file").arg(midiPath);
        return false;
    }
    m_player = new_fluid_player(m_synth);
    if (!m_player || fluid_player_add(m_player, name.constData()) != FLUID_OK) {
        close();
        m_error = QStringLiteral("\"%1\" could not be opened").arg(midiPath);
        return false;
    }
    fluid_player_set_loop(m_player, loop ? -1 : 1);
    if (fluid_player_play(m_player) != FLUID_OK) {
        close();
        m_error = QStringLiteral("\"%1\" could not be played").arg(midiPath);
        return false;
    }
    return true;
}

void MidiRenderer::close()
{
    if (m_player) {
        fluid_player_stop(m_player);
        delete_fluid_player(m_player);
        m_player = nullptr;
    }
    if (m_synth) {
        // Notes held when the song stopped would ring on into the next one.
        fluid_synth_system_reset(m_synth);
    }
}

bool MidiRenderer::isPlaying() const
{
    return m_player && fluid_player_get_status(m_player) == FLUID_PLAYER_PLAYING;
}

void MidiRenderer::render(qint16 *out, int frames)
{
    if (frames <= 0) {
        return;
    }
    if (!m_synth || !isOpen()) {
        std::fill(out, out + frames * Channels, qint16(0));
        return;
    }
    fluid_synth_write_s16(m_synth, frames, out, 0, Channels, out, 1, Channels);
}

} // namespace moravel::resources
