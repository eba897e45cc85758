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
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace moravel::table {

namespace {

class GifBanner : public QWidget {
public:
    explicit GifBanner(QWidget *parent)
        : QWidget(parent),
          m_bar(resources::ResourceStore().picture(QStringLiteral("AdvBar3")).image)
    {
        setObjectName(QStringLiteral("GifBanner"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(175, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_bar.isNull()) {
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

} // namespace

TableGif::TableGif(QWidget *window) : m_window(window)
{
    m_timerGif.setObjectName(QStringLiteral("TimerGIF"));
    m_timerGif.setInterval(100);
    connect(&m_timerGif, &QTimer::timeout, this, &TableGif::capture);
}

TableGif::~TableGif()
{
    if (running()) {
        m_timerGif.stop();
        m_recorder->finish(newFilePath());
    }
    m_recorder.reset(); // writes what was finished before the window goes
}

void TableGif::dealShown()
{
    if (running()) {
        finish({});
    }
    if (!m_options.on) {
        return;
    }
    if (!m_recorder) {
        m_recorder = std::make_unique<extras::GifRecorder>();
        m_recorder->setWrittenHook([this](const extras::GifRecorder::Written &w) {
            QMetaObject::invokeMethod(
                this,
                [this, w] {
                    if (--m_filesPending == 0 && m_banner) {
                        m_banner->hide();
                    }
                    Q_EMIT written(w.path, w.ok, w.frames, w.dropped);
                },
                Qt::QueuedConnection);
        });
    }
    if (m_banner) {
        m_banner->hide(); // never part of the next deal's pictures
    }
    m_recorder->start(m_options.frameDelayMs);
    m_timerGif.start();
    capture();
}

void TableGif::dealEnded()
{
    if (running()) {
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
    if (m_recorder && m_recorder->recording() && !m_recorder->capReached()) {
        m_recorder->addPicture(picture());
    }
}

QImage TableGif::picture() const
{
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
    m_banner->move(static_cast<int>(std::lround(m_window->width() / 2.0 - 87.5)),
                   static_cast<int>(std::lround(m_window->height() / 2.0 - 20)));
    m_banner->raise();
    m_banner->show();
}

void TableGif::finish(QImage lastPicture)
{
    m_timerGif.stop();
    ++m_filesPending;
    showBanner();
    m_recorder->finish(newFilePath(), std::move(lastPicture));
}

} // namespace moravel::table
