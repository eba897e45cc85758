// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdlib>

namespace moravel::testing {

// A private sound server with an output that goes nowhere and an input that
// hears it, so the music can be played and listened to on any machine.
class SoundServer {
public:
    SoundServer()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || !m_dir.isValid()) {
            return;
        }
        m_socket = m_dir.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH",
                                 "PULSE_STATE_PATH", "XDG_CONFIG_HOME"}) {
            env.insert(QString::fromLatin1(name), m_dir.path());
        }
        m_server.setProcessEnvironment(env);
        // Not our output: a server left behind must not hold the test's pipes.
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(m_dir.filePath(QStringLiteral("server.log")));
        m_server.start(
            program,
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
             QStringLiteral("--exit-idle-time=10"), QStringLiteral("--use-pid-file=no"),
             QStringLiteral("--load=module-null-sink sink_name=quiet"),
             // Monitors are not offered as inputs; a plain source over one is.
             QStringLiteral("--load=module-remap-source master=quiet.monitor source_name=listen"),
             QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") +
                 m_socket});
        if (!m_server.waitForStarted(5000)) {
            return;
        }
        const QDeadlineTimer deadline(10000);
        while (!QFileInfo::exists(m_socket) && !deadline.hasExpired() &&
               m_server.state() == QProcess::Running) {
            QThread::msleep(20);
        }
    }
    ~SoundServer()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000)) {
                m_server.kill();
                m_server.waitForFinished(5000);
            }
        }
    }

    bool running() const
    {
        return m_server.state() == QProcess::Running && QFileInfo::exists(m_socket);
    }
    QString address() const { return QStringLiteral("unix:") + m_socket; }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_socket;
};

// Listens to the null output (the server's "listen" input) for a while; the peak of
// what was heard, -1 when there is no such input.
inline int listen(int milliseconds)
{
    QAudioDevice monitor;
    for (const QAudioDevice &d : QMediaDevices::audioInputs()) {
        if (d.id() == "listen") {
            monitor = d;
        }
    }
    if (monitor.isNull()) {
        return -1;
    }
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    QAudioSource source(monitor, format);
    QIODevice *in = source.start();
    int peak = 0;
    const QDeadlineTimer deadline(milliseconds);
    while (in && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QByteArray bytes = in->readAll();
        const auto *s = reinterpret_cast<const qint16 *>(bytes.constData());
        for (qsizetype i = 0; i < bytes.size() / 2; ++i) {
            peak = std::max(peak, std::abs(int(s[i])));
        }
        QThread::msleep(10);
    }
    source.stop();
    return peak;
}

} // namespace moravel::testing
