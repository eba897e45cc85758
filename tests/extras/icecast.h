// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace moravel::testing {

// A real stream server on a free loopback port: icecast2 with a generated configuration,
// run by "nobody" when the tests run as root, fed by gst-launch-1.0 with an Ogg Vorbis
// sine tone. Everything is stopped through its own process id.
class IcecastServer {
public:
    // Stops the source before the server, so the server is never left without its process while
    // the feed still runs.
    ~IcecastServer()
    {
        stopSource();
        stopProcess(m_server);
    }

    // On failure returns false and writes the reason into `error`, which must not be null.
    bool start(QString *error)
    {
        const QString icecast = QStandardPaths::findExecutable(QStringLiteral("icecast2"));
        if (icecast.isEmpty() || !m_dir.isValid()) {
            *error = QStringLiteral("no icecast2 (scripts/deps.sh installs it)");
            return false;
        }
        // Listening without a port asks the system for a free one; the probe is closed so icecast2
        // can bind it.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        m_port = probe.serverPort();
        probe.close();
        const QString config = m_dir.filePath(QStringLiteral("icecast.xml"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("cannot write the configuration");
            return false;
        }
        // One password serves the source and the admin; all paths point into the temporary folder,
        // so the logs go there too.
        file.write(QStringLiteral(
                       "<icecast><location>loopback</location><admin>none</admin>"
                       "<limits><clients>20</clients><sources>4</sources>"
                       "<source-timeout>5</source-timeout><burst-on-connect>1</burst-on-connect>"
                       "</limits><authentication><source-password>%1</source-password>"
                       "<admin-user>admin</admin-user><admin-password>%1</admin-password>"
                       "</authentication><hostname>127.0.0.1</hostname>"
                       "<listen-socket><port>%2</port><bind-address>127.0.0.1</bind-address>"
                       "</listen-socket><fileserve>0</fileserve><paths><basedir>%3</basedir>"
                       "<logdir>%3</logdir><webroot>%3</webroot><adminroot>%3</adminroot>"
                       "</paths><logging><accesslog>access.log</accesslog>"
                       "<errorlog>error.log</errorlog><loglevel>2</loglevel></logging>"
                       "<security><chroot>0</chroot></security></icecast>\n")
                       .arg(QLatin1String(Password))
                       .arg(m_port)
                       .arg(m_dir.path())
                       .toUtf8());
        file.close();
        QStringList command{icecast, QStringLiteral("-c"), config};
        // When run as root, the folder and configuration are handed to "nobody" and the server is
        // launched through runuser as that user.
        if (::geteuid() == 0) {
            const passwd *owner = ::getpwnam("nobody");
            if (!owner ||
                ::chown(QFile::encodeName(m_dir.path()).constData(), owner->pw_uid,
                        owner->pw_gid) != 0 ||
                ::chown(QFile::encodeName(config).constData(), owner->pw_uid, owner->pw_gid) != 0) {
                *error = QStringLiteral("cannot hand the server folder to nobody");
                return false;
            }
            command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"),
                                  QStringLiteral("nobody"), QStringLiteral("--")} +
                      command;
        }
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(QProcess::nullDevice());
        // `takeFirst` splits the program from its arguments; under root the program is runuser and
        // the rest is its command line.
        m_server.start(command.takeFirst(), command);
        if (!m_server.waitForStarted(10'000)) {
            *error = QStringLiteral("icecast2 did not start");
            return false;
        }
        // Polls the port every 50 ms for up to 15 seconds and gives up at once if the server
        // process has ended.
        const QDeadlineTimer deadline(15'000);
        while (!deadline.hasExpired() && m_server.state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200)) {
                return true;
            }
            QThread::msleep(50);
        }
        *error = QStringLiteral("icecast2 does not listen on port %1").arg(m_port);
        return false;
    }

    // Starts the source of `mount` ("/tone.ogg") and waits until listeners get it.
    bool feed(const QString &mount, int frequency, QString *error)
    {
        const QString gst = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
        if (gst.isEmpty()) {
            *error = QStringLiteral("no gst-launch-1.0 (scripts/deps.sh installs it)");
            return false;
        }
        m_source = std::make_unique<QProcess>();
        m_source->setStandardOutputFile(QProcess::nullDevice());
        m_source->setStandardErrorFile(QProcess::nullDevice());
        // A live sine tone goes through audioconvert, vorbisenc and oggmux and is sent by
        // shout2send to `mount` on the server's port with the shared password.
        m_source->start(gst,
                        {QStringLiteral("-q"), QStringLiteral("audiotestsrc"),
                         QStringLiteral("is-live=true"), QStringLiteral("wave=sine"),
                         QStringLiteral("freq=%1").arg(frequency), QStringLiteral("volume=0.6"),
                         QStringLiteral("!"), QStringLiteral("audioconvert"), QStringLiteral("!"),
                         QStringLiteral("vorbisenc"), QStringLiteral("!"), QStringLiteral("oggmux"),
                         QStringLiteral("!"), QStringLiteral("shout2send"),
                         QStringLiteral("ip=127.0.0.1"), QStringLiteral("port=%1").arg(m_port),
                         QStringLiteral("password=") + QLatin1String(Password),
                         QStringLiteral("mount=") + mount});
        if (!m_source->waitForStarted(10'000)) {
            *error = QStringLiteral("gst-launch-1.0 did not start");
            return false;
        }
        // Polls every 100 ms for up to 20 seconds until the mount answers with status 200,
        // stopping early if the source process ends.
        const QDeadlineTimer deadline(20'000);
        while (!deadline.hasExpired() && m_source->state() == QProcess::Running) {
            if (mountAnswers(mount)) {
                return true;
            }
            QThread::msleep(100);
        }
        *error = QStringLiteral("the mount %1 never came up").arg(mount);
        return false;
    }

    // Resetting the pointer makes a second call, such as the destructor's, do nothing.
    void stopSource()
    {
        if (m_source) {
            stopProcess(*m_source);
            m_source.reset();
        }
    }

    quint16 port() const { return m_port; }
    // The URL a player would open: loopback, the server's port, and the mount path, which begins
    // with a slash.
    QString address(const QString &mount) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(mount);
    }

private:
    // Written into the configuration and given to the source, so both always match.
    static constexpr char Password[] = "loopbacksource";

    // Sends a bare HTTP/1.0 GET and reads until the first line ends or two seconds pass; only a
    // 200 status line, in either HTTP version, counts as a live mount.
    bool mountAnswers(const QString &mount) const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (!socket.waitForConnected(1000)) {
            return false;
        }
        socket.write("GET " + mount.toLatin1() + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray in;
        const QDeadlineTimer deadline(2000);
        while (!deadline.hasExpired() && !in.contains("\r\n")) {
            socket.waitForReadyRead(100);
            in += socket.readAll();
        }
        return in.startsWith("HTTP/1.0 200") || in.startsWith("HTTP/1.1 200");
    }

    // SIGTERM is sent through the process id for an orderly stop; after 10 seconds QProcess::kill
    // ends it by force.
    static void stopProcess(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning) {
            return;
        }
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        if (!process.waitForFinished(10'000)) {
            process.kill();
            process.waitForFinished(10'000);
        }
    }

    // Holds the configuration and the server's logs, and gives the server its working paths.
    QTemporaryDir m_dir;
    // The icecast2 process, or runuser running it.
    QProcess m_server;
    // The gst-launch-1.0 feed; empty until `feed` runs and again after `stopSource`.
    std::unique_ptr<QProcess> m_source;
    // The loopback port chosen in `start`; 0 before that.
    quint16 m_port = 0;
};

} // namespace moravel::testing
