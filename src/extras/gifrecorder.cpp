// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/gifrecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace moravel::extras {

namespace {

constexpr int LastFrameDelayMs = 5000;

// Names are by the second, and two deals can end within one: the later one gets
// "-2" (then "-3", ...) rather than overwriting the earlier.
QString freeName(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        return path;
    }
    const QString stem = path.endsWith(QLatin1String(".gif")) ? path.chopped(4) : path;
    for (int n = 2;; ++n) {
        const QString next = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".gif");
        if (!QFileInfo::exists(next)) {
            return next;
        }
    }
}

} // namespace

GifRecorder::GifRecorder(Limits limits, GifQuality quality)
    : m_limits(limits), m_quality(quality), m_worker([this] { run(); })
{}

GifRecorder::~GifRecorder()
{
    {
        std::lock_guard lock(m_mutex);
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
        ++m_generation;
        m_commands.push_back({Kind::Start, {}, {}, frameDelayMs, 0, m_generation});
        m_recording = true;
        m_capReached = false;
        m_dropped = 0;
    }
    m_wake.notify_one();
}

bool GifRecorder::addPicture(QImage picture)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_recording || m_capReached || picture.isNull()) {
            return false;
        }
        if (m_queuedPictures >= m_limits.queuedPictures) {
            ++m_dropped;
            return false;
        }
        ++m_queuedPictures;
        m_commands.push_back({Kind::Picture, std::move(picture), {}, 0, 0, m_generation});
    }
    m_wake.notify_one();
    return true;
}

void GifRecorder::finish(const QString &path, QImage lastPicture)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_recording) {
            return;
        }
        // The deal's last picture is never the one the full queue turns away.
        if (!lastPicture.isNull() && !m_capReached) {
            ++m_queuedPictures;
            m_commands.push_back({Kind::Picture, std::move(lastPicture), {}, 0, 0, m_generation});
        }
        m_commands.push_back({Kind::Finish, {}, path, 0, m_dropped.load(), m_generation});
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
        lock.unlock();
        handle(command);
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
        m_encoder.reset();
        m_frameDelay = command.delayMs;
        return;
    case Kind::Picture:
        if (!m_encoder) {
            m_encoder = std::make_unique<GifEncoder>(command.picture.size(), m_quality);
        }
        if (m_encoder->frameCount() < m_limits.maxFrames) {
            m_encoder->addPicture(command.picture, m_frameDelay);
        }
        if (m_encoder->frameCount() >= m_limits.maxFrames) {
            std::lock_guard lock(m_mutex);
            // Only for the animation being filled; a newer one may have started.
            if (command.generation == m_generation) {
                m_capReached = true;
            }
        }
        return;
    case Kind::Finish:
        break;
    }
    Written written;
    written.path = freeName(command.path);
    written.dropped = command.dropped;
    if (m_encoder) {
        m_encoder->setLastDelay(LastFrameDelayMs);
        written.frames = m_encoder->frameCount();
        const QByteArray file = m_encoder->finish();
        m_encoder.reset();
        QDir().mkpath(QFileInfo(written.path).absolutePath());
        QSaveFile out(written.path);
        written.ok = !file.isEmpty() && out.open(QIODevice::WriteOnly) &&
                     out.write(file) == file.size() && out.commit();
        written.bytes = written.ok ? file.size() : 0;
    }
    WrittenHook hook;
    {
        std::lock_guard lock(m_mutex);
        hook = m_hook;
    }
    if (hook) {
        hook(written);
    }
}

} // namespace moravel::extras
