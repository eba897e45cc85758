// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace moravel::servertest {

struct HttpResult {
    int status = 0; // 0: no answer (refused, closed, timed out)
    QByteArray body;
};

// One request on a fresh loopback connection, raw bytes both ways, so a path is sent exactly as
// written (no client normalises "../") and a plain body keeps its Windows-1251 bytes.
HttpResult httpRequest(quint16 port, const QByteArray &method, const QByteArray &path,
                       const QByteArray &body = {}, int timeoutMs = 10'000);
inline HttpResult post(quint16 port, const QByteArray &body)
{
    return httpRequest(port, "POST", "/acc", body);
}

// A moravel-server child process on a free loopback port, stopped by SIGTERM through its pid.
class ServerProcess {
public:
    ~ServerProcess();
    // False when it did not report its port within the bound.
    bool start(const QStringList &arguments);
    // SIGTERM, then waits; true when it left with code 0.
    bool stop();
    quint16 port() const { return m_port; }
    QByteArray log() const;

private:
    std::unique_ptr<QProcess> m_process;
    QTemporaryDir m_logDir;
    quint16 m_port = 0;
};

// The servers one test starts, each stopped at its end.
class ServerGroup {
public:
    // The port of a new server with these arguments; 0, and a test failure, when it did not
    // start.
    quint16 start(const QStringList &arguments);
    // Stops them all; a test failure for each that did not leave cleanly on SIGTERM.
    void stopAll();

private:
    std::vector<std::unique_ptr<ServerProcess>> m_servers;
};

// Runs the server binary once (grant, --help, --version); exit code and standard output.
std::pair<int, QByteArray> runServerCommand(const QStringList &arguments);

// A throw-away PostgreSQL cluster in a temporary folder on a free loopback port, run by an
// unprivileged user when the tests run as root, stopped through the postmaster's pid.
class PostgresCluster {
public:
    ~PostgresCluster();
    bool start(QString *error);
    void stop();
    // A fresh, empty database on the cluster, as a postgresql:// URL.
    QString createDatabase(QString *error);
    quint16 port() const { return m_port; }

private:
    bool runAsOwner(const QString &program, const QStringList &arguments, QString *error);

    QTemporaryDir m_dir;
    QString m_bin;
    quint16 m_port = 0;
    int m_databases = 0;
    bool m_running = false;
};

// The one cluster of the test program, started on first use.
PostgresCluster *sharedPostgres(QString *error);
// A fresh database on that cluster as a postgresql:// URL; empty, with the reason in *error,
// when there is none.
QString newPostgresDatabase(QString *error);

// The real photo store (scripts/ftp-store.sh: ProFTPD on a free loopback port, user
// "moravel", password "photos") writing into `folder`; as root the folder is handed to
// "nobody", whom the store then runs as. Stopped through its process id.
class FtpStoreProcess {
public:
    ~FtpStoreProcess();
    bool start(const QString &script, const QString &folder, QString *error);
    void stop();
    quint16 port() const { return m_port; }
    QString url() const { return QStringLiteral("ftp://127.0.0.1:%1/").arg(m_port); }

private:
    QString m_script;
    QString m_pid;
    quint16 m_port = 0;
};

} // namespace moravel::servertest
