// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Draws the built-in button pictures. They are rendered once at build time by
// genbuttonpics and compiled in; the button only ever reads the PNGs.
namespace moravel::buttonart {

// "R29_L" ... "Q59_2": both sets, three heights, left cap, right cap, middle.
QStringList pictureNames();
// The named picture, red, non-premultiplied ARGB; a null image for an unknown name.
// "R": a glossy capsule whose middle columns are exactly the row shading table.
// "Q": a flat face with a lip, a neutral outline and a soft shadow; the neutral
// parts are far from red so recolouring leaves them alone.
QImage drawPicture(const QString &name);

} // namespace moravel::buttonart
