// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/music.h"
#include "resources/sound.h"
#include "resources/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace moravel;
using namespace moravel::resources;

namespace {

// Builds the one QCoreApplication on the first call and returns the same instance after that. argc
// and argv are static because QCoreApplication keeps references to them for its whole life.
QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "test_resources";
    static char *argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

TEST(SoundPlayer, SoundOffPlaysNothing)
{
    app();
    // An empty folder list gives a store with no packs, so only built-in sounds can be found.
    const ResourceStore store(QStringList{});
    SoundPlayer player(store);
    int finished = 0;
    QObject::connect(&player, &SoundPlayer::finished, [&] { ++finished; });
    // With the third argument false, play starts nothing and returns false for either value of the
    // second argument, whether or not the name exists.
    for (const char *name : {"WHodsDo", "WWrongs", "STimerA", "NoSuchSound"}) {
        EXPECT_FALSE(player.play(QLatin1String(name), true, false)) << name;
        EXPECT_FALSE(player.play(QLatin1String(name), false, false)) << name;
    }
    EXPECT_FALSE(player.speakCard(Card(Rank::Ace, Suit::Hearts), QStringLiteral("Eng"), false));
    // Runs queued events, so any finished() that was wrongly emitted would be counted before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 0);
}

TEST(SoundPlayer, SoundOnWithOrWithoutAnAudioDeviceNeverHangs)
{
    app();
    const ResourceStore store(QStringList{});
    SoundPlayer player(store);
    QEventLoop loop;
    QStringList finished;
    QObject::connect(&player, &SoundPlayer::finished, [&](const QString &name) {
        finished << name;
        loop.quit();
    });
    const bool started = player.play(QStringLiteral("STimerA"), true, true);
    // Whether a device exists decides which outcome is right, so the check holds both on a
    // headless machine and on a desktop.
    if (!player.audioAvailable()) {
        // Headless: silent, and no end to wait for.
        EXPECT_FALSE(started);
        EXPECT_TRUE(finished.isEmpty());
    } else {
        ASSERT_TRUE(started);
        // Caps the wait at five seconds, so a missing finished() fails the comparison below
        // instead of hanging the run.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(finished, QStringList{QStringLiteral("STimerA")});
    }
    // An asynchronous sound replaces the previous one without a finished().
    player.play(QStringLiteral("WHodsDo"), false, true);
    player.play(QStringLiteral("WWrongs"), false, true);
    // Leaves nothing playing after the player goes out of scope.
    player.stop();
}

TEST(SoundPlayer, NothingIsSpokenWithoutTheVoicePack)
{
    app();
    // A fresh temporary folder holds no voice pack.
    QTemporaryDir empty;
    const ResourceStore store({empty.path()});
    SoundPlayer player(store);
    EXPECT_FALSE(player.voicesAvailable());
    EXPECT_FALSE(player.speakCard(Card(Rank::Jack, Suit::Spades), QStringLiteral("Rus"), true));
}

TEST(SoundPlayer, SpeaksCardsFromTheVoicePack)
{
    app();
    const ResourceStore store({QStringLiteral(MORAVEL_BUILT_PACKS)});
    SoundPlayer player(store);
    EXPECT_TRUE(player.voicesAvailable());
    // The clip is found here, so speakCard starts it exactly when an audio device exists.
    EXPECT_EQ(player.speakCard(Card(Rank::Ten, Suit::Diamonds), QStringLiteral("Kor"), true),
              player.audioAvailable());
    // A default Card has no clip to speak.
    EXPECT_FALSE(player.speakCard(Card(), QStringLiteral("Eng"), true));
    player.stop();
}

// The MusicFile scope ends before the last check, so its destructor must remove the file it wrote.
TEST(MusicFile, WritesAPrivateFileAndRewritesItOnlyWhenItDiffers)
{
    QTemporaryDir dir;
    const QByteArray song("MThd-a-song");
    QString path;
    {
        MusicFile music(dir.path());
        ASSERT_TRUE(music.prepare(song));
        path = music.path();
        EXPECT_TRUE(path.startsWith(dir.path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), song);
        // None of the group or other read and write bits may be set on the written file.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther;
        EXPECT_EQ(QFileInfo(path).permissions() & others, QFileDevice::Permissions{});

        // Changed behind our back: written again. Unchanged: kept as it is.
        QFile tamper(path);
        ASSERT_TRUE(tamper.open(QIODevice::WriteOnly | QIODevice::Truncate));
        tamper.write("something else entirely");
        tamper.close();
        // The file was overwritten with other bytes, so prepare must notice the difference and
        // write the song again. The still-open handle sees the new bytes once it seeks back to the
        // start.
        ASSERT_TRUE(music.prepare(song));
        ASSERT_TRUE(file.seek(0));
        EXPECT_EQ(file.readAll(), song);
        // A second prepare on unchanged content succeeds and keeps the same path.
        EXPECT_TRUE(music.prepare(song));
        EXPECT_EQ(music.path(), path);
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(MusicFile, FailuresGiveTheMusicFileMessage)
{
    // A folder that cannot be created makes prepare fail, set the fixed message and leave the path
    // empty.
    MusicFile nowhere(QStringLiteral("/nonexistent/moravel-music"));
    EXPECT_FALSE(nowhere.prepare("MThd"));
    EXPECT_EQ(nowhere.error(), "Can`t create music file!");
    EXPECT_TRUE(nowhere.path().isEmpty());

    QTemporaryDir dir;
    MusicFile empty(dir.path());
    // An empty song fails with the same message, even in a usable folder.
    EXPECT_FALSE(empty.prepare(QByteArray()));
    EXPECT_EQ(empty.error(), "Can`t create music file!");
}

TEST(MusicFile, TheBuiltInSongIsAMidiFile)
{
    MusicFile music;
    ASSERT_TRUE(music.prepareBuiltin());
    QFile file(music.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A standard MIDI file begins with the "MThd" header chunk.
    EXPECT_TRUE(file.readAll().startsWith("MThd"));
}

} // namespace
