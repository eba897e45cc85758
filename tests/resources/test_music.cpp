// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/midiplayer.h"
#include "resources/midirenderer.h"
#include "resources/music.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace moravel::resources;

namespace {

QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "test_music";
    static char *argv[] = {name, nullptr};
    // Unit tests stay quiet on a desktop too: no sound server to reach. The
    // player with a real output has a test of its own.
    qputenv("PULSE_SERVER", "unix:/nonexistent/moravel-no-sound-server");
    static QCoreApplication instance(argc, argv);
    return instance;
}

// The synthesiser dithers its output: silence may differ from zero by this.
constexpr int DitherNoise = 1;

struct Levels {
    double rms = 0;
    int peak = 0;
    double clipped = 0; // share of samples at full scale
};

Levels measure(const std::vector<qint16> &pcm, size_t from = 0)
{
    Levels l;
    double sum = 0;
    size_t clipped = 0;
    for (size_t i = from; i < pcm.size(); ++i) {
        const int s = pcm[i];
        sum += double(s) * s;
        l.peak = std::max(l.peak, std::abs(s));
        clipped += std::abs(s) >= 32767 ? 1 : 0;
    }
    const double n = double(pcm.size() - from);
    l.rms = std::sqrt(sum / n);
    l.clipped = double(clipped) / n;
    return l;
}

// Renders in the uneven pieces an audio sink asks for.
std::vector<qint16> render(MidiRenderer &synth, int milliseconds)
{
    const int frames = synth.sampleRate() * milliseconds / 1000;
    std::vector<qint16> pcm(size_t(frames) * MidiRenderer::Channels);
    int done = 0;
    for (int piece = 97; done < frames; piece = piece * 3 % 2048 + 1) {
        const int n = std::min(piece, frames - done);
        synth.render(pcm.data() + size_t(done) * MidiRenderer::Channels, n);
        done += n;
    }
    return pcm;
}

// The index of the sample at a time into the rendered song.
size_t sampleAt(const MidiRenderer &synth, double seconds)
{
    return size_t(seconds * synth.sampleRate()) * MidiRenderer::Channels;
}

// One quarter-second piano note at 120 beats a minute, as a type 0 file.
QByteArray shortNote()
{
    const char track[] = "\x00\xC0\x00"      // piano
                         "\x00\x90\x3C\x64"  // middle C on
                         "\x30\x80\x3C\x00"  // off after 48 of 96 ticks a beat
                         "\x00\xFF\x2F\x00"; // end of track
    const QByteArray body(track, sizeof track - 1);
    QByteArray file("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14);
    file += "MTrk";
    const auto len = quint32(body.size());
    file += char(len >> 24);
    file += char(len >> 16 & 0xff);
    file += char(len >> 8 & 0xff);
    file += char(len & 0xff);
    return file + body;
}

class Synth : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(defaultSoundFont().isEmpty())
            << "no General MIDI sound font: run scripts/deps.sh";
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(synth.loadSoundFont(defaultSoundFont())) << synth.errorString().toStdString();
    }

    QString song(const QByteArray &bytes)
    {
        auto file = std::make_unique<MusicFile>(dir.path());
        EXPECT_TRUE(file->prepare(bytes));
        files.push_back(std::move(file));
        return files.back()->path();
    }

    QTemporaryDir dir;
    MidiRenderer synth;
    std::vector<std::unique_ptr<MusicFile>> files;
};

TEST_F(Synth, TheBuiltInSongSoundsAtSensibleLevels)
{
    MusicFile builtin(dir.path());
    ASSERT_TRUE(builtin.prepareBuiltin());
    ASSERT_TRUE(synth.open(builtin.path()));
    const auto pcm = render(synth, 1500);
    const Levels l = measure(pcm);
    EXPECT_GT(l.peak, 1500) << "practically silent";
    EXPECT_GT(l.rms, 150);
    EXPECT_LT(l.rms, 12000) << "far too loud for background music";
    EXPECT_LT(l.clipped, 0.001);
    // Stereo frames carry the same mono font on both sides, but not as zeros.
    EXPECT_TRUE(std::any_of(pcm.begin(), pcm.end(), [](qint16 s) { return s < -500; }));
}

TEST_F(Synth, ASongLoopsUntilClosedAndEndsWhenNotLooping)
{
    const QString note = song(shortNote());
    struct Case {
        bool loop;
        bool soundsLater;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        ASSERT_TRUE(synth.open(note, c.loop));
        const auto pcm = render(synth, 4000);
        // The note itself, at the start, is heard either way.
        EXPECT_GT(measure({pcm.begin(), pcm.begin() + long(sampleAt(synth, 0.25))}).peak, 1000);
        const Levels late = measure(pcm, sampleAt(synth, 3.0));
        EXPECT_EQ(late.peak > 1000, c.soundsLater) << "loop " << c.loop << ", peak " << late.peak;
        EXPECT_EQ(synth.isPlaying(), c.loop);
    }
    synth.close();
    EXPECT_EQ(measure(render(synth, 200)).peak, 0) << "a closed song still sounds";
}

TEST_F(Synth, NothingPlayableGivesSilenceAndAReason)
{
    const QByteArray note = shortNote();
    const QByteArray unplayable[] = {
        "RIFF this is no song at all",
        "MThd and nothing after",
        note.left(note.size() - 3), // the track cut short
        QByteArray(note).replace("MTrk", "XTrk"),
    };
    for (const QByteArray &bytes : unplayable) {
        EXPECT_FALSE(synth.open(song(bytes))) << bytes.toHex().toStdString();
        EXPECT_FALSE(synth.errorString().isEmpty());
    }
    const QString junk = song("RIFF this is no song at all");
    EXPECT_FALSE(synth.open(dir.filePath(QStringLiteral("missing.mid"))));
    EXPECT_FALSE(synth.isOpen());
    EXPECT_EQ(measure(render(synth, 100)).peak, 0);

    MidiRenderer bare;
    EXPECT_FALSE(bare.loadSoundFont(junk));
    EXPECT_FALSE(bare.loadSoundFont({}));
    EXPECT_FALSE(bare.soundFontLoaded());
    // Without a font the song runs on in silence rather than failing.
    EXPECT_TRUE(bare.open(song(shortNote())));
    EXPECT_LE(measure(render(bare, 100)).peak, DitherNoise);
}

TEST(MidiPlayer, AnUnwritableFileIsTheOneErrorShown)
{
    app();
    MidiPlayer player(QStringLiteral("/nonexistent/moravel-music"));
    int changes = 0;
    QObject::connect(&player, &MidiPlayer::playingChanged, [&] { ++changes; });
    EXPECT_FALSE(player.start());
    EXPECT_EQ(player.error(), QLatin1String(MusicFileError));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(changes, 0);
}

TEST(MidiPlayer, AnUnplayableSongStaysSilentWithoutAnError)
{
    app();
    QTemporaryDir dir;
    MidiPlayer player(dir.path());
    ASSERT_TRUE(player.prepare(QByteArray("not a song")));
    EXPECT_FALSE(player.start());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.error().isEmpty());
    EXPECT_FALSE(player.silenceReason().isEmpty());
}

TEST(MidiPlayer, WithoutASoundServerItStaysSilentAndStopped)
{
    app();
    // app() points the process at a sound server that does not exist.
    ASSERT_TRUE(QMediaDevices::defaultAudioOutput().isNull()) << "an audio output is present";
    QTemporaryDir dir;
    MidiPlayer player(dir.path());
    int changes = 0;
    QObject::connect(&player, &MidiPlayer::playingChanged, [&] { ++changes; });
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(player.start());
        EXPECT_FALSE(player.isPlaying());
        EXPECT_TRUE(player.error().isEmpty()) << "silence is no error to show";
        EXPECT_FALSE(player.silenceReason().isEmpty());
        player.setVolume(0.5f);
        player.stop();
    }
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(QFileInfo::exists(player.songPath())) << "the song is still prepared";
}

} // namespace
