// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "table/tablegif.h"

#include "extras/gifframe.h"
#include "extras/gifrecorder.h"
#include "resources/store.h"
#include "table/tablepaint.h"
#include "texts/rows.h"
#include "texts/texts.h"

#include <QDateTime>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <ctime>

namespace moravel::table {

namespace {

class GifBanner : public QWidget {
public:
    explicit GifBanner(QWidget *parent)
        : QWidget(parent),
          m_bar(resources::ResourceStore().picture(QStringLiteral("AdvBar3")).image)
    {
        setObjectName(QStringLiteral("GifBanner"));
        // Clicks pass through the banner to the table beneath it. The 175 x 40 size is what
        // showBanner centres on.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(175, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_bar.isNull()) {
            // If the bar picture cannot be loaded, a plain green fill still gives the red text a
            // background.
            p.fillRect(rect(), QColor(0x2f, 0x6f, 0x3a));
        } else {
            p.drawImage(rect(), m_bar);
        }
        p.setPen(Qt::red);
        p.setFont(decorFont(20));
        p.drawText(QRect(0, 10, width(), height() - 10), Qt::AlignHCenter | Qt::AlignTop,
                   texts::displayText(texts::Row::CreatingGif));
    }

private:
    QImage m_bar;
};

// Time this thread has run: what a picture costs the UI thread however busy the machine is.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds are joined into milliseconds, for example 2 s and 500000 ns give
    // 2000.5.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace

TableGif::TableGif(QWidget *window) : m_window(window)
{
    m_timerGif.setObjectName(QStringLiteral("TimerGIF"));
    // At 100 ms the window is captured at most ten times a second, whatever frame delay the file
    // uses.
    m_timerGif.setInterval(100);
    connect(&m_timerGif, &QTimer::timeout, this, &TableGif::capture);
}

TableGif::~TableGif()
{
    if (running()) {
        m_timerGif.stop();
        // A recording still running when the table goes is finished with no closing picture.
        m_recorder->finish(newFilePath());
    }
    m_recorder.reset(); // writes what was finished before the window goes
}

void TableGif::dealShown()
{
    // A deal shown while the last one is still recording closes that file first; this happens even
    // when recording has since been turned off.
    if (running()) {
        finish({});
    }
    if (!m_options.on) {
        return;
    }
    if (!m_recorder) {
        m_recorder = std::make_unique<extras::GifRecorder>();
        m_recorder->setWrittenHook([this](const extras::GifRecorder::Written &w) {
            // The call is queued, so the counter, the banner and the signal are handled on this
            // object's thread whichever thread runs the hook. The banner is hidden only when the
            // last pending file is written.
            QMetaObject::invokeMethod(
                this,
                [this, w] {
                    if (--m_filesPending == 0 && m_banner) {
                        m_banner->hide();
                    }
                    m_lastWritten = w;
                    Q_EMIT written(w.path, w.ok, w.frames, w.dropped);
                },
                Qt::QueuedConnection);
        });
    }
    if (m_banner) {
        m_banner->hide(); // never part of the next deal's pictures
    }
    // Whatever paints the table's area is watched, the window and every widget on it.
    m_window->installEventFilter(this);
    for (QWidget *child : m_window->findChildren<QWidget *>()) {
        child->installEventFilter(this);
    }
    m_recorder->start(m_options.frameDelayMs);
    // The first picture of a deal is always whole; after that only the painted parts are sent.
    m_needWhole = true;
    m_cost = {};
    m_timerGif.start();
    capture();
}

bool TableGif::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && running()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget == m_window) {
            m_painted += static_cast<QPaintEvent *>(event)->region();
        } else if (!widget->isWindow() && widget != m_banner) {
            m_painted += static_cast<QPaintEvent *>(event)->region().translated(
                widget->mapTo(m_window, QPoint(0, 0)));
        }
    }
    // Returning false lets every paint event go on to its widget; the filter only watches.
    return false;
}

void TableGif::dealEnded()
{
    if (running()) {
        // Once the cap is reached, no closing picture is added.
        finish(m_recorder->capReached() ? QImage() : picture());
    }
}

void TableGif::dealLeft()
{
    if (running()) {
        finish({});
    }
}

void TableGif::capture()
{
    // Past the cap nothing more is taken, so the window is not even rendered.
    if (!m_recorder || !m_recorder->recording() || m_recorder->capReached()) {
        return;
    }
    // This measures CPU time on this thread, not wall time, so a busy machine does not inflate the
    // cost.
    const double began = threadCpuMs();
    takePicture();
    const double ms = threadCpuMs() - began;
    ++m_cost.captures;
    m_cost.totalMs += ms;
    m_cost.maxMs = std::max(m_cost.maxMs, ms);
}

void TableGif::takePicture()
{
    // Contents mode 2 always takes a whole picture, because the screen grab in picture() includes
    // the frame, which patches cannot cover. If the recorder refuses it, m_needWhole stays set and
    // the next tick tries a whole picture again.
    if (m_needWhole || m_options.contents == 2) {
        m_painted = QRegion();
        m_needWhole = !m_recorder->addPicture(picture());
        return;
    }
    const QRegion painted = m_painted.intersected(m_window->rect());
    if (painted.isEmpty()) {
        return;
    }
    // Many small pieces cost more to render one by one than their bounding box.
    const QRegion parts = painted.rectCount() > 16 ? QRegion(painted.boundingRect()) : painted;
    std::vector<extras::GifRecorder::Patch> patches;
    for (const QRect &r : parts) {
        QImage image(r.size(), QImage::Format_RGB32);
        m_window->render(&image, QPoint(0, 0), QRegion(r));
        patches.push_back({r.topLeft(), std::move(image)});
    }
    // Turned away, the parts stay owed to the next picture.
    if (m_recorder->addPatches(std::move(patches))) {
        m_painted = QRegion();
    }
}

QImage TableGif::picture() const
{
    // In mode 2 the window's frame is grabbed from the screen, title bar included. If there is no
    // screen or the grab comes back null, it falls back to rendering the window alone.
    if (m_options.contents == 2 && m_window->screen()) {
        const QRect frame = m_window->frameGeometry();
        const QImage shot = m_window->screen()
                                ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                                .toImage();
        if (!shot.isNull()) {
            return shot;
        }
    }
    QImage image(m_window->size(), QImage::Format_RGB32);
    m_window->render(&image);
    return image;
}

QString TableGif::newFilePath() const
{
    return m_options.folder + QLatin1Char('/') + extras::gifFileName(QDateTime::currentDateTime());
}

void TableGif::showBanner()
{
    if (!m_banner) {
        m_banner = new GifBanner(m_window);
    }
    // Half the banner's size is taken off the window's centre: 175 / 2 = 87.5 and 40 / 2 = 20.
    m_banner->move(static_cast<int>(std::lround(m_window->width() / 2.0 - 87.5)),
                   static_cast<int>(std::lround(m_window->height() / 2.0 - 20)));
    m_banner->raise();
    m_banner->show();
}

void TableGif::finish(QImage lastPicture)
{
    m_timerGif.stop();
    // The count rises before the recorder is called, so a file written at once can still bring the
    // count back to zero and hide the banner.
    ++m_filesPending;
    showBanner();
    m_recorder->finish(newFilePath(), std::move(lastPicture));
}

} // namespace moravel::table
