// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/gifencoder.h"
#include "extras/gifframe.h"
#include "extras/gifrecorder.h"
#include "support/gifcheck.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace moravel::extras {
namespace {

using moravel::testing::GifFrameInfo;
using moravel::testing::identifyGif;

// Gives a picture of one colour in an opaque 32-bit format, so every pixel compares by its RGB
// value alone; all the test pictures start here.
QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The image is taken by value, so painting changes only this copy and the caller's picture stays
// as it was; tests chain calls to layer several rectangles.
QImage withSquare(QImage image, const QRect &square, QColor colour)
{
    QPainter p(&image);
    p.fillRect(square, colour);
    return image;
}

// One case: `what` labels failure messages, each rectangle in `changes` is painted white over the
// green picture, and `expected` is the bounding box that should come back.
struct DiffCase {
    const char *what;
    std::vector<QRect> changes; // drawn into the second picture
    QRect expected;
};

TEST(GifChangedRect, IsTheBoundingBoxOfEveryChangedPixel)
{
    const QSize size(40, 30);
    // Worked example for "two blocks far apart": (2,3,2,2) and (30,20,3,5) reach from x 2 to 33
    // and from y 3 to 25, so the box is (2, 3, 31, 22); equal pictures must give an empty QRect.
    const std::vector<DiffCase> cases = {
        {"equal pictures", {}, QRect()},
        {"one pixel at the top left", {QRect(0, 0, 1, 1)}, QRect(0, 0, 1, 1)},
        {"one pixel at the bottom right", {QRect(39, 29, 1, 1)}, QRect(39, 29, 1, 1)},
        {"a block inside", {QRect(5, 7, 10, 4)}, QRect(5, 7, 10, 4)},
        {"two blocks far apart", {QRect(2, 3, 2, 2), QRect(30, 20, 3, 5)}, QRect(2, 3, 31, 22)},
        // The second block lies in a row already known to differ, further right.
        {"a wider change in a later row",
         {QRect(10, 1, 1, 1), QRect(3, 8, 30, 1)},
         QRect(3, 1, 30, 8)},
        {"a whole column", {QRect(17, 0, 1, 30)}, QRect(17, 0, 1, 30)},
        {"a whole row", {QRect(0, 12, 40, 1)}, QRect(0, 12, 40, 1)},
        {"everything", {QRect(0, 0, 40, 30)}, QRect(0, 0, 40, 30)},
    };
    // White is never dark green, so every painted pixel counts as changed and the box depends only
    // on the rectangles.
    const QImage before = filled(size, Qt::darkGreen);
    for (const DiffCase &c : cases) {
        QImage after = before;
        for (const QRect &r : c.changes) {
            after = withSquare(after, r, Qt::white);
        }
        // Both argument orders are checked, so the box must not depend on which picture is the
        // older one.
        EXPECT_EQ(changedRect(before, after), c.expected) << c.what;
        EXPECT_EQ(changedRect(after, before), c.expected) << c.what << ", the other way";
    }
}

TEST(GifChangedRect, TellsAlphaAndPixelFormatApartOnlyWhereThePixelsDiffer)
{
    // Converted to ARGB32 so alpha is stored; the copy below differs from it only in the alpha of
    // a single pixel.
    QImage opaque = filled(QSize(8, 8), Qt::blue).convertToFormat(QImage::Format_ARGB32);
    QImage seeThrough = opaque;
    // Same blue as its neighbours but fully transparent: a change in alpha alone must still count
    // as a changed pixel.
    seeThrough.setPixel(3, 4, qRgba(0, 0, 255, 0));
    EXPECT_EQ(changedRect(opaque, seeThrough), QRect(3, 4, 1, 1));
    // Another size is a whole new picture.
    EXPECT_EQ(changedRect(opaque, filled(QSize(9, 8), Qt::blue)), QRect(0, 0, 9, 8));
}

// The name has dot-separated date and time fields, each zero-padded, and a three-digit year is
// padded to four digits.
TEST(GifFileName, IsTheDateAndTimeWithTwoDigitFields)
{
    const struct {
        QDateTime when;
        const char *name;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 8), QTime(23, 24, 21)), "2026.12.08-23.24.21.gif"},
        {QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5)), "2027.01.02-03.04.05.gif"},
        {QDateTime(QDate(999, 10, 31), QTime(0, 0, 0)), "0999.10.31-00.00.00.gif"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(gifFileName(c.when), QString::fromLatin1(c.name));
    }
}

// The frames Qt's own GIF reader composes, one full picture each.
std::vector<QImage> readFrames(const QByteArray &file)
{
    // A QBuffer over the bytes lets QImageReader decode from memory, with no file on disk.
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    std::vector<QImage> frames;
    QImage frame;
    // `read` returns false at the end of the animation or on a decoding error; each frame it gives
    // is the whole composed canvas, not just the stored rectangle.
    while (reader.read(&frame)) {
        // Converted to RGB32 so the frames compare pixel by pixel with the pictures made by
        // `filled`.
        frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
    }
    return frames;
}

// Returns the largest absolute difference in red, green or blue over all pixels, ignoring alpha;
// it walks the size of `a`, so `b` must be at least as large.
int maxChannelError(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

// `identifyGif` takes a path, so the bytes go into a file in `dir`; the QFile closes when it is
// destroyed at return, so the data is on disk before the caller reads the path, which comes back
// in the local 8-bit file-name encoding.
QByteArray writeTemp(const QTemporaryDir &dir, const QByteArray &data)
{
    const QString path = dir.filePath(QStringLiteral("a.gif"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return QFile::encodeName(path);
}

TEST(GifEncoder, StoresOnlyWhatChangedAndPlaysBackEveryPicture)
{
    // Four pictures: green felt, a white card on it, the card moved elsewhere, and the moved card
    // with one red pixel in the bottom-right corner.
    const QSize canvas(64, 48);
    const QImage base = filled(canvas, QColor(20, 110, 40));
    const QImage withCard = withSquare(base, QRect(20, 30, 10, 12), Qt::white);
    const QImage cardMoved = withSquare(base, QRect(40, 2, 10, 12), Qt::white);
    const QImage redDot = withSquare(cardMoved, QRect(63, 47, 1, 1), Qt::red);
    GifEncoder encoder(canvas);
    EXPECT_TRUE(encoder.addPicture(base, 250));
    EXPECT_TRUE(encoder.addPicture(withCard, 250));
    // A picture identical to the previous one adds no frame and returns false.
    EXPECT_FALSE(encoder.addPicture(withCard, 250)) << "an unchanged picture is no frame";
    EXPECT_TRUE(encoder.addPicture(cardMoved, 250));
    // The card leaves (20,30,10,12) and lands on (40,2,10,12); together they reach from x 20 to 50
    // and from y 2 to 42, which gives (20, 2, 30, 40).
    EXPECT_EQ(encoder.lastRect(), QRect(20, 2, 30, 40)) << "the old place and the new";
    EXPECT_TRUE(encoder.addPicture(redDot, 250));
    // The delay is given in milliseconds; GIF keeps hundredths of a second, so 5000 ms appears as
    // 500 below and 250 ms as 25.
    encoder.setLastDelay(5000);
    EXPECT_EQ(encoder.frameCount(), 4);
    const QByteArray file = encoder.finish();
    ASSERT_FALSE(file.isEmpty());

    QTemporaryDir dir;
    const std::vector<GifFrameInfo> frames = identifyGif(writeTemp(dir, file).toStdString());
    // Each entry holds the canvas size, the stored rectangle's size, its left and top, and the
    // delay in hundredths; only the first frame covers the whole canvas.
    const std::vector<GifFrameInfo> expected = {
        {64, 48, 64, 48, 0, 0, 25},
        {64, 48, 10, 12, 20, 30, 25},
        {64, 48, 30, 40, 20, 2, 25},
        {64, 48, 1, 1, 63, 47, 500},
    };
    EXPECT_EQ(frames, expected);

    // Decoding must give back each picture within 2 per channel, which holds only if each partial
    // frame is laid over the ones before it.
    const std::vector<QImage> shown = readFrames(file);
    const std::vector<QImage> pictures = {base, withCard, cardMoved, redDot};
    ASSERT_EQ(shown.size(), pictures.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_LE(maxChannelError(shown[i], pictures[i]), 2) << "frame " << i;
    }
}

// Each channel is scaled to span 0 to 255: x * 255 / 199 maps columns 0..199 and y * 255 / 119
// maps rows 0..119, so most of the 24,000 pixels have their own colour.
TEST(GifEncoder, KeepsARichPictureCloseAfterColourReduction)
{
    // A smooth two-way gradient: far more than 256 colours.
    QImage rich(QSize(200, 120), QImage::Format_RGB32);
    for (int y = 0; y < rich.height(); ++y) {
        for (int x = 0; x < rich.width(); ++x) {
            rich.setPixel(x, y, qRgb(x * 255 / 199, y * 255 / 119, 128));
        }
    }
    GifEncoder encoder(rich.size());
    ASSERT_TRUE(encoder.addPicture(rich, 100));
    const std::vector<QImage> shown = readFrames(encoder.finish());
    ASSERT_EQ(shown.size(), 1u);
    double sum = 0;
    for (int y = 0; y < rich.height(); ++y) {
        for (int x = 0; x < rich.width(); ++x) {
            const QRgb p = rich.pixel(x, y);
            const QRgb q = shown[0].pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    // The sum covers three channels per pixel, so it is divided by three times the pixel count;
    // the mean error must stay below 4.
    EXPECT_LT(sum / (3.0 * rich.width() * rich.height()), 4.0) << "mean error per channel";
}

// A 50x10 picture on a 30x20 canvas: the second frame keeps the canvas size and covers all of it
// at (0, 0), with 100 ms stored as 10.
TEST(GifEncoder, PadsOrCropsPicturesOfAnotherSizeToTheCanvas)
{
    GifEncoder encoder(QSize(30, 20));
    EXPECT_TRUE(encoder.addPicture(filled(QSize(30, 20), Qt::blue), 100));
    EXPECT_TRUE(encoder.addPicture(filled(QSize(50, 10), Qt::yellow), 100));
    QTemporaryDir dir;
    const auto frames = identifyGif(writeTemp(dir, encoder.finish()).toStdString());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], (GifFrameInfo{30, 20, 30, 20, 0, 0, 10}));
}

// With no frame, `finish` gives an empty array; a zero-sized canvas refuses every picture and
// marks the encoder as failed.
TEST(GifEncoder, GivesNoFileWithoutAFrame)
{
    GifEncoder encoder(QSize(10, 10));
    EXPECT_TRUE(encoder.finish().isEmpty());
    GifEncoder empty(QSize(0, 0));
    EXPECT_FALSE(empty.addPicture(filled(QSize(4, 4), Qt::red), 100));
    EXPECT_TRUE(empty.failed());
}

// The recorder, with the pictures of a made-up deal: a card moving one step a picture.
class GifRecorderTest : public ::testing::Test {
protected:
    // An 80x60 felt with an 8x11 white card at x 2 + i, y 5; each step moves the card one pixel
    // right, e.g. step(3) covers x 5..12.
    static QImage step(int i)
    {
        return withSquare(filled(QSize(80, 60), QColor(20, 110, 40)), QRect(2 + i, 5, 8, 11),
                          Qt::white);
    }

    // Each test writes its files into this temporary folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The hook may run on the recorder's worker thread, so each report is appended under the
    // mutex.
    GifRecorder::WrittenHook collect()
    {
        return [this](const GifRecorder::Written &w) {
            std::lock_guard lock(m_mutex);
            m_written.push_back(w);
        };
    }

    // Returns a copy taken under the lock, so the test works on a snapshot the worker can no
    // longer change.
    std::vector<GifRecorder::Written> written()
    {
        std::lock_guard lock(m_mutex);
        return m_written;
    }

    // Files go here and are removed with the fixture.
    QTemporaryDir m_dir;
    // Guards `m_written` between the test thread and the recorder's worker.
    std::mutex m_mutex;
    // The hook's reports, in the order the hook was called.
    std::vector<GifRecorder::Written> m_written;
};

TEST_F(GifRecorderTest, WritesEachAnimationWithTheFrameDelayAndFiveSecondsForTheLast)
{
    // The recorder is made with no arguments here, unlike the cap test below.
    GifRecorder recorder;
    recorder.setWrittenHook(collect());
    const QString path = m_dir.filePath(QStringLiteral("GIFGame/2026.12.08-23.24.21.gif"));
    // The argument is the frame delay in milliseconds: 1000 ms is stored as 100 hundredths.
    recorder.start(1000);
    // Waiting each round lets the worker handle both copies before the next step is added.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(recorder.addPicture(step(i)));
        recorder.addPicture(step(i)); // taken again before anything moved: no frame
        recorder.waitUntilIdle();
    }
    // `finish` adds `step(9)` as the sixth frame and writes into a GIFGame folder that does not
    // exist yet.
    recorder.finish(path, step(9));
    EXPECT_FALSE(recorder.recording());
    // After `finish` the recorder is no longer recording, and further pictures are refused.
    EXPECT_FALSE(recorder.addPicture(step(10))) << "nothing is taken after the finish";
    recorder.waitUntilIdle();

    const auto w = written();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_TRUE(w[0].ok);
    EXPECT_EQ(w[0].path, path);
    EXPECT_EQ(w[0].frames, 6);
    // The reported size must match the file on disk.
    EXPECT_EQ(w[0].bytes, QFileInfo(path).size());
    const auto frames = identifyGif(QFile::encodeName(path).toStdString());
    ASSERT_EQ(frames.size(), 6u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // All frames but the last keep the starting delay; the last is shown for 500 hundredths,
        // five seconds.
        EXPECT_EQ(frames[i].delay, i + 1 < frames.size() ? 100 : 500) << "frame " << i;
        EXPECT_EQ(frames[i].canvasWidth, 80);
        EXPECT_EQ(frames[i].canvasHeight, 60);
    }
}

TEST_F(GifRecorderTest, StopsAtTheFrameCapAndThenLeavesOutTheLastPicture)
{
    struct Case {
        int cap;
        int pictures;
        int frames;
    };
    // Each case is cap, pictures added, frames expected: 4/3 gives three pictures plus the end
    // picture, 4/4 and 4/7 stop at four, and 1/2 keeps one frame.
    for (const Case c : {Case{4, 3, 4}, Case{4, 4, 4}, Case{4, 7, 4}, Case{1, 2, 1}}) {
        // The previous recorder was destroyed at the end of the last round, so no worker can touch
        // the list while it is cleared.
        m_written.clear();
        GifRecorder recorder({c.cap, 6});
        recorder.setWrittenHook(collect());
        recorder.start(40);
        for (int i = 0; i < c.pictures; ++i) {
            recorder.addPicture(step(i));
            recorder.waitUntilIdle();
        }
        // The cap is reached as soon as the pictures added equal it.
        EXPECT_EQ(recorder.capReached(), c.pictures >= c.cap) << c.cap << "/" << c.pictures;
        if (recorder.capReached()) {
            // Once the cap is full, pictures are refused.
            EXPECT_FALSE(recorder.addPicture(step(50)));
        }
        const QString path =
            m_dir.filePath(QStringLiteral("cap%1-%2.gif").arg(c.cap).arg(c.pictures));
        recorder.finish(path, step(60));
        recorder.waitUntilIdle();
        const auto w = written();
        ASSERT_EQ(w.size(), 1u);
        EXPECT_EQ(w[0].frames, c.frames) << c.cap << "/" << c.pictures;
        const auto frames = identifyGif(QFile::encodeName(path).toStdString());
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(c.frames));
        // The five-second delay moves to the last frame kept even when the end picture is left
        // out.
        EXPECT_EQ(frames.back().delay, 500) << "the last frame kept is shown for five seconds";
        // The end picture moves the card to x 62..69; once the cap is full it is left out.
        const GifFrameInfo &last = frames.back();
        // With cap 4 and 3 pictures, the last frame spans from step(2)'s card at x 4 to x 70, so
        // left + width is 70; a capped recording never stores a frame that ends there.
        EXPECT_EQ(last.left + last.width == 70, c.pictures < c.cap) << c.cap << "/" << c.pictures;
    }
}

TEST_F(GifRecorderTest, PatchesAreDrawnOverTheLastPicture)
{
    GifRecorder recorder;
    recorder.setWrittenHook(collect());
    recorder.start(100);
    // Patches before the first picture return true but are ignored: there is nothing yet to draw
    // them over.
    EXPECT_TRUE(recorder.addPatches({{QPoint(0, 0), filled(QSize(4, 4), Qt::red)}}));
    ASSERT_TRUE(recorder.addPicture(step(0)));
    // The card moves right by 3: the old place's left strip goes back to felt, the
    // new place's right strip turns white; two patches, one picture.
    EXPECT_TRUE(recorder.addPatches({{QPoint(2, 5), filled(QSize(3, 11), QColor(20, 110, 40))},
                                     {QPoint(10, 5), filled(QSize(3, 11), Qt::white)}}));
    // An empty patch list returns true and adds no frame.
    EXPECT_TRUE(recorder.addPatches({})) << "nothing painted: no frame";
    const QString path = m_dir.filePath(QStringLiteral("patches.gif"));
    // No end picture is passed, so the last frame is the patched one.
    recorder.finish(path);
    recorder.waitUntilIdle();
    ASSERT_EQ(written().size(), 1u);
    EXPECT_EQ(written()[0].frames, 2) << "the patches before the first picture are ignored";
    const auto frames = identifyGif(QFile::encodeName(path).toStdString());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], (GifFrameInfo{80, 60, 11, 11, 2, 5, 500}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<QImage> shown = readFrames(file.readAll());
    ASSERT_EQ(shown.size(), 2u);
    // The second composed frame must match step(3), so patches land on the right pixels of the
    // last picture.
    EXPECT_LE(maxChannelError(shown[1], step(3)), 2);
}

TEST_F(GifRecorderTest, ANewAnimationStartsAfresh)
{
    GifRecorder recorder;
    recorder.setWrittenHook(collect());
    recorder.start(100);
    recorder.addPicture(step(0));
    recorder.addPicture(step(1));
    recorder.finish(m_dir.filePath(QStringLiteral("one.gif")));
    // Handed over before the first file is written: the second starts with a full frame.
    recorder.start(200);
    recorder.addPicture(step(1));
    recorder.finish(m_dir.filePath(QStringLiteral("two.gif")));
    recorder.waitUntilIdle();
    const auto w = written();
    ASSERT_EQ(w.size(), 2u);
    // Reports come in the order of the `finish` calls.
    EXPECT_EQ(w[0].frames, 2);
    EXPECT_EQ(w[1].frames, 1);
    const auto two = identifyGif(QFile::encodeName(w[1].path).toStdString());
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0], (GifFrameInfo{80, 60, 80, 60, 0, 0, 500}));
}

TEST_F(GifRecorderTest, NeverOverwritesAnEarlierRecordingOfTheSameSecond)
{
    const QString path = m_dir.filePath(QStringLiteral("2026.12.08-23.24.21.gif"));
    GifRecorder recorder;
    recorder.setWrittenHook(collect());
    // Three recordings finish with the same path, as if made in the same second.
    for (int i = 0; i < 3; ++i) {
        recorder.start(100);
        recorder.addPicture(step(i));
        recorder.finish(path);
    }
    recorder.waitUntilIdle();
    const auto w = written();
    ASSERT_EQ(w.size(), 3u);
    // An existing name gets a suffix -2, then -3, before the extension.
    const QStringList names = {QStringLiteral("2026.12.08-23.24.21.gif"),
                               QStringLiteral("2026.12.08-23.24.21-2.gif"),
                               QStringLiteral("2026.12.08-23.24.21-3.gif")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w[static_cast<std::size_t>(i)].path, m_dir.filePath(names[i]));
        EXPECT_TRUE(w[static_cast<std::size_t>(i)].ok);
        EXPECT_EQ(identifyGif(QFile::encodeName(m_dir.filePath(names[i])).toStdString()).size(),
                  1u);
    }
}

TEST_F(GifRecorderTest, AFullQueueDropsPicturesAndCountsThem)
{
    // Noise is slow to quantise, so the worker falls behind a caller that does not wait.
    std::vector<QImage> pictures;
    // 24 pictures of 400x300 random colours, each from its own seed, so no two pictures are alike.
    for (int i = 0; i < 24; ++i) {
        QImage noise(QSize(400, 300), QImage::Format_RGB32);
        quint32 seed = 2463534242u + static_cast<quint32>(i);
        for (int y = 0; y < noise.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x) {
                // Three xorshift steps scramble the seed once per pixel.
                seed ^= seed << 13;
                seed ^= seed >> 17;
                seed ^= seed << 5;
                // The top byte sets full alpha; the low 24 bits give the colour.
                row[x] = 0xFF000000u | (seed & 0xFFFFFFu);
            }
        }
        pictures.push_back(noise);
    }
    // A small recorder whose second value keeps the worker's backlog short, so pictures added
    // without waiting are dropped.
    GifRecorder recorder({250, 2});
    recorder.setWrittenHook(collect());
    recorder.start(100);
    int accepted = 0;
    for (const QImage &p : pictures) {
        // No `waitUntilIdle` between pictures: `addPicture` returns false for each picture
        // dropped.
        accepted += recorder.addPicture(p) ? 1 : 0;
    }
    // Read before `finish`, since the report written afterwards must carry the same count.
    const int dropped = recorder.dropped();
    recorder.finish(m_dir.filePath(QStringLiteral("busy.gif")));
    recorder.waitUntilIdle();
    const auto w = written();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(accepted + dropped, 24);
    EXPECT_EQ(w[0].dropped, dropped);
    // Every noise picture differs from the one before, so each accepted picture becomes a frame.
    EXPECT_EQ(w[0].frames, accepted) << "every picture taken in was different";
}

TEST_F(GifRecorderTest, ReportsAFileThatCannotBeWritten)
{
    // A plain file named GIFGame stops the recorder from making a folder of that name.
    QFile blocker(m_dir.filePath(QStringLiteral("GIFGame")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    GifRecorder recorder;
    recorder.setWrittenHook(collect());
    recorder.start(100);
    recorder.addPicture(step(0));
    recorder.finish(m_dir.filePath(QStringLiteral("GIFGame/x.gif")));
    recorder.waitUntilIdle();
    const auto w = written();
    ASSERT_EQ(w.size(), 1u);
    // The hook is still called for a failed write, with `ok` false and zero bytes.
    EXPECT_FALSE(w[0].ok);
    EXPECT_EQ(w[0].bytes, 0);
}

TEST_F(GifRecorderTest, WritesWhatWasFinishedBeforeItGoes)
{
    const QString path = m_dir.filePath(QStringLiteral("last.gif"));
    {
        // The recorder is destroyed right after `finish` without waiting: its destructor must
        // still write the animation.
        GifRecorder recorder;
        recorder.start(100);
        for (int i = 0; i < 3; ++i) {
            // Steps 0, 5 and 10 all differ, so three frames are kept and no end picture is added.
            recorder.addPicture(step(i * 5));
        }
        recorder.finish(path);
    }
    EXPECT_EQ(identifyGif(QFile::encodeName(path).toStdString()).size(), 3u);
}

} // namespace
} // namespace moravel::extras

int main(int argc, char **argv)
{
    // The offscreen platform lets the Gui application run with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the GIF reader is a plugin of Qt Gui
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
