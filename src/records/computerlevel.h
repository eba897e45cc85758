// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QString>

namespace moravel::records {

// Who plays the computer seats. Kept in a file of its own beside the settings
// file, whose fixed lines have no room for it.
enum class ComputerLevel { Classic, Strong };

inline constexpr const char *ComputerLevelFileName = "Morv.level.ini";

// A missing, unreadable or unrecognised file means Classic.
ComputerLevel readComputerLevel(const QString &path);
// Replaces the file whole or leaves it as it was; false when it could not be written.
bool writeComputerLevel(const QString &path, ComputerLevel level);

} // namespace moravel::records
