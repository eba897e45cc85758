// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QString>

namespace moravel::extras {

// The smallest rectangle that holds every pixel in which two pictures differ:
// empty when they are equal, the whole of `after` when the sizes differ. Both
// pictures must be 32 bits a pixel (RGB32 or one of the ARGB32 forms).
QRect changedRect(const QImage &before, const QImage &after);

// "yyyy.MM.dd-hh.mm.ss.gif" for the moment a recording is saved.
QString gifFileName(const QDateTime &when);

} // namespace moravel::extras
