// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/gifrecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <ctime>

namespace moravel::extras {

namespace {

// Set on the newest frame just before the encoder finishes, so the final picture stays up for five
// seconds before the loop starts again.
constexpr int LastFrameDelayMs = 5000;

// The worker's own processor time, which a busy machine does not inflate.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // The seconds and nanoseconds are combined into milliseconds.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Names are by the second, and two deals can end within one: the later one gets
// "-2" (then "-3", ...) rather than overwriting the earlier.
QString freeName(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        return path;
    }
    const QString stem = path.endsWith(QLatin1String(".gif")) ? path.chopped(4) : path;
    // The loop has no upper bound; it ends at the first name that does not exist.
    for (int n = 2;; ++n) {
        const QString next = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".gif");
        if (!QFileInfo::exists(next)) {
            return next;
        }
    }
}

} // namespace

// `m_worker` is declared last, so the thread starts only after the mutex, the queue and the other
// members are built.
GifRecorder::GifRecorder(Limits limits, GifQuality quality)
    : m_limits(limits), m_quality(quality), m_worker([this] { run(); })
{}

GifRecorder::~GifRecorder()
{
    {
        std::lock_guard lock(m_mutex);
        // This is set under the lock so the worker's wait cannot miss it. `run` only breaks once
        // the queue is empty, so the join returns after every queued finish has been written.
        m_stopping = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

void GifRecorder::setWrittenHook(WrittenHook hook)
{
    std::lock_guard lock(m_mutex);
    m_hook = std::move(hook);
}

void GifRecorder::start(int frameDelayMs)
{
    {
        std::lock_guard lock(m_mutex);
        // The generation lets the worker tell whether a full encoder still belongs to the newest
        // animation. `m_capReached` and `m_dropped` are reset here, on the caller's side, so
        // pictures are accepted at once, before the worker has handled the Start.
        ++m_generation;
        Command command;
        command.kind = Kind::Start;
        command.delayMs = frameDelayMs;
        command.generation = m_generation;
        m_commands.push_back(std::move(command));
        m_recording = true;
        m_capReached = false;
        m_dropped = 0;
    }
    m_wake.notify_one();
}

bool GifRecorder::addPicture(QImage picture)
{
    // Patches get no such check; a picture equal to the previous one still queues, and the encoder
    // then declines it.
    if (picture.isNull()) {
        return false;
    }
    Command command;
    command.picture = std::move(picture);
    return queuePicture(std::move(command));
}

bool GifRecorder::addPatches(std::vector<Patch> patches)
{
    Command command;
    command.patches = std::move(patches);
    return queuePicture(std::move(command));
}

bool GifRecorder::queuePicture(Command command)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_recording || m_capReached) {
            return false;
        }
        // The picture is dropped and counted here; the count goes into the Finish command and so
        // reaches `Written::dropped`.
        if (m_queuedPictures >= m_limits.queuedPictures) {
            ++m_dropped;
            return false;
        }
        ++m_queuedPictures;
        command.kind = Kind::Picture;
        command.generation = m_generation;
        m_commands.push_back(std::move(command));
    }
    m_wake.notify_one();
    return true;
}

void GifRecorder::finish(const QString &path, QImage lastPicture)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_recording) {
            // A finish without a start, or a second finish, does nothing.
            return;
        }
        // The deal's last picture is never the one the full queue turns away.
        if (!lastPicture.isNull() && !m_capReached) {
            // This goes past the queue limit on purpose, so the count can exceed it by one. The
            // command's default kind is Picture, so `run` decrements the count again.
            ++m_queuedPictures;
            Command last;
            last.picture = std::move(lastPicture);
            last.generation = m_generation;
            m_commands.push_back(std::move(last));
        }
        Command command;
        command.kind = Kind::Finish;
        command.path = path;
        // The count is taken now because the next `start` resets it before the worker reaches this
        // Finish.
        command.dropped = m_dropped.load();
        command.generation = m_generation;
        m_commands.push_back(std::move(command));
        m_recording = false;
    }
    m_wake.notify_one();
}

void GifRecorder::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_commands.empty() && !m_busy; });
}

void GifRecorder::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_commands.empty(); });
        if (m_commands.empty()) {
            break; // stopping, with everything handed over done
        }
        Command command = std::move(m_commands.front());
        m_commands.pop_front();
        if (command.kind == Kind::Picture) {
            --m_queuedPictures;
        }
        m_busy = true;
        // The lock is released during encoding so callers can keep queueing. `m_busy` keeps
        // `waitUntilIdle` from returning while the queue is empty but a command is still being
        // handled.
        lock.unlock();
        handle(command);
        // The command's pictures are released here, before the lock is taken again.
        command = {};
        lock.lock();
        m_busy = false;
        if (m_commands.empty()) {
            m_idle.notify_all();
        }
    }
}

void GifRecorder::handle(Command &command)
{
    switch (command.kind) {
    case Kind::Start:
        // A Start discards any encoder still open from an animation that was never finished.
        m_encoder.reset();
        m_canvas = QImage();
        m_frameDelay = command.delayMs;
        m_encodeMs = 0;
        return;
    case Kind::Picture: {
        const double began = threadCpuMs();
        addToAnimation(command);
        m_encodeMs += threadCpuMs() - began;
        return;
    }
    case Kind::Finish:
        break;
    }
    Written written;
    written.path = freeName(command.path);
    written.dropped = command.dropped;
    written.encodeMs = m_encodeMs;
    // With no encoder, because no picture ever arrived, the hook still runs, with `ok` false and
    // zero frames.
    if (m_encoder) {
        // The encoder holds back its newest frame, so this delay can still change until `finish`
        // writes that frame.
        m_encoder->setLastDelay(LastFrameDelayMs);
        written.frames = m_encoder->frameCount();
        const QByteArray file = m_encoder->finish();
        m_encoder.reset();
        QDir().mkpath(QFileInfo(written.path).absolutePath());
        QSaveFile out(written.path);
        // QSaveFile replaces the target only on commit, so a failed write leaves no partial file.
        // An empty buffer from a failed encoder also counts as a failure.
        written.ok = !file.isEmpty() && out.open(QIODevice::WriteOnly) &&
                     out.write(file) == file.size() && out.commit();
        written.bytes = written.ok ? file.size() : 0;
    }
    m_canvas = QImage();
    WrittenHook hook;
    {
        std::lock_guard lock(m_mutex);
        // The hook is copied under the lock and called outside it, so the hook itself may call
        // `setWrittenHook` without deadlocking.
        hook = m_hook;
    }
    if (hook) {
        hook(written);
    }
}

void GifRecorder::addToAnimation(const Command &command)
{
    if (!command.picture.isNull()) {
        m_canvas = command.picture.convertToFormat(QImage::Format_ARGB32);
    } else if (!m_canvas.isNull()) {
        QPainter p(&m_canvas);
        // The Source mode copies the patches' alpha as it is instead of blending them over the
        // canvas.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const Patch &patch : command.patches) {
            p.drawImage(patch.at, patch.image);
        }
    }
    if (m_canvas.isNull()) {
        return; // patches without a picture to draw them on
    }
    if (!m_encoder) {
        // The first picture fixes the canvas size for the whole animation.
        m_encoder = std::make_unique<GifEncoder>(m_canvas.size(), m_quality);
    }
    // Once the cap is reached, further pictures still update the canvas but add no frame.
    if (m_encoder->frameCount() < m_limits.maxFrames) {
        m_encoder->addPicture(m_canvas, m_frameDelay);
    }
    if (m_encoder->frameCount() >= m_limits.maxFrames) {
        std::lock_guard lock(m_mutex);
        // Only for the animation being filled; a newer one may have started.
        if (command.generation == m_generation) {
            m_capReached = true;
        }
    }
}

} // namespace moravel::extras
