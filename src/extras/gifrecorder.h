// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "extras/gifencoder.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace moravel::extras {

// Records animations on a worker thread of its own: the caller hands over
// captured pictures and returns at once; comparing, quantising, encoding and
// writing the file happen on the worker. Pictures wait in a short queue; when it
// is full a picture is dropped and counted rather than held, so memory stays
// bounded whatever the worker's pace. One animation at a time is being filled;
// animations already finished are written in the order they were finished.
class GifRecorder {
public:
    // A part of the picture that was drawn again, and where it lies.
    struct Patch {
        QPoint at;
        QImage image;
    };
    struct Limits {
        int maxFrames = 250;
        int queuedPictures = 6;
    };
    struct Written {
        QString path; // where it went
        bool ok = false;
        int frames = 0;
        int dropped = 0; // pictures the full queue turned away
        qint64 bytes = 0;
        double encodeMs = 0; // the worker's processor time on the pictures
    };
    // Called on the worker thread once a file has been written (or failed to be).
    using WrittenHook = std::function<void(const Written &)>;

    explicit GifRecorder(Limits limits, GifQuality quality = {});
    GifRecorder() : GifRecorder(Limits{}) {}
    // Writes every animation already finished, then stops the worker.
    ~GifRecorder();
    GifRecorder(const GifRecorder &) = delete;
    GifRecorder &operator=(const GifRecorder &) = delete;

    void setWrittenHook(WrittenHook hook);

    // A new animation whose frames are shown `frameDelayMs` each. One still
    // being filled is discarded.
    void start(int frameDelayMs);
    // False when the picture is turned away: not recording, the frame cap
    // reached, or the queue full.
    bool addPicture(QImage picture);
    // The picture as the last one handed over with `patches` drawn over it, so
    // the caller renders only what changed. Turned away like addPicture; then
    // the caller keeps the patches' areas for its next picture.
    bool addPatches(std::vector<Patch> patches);
    // Ends the animation: `lastPicture` (when given and the cap allows it)
    // becomes its last frame, the last frame is shown for five seconds, and the
    // file is written to `path`, its folder made when missing; when a file of that
    // name exists, to the first free one of "<name>-2.gif", "<name>-3.gif", ...
    void finish(const QString &path, QImage lastPicture = {});

    bool recording() const { return m_recording.load(); }
    // The animation being filled holds as many frames as it may.
    bool capReached() const { return m_capReached.load(); }
    int dropped() const { return m_dropped.load(); }
    // Blocks until everything handed over so far has been encoded and written.
    void waitUntilIdle();

private:
    enum class Kind { Start, Picture, Finish };
    struct Command {
        Kind kind = Kind::Picture;
        QImage picture;
        std::vector<Patch> patches;
        QString path;
        int delayMs = 0;
        int dropped = 0;
        int generation = 0;
    };

    void run();
    void handle(Command &command);
    void addToAnimation(const Command &command);
    bool queuePicture(Command command);

    const Limits m_limits;
    const GifQuality m_quality;
    WrittenHook m_hook;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Command> m_commands;
    int m_queuedPictures = 0;
    int m_generation = 0; // counts the animations started
    bool m_busy = false;
    bool m_stopping = false;

    std::atomic<bool> m_recording{false};
    std::atomic<bool> m_capReached{false};
    std::atomic<int> m_dropped{0};

    // The worker's own: the animation being filled.
    std::unique_ptr<GifEncoder> m_encoder;
    QImage m_canvas; // the newest picture, patches drawn in
    int m_frameDelay = 0;
    double m_encodeMs = 0;

    std::thread m_worker; // last: started once everything above exists
};

} // namespace moravel::extras
