// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QString>

namespace moravel::records {

// The folder that holds the settings, the club files and the history. Passed in
// rather than looked up so tests and portable installs can point it anywhere.
class ProgramFolder {
public:
    explicit ProgramFolder(const QString &path);

    // ~/.local/share/Kyx/Moravel (XDG data home).
    static ProgramFolder standard();

    QString path() const { return m_path; }
    // The folder shared with the maker's other games and downloaded packs.
    QString parentPath() const;
    QString file(const QString &name) const;

private:
    QString m_path;
};

} // namespace moravel::records
