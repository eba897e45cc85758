// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/icecast.h"
#include "extras/musicplayer.h"
#include "extras/radio.h"
#include "extras/radiocorner.h"
#include "extras/radiowindow.h"
#include "records/fileio.h"
#include "resources/store.h"
#include "server/harness.h"
#include "support/captionpixels.h"
#include "support/soundserver.h"
#include "table/xvfbenvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace moravel::extras {
namespace {

using moravel::testing::IcecastServer;
using moravel::testing::listen;
using moravel::testing::SoundServer;

// The null sound output comes first: audio devices are looked up once per process.
class SoundEnvironment : public ::testing::Environment {
public:
    // A SoundServer is started and PULSE_SERVER points at its address before any test opens an
    // audio device.
    void SetUp() override
    {
        s_sound = new SoundServer;
        qputenv("PULSE_SERVER", s_sound->address().toLocal8Bit());
    }
    // The sound server lives until all tests are done.
    void TearDown() override { delete s_sound; }
    static SoundServer *s_sound;
};
SoundServer *SoundEnvironment::s_sound = nullptr;
// Environments are set up in the order they are added, so the sound server exists before the X
// server.
const auto *const Sound = ::testing::AddGlobalTestEnvironment(new SoundEnvironment);
const auto *const Xvfb = ::testing::AddGlobalTestEnvironment(new table::testing::XvfbEnvironment);

// Bounded wait that keeps the event loop turning.
template <typename Done> bool waitFor(Done done, int milliseconds = 15'000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

// Listens in short spans until what was heard satisfies `until`, at most `milliseconds`
// (a loaded machine starts a stream late); the last peak heard.
int listenUntil(const std::function<bool(int)> &until, int milliseconds = 15'000)
{
    const QDeadlineTimer deadline(milliseconds);
    int peak = listen(300);
    while (!until(peak) && !deadline.hasExpired()) {
        peak = listen(300);
    }
    return peak;
}

// Waits for a peak above `threshold`; the caller still checks the value returned.
int heard(int threshold)
{
    return listenUntil([threshold](int peak) { return peak > threshold; });
}

// Waits for a peak at or below `threshold`, 2 by default.
int silent(int threshold = 2)
{
    return listenUntil([threshold](int peak) { return peak <= threshold; });
}

// A port nothing listens on: a station that is gone.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

class RadioStreamTest : public ::testing::Test {
protected:
    // One server and one feed for the whole suite; a failure is kept in `s_started` and `s_error`
    // and reported by every test's SetUp.
    static void SetUpTestSuite()
    {
        s_icecast = new IcecastServer;
        QString error;
        s_started =
            s_icecast->start(&error) && s_icecast->feed(QStringLiteral("/tone.ogg"), 440, &error);
        s_error = error;
    }
    static void TearDownTestSuite()
    {
        delete s_icecast;
        s_icecast = nullptr;
    }

    // Builds a program folder under the temporary folder and writes a two-station list beside it:
    // TONE440 plays the loopback tone, GONE000 points at a closed port.
    void SetUp() override
    {
        // Everything this needs comes with scripts/deps.sh: without it nothing was heard.
        ASSERT_TRUE(SoundEnvironment::s_sound->running()) << "no sound server could be started";
        ASSERT_FALSE(QMediaDevices::defaultAudioOutput().isNull()) << "no sound output";
        ASSERT_TRUE(s_started) << s_error.toStdString();
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("Moravel"));
        m_program = m_dir.filePath(QStringLiteral("Moravel"));
        const QByteArray dead =
            "http://127.0.0.1:" + QByteArray::number(closedPort()) + "/gone.ogg";
        records::writeWholeFile(m_dir.filePath(QLatin1String(StationListDiskName)),
                                "USA TONE440#1#Loopback Tone#USA#" +
                                    s_icecast->address(QStringLiteral("/tone.ogg")).toLatin1() +
                                    "#RRADIO_LOGO_RADIOUN#\r\n"
                                    "USA GONE000#2#Gone Station#USA#" +
                                    dead + "#RRADIO_LOGO_RADIOUN#\r\n");
    }

    // A missing key fails the test but returns an empty StationLine, so the test can go on.
    StationLine station(Radio &radio, const char *key)
    {
        const auto found = stationByKey(radio.readStations(), QLatin1String(key));
        EXPECT_TRUE(found) << key;
        return found.value_or(StationLine{});
    }

    static IcecastServer *s_icecast;
    static bool s_started;
    static QString s_error;
    QTemporaryDir m_dir;
    QString m_program;
};
IcecastServer *RadioStreamTest::s_icecast = nullptr;
bool RadioStreamTest::s_started = false;
QString RadioStreamTest::s_error;

TEST_F(RadioStreamTest, ALiveStationPlaysAtItsVolumeAndStops)
{
    Radio radio(m_program, m_dir.path());
    radio.check(false, true, QUrl());
    ASSERT_TRUE(radio.available());
    radio.selectStation(station(radio, "TONE440"));
    EXPECT_EQ(radio.state().address, s_icecast->address(QStringLiteral("/tone.ogg")).toLatin1());
    // Seven steps up reach the top, 100.
    for (int i = 0; i < 7; ++i) {
        radio.stepVolume(+1);
    }
    EXPECT_EQ(radio.state().volume, 100);

    radio.toggle();
    EXPECT_TRUE(radio.state().playing);
    ASSERT_TRUE(waitFor([&] { return radio.stream().isPlaying(); })) << "the stream never played";
    const int loud = heard(3000);
    EXPECT_GT(loud, 3000) << "the station was not heard";

    // Ten steps down bring the volume to 0.
    for (int i = 0; i < 10; ++i) {
        radio.stepVolume(-1);
    }
    EXPECT_EQ(radio.state().volume, 0);
    // At volume 0 the peak must fall to a twentieth of the full-volume peak.
    EXPECT_LE(silent(loud / 20), loud / 20) << "volume 0 still plays loud";

    radio.stepVolume(+1);
    radio.stepVolume(+1);
    radio.stepVolume(+1);
    // Three steps up give 30 %; e.g. with a loud peak of 6000 the soft one must lie between 1000
    // and 4000.
    const int soft =
        listenUntil([loud](int peak) { return peak > loud / 6 && peak < loud * 2 / 3; });
    EXPECT_GT(soft, loud / 6) << "30 % is barely heard";
    EXPECT_LT(soft, loud * 2 / 3) << "30 % is not softer than 100 %";

    radio.toggle();
    EXPECT_FALSE(radio.state().playing);
    EXPECT_FALSE(radio.stream().isPlaying());
    EXPECT_LE(silent(), 2) << "the radio goes on after it was switched off";
}

TEST_F(RadioStreamTest, AGoneStationStaysSilentAndTheSwitchTurnsBackOff)
{
    Radio radio(m_program, m_dir.path());
    radio.check(false, true, QUrl());
    ASSERT_TRUE(radio.available());
    radio.selectStation(station(radio, "GONE000"));
    // The spy counts changes: at least one for switching on and one for switching off again.
    QSignalSpy changed(&radio, &Radio::changed);
    radio.toggle();
    EXPECT_TRUE(waitFor([&] { return !radio.state().playing; }))
        << "the symbol still shows a station that cannot be reached as playing";
    EXPECT_GE(changed.count(), 2);
    EXPECT_LE(silent(), 2);

    // Switching on a station that plays works as before.
    radio.selectStation(station(radio, "TONE440"));
    radio.toggle();
    EXPECT_TRUE(waitFor([&] { return radio.stream().isPlaying(); }));
    radio.toggle();
}

TEST_F(RadioStreamTest, ChoosingAStationWhilePlayingSwitchesTheStream)
{
    Radio radio(m_program, m_dir.path());
    radio.check(false, true, QUrl());
    radio.selectStation(station(radio, "GONE000"));
    // Switched on while the station that cannot be reached is chosen.
    radio.toggle(); // on, though it cannot be reached
    radio.selectStation(station(radio, "TONE440"));
    if (!radio.state().playing) {
        radio.toggle(); // the gone station may already have switched it off
    }
    ASSERT_TRUE(waitFor([&] { return radio.stream().isPlaying(); }));
    // The stream must now play the tone's address, not the gone station's.
    EXPECT_EQ(radio.stream().address().toString(), s_icecast->address(QStringLiteral("/tone.ogg")));
    EXPECT_GT(heard(500), 500);
    radio.toggle();
}

TEST_F(RadioStreamTest, TheStateFileLivesInTheParentFolderAndADamagedOneIsNotKept)
{
    const QString stateFile = m_dir.filePath(QLatin1String(RadioStateFileName));
    {
        // The parent folder is the temporary folder's root, so the state file is saved beside the
        // program folder, not inside it.
        Radio radio(m_program, m_dir.path());
        radio.check(false, true, QUrl());
        radio.selectStation(station(radio, "TONE440"));
        radio.stepVolume(-1);
        radio.setCountryIndex(12);
        ASSERT_TRUE(radio.save());
    }
    {
        Radio radio(m_program, m_dir.path());
        radio.check(false, true, QUrl());
        EXPECT_EQ(radio.state().station, QStringLiteral("Loopback Tone"));
        // One step down from the starting volume gives 20.
        EXPECT_EQ(radio.state().volume, 20);
        EXPECT_EQ(radio.state().countryIndex, 12);
    }
    // A file whose values the reader does not accept: the next Radio falls back to the defaults.
    records::writeWholeFile(stateFile, "Loopback Tone\r\nhttp://127.0.0.1:1/x\r\nUSA\r\nL\r\n0\r\n"
                                       "250\r\n12\r\n");
    Radio radio(m_program, m_dir.path());
    radio.check(false, true, QUrl());
    EXPECT_EQ(radio.state(), RadioState::defaults());
    ASSERT_TRUE(radio.save());
    // Saving after the damaged file rewrites it with exactly the defaults.
    EXPECT_EQ(records::readWholeFile(stateFile), writeRadioState(RadioState::defaults()));
}

TEST_F(RadioStreamTest, WithoutTheListOrThePackTheRadioIsNotAvailable)
{
    struct Case {
        const char *what;
        bool pack;
        bool list;
        bool available;
    };
    const Case cases[] = {{"pack and list", true, true, true},
                          {"no pack", false, true, false},
                          {"no list", true, false, false}};
    // The cases run in order, so the list exists for the first two and is removed only for the
    // last.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.list) {
            QFile::remove(m_dir.filePath(QLatin1String(StationListDiskName)));
        }
        Radio radio(m_program, m_dir.path());
        radio.check(false, c.pack, QUrl());
        EXPECT_EQ(radio.available(), c.available);
        // Switching on plays only when the radio is available; the second toggle switches it off
        // again for the next case.
        radio.toggle();
        EXPECT_EQ(radio.state().playing, c.available);
        radio.toggle();
    }
    EXPECT_EQ(Radio::missingMessage(), QStringLiteral("Can`t find KyxRadio.rad + KyxRadio02.dll"));
}

// A 1216x800 main window with its menu and the radio corner in it.
struct CornerWindow {
    // Members are built in declaration order: `window` first, then `sizedMenu` sizes it and makes
    // the menu, then the corner is built on both.
    explicit CornerWindow(const RadioCorner::Setup &setup)
        : menu(sizedMenu(window)), corner(setup, &window, menu)
    {}

    // Starts the corner, lays it out at scale 1.6 and shows the window; the player's buttons wait
    // for the end of the intro.
    void show(bool introEnded)
    {
        corner.start();
        // Lays out at scale 1.6, above the 1.5 below which the player's buttons are hidden.
        corner.layout(QRect(226, 669, 220, 125), 1.6, window.size());
        if (introEnded) {
            corner.endIntro();
        }
        window.show();
    }

    // Sizes the window to 1216x800 first, so the menu, a child of the window, gets the same size.
    static QWidget *sizedMenu(QWidget &window)
    {
        window.resize(1216, 800);
        auto *menu = new QWidget(&window);
        menu->resize(window.size());
        return menu;
    }

    QWidget window;
    QWidget *menu;
    RadioCorner corner;
};

// moravel-server over a packs folder of its own: five short tracks and their page.
class MusicServerTest : public ::testing::Test {
protected:
    // Makes five stereo sine tracks of 1.2 s with sox, at 400 to 800 Hz, lists their names on a
    // page one per line, and starts the server over this packs folder.
    void SetUp() override
    {
        ASSERT_TRUE(SoundEnvironment::s_sound->running()) << "no sound server could be started";
        ASSERT_TRUE(m_dir.isValid());
        const QString musik = m_dir.filePath(QStringLiteral("packs/musik"));
        QDir().mkpath(musik);
        QDir().mkpath(m_dir.filePath(QStringLiteral("data")));
        for (int i = 1; i <= 5; ++i) {
            const QString name = QStringLiteral("Tones~Tone_%1.ogg").arg(i);
            QProcess sox;
            sox.start(QStringLiteral("sox"),
                      {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                       QStringLiteral("-c"), QStringLiteral("2"), QDir(musik).filePath(name),
                       QStringLiteral("synth"), QStringLiteral("1.2"), QStringLiteral("sine"),
                       QString::number(300 + 100 * i), QStringLiteral("vol"),
                       QStringLiteral("0.5")});
            ASSERT_TRUE(sox.waitForFinished(30'000) && sox.exitCode() == 0)
                << "sox (scripts/deps.sh installs it): "
                << sox.readAllStandardError().toStdString();
            m_page += name.toUtf8() + "\r\n";
        }
        writePage(m_page);
        ASSERT_TRUE(
            m_server.start({QStringLiteral("--packs"), m_dir.filePath(QStringLiteral("packs")),
                            QStringLiteral("--data"), m_dir.filePath(QStringLiteral("data")),
                            QStringLiteral("--quiet")}))
            << m_server.log().toStdString();
        // The player and radio are given this base URL on the server's port.
        m_url = QUrl(QStringLiteral("http://127.0.0.1:%1/dir").arg(m_server.port()));
    }

    void writePage(const QByteArray &page)
    {
        records::writeWholeFile(m_dir.filePath(QStringLiteral("packs/musik/_playlist.html")), page);
    }

    // The spy exists before `start`, so a `ready` sent at once is not missed.
    bool started(MusicPlayer &player)
    {
        QSignalSpy ready(&player, &MusicPlayer::ready);
        player.start(m_url);
        return waitFor([&] { return ready.count() > 0; });
    }

    // The corner's music player reads this server's page, the radio list comes from the disk.
    RadioCorner::Setup musicSetup() const
    {
        RadioCorner::Setup setup;
        setup.programFolder = m_dir.filePath(QStringLiteral("prog"));
        setup.parentFolder = m_dir.path();
        setup.server = m_url;
        setup.listFromDisk = true;
        return setup;
    }

    // The corner shown after the intro, once its player has read the page.
    bool shownWithPlayerReady(CornerWindow &screen)
    {
        QSignalSpy ready(&screen.corner.player(), &MusicPlayer::ready);
        screen.show(true);
        return waitFor([&] { return ready.count() > 0; });
    }

    QTemporaryDir m_dir;
    servertest::ServerProcess m_server;
    QByteArray m_page;
    QUrl m_url;
};

TEST_F(MusicServerTest, ThePageAndTracksAreServedAndNothingElse)
{
    const auto page = servertest::httpRequest(m_server.port(), "GET", "/musik/_playlist.html");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, m_page);
    const auto track = servertest::httpRequest(m_server.port(), "GET", "/musik/Tones~Tone_1.ogg");
    EXPECT_EQ(track.status, 200);
    EXPECT_TRUE(track.body.startsWith("OggS"));
    records::writeWholeFile(m_dir.filePath(QStringLiteral("packs/musik/notes.txt")), "x");
    // Path escapes, encoded slashes, other file types, missing, hidden and NUL-carrying names and
    // the folder itself must all get an answer other than 200 and never Ogg data.
    for (const char *path : {"/musik/../data/moravel.sqlite", "/musik/%2e%2e%2fdata%2fx.ogg",
                             "/musik/notes.txt", "/musik/Missing.ogg", "/musik/.hidden.ogg",
                             "/musik/a%2fb.ogg", "/musik/", "/musik/Tones~Tone_1.ogg%00.txt"}) {
        SCOPED_TRACE(path);
        const auto refused = servertest::httpRequest(m_server.port(), "GET", path);
        EXPECT_NE(refused.status, 200);
        EXPECT_NE(refused.status, 0) << "no answer";
        // "OggS" opens every Ogg page, so a body starting with it is a track.
        EXPECT_FALSE(refused.body.startsWith("OggS"));
    }
}

TEST_F(MusicServerTest, TheBuiltTracksAreServedByDefault)
{
    QTemporaryDir data;
    servertest::ServerProcess plain;
    // Without --packs the server must still serve tracks at the same paths.
    ASSERT_TRUE(plain.start({QStringLiteral("--data"), data.path(), QStringLiteral("--quiet")}));
    const auto page = servertest::httpRequest(plain.port(), "GET", "/musik/_playlist.html");
    ASSERT_EQ(page.status, 200) << "the asset pipeline's tracks are missing";
    const QList<Track> tracks = parsePlaylist(page.body, QUrl(QStringLiteral("http://127.0.0.1/")));
    EXPECT_GT(tracks.size(), PlaylistMinimum);
    for (const Track &t : tracks) {
        SCOPED_TRACE(t.address.toString().toStdString());
        EXPECT_FALSE(t.caption.isEmpty());
        const auto track = servertest::httpRequest(plain.port(), "GET",
                                                   t.address.path(QUrl::FullyEncoded).toLatin1());
        EXPECT_EQ(track.status, 200);
        EXPECT_TRUE(track.body.startsWith("OggS"));
        // Each served track must stay under a million bytes.
        EXPECT_LT(track.body.size(), 1'000'000) << "a track is longer than it needs to be";
    }
}

TEST_F(MusicServerTest, TheStationListComesFromTheServerWhenItIsTheSource)
{
    const QString parent = m_dir.filePath(QStringLiteral("games"));
    QDir().mkpath(parent + QStringLiteral("/Moravel"));
    const QString copy = QDir(parent).filePath(QLatin1String(StationListServerName));
    const QByteArray good = "USA TONE440#1#Loopback Tone#USA#http://127.0.0.1:1/t.ogg#L#\r\n";
    // A server URL on a port where nothing listens.
    const QUrl gone(QStringLiteral("http://127.0.0.1:%1/dir").arg(closedPort()));
    struct Case {
        const char *what;
        QByteArray list;
        QUrl server;
        bool available;
    };
    const Case cases[] = {
        {"a list", good, m_url, true},
        {"the server is gone", good, gone, false},
        {"a page without stations", "<html>maintenance</html>\r\n", m_url, false},
    };
    // The cases run in order: the first download stores the good list, and the later failures must
    // leave that copy and its one station in place.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        records::writeWholeFile(m_dir.filePath(QStringLiteral("packs/KyxRadio.rad")), c.list);
        Radio radio(parent + QStringLiteral("/Moravel"), parent);
        bool done = false;
        // The callback marks when the check, which downloads from the server, is done.
        radio.check(true, true, c.server, [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_EQ(radio.available(), c.available);
        // The copy is the last good download in every case.
        EXPECT_EQ(records::readWholeFile(copy), good);
        ASSERT_EQ(radio.readStations().size(), 1);
        EXPECT_EQ(radio.readStations()[0].name, QStringLiteral("Loopback Tone"));
    }
}

TEST_F(MusicServerTest, PlaysPausesGoesOnAtTheEndOfATrackAndSetsTheVolume)
{
    MusicPlayer player;
    ASSERT_TRUE(started(player));
    ASSERT_TRUE(player.available());
    ASSERT_EQ(player.tracks().size(), 5);
    ASSERT_GE(player.current(), 0);
    EXPECT_EQ(player.volume(), 50);
    EXPECT_FALSE(player.playing());
    // Before playing, the stream already points at the current track.
    EXPECT_EQ(player.stream().address(), player.tracks()[player.current()].address);

    QSignalSpy ended(&player.stream(), &AudioStream::ended);
    player.playOrPause();
    EXPECT_TRUE(player.playing());
    ASSERT_TRUE(waitFor([&] { return player.stream().isPlaying(); }));
    EXPECT_GT(heard(500), 500) << "the track was not heard";
    // The player's own end of media moves on: after a few 1.2-s tracks it still plays.
    EXPECT_TRUE(waitFor([&] { return ended.count() >= 2; }, 20'000));
    EXPECT_TRUE(player.playing());
    EXPECT_TRUE(waitFor([&] { return player.stream().isPlaying(); }));

    // Where the click lands sets the change: 30 leaves the volume, 10 lowers it by 5, and 50
    // raises it by 5.
    player.volumeClicked(30);
    EXPECT_EQ(player.volume(), 50);
    player.volumeClicked(10);
    EXPECT_EQ(player.volume(), 45);
    player.volumeClicked(50);
    player.volumeClicked(50);
    EXPECT_EQ(player.volume(), 55);
    // Twelve clicks of 5 from 55 pass 0, and the volume stays at 0.
    for (int i = 0; i < 12; ++i) {
        player.volumeClicked(3);
    }
    EXPECT_EQ(player.volume(), 0);
    EXPECT_LE(silent(), 2) << "volume 0 is still heard";
    // Twenty clicks of 5 from 0 pass 100, and the volume stays at 100.
    for (int i = 0; i < 20; ++i) {
        player.volumeClicked(60);
    }
    EXPECT_EQ(player.volume(), 100);

    player.next();
    EXPECT_TRUE(player.playing());
    EXPECT_EQ(player.stream().address(), player.tracks()[player.current()].address);
    ASSERT_TRUE(waitFor([&] { return player.stream().isPlaying(); }));

    player.playOrPause();
    EXPECT_FALSE(player.playing());
    EXPECT_LE(silent(), 2) << "the music goes on after pause";
}

TEST_F(MusicServerTest, FourTracksKeepThePlayerHiddenFiveShowIt)
{
    for (const int lines : {4, 5}) {
        SCOPED_TRACE(lines);
        // Each page line ends in "\r\n"; splitting on '\n' keeps the '\r', so adding '\n' back
        // restores the lines.
        QList<QByteArray> page = m_page.split('\n');
        QByteArray shortened;
        for (int i = 0; i < lines; ++i) {
            shortened += page[i] + '\n';
        }
        writePage(shortened);
        CornerWindow screen(musicSetup());
        ASSERT_TRUE(shownWithPlayerReady(screen));
        const RadioCorner &corner = screen.corner;
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(corner.playerButton(k)->isVisible(), lines == 5) << k;
        }
        // Below scale 1.5 the buttons go.
        screen.corner.layout(QRect(), 1.4, screen.window.size());
        EXPECT_FALSE(corner.playerButton(1)->isVisible());
    }
}

TEST_F(MusicServerTest, TheRoundButtonsPlayAndSetTheVolume)
{
    CornerWindow screen(musicSetup());
    ASSERT_TRUE(shownWithPlayerReady(screen));
    RadioCorner &corner = screen.corner;
    PlayerButton *play = corner.playerButton(1);
    ASSERT_TRUE(play->isVisible());
    EXPECT_EQ(play->geometry(), QRect(10, 730, 61, 61));
    EXPECT_EQ(corner.playerButton(3)->geometry(), QRect(140, 730, 61, 61));
    // The volume's yellow number stands on the plate, not over the white speaker.
    const QImage volume = corner.playerButton(3)->grab().toImage();
    // Rows 23 to 38 of the volume button are counted for strong yellow and strong white pixels.
    int yellow = 0, white = 0;
    for (int y = 23; y < 39; ++y) {
        for (int x = 0; x < volume.width() - 1; ++x) { // the picture is one pixel narrower
            const QColor c = volume.pixelColor(x, y);
            yellow += c.red() > 200 && c.green() > 200 && c.blue() < 100;
            white += c.red() > 200 && c.green() > 200 && c.blue() > 200;
        }
    }
    EXPECT_GT(yellow, 20);
    EXPECT_LT(white, 5) << "white in the number's band";

    // Clicks at (30, 30) hit the middle of the 61-pixel button, so the volume stays as it is.
    QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_TRUE(corner.player().playing());
    EXPECT_TRUE(play->toolTip().startsWith(QStringLiteral("Tones  :  Tone ")));
    EXPECT_TRUE(waitFor([&] { return corner.player().stream().isPlaying(); }));
    QTest::mouseClick(corner.playerButton(3), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(corner.player().volume(), 50);
    QTest::mouseClick(corner.playerButton(3), Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(corner.player().volume(), 55);
    QTest::mouseClick(corner.playerButton(3), Qt::LeftButton, {}, QPoint(10, 30));
    EXPECT_EQ(corner.player().volume(), 50);
    QTest::mouseClick(corner.playerButton(2), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_TRUE(corner.player().playing());
    EXPECT_EQ(corner.player().stream().address(),
              corner.player().tracks()[corner.player().current()].address);
    QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_FALSE(corner.player().playing());

    // Without a radio list the symbol tells what is missing.
    QStringList messages;
    // The corner reports its messages through this callback.
    corner.setMessage([&](const QString &text) { messages << text; });
    ASSERT_TRUE(corner.symbol()->isVisible());
    // This setup has no station list, so clicking the symbol reports what is missing.
    QTest::mouseClick(corner.symbol(), Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_EQ(messages, QStringList{Radio::missingMessage()});
}

// The radio window and the radio symbol over the loopback stream.
TEST_F(RadioStreamTest, TheSymbolSwitchesAndTheWindowChoosesAndSetsTheVolume)
{
    RadioCorner::Setup setup;
    setup.programFolder = m_program;
    setup.parentFolder = m_dir.path();
    setup.listFromDisk = true;
    // Marks the pack as present, so with the list on disk the radio is available.
    setup.packPresent = true;
    CornerWindow screen(setup);
    screen.show(false);
    RadioCorner &corner = screen.corner;
    ASSERT_TRUE(corner.radio().available());
    EXPECT_EQ(corner.symbol()->geometry(), QRect(226, 669, 220, 125));

    auto *form = qobject_cast<TFormRadio *>(corner.openWindowModeless());
    ASSERT_NE(form, nullptr);
    auto *countries = form->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    auto *stations = form->findChild<QComboBox *>(QStringLiteral("ComboBox2"));
    ASSERT_TRUE(countries && stations);
    EXPECT_EQ(countries->count(), RadioCountryCount);
    EXPECT_EQ(countries->currentText(), QStringLiteral("Russian Federation"));
    // The window starts on its first country, which has no station in the list.
    EXPECT_EQ(stations->count(), 0) << "no Russian station in this list";
    // The station's logo, drawn 15 pixels into its frame, stays inside it, and the
    // window shows the whole frame.
    const resources::ResourceStore store;
    const QSize frame =
        store.picture(QStringLiteral("RRADIO_RAMKA"), resources::Pack::Radio02).image.size();
    for (const char *name : {"RRADIO_LOGO_AVTORADIO", "RRADIO_LOGO_RADIOUN"}) {
        const QSize logo =
            store.picture(QLatin1String(name), resources::Pack::Radio02).image.size();
        // A logo placed 15 pixels into the frame stays inside it if it is 30 pixels smaller in
        // each direction.
        EXPECT_TRUE(logo.width() + 30 <= frame.width() && logo.height() + 30 <= frame.height())
            << name << " " << logo.width() << "x" << logo.height() << " in a frame of "
            << frame.width() << "x" << frame.height();
    }
    const QSize shown = form->findChild<QLabel *>(QStringLiteral("ImageLogo"))->size();
    EXPECT_TRUE(shown.width() >= frame.width() && shown.height() >= frame.height());
    // On the menu the set stands on its shelf: its lowest drawn row, at (37, 6) of
    // the symbol, meets the shelf's highest, at (0, 71).
    const auto drawnRows = [](const QImage &image) {
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) > 128) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
            }
        }
        return std::pair{first, last};
    };
    // The set is drawn 6 pixels down the symbol and the shelf 71, so these are the rows of the
    // symbol where they end and begin.
    const int setBottom = 6 + drawnRows(store.picture(QStringLiteral("GRadioA")).image).second;
    const int shelfTop = 71 + drawnRows(store.picture(QStringLiteral("GPolkaNw")).image).first;
    EXPECT_LE(std::abs(setBottom - shelfTop), 3)
        << "the set ends at " << setBottom << ", the shelf begins at " << shelfTop;

    // USA: the station is not among them, so the first one is chosen.
    countries->setCurrentIndex(12);
    Q_EMIT countries->activated(12);
    EXPECT_EQ(corner.radio().state().countryIndex, 12);
    ASSERT_EQ(stations->count(), 2);
    EXPECT_EQ(form->stationKeys(),
              (QStringList{QStringLiteral("TONE440"), QStringLiteral("GONE000")}));
    EXPECT_EQ(corner.radio().state().station, QStringLiteral("Loopback Tone"));
    EXPECT_EQ(corner.radio().state().country, QStringLiteral("USA"));

    auto *plus = form->findChild<QAbstractButton *>(QStringLiteral("ButtonPlus"));
    auto *minus = form->findChild<QAbstractButton *>(QStringLiteral("ButtonMinus"));
    ASSERT_TRUE(plus && minus);
    // The signs stand out from their small faces.
    for (QAbstractButton *sign : {plus, minus}) {
        const int strong = test::captionPixels(sign, 60);
        EXPECT_GE(strong, 12) << sign->text().toStdString() << ": " << strong << " pixels";
    }
    // Plus adds one step to 40; two minuses bring the volume to 20.
    QTest::mouseClick(plus, Qt::LeftButton);
    EXPECT_EQ(corner.radio().state().volume, 40);
    QTest::mouseClick(minus, Qt::LeftButton);
    QTest::mouseClick(minus, Qt::LeftButton);
    EXPECT_EQ(corner.radio().state().volume, 20);

    // A click on the symbol switches the radio on, and its tooltip then names the station.
    QTest::mouseClick(corner.symbol(), Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_TRUE(corner.radio().state().playing);
    EXPECT_EQ(corner.symbol()->toolTip(), QStringLiteral("Kyx Internet-Radio: Loopback Tone"));
    ASSERT_TRUE(waitFor([&] { return corner.radio().stream().isPlaying(); }));
    EXPECT_GT(heard(300), 300);
    QTest::mouseClick(corner.symbol(), Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_FALSE(corner.radio().state().playing);
    // The radio is switched off before the window closes.
    form->close();
}

} // namespace
} // namespace moravel::extras
