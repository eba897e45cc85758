// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/midiplayer.h"
#include "resources/midirenderer.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>

using namespace moravel::resources;

namespace {

// A private sound server with an output that goes nowhere and an input that
// hears it, so the music can be played and listened to on any machine.
class SoundServer {
public:
    SoundServer()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || !m_dir.isValid()) {
            return;
        }
        m_socket = m_dir.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH",
                                 "PULSE_STATE_PATH", "XDG_CONFIG_HOME"}) {
            env.insert(QString::fromLatin1(name), m_dir.path());
        }
        m_server.setProcessEnvironment(env);
        // Not our output: a server left behind must not hold the test's pipes.
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(m_dir.filePath(QStringLiteral("server.log")));
        m_server.start(
            program,
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
             QStringLiteral("--exit-idle-time=10"), QStringLiteral("--use-pid-file=no"),
             QStringLiteral("--load=module-null-sink sink_name=quiet"),
             // Monitors are not offered as inputs; a plain source over one is.
             QStringLiteral("--load=module-remap-source master=quiet.monitor source_name=listen"),
             QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") +
                 m_socket});
        if (!m_server.waitForStarted(5000)) {
            return;
        }
        const QDeadlineTimer deadline(10000);
        while (!QFileInfo::exists(m_socket) && !deadline.hasExpired() &&
               m_server.state() == QProcess::Running) {
            QThread::msleep(20);
        }
    }
    ~SoundServer()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000)) {
                m_server.kill();
                m_server.waitForFinished(5000);
            }
        }
    }

    bool running() const
    {
        return m_server.state() == QProcess::Running && QFileInfo::exists(m_socket);
    }
    QString address() const { return QStringLiteral("unix:") + m_socket; }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_socket;
};

// The server lives from before the first test to after the last one; should
// the process die, it exits by itself once idle.
class SoundServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        s_server = new SoundServer;
        // Audio devices are looked up once per process: point there first.
        qputenv("PULSE_SERVER", s_server->address().toLocal8Bit());
        static int argc = 1;
        static char name[] = "test_music_output";
        static char *argv[] = {name, nullptr};
        s_app = new QCoreApplication(argc, argv);
    }
    void TearDown() override
    {
        delete s_app;
        delete s_server;
    }

    static SoundServer *s_server;
    static QCoreApplication *s_app;
};

SoundServer *SoundServerEnvironment::s_server = nullptr;
QCoreApplication *SoundServerEnvironment::s_app = nullptr;
const auto *const environment = ::testing::AddGlobalTestEnvironment(new SoundServerEnvironment);

SoundServer *server()
{
    return SoundServerEnvironment::s_server;
}

void spin(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Listens to the null output for a while; the peak of what was heard.
int listen(int milliseconds)
{
    QAudioDevice monitor;
    for (const QAudioDevice &d : QMediaDevices::audioInputs()) {
        if (d.id() == "listen") {
            monitor = d;
        }
    }
    if (monitor.isNull()) {
        return -1;
    }
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    QAudioSource source(monitor, format);
    QIODevice *in = source.start();
    int peak = 0;
    const QDeadlineTimer deadline(milliseconds);
    while (in && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QByteArray bytes = in->readAll();
        const auto *s = reinterpret_cast<const qint16 *>(bytes.constData());
        for (qsizetype i = 0; i < bytes.size() / 2; ++i) {
            peak = std::max(peak, std::abs(int(s[i])));
        }
        QThread::msleep(10);
    }
    source.stop();
    return peak;
}

class MusicOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Everything this needs comes with scripts/deps.sh: a machine without it
        // would otherwise pass without a note having been heard.
        ASSERT_TRUE(server()->running()) << "no sound server could be started";
        ASSERT_FALSE(QMediaDevices::defaultAudioOutput().isNull())
            << "the sound server offers no output";
        ASSERT_FALSE(defaultSoundFont().isEmpty()) << "no General MIDI sound font installed";
    }
};

TEST_F(MusicOutputTest, StartPlaysTheSongAndStopSilencesIt)
{
    QTemporaryDir dir;
    MidiPlayer player(dir.path());
    QList<bool> changes;
    QObject::connect(&player, &MidiPlayer::playingChanged, [&](bool on) { changes << on; });

    ASSERT_TRUE(player.start()) << player.silenceReason().toStdString();
    EXPECT_TRUE(player.isPlaying());
    spin(1500); // the sound font loads on the music thread meanwhile
    const int playing = listen(1500);
    if (playing < 0) {
        QStringList inputs;
        for (const QAudioDevice &d : QMediaDevices::audioInputs()) {
            inputs << QString::fromUtf8(d.id()) + QLatin1Char('/') + d.description();
        }
        FAIL() << "the output cannot be listened to: " << inputs.join(u',').toStdString();
    }
    EXPECT_GT(playing, 500) << "nothing reached the output";
    EXPECT_TRUE(player.isPlaying()) << player.silenceReason().toStdString();
    EXPECT_TRUE(player.start()) << "a second start while playing";

    player.stop();
    EXPECT_FALSE(player.isPlaying());
    spin(300);
    EXPECT_LE(listen(700), 2) << "the music goes on after stop()";

    player.setVolume(0.25f);
    EXPECT_FLOAT_EQ(player.volume(), 0.25f);
    player.setVolume(3.0f);
    EXPECT_FLOAT_EQ(player.volume(), 1.0f);
    ASSERT_TRUE(player.start());
    spin(300);
    EXPECT_GT(listen(1500), 500) << "a second start stays silent";
    EXPECT_EQ(changes, (QList<bool>{true, false, true}));
}

TEST_F(MusicOutputTest, AnInvalidSongNeverReachesTheOutput)
{
    QTemporaryDir dir;
    MidiPlayer player(dir.path());
    ASSERT_TRUE(player.prepare(QByteArray("MThd but nothing after")));
    EXPECT_FALSE(player.start());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.error().isEmpty());
}

TEST_F(MusicOutputTest, WithoutASoundFontTheMusicTurnsItselfOff)
{
    QTemporaryDir dir;
    MidiPlayer player(dir.path());
    player.setSoundFont(dir.filePath(QStringLiteral("missing.sf2")));
    int offs = 0;
    QObject::connect(&player, &MidiPlayer::playingChanged, [&](bool on) { offs += on ? 0 : 1; });
    ASSERT_TRUE(player.start()) << "the font is loaded on the music thread";
    const QDeadlineTimer deadline(10000);
    while (player.isPlaying() && !deadline.hasExpired()) {
        spin(20);
    }
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(offs, 1);
    EXPECT_FALSE(player.silenceReason().isEmpty());
    EXPECT_TRUE(player.error().isEmpty()) << "no message for the user";
    EXPECT_LE(listen(500), 2);
}

TEST_F(MusicOutputTest, DestroyedWhilePlaying)
{
    QTemporaryDir dir;
    for (int i = 0; i < 3; ++i) {
        MidiPlayer player(dir.path());
        ASSERT_TRUE(player.start());
        spin(100 * i);
    }
}

} // namespace
