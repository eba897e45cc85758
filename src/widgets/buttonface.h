// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "widgets/buttonstyle.h"

#include <QImage>
#include <QSize>
#include <QString>

// The button face: built-in pictures, recoloured and assembled for a size. Kept
// apart from the widget so a face can be drawn and checked without one.
namespace moravel::buttonface {

// The built-in picture by name ("R29_L"), red and unchanged; null if unknown.
QImage builtinPicture(const QString &name);
// Every pixel recoloured for the scheme and lightening; nataPicture applies the
// far-from-red exemption. Alpha is kept.
QImage recoloured(const QImage &picture, TColorSB scheme, int lightening, bool nataPicture);
// The built-in picture as the button draws it; shared process-wide, so each
// combination is recoloured once.
QImage schemePicture(const QString &name, TColorSB scheme, int lightening);

struct FaceOptions {
    TColorSB scheme = TColorSB::DRed;
    int lightening = 0;
    bool nata = false;
    bool smooth = true;
    constexpr bool operator==(const FaceOptions &) const = default;
};

// The assembled face for a button of this size: caps and middle over the first
// width - 1 columns and height - 1 rows, the rest transparent.
QImage paintFace(QSize buttonSize, const FaceOptions &options);

} // namespace moravel::buttonface
