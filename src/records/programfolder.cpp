// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/programfolder.h"

#include <QDir>
#include <QStandardPaths>

namespace moravel::records {

// The path is cleaned once here, so "a//b/./c/" is held as "a/b/c", and the other methods build on
// it.
ProgramFolder::ProgramFolder(const QString &path) : m_path(QDir::cleanPath(path)) {}

ProgramFolder ProgramFolder::standard()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return ProgramFolder(dataHome + QStringLiteral("/Kyx/Moravel"));
}

QString ProgramFolder::parentPath() const
{
    // One level up from the held path, so "/d/Kyx/Moravel" gives "/d/Kyx".
    return QDir::cleanPath(m_path + QStringLiteral("/.."));
}

QString ProgramFolder::file(const QString &name) const
{
    return m_path + QLatin1Char('/') + name;
}

} // namespace moravel::records
