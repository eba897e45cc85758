// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace moravel::clitest {

struct CliRun {
    int exitCode = -1; // -1: did not start, crashed or ran past the bound
    QByteArray out;
    QByteArray err;
};

// Runs the real tool as a separate process with `input` on its standard input,
// bounded in time.
inline CliRun cli(const QStringList &args, const QByteArray &input = {}, int timeoutMs = 60000)
{
    QProcess p;
    p.start(QStringLiteral(MORAVEL_CLI), args);
    if (!p.waitForStarted(10000)) {
        return {};
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace moravel::clitest
