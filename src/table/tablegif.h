// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "extras/gifrecorder.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

class QWidget;

namespace moravel::table {

struct GifOptions {
    bool on = false;
    int contents = 1; // 1 the window's client area, 2 the whole window from the screen
    int frameDelayMs = 1000;
    QString folder; // where the files go ("GIFGame" in the program folder)
};

// Records each deal shown in a window as one animated GIF. "TimerGIF" takes a
// picture of the window every 100 ms: the first whole, then only the parts the
// window and its children painted since, so the UI thread renders no more than
// what changed; everything else happens on the recorder's worker thread.
class TableGif : public QObject {
    Q_OBJECT
public:
    explicit TableGif(QWidget *window);
    ~TableGif() override;

    void setOptions(const GifOptions &options) { m_options = options; }
    const GifOptions &options() const { return m_options; }

    // The deal has been dealt and shown: a new animation starts when recording is on.
    void dealShown();
    // The deal's result is on the table: it becomes the last frame and the file is written.
    void dealEnded();
    // The deal is left unfinished: saved as far as it was recorded.
    void dealLeft();

    bool running() const { return m_timerGif.isActive(); }
    // The whole picture a capture takes now.
    QImage picture() const;

    struct CaptureCost {
        int captures = 0;
        double totalMs = 0;
        double maxMs = 0;
    };
    // What taking pictures has cost the UI thread in this deal's recording, in
    // the thread's processor time.
    const CaptureCost &captureCost() const { return m_cost; }
    // The newest file's account, as `written` reported it.
    const extras::GifRecorder::Written &lastWritten() const { return m_lastWritten; }
    // Null until the first recording.
    extras::GifRecorder *recorder() const { return m_recorder.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // A file was written (or could not be); `frames` is how many it holds.
    void written(const QString &path, bool ok, int frames, int dropped);

private:
    void capture();
    void takePicture();
    void finish(QImage lastPicture);

    void showBanner();
    QString newFilePath() const;

    QWidget *m_window;
    // "Creating a GIF..." over the table while a finished deal's file is written.
    QPointer<QWidget> m_banner;
    QRegion m_painted;        // window pixels painted since the last picture handed over
    bool m_needWhole = false; // the recorder has no picture of this deal yet
    CaptureCost m_cost;
    extras::GifRecorder::Written m_lastWritten;
    int m_filesPending = 0;
    GifOptions m_options;
    QTimer m_timerGif;
    std::unique_ptr<extras::GifRecorder> m_recorder;
};

} // namespace moravel::table
