// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

class QWidget;

namespace moravel::extras {
class GifRecorder;
}

namespace moravel::table {

struct GifOptions {
    bool on = false;
    int contents = 1; // 1 the window's client area, 2 the whole window from the screen
    int frameDelayMs = 1000;
    QString folder; // where the files go ("GIFGame" in the program folder)
};

// Records each deal shown in a window as one animated GIF. "TimerGIF" takes a
// picture of the window every 100 ms, which costs the UI thread one render into
// an image; everything else happens on the recorder's worker thread.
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
    // The picture a capture takes now (the benchmark times it).
    QImage picture() const;
    // Null until the first recording.
    extras::GifRecorder *recorder() const { return m_recorder.get(); }

Q_SIGNALS:
    // A file was written (or could not be); `frames` is how many it holds.
    void written(const QString &path, bool ok, int frames, int dropped);

private:
    void capture();
    void finish(QImage lastPicture);

    void showBanner();
    QString newFilePath() const;

    QWidget *m_window;
    // "Creating a GIF..." over the table while a finished deal's file is written.
    QPointer<QWidget> m_banner;
    int m_filesPending = 0;
    GifOptions m_options;
    QTimer m_timerGif;
    std::unique_ptr<extras::GifRecorder> m_recorder;
};

} // namespace moravel::table
