// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/countries.h"

#include <QChar>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

class QPainter;

namespace moravel::online {

inline constexpr QSize FlagSize{14, 12};

// The resource name of a continent's flag list: "ILEuro", "ILAsia", "ILNAme",
// "ILSAme", "ILOcea", "ILAfri"; image i of a list is the flag of entry i.
QString flagListName(int continent);

// The flag of an entry; the "Unknown" flag for an entry outside the lists.
QImage flagImage(CountryCode code);

// Draws the flag of a country code with its top left at `at`. A code that is not
// valid draws the "Unknown" flag rather than some other country's.
void DrawFlag(const QString &code, QPainter &canvas, QPoint at);

// The 16-pixel face beside a flag: "FaceMan16" for 'M', "FaceWoman16" otherwise.
QImage faceImage(QChar sex);
void FaceIcon(QChar sex, QPainter &canvas, QPoint at);

} // namespace moravel::online
