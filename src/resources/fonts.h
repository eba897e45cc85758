// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QString>
#include <QStringList>

namespace moravel::resources {

// The free families that stand in for a font name the settings may hold
// ("Comic Sans MS", "FixedSys", "Courier New", "Arial", ...), best first and
// ending with the families that cover Cyrillic and Chinese, Japanese and
// Korean. Empty for a name that needs no stand-in.
QStringList fontStandIns(const QString &family);

// Makes every such name resolve to its stand-ins for the whole process, so a
// QFont made from a settings' font name draws in a close free family and
// still shows texts of all ten languages. Call once the application object
// exists and before the first window is drawn; calling it again does no harm.
void installFontSubstitutions();

} // namespace moravel::resources
