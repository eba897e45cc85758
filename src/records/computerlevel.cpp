// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/computerlevel.h"

#include <QFile>
#include <QSaveFile>

namespace moravel::records {

namespace {
constexpr qint64 MaxLevelFileSize = 64; // one word; anything longer is not ours
}

ComputerLevel readComputerLevel(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return ComputerLevel::Classic;
    }
    // Reads one byte past the limit, so an oversized file shows up as too long without being read
    // whole.
    const QByteArray text = file.read(MaxLevelFileSize + 1);
    if (text.size() > MaxLevelFileSize) {
        return ComputerLevel::Classic;
    }
    // Surrounding whitespace is ignored, including the newline that writeComputerLevel adds. Any
    // other text, such as "strong", means Classic.
    return text.trimmed() == "Strong" ? ComputerLevel::Strong : ComputerLevel::Classic;
}

bool writeComputerLevel(const QString &path, ComputerLevel level)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QByteArray line = level == ComputerLevel::Strong ? "Strong\n" : "Classic\n";
    // A short write drops the temporary file, and commit replaces the target only when it
    // succeeds.
    if (file.write(line) != line.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace moravel::records
