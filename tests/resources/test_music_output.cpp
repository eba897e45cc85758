// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/midiplayer.h"
#include "resources/midirenderer.h"
#include "support/soundserver.h"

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
using moravel::testing::listen;
using moravel::testing::SoundServer;

namespace {

// The server lives from before the first test to after the last one; should
// the process die, it exits by itself once idle.
class SoundServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The server is made first, and its address goes into PULSE_SERVER before the application
        // or any device lookup exists.
        s_server = new SoundServer;
        // Audio devices are looked up once per process: point there first.
        qputenv("PULSE_SERVER", s_server->address().toLocal8Bit());
        // These are static because the application keeps referring to argc and argv for its whole
        // life.
        static int argc = 1;
        static char name[] = "test_music_output";
        static char *argv[] = {name, nullptr};
        s_app = new QCoreApplication(argc, argv);
    }
    void TearDown() override
    {
        // Teardown goes in reverse order: the application is deleted before the server it was
        // pointed at.
        delete s_app;
        delete s_server;
    }

    // These are static so that server() and the fixtures can reach them. SetUp sets them before
    // any test runs.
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

// Processes events in slices of up to 20 ms, with 5 ms sleeps, until the deadline passes. Queued
// signals from the player's thread are delivered meanwhile, which a plain sleep would hold back.
void spin(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

class MusicOutputTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp marks the test failed and skips its body.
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
    // A negative result from listen is taken to mean the output cannot be heard. The failure
    // message lists each audio input as id/description.
    if (playing < 0) {
        QStringList inputs;
        for (const QAudioDevice &d : QMediaDevices::audioInputs()) {
            inputs << QString::fromUtf8(d.id()) + QLatin1Char('/') + d.description();
        }
        FAIL() << "the output cannot be listened to: " << inputs.join(u',').toStdString();
    }
    EXPECT_GT(playing, 500) << "nothing reached the output";
    EXPECT_TRUE(player.isPlaying()) << player.silenceReason().toStdString();
    // Starting again while already playing must succeed, and the final check on changes shows it
    // emits no signal.
    EXPECT_TRUE(player.start()) << "a second start while playing";

    player.stop();
    EXPECT_FALSE(player.isPlaying());
    // The pause lets the stopped stream drain before listening; at most 2 is tolerated afterwards.
    spin(300);
    EXPECT_LE(listen(700), 2) << "the music goes on after stop()";

    player.setVolume(0.25f);
    EXPECT_FLOAT_EQ(player.volume(), 0.25f);
    // A volume above 1 is clamped to 1.0.
    player.setVolume(3.0f);
    EXPECT_FLOAT_EQ(player.volume(), 1.0f);
    ASSERT_TRUE(player.start());
    spin(300);
    EXPECT_GT(listen(1500), 500) << "a second start stays silent";
    // One signal per real change (on, off, on); the repeated start and the setVolume calls add
    // none.
    EXPECT_EQ(changes, (QList<bool>{true, false, true}));
}

TEST_F(MusicOutputTest, AnInvalidSongNeverReachesTheOutput)
{
    QTemporaryDir dir;
    MidiPlayer player(dir.path());
    // prepare accepts the bytes. The header-only song is refused only by start, and this is not
    // treated as an error for the user.
    ASSERT_TRUE(player.prepare(QByteArray("MThd but nothing after")));
    EXPECT_FALSE(player.start());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.error().isEmpty());
}

TEST_F(MusicOutputTest, WithoutASoundFontTheMusicTurnsItselfOff)
{
    QTemporaryDir dir;
    MidiPlayer player(dir.path());
    // The path names a file that does not exist. start still succeeds because the font is loaded
    // later on the music thread.
    player.setSoundFont(dir.filePath(QStringLiteral("missing.sf2")));
    int offs = 0;
    QObject::connect(&player, &MidiPlayer::playingChanged, [&](bool on) { offs += on ? 0 : 1; });
    ASSERT_TRUE(player.start()) << "the font is loaded on the music thread";
    // Polls for up to 10 seconds, spinning events so the music thread's off signal arrives.
    // Exactly one off is expected.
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

// Destroys a player 0, 100 and 200 ms after it starts. The test passes if every destruction during
// playback finishes.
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
