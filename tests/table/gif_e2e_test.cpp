// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"
#include "extras/gifrecorder.h"
#include "support/gifcheck.h"
#include "table/tabledriver.h"
#include "table/tform1.h"
#include "table/xvfbenvironment.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

// Deals recorded from the real window on an X server of the test's own.
namespace moravel::table {
namespace {

using moravel::testing::GifFrameInfo;
using moravel::testing::identifyGif;
using testing::TableDriver;

// Registers the Xvfb environment before any test here runs, as in the other window tests.
const auto *const Xvfb = ::testing::AddGlobalTestEnvironment(new testing::XvfbEnvironment);

// The picture a player shows last, composed by Qt's GIF reader.
QImage lastFrame(const QString &path)
{
    // Frames are read in order and only the last kept, converted to RGB32 so its pixels compare
    // like the window grab; an unreadable file gives a null image.
    QImageReader reader(path, "gif");
    QImage last;
    for (QImage frame; reader.read(&frame);) {
        last = frame.convertToFormat(QImage::Format_RGB32);
    }
    return last;
}

// Mean difference per colour channel; 255 for pictures of different sizes.
double meanError(const QImage &a, const QImage &b)
{
    // A null first picture also counts as a failure and gives 255.
    if (a.size() != b.size() || a.isNull()) {
        ADD_FAILURE() << "sizes differ";
        return 255;
    }
    double error = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            error += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                     std::abs(qBlue(p) - qBlue(q));
        }
    }
    // Divides by three channels per pixel: one channel off by 9 everywhere gives 3.
    return error / (3.0 * a.width() * a.height());
}

// Each test gets its own temporary folder and a form at speed 8 that is already shown and exposed
// when the test body starts.
class GifRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        TForm1::Options options;
        options.speed = 8;
        m_form = std::make_unique<TForm1>(m_match, options);
        m_form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get(), 10000));
    }

    // The form is destroyed first, before the match it was built from and the folder it may be
    // writing into.
    void TearDown() override { m_form.reset(); }

    // The folder is not created here; with recording off the last test expects it never to appear.
    QString folder() const { return m_dir.filePath(QStringLiteral("GIFGame")); }

    void record(int contents)
    {
        // The first option switches recording on and the second picks what is captured, 1 or 2 in
        // these tests.
        m_form->gifRecording().setOptions({true, contents, 100, folder()});
    }

    // The one written file's path once the recorder reports it; empty after `ms`.
    static QString waitForFile(QSignalSpy &written, int ms = 30000)
    {
        // An emission that already happened is used without waiting; arguments are the path, a
        // success flag and the number of frames.
        if (written.isEmpty() && !written.wait(ms)) {
            return {};
        }
        EXPECT_TRUE(written.first().at(1).toBool()) << "the file was written";
        return written.first().at(0).toString();
    }

    QTemporaryDir m_dir;
    Match m_match{ai::makeComputerPlayer, 2026};
    std::unique_ptr<TForm1> m_form;
};

TEST_F(GifRecordingTest, AWholeDealBecomesOneFileEndingOnItsResult)
{
    record(1);
    QSignalSpy written(&m_form->gifRecording(), &TableGif::written);
    m_form->startMatch(QStringLiteral("Mr.X"));
    TableDriver driver(*m_form);
    const MatchState &s = m_form->state();
    // Plays through the whole first deal until it is scored or decides the match.
    ASSERT_TRUE(driver.playUntil(
        [&] { return s.Turn == TurnState::DealScored || s.Turn == TurnState::MatchDecided; },
        180000));
    ASSERT_TRUE(driver.waitIdle());
    // The recorder has stopped by itself at the end of the deal.
    EXPECT_FALSE(m_form->gifRecording().running());
    const QString path = waitForFile(written);
    ASSERT_FALSE(path.isEmpty()) << "no file reported";

    const QFileInfo file(path);
    EXPECT_EQ(file.absolutePath(), QFileInfo(folder()).absoluteFilePath());
    // The name is digits in the form dddd.dd.dd-dd.dd.dd followed by .gif.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}\.\d\d\.\d\d-\d\d\.\d\d\.\d\d\.gif$)"))
                    .match(file.fileName())
                    .hasMatch())
        << file.fileName().toStdString();

    const std::vector<GifFrameInfo> frames = identifyGif(QFile::encodeName(path).toStdString());
    ASSERT_GE(frames.size(), 10u) << "36 cards were played";
    EXPECT_LE(frames.size(), 250u);
    // The frame count reported by the recorder must match what identify reads from the file.
    EXPECT_EQ(written.first().at(2).toInt(), static_cast<int>(frames.size()));
    // The first frame covers the whole 760x500 canvas at the origin and lasts 10 hundredths of a
    // second.
    EXPECT_EQ(frames.front(), (GifFrameInfo{760, 500, 760, 500, 0, 0, 10})) << "a full first frame";
    int partial = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const GifFrameInfo &f = frames[i];
        EXPECT_EQ(f.canvasWidth, 760);
        EXPECT_EQ(f.canvasHeight, 500);
        // Every frame but the last lasts 10 hundredths; the last holds the result for 500.
        EXPECT_EQ(f.delay, i + 1 < frames.size() ? 10 : 500) << "frame " << i;
        partial += f.width * f.height < 760 * 500 ? 1 : 0;
    }
    // More than half the frames are smaller than the canvas, holding only the changed rectangle.
    EXPECT_GT(partial, static_cast<int>(frames.size()) / 2) << "most frames hold only a change";

    // Played back, the file ends on what the window shows now: the deal's result.
    const QImage window = m_form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A mean error under 3 per channel leaves room for the GIF's reduced colours.
    EXPECT_LT(meanError(lastFrame(path), window), 3.0);
}

TEST_F(GifRecordingTest, ALeftDealIsSavedAsFarAsItWasRecordedFromThePaintedParts)
{
    record(1);
    QSignalSpy written(&m_form->gifRecording(), &TableGif::written);
    m_form->startMatch(QStringLiteral("Mr.X"));
    TableDriver driver(*m_form);
    const MatchState &s = m_form->state();
    // Two tricks in, then the table rests on the person's turn: after that only
    // the painted parts of the window reach the recorder, and the file's last
    // frame, built from them, must show the window as it is.
    ASSERT_TRUE(driver.playUntil([&] { return s.Phase == 2 && s.HandCount[4] <= 7 && s.Turn == 4; },
                                 60000));
    ASSERT_TRUE(driver.waitIdle());
    // A second of rest, in which only repainted parts reach the recorder, while recording goes on.
    QTest::qWait(1000);
    ASSERT_TRUE(m_form->gifRecording().running());
    // Grabbed before abandoning, since abandoning the match changes what the window shows.
    const QImage window = m_form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    m_form->abandonMatch();
    EXPECT_FALSE(m_form->gifRecording().running());
    const QString path = waitForFile(written);
    ASSERT_FALSE(path.isEmpty());
    const std::vector<GifFrameInfo> frames = identifyGif(QFile::encodeName(path).toStdString());
    ASSERT_GE(frames.size(), 5u);
    // A recording cut short still ends on the long final delay.
    EXPECT_EQ(frames.back().delay, 500);
    EXPECT_LT(meanError(lastFrame(path), window), 3.0);
}

TEST_F(GifRecordingTest, TheWholeWindowComesFromTheScreen)
{
    // A window lying over the table: only a picture of the screen shows it.
    QWidget cover(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    cover.setAutoFillBackground(true);
    QPalette red = cover.palette();
    red.setColor(QPalette::Window, Qt::red);
    cover.setPalette(red);
    // The cover sits 20 pixels into the table and measures 100x60, so client point (70, 50) lies
    // inside it.
    cover.setGeometry(QRect(m_form->geometry().topLeft() + QPoint(20, 20), QSize(100, 60)));
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover, 10000));

    // Contents 2 captures the screen and must show the cover; contents 1 must not.
    for (const int contents : {2, 1}) {
        record(contents);
        QSignalSpy written(&m_form->gifRecording(), &TableGif::written);
        m_form->startMatch(QStringLiteral("Mr.X"));
        TableDriver driver(*m_form);
        ASSERT_TRUE(driver.waitIdle());
        QTest::qWait(300);
        m_form->abandonMatch();
        const QString path = waitForFile(written);
        ASSERT_FALSE(path.isEmpty());
        const std::vector<GifFrameInfo> frames = identifyGif(QFile::encodeName(path).toStdString());
        ASSERT_GE(frames.size(), 1u);
        // In both modes the canvas is the outer frame size, decorations included.
        const QSize outer = m_form->frameGeometry().size();
        EXPECT_EQ(frames.front().canvasWidth, outer.width()) << contents;
        EXPECT_EQ(frames.front().canvasHeight, outer.height()) << contents;
        QImageReader reader(path, "gif");
        // The client point is moved into frame coordinates by the offset of the client area within
        // the frame.
        const QRgb p = reader.read().pixel(QPoint(70, 50) + m_form->geometry().topLeft() -
                                           m_form->frameGeometry().topLeft());
        const bool isRed = qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
        EXPECT_EQ(isRed, contents == 2) << "contents " << contents;
    }
}

TEST_F(GifRecordingTest, NothingIsRecordedWhenSwitchedOff)
{
    // The same options with the first one off.
    m_form->gifRecording().setOptions({false, 1, 100, folder()});
    m_form->startMatch(QStringLiteral("Mr.X"));
    TableDriver driver(*m_form);
    ASSERT_TRUE(driver.waitIdle());
    EXPECT_FALSE(m_form->gifRecording().running());
    QTest::qWait(300);
    m_form->abandonMatch();
    // Switched off, neither a recorder nor the output folder is created.
    EXPECT_EQ(m_form->gifRecording().recorder(), nullptr) << "no worker thread either";
    EXPECT_FALSE(QDir(folder()).exists());
}

} // namespace
} // namespace moravel::table
