// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "harness.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace moravel::servertest {

namespace {

// Test helpers that start the built server as a child process and learn its port from its log,
// send raw HTTP/1.1 requests to it, and run one-off server commands. They also bring up a
// throwaway PostgreSQL cluster once per test binary, hand out a new database from it per request,
// and drive an FTP store through an external script. ServerGroup owns several ServerProcess
// objects and, in stopAll, expects each to exit cleanly on SIGTERM. Under root, the cluster and
// store folders are handed to "nobody" before anything runs as that user.
constexpr int StartMs = 30'000;
constexpr int StopMs = 20'000;
constexpr char Owner[] = "nobody";

// Lets the OS pick a free loopback port and returns it; the probe releases the port again when it
// goes out of scope.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

// Returns a default HttpResult if the connection fails or the reply does not start with an
// HTTP/1.x status line. Otherwise it returns the status and body.
HttpResult httpRequest(quint16 port, const QByteArray &method, const QByteArray &path,
                       const QByteArray &body, int timeoutMs)
{
    HttpResult result;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs)) {
        return result;
    }
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (method == "POST") {
        request += "Content-Type: application/x-www-form-urlencoded\r\nUser-Agent: "
                   "RovarEvuzErev\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n";
    }
    request += "Connection: close\r\n\r\n" + body;
    socket.write(request);
    QByteArray in;
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype headerEnd = -1;
    qsizetype contentLength = -1;
    // Headers are parsed once. After that the loop only waits until the full body has arrived, the
    // peer disconnects, or the deadline passes.
    while (!deadline.hasExpired()) {
        if (headerEnd < 0) {
            headerEnd = in.indexOf("\r\n\r\n");
            if (headerEnd >= 0) {
                const QRegularExpression length(QStringLiteral("(?i)\r\ncontent-length: *(\\d+)"));
                const auto match = length.match(QString::fromLatin1(in.left(headerEnd)));
                contentLength = match.hasMatch() ? match.captured(1).toLongLong() : -1;
            }
        }
        // The 4 skips the blank-line separator. For example, headerEnd 40 and Content-Length 5
        // need at least 49 bytes in the buffer.
        if (headerEnd >= 0 && contentLength >= 0 && in.size() >= headerEnd + 4 + contentLength) {
            break;
        }
        // The wait is clamped to at least 1 ms, so a nearly expired deadline still gets a real
        // wait and never a zero timeout.
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            // After a disconnect, bytes already buffered are still collected before the loop ends.
            if (socket.state() != QAbstractSocket::ConnectedState) {
                in += socket.readAll();
            }
            if (socket.state() != QAbstractSocket::ConnectedState || deadline.hasExpired()) {
                break;
            }
        }
        in += socket.readAll();
    }
    if (!in.startsWith("HTTP/1.")) {
        return result;
    }
    // In "HTTP/1.1 200 OK", bytes 9 to 11 are "200".
    result.status = in.mid(9, 3).toInt();
    // Without a Content-Length, the body is whatever arrived before the close or the deadline.
    if (headerEnd >= 0) {
        result.body = in.mid(headerEnd + 4);
        if (contentLength >= 0) {
            result.body.truncate(contentLength);
        }
    }
    return result;
}

ServerProcess::~ServerProcess()
{
    // A server still running here is killed outright rather than asked to shut down.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(StopMs);
    }
}

bool ServerProcess::start(const QStringList &arguments)
{
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(QStringLiteral(MORAVEL_SERVER));
    // Port 0 lets the server choose its own port, which it then reports in its log.
    m_process->setArguments(QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")} +
                            arguments);
    // A file, not a pipe: nobody drains a pipe while a test blocks on a socket.
    m_process->setStandardErrorFile(m_logDir.filePath(QStringLiteral("server.log")));
    // A test that crashes runs no destructor: the server then ends with it instead of
    // lingering on its ports.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process->start();
    if (!m_process->waitForStarted(StartMs)) {
        return false;
    }
    // Polls the whole log every 20 ms for the "listening on" line. It gives up when the process
    // exits or 30 s pass.
    const QRegularExpression listening(QStringLiteral("listening on http://[^ ]+:(\\d+)"));
    const QDeadlineTimer deadline(StartMs);
    while (!deadline.hasExpired() && m_process->state() == QProcess::Running) {
        const auto match = listening.match(QString::fromUtf8(log()));
        if (match.hasMatch()) {
            m_port = static_cast<quint16>(match.captured(1).toUInt());
            return true;
        }
        QThread::msleep(20);
    }
    return false;
}

bool ServerProcess::stop()
{
    // Returns false when there is nothing running to stop.
    if (!m_process || m_process->state() == QProcess::NotRunning) {
        return false;
    }
    ::kill(static_cast<pid_t>(m_process->processId()), SIGTERM);
    // SIGTERM gets 20 s. If that runs out, the process is killed and the stop counts as failed
    // even though it ended.
    if (!m_process->waitForFinished(StopMs)) {
        m_process->kill();
        m_process->waitForFinished(StopMs);
        return false;
    }
    // Only a normal exit with code 0 counts as a clean shutdown.
    return m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
}

QByteArray ServerProcess::log() const
{
    // Re-reads the entire log on each call. A missing file yields an empty array.
    QFile file(m_logDir.filePath(QStringLiteral("server.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns -1 on timeout or crash, otherwise the exit code, together with stdout followed by
// stderr.
std::pair<int, QByteArray> runServerCommand(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(MORAVEL_SERVER), arguments);
    if (!process.waitForFinished(StartMs)) {
        process.kill();
        process.waitForFinished(StopMs);
        return {-1, {}};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput() + process.readAllStandardError()};
}

PostgresCluster::~PostgresCluster()
{
    stop();
}

// Under root the program runs through runuser as Owner. Merged channels put all of its output into
// *error when it fails or takes longer than 60 s.
bool PostgresCluster::runAsOwner(const QString &program, const QStringList &arguments,
                                 QString *error)
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (::geteuid() == 0) {
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QString::fromLatin1(Owner),
                                  QStringLiteral("--"), program} +
                          arguments);
    } else {
        process.start(program, arguments);
    }
    if (!process.waitForFinished(60'000) || process.exitCode() != 0) {
        *error = program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
        process.kill();
        process.waitForFinished(StopMs);
        return false;
    }
    return true;
}

bool PostgresCluster::start(QString *error)
{
    // Keeps the last version folder, in name order, that contains initdb.
    const QStringList found = QDir(QStringLiteral("/usr/lib/postgresql"))
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &version : found) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
        if (QFile::exists(bin + QStringLiteral("/initdb"))) {
            m_bin = bin;
        }
    }
    if (m_bin.isEmpty() || !m_dir.isValid()) {
        *error = QStringLiteral("no PostgreSQL server binaries (scripts/deps.sh installs them)");
        return false;
    }
    // Under root the tools run as Owner, so that user must own the cluster folder.
    if (::geteuid() == 0) {
        const passwd *owner = ::getpwnam(Owner);
        if (!owner || ::chown(QFile::encodeName(m_dir.path()).constData(), owner->pw_uid,
                              owner->pw_gid) != 0) {
            *error =
                QStringLiteral("cannot hand the cluster folder to %1").arg(QLatin1String(Owner));
            return false;
        }
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    // Creates the "moravel" superuser with trust authentication, so no password is needed.
    // Skipping sync speeds up the throwaway cluster.
    if (!runAsOwner(m_bin + QStringLiteral("/initdb"),
                    {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("moravel"),
                     QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                     QStringLiteral("--no-sync")},
                    error)) {
        return false;
    }
    m_port = freePort();
    // The socket directory is the cluster folder itself. Turning fsync off trades durability for
    // speed.
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                           "-c max_connections=200")
                                .arg(m_port)
                                .arg(m_dir.path());
    // The -w flag makes pg_ctl wait up to 60 s until the server accepts connections, so the
    // cluster is usable on return.
    if (!runAsOwner(m_bin + QStringLiteral("/pg_ctl"),
                    {QStringLiteral("-D"), data, QStringLiteral("-l"),
                     m_dir.filePath(QStringLiteral("postgres.log")), QStringLiteral("-w"),
                     QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), options,
                     QStringLiteral("start")},
                    error)) {
        return false;
    }
    m_running = true;
    return true;
}

void PostgresCluster::stop()
{
    if (!m_running) {
        return;
    }
    // The flag is cleared first, so a second call, including the one from the destructor, does
    // nothing.
    m_running = false;
    QFile pidFile(m_dir.filePath(QStringLiteral("data/postmaster.pid")));
    if (!pidFile.open(QIODevice::ReadOnly)) {
        return;
    }
    // The first line of postmaster.pid holds the postmaster's process id.
    const pid_t pid = static_cast<pid_t>(pidFile.readLine().trimmed().toLongLong());
    if (pid <= 0) {
        return;
    }
    // SIGINT is the fast shutdown: clients are disconnected, nothing waits for them.
    ::kill(pid, SIGINT);
    const QDeadlineTimer deadline(StopMs);
    // Signal 0 only probes whether the process still exists. It is polled every 50 ms for up to 20
    // s before SIGKILL.
    while (!deadline.hasExpired() && ::kill(pid, 0) == 0) {
        QThread::msleep(50);
    }
    if (::kill(pid, 0) == 0) {
        ::kill(pid, SIGKILL);
    }
}

// Names run moravel_1, moravel_2 and so on per cluster. Success is judged by *error staying empty,
// so the caller must pass it in empty.
QString PostgresCluster::createDatabase(QString *error)
{
    const QString name = QStringLiteral("moravel_%1").arg(++m_databases);
    {
        QSqlDatabase admin =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("cluster-admin"));
        admin.setHostName(QStringLiteral("127.0.0.1"));
        admin.setPort(m_port);
        admin.setUserName(QStringLiteral("moravel"));
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.open()) {
            *error = admin.lastError().text();
        } else {
            QSqlQuery query(admin);
            if (!query.exec(QStringLiteral("CREATE DATABASE %1").arg(name))) {
                *error = query.lastError().text();
            }
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cluster-admin"));
    return error->isEmpty()
               ? QStringLiteral("postgresql://moravel@127.0.0.1:%1/%2").arg(m_port).arg(name)
               : QString();
}

// The cluster is started at most once per process. A startup failure is remembered, so later calls
// return null with the same message and never retry.
PostgresCluster *sharedPostgres(QString *error)
{
    static std::unique_ptr<PostgresCluster> cluster;
    static QString failure;
    if (!cluster && failure.isEmpty()) {
        auto started = std::make_unique<PostgresCluster>();
        if (started->start(&failure)) {
            cluster = std::move(started);
        }
    }
    *error = failure;
    return cluster.get();
}

QString newPostgresDatabase(QString *error)
{
    PostgresCluster *cluster = sharedPostgres(error);
    return cluster ? cluster->createDatabase(error) : QString();
}

// On failure the test is marked failed with the server log, and 0 is returned instead of a port.
quint16 ServerGroup::start(const QStringList &arguments)
{
    auto server = std::make_unique<ServerProcess>();
    if (!server->start(arguments)) {
        ADD_FAILURE() << "server did not start\n" << server->log().toStdString();
        return 0;
    }
    m_servers.push_back(std::move(server));
    return m_servers.back()->port();
}

void ServerGroup::stopAll()
{
    for (auto &server : m_servers) {
        // Every server is checked, even after an earlier one fails.
        EXPECT_TRUE(server->stop()) << "no clean exit on SIGTERM\n" << server->log().toStdString();
    }
    // Clearing the list destroys each ServerProcess.
    m_servers.clear();
}

namespace {

// Returns -1 on a 20 s timeout or a crash. *out gets the trimmed stdout followed by stderr.
int runStoreScript(const QString &script, const QStringList &arguments, QByteArray *out)
{
    QProcess process;
    process.start(script, arguments);
    if (!process.waitForFinished(20'000)) {
        process.kill();
        process.waitForFinished(5'000);
        return -1;
    }
    *out = process.readAllStandardOutput().trimmed() + process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

FtpStoreProcess::~FtpStoreProcess()
{
    stop();
}

bool FtpStoreProcess::start(const QString &script, const QString &folder, QString *error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make ") + folder;
        return false;
    }
    if (geteuid() == 0) {
        // The store refuses to run as root: "nobody" must reach and write the folder.
        const passwd *nobody = getpwnam("nobody");
        if (nobody == nullptr ||
            chown(folder.toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
            *error = QStringLiteral("cannot hand the folder to nobody");
            return false;
        }
        // Adds execute-for-others on each ancestor below "/", so "nobody" can traverse into the
        // folder. For /tmp/a/b that means /tmp/a and /tmp.
        for (QDir up(folder); up.cdUp() && !up.isRoot();) {
            QFile::setPermissions(up.path(), QFile::permissions(up.path()) | QFileDevice::ExeOther);
        }
    }
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        *error = QStringLiteral("no free port");
        return false;
    }
    // The probe is closed before the script runs, so the store can bind this port.
    m_port = probe.serverPort();
    probe.close();
    QByteArray out;
    const int code = runStoreScript(script,
                                    {QStringLiteral("start"), QStringLiteral("--folder"), folder,
                                     QStringLiteral("--port"), QString::number(m_port)},
                                    &out);
    // A zero exit code with empty output is also a failure, because the first output line must
    // carry the process id.
    if (code != 0 || out.isEmpty()) {
        *error = QString::fromLocal8Bit(out);
        return false;
    }
    m_script = script;
    m_pid = QString::fromLatin1(out.split('\n').first());
    return true;
}

// Does nothing unless start succeeded. The id is cleared afterwards, so the destructor's call is a
// no-op.
void FtpStoreProcess::stop()
{
    if (m_pid.isEmpty()) {
        return;
    }
    QByteArray out;
    runStoreScript(m_script, {QStringLiteral("stop"), m_pid}, &out);
    m_pid.clear();
}

} // namespace moravel::servertest
