// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/midiplayer.h"

#include "resources/midirenderer.h"
#include "resources/store.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>
#include <functional>
#include <memory>

namespace moravel::resources {

namespace {

// This rate is tried first. play falls back to the device's preferred rate only if this one is
// refused.
constexpr int PreferredRate = 44100;
// Room for the output to ride out a busy moment of the machine.
constexpr int BufferMilliseconds = 250;

// An endless read-only stream of synthesised samples for the audio sink to
// pull from; it renders exactly what the sink asks for, so nothing spins.
class SynthStream : public QIODevice {
public:
    explicit SynthStream(MidiRenderer &renderer) : m_renderer(renderer) {}

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        // One second of frames is always reported on top of anything buffered, so the sink never
        // sees the stream run dry.
        return QIODevice::bytesAvailable() + FrameBytes * m_renderer.sampleRate();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // A request that is not a multiple of FrameBytes is served in whole frames only, and the
        // leftover bytes go unreported.
        const qint64 frames = maxSize / FrameBytes;
        m_renderer.render(reinterpret_cast<qint16 *>(data), static_cast<int>(frames));
        return frames * FrameBytes;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    static constexpr qint64 FrameBytes = MidiRenderer::Channels * qint64(sizeof(qint16));
    MidiRenderer &m_renderer;
};

} // namespace

// Everything here runs on the music thread.
class MusicOutput : public QObject {
public:
    using Report = std::function<void(const QString &)>;

    // The renderer is built at the preferred rate, so a later play at that rate with the same font
    // reuses it instead of reloading the sound font.
    void preload(const QString &font) { renderer(PreferredRate, font); }

    void play(const QString &song, const QString &font, const QAudioDevice &device, float volume,
              const Report &failed)
    {
        // Halting first removes the old sink and stream and closes the renderer before it opens
        // the new song.
        halt();
        QAudioFormat format;
        format.setSampleRate(PreferredRate);
        format.setChannelCount(MidiRenderer::Channels);
        format.setSampleFormat(QAudioFormat::Int16);
        // Only the sample rate is relaxed. Channel count and 16-bit samples stay, so a device
        // refusing both rates ends the attempt.
        if (!device.isFormatSupported(format)) {
            format.setSampleRate(device.preferredFormat().sampleRate());
            if (!device.isFormatSupported(format)) {
                failed(QStringLiteral("the audio output takes no 16-bit stereo"));
                return;
            }
        }
        MidiRenderer *synth = renderer(format.sampleRate(), font);
        if (!synth->soundFontLoaded()) {
            failed(synth->errorString());
            return;
        }
        if (!synth->open(song)) {
            failed(synth->errorString());
            return;
        }
        m_stream = std::make_unique<SynthStream>(*synth);
        m_stream->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(device, format);
        // bytesForDuration takes microseconds, hence the factor of 1000 to buffer 250 ms in the
        // chosen format.
        m_sink->setBufferSize(format.bytesForDuration(BufferMilliseconds * 1000));
        m_sink->setVolume(volume);
        // Errors that surface later, through state changes, halt the output and report back
        // through failed.
        QObject::connect(m_sink.get(), &QAudioSink::stateChanged, this, [this, failed] {
            const auto error = m_sink->error();
            if (error == QAudio::OpenError || error == QAudio::FatalError) {
                halt();
                failed(QStringLiteral("the audio output failed"));
            }
        });
        m_sink->start(m_stream.get());
        // An error raised by start itself is checked here as well.
        if (m_sink->error() == QAudio::OpenError || m_sink->error() == QAudio::FatalError) {
            halt();
            failed(QStringLiteral("the audio output could not be opened"));
        }
    }

    void halt()
    {
        if (m_sink) {
            // Disconnecting before stop keeps the stop's own state change from reaching the
            // handler above and being reported as a failure.
            m_sink->disconnect(this);
            m_sink->stop();
            m_sink.reset();
        }
        // The stream goes only after the sink that reads from it. The renderer is kept, closed,
        // for reuse.
        m_stream.reset();
        if (m_renderer) {
            m_renderer->close();
        }
    }

    void setVolume(float volume)
    {
        if (m_sink) {
            m_sink->setVolume(volume);
        }
    }

private:
    MidiRenderer *renderer(int rate, const QString &font)
    {
        const QString path = font.isEmpty() ? defaultSoundFont() : font;
        // The renderer is rebuilt whenever the rate or the resolved font path differs. An empty
        // font means defaultSoundFont().
        if (!m_renderer || m_renderer->sampleRate() != rate || path != m_font) {
            m_renderer = std::make_unique<MidiRenderer>(rate);
            m_renderer->loadSoundFont(path);
            m_font = path;
        }
        return m_renderer.get();
    }

    std::unique_ptr<MidiRenderer> m_renderer;
    QString m_font;
    std::unique_ptr<SynthStream> m_stream;
    std::unique_ptr<QAudioSink> m_sink;
};

MidiPlayer::MidiPlayer(QString tempFolder, QObject *parent)
    : QObject(parent), m_file(std::move(tempFolder))
{}

MidiPlayer::~MidiPlayer()
{
    if (m_thread) {
        // The sink must go on the thread that made it.
        MusicOutput *output = m_output;
        // This blocks until halt has run on the music thread. Only then is the thread stopped and
        // the output, now without a running thread, deleted.
        QMetaObject::invokeMethod(
            output, [output] { output->halt(); }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        delete m_output;
    }
}

void MidiPlayer::ensureOutput()
{
    if (m_thread) {
        return;
    }
    // The thread is made once and parented to the player. The output has no parent, as
    // moveToThread requires, and is deleted by the destructor.
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("music"));
    m_output = new MusicOutput;
    m_output->moveToThread(m_thread);
    m_thread->start();
}

bool MidiPlayer::prepare()
{
    return prepare(ResourceStore().data(QStringLiteral("MidiSong")));
}

bool MidiPlayer::prepare(const QByteArray &song)
{
    // The sound font only starts loading after the song file was written. The call is queued to
    // the music thread.
    m_prepared = m_file.prepare(song);
    m_error = m_file.error();
    if (m_prepared) {
        ensureOutput();
        MusicOutput *output = m_output;
        QMetaObject::invokeMethod(output, [output, font = m_soundFont] { output->preload(font); });
    }
    return m_prepared;
}

bool MidiPlayer::start()
{
    if (m_playing) {
        return true; // the menu asks again each time it is shown: play on
    }
    // Each start takes a new session number, so failures reported for earlier starts can be
    // recognised and dropped.
    const int session = ++m_session;
    m_silence.clear();
    if (!m_prepared && !prepare()) {
        m_silence = m_error;
        setPlaying(false);
        return false;
    }
    const QString song = m_file.path();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // These checks run here, before anything reaches the music thread. Either failure goes through
    // stop(), which also halts any older output.
    if (!MidiRenderer::isMidiFile(song)) {
        m_silence = QStringLiteral("the song is not a MIDI file");
    } else if (device.isNull()) {
        m_silence = QStringLiteral("no audio output");
    }
    if (!m_silence.isEmpty()) {
        stop();
        return false;
    }
    ensureOutput();
    MusicOutput *output = m_output;
    const float volume = m_volume;
    // Failures found on the music thread come back here; a late one from an
    // earlier start is ignored.
    auto failed = [this, session](const QString &reason) {
        // failed runs on the music thread. It posts the reason back to the player's thread, tagged
        // with this start's session.
        QMetaObject::invokeMethod(this, [this, session, reason] { outputFailed(session, reason); });
    };
    QMetaObject::invokeMethod(output, [output, song, font = m_soundFont, device, volume, failed] {
        output->play(song, font, device, volume, failed);
    });
    // Playing is reported at once. A failure found on the music thread later turns it off again
    // through outputFailed.
    setPlaying(true);
    return true;
}

void MidiPlayer::stop()
{
    // Bumping the session makes outputFailed ignore any failure still arriving from the play being
    // stopped.
    ++m_session;
    if (m_output) {
        MusicOutput *output = m_output;
        QMetaObject::invokeMethod(output, [output] { output->halt(); });
    }
    setPlaying(false);
}

void MidiPlayer::setVolume(float volume)
{
    // The volume is kept even without an output and is passed to the next play.
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_output) {
        MusicOutput *output = m_output;
        const float v = m_volume;
        QMetaObject::invokeMethod(output, [output, v] { output->setVolume(v); });
    }
}

void MidiPlayer::setPlaying(bool playing)
{
    if (m_playing != playing) {
        m_playing = playing;
        emit playingChanged(playing);
    }
}

void MidiPlayer::outputFailed(int session, const QString &reason)
{
    // Only a failure from the latest start() may silence the player.
    if (session != m_session) {
        return;
    }
    m_silence = reason;
    setPlaying(false);
}

} // namespace moravel::resources
