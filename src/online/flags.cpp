// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/flags.h"

#include "resources/store.h"

#include <QPainter>
#include <array>

namespace moravel::online {
namespace {

// The six strips, read once; every list is drawn from many times a second in
// the top-ten pages and the pickers.
const QImage &strip(int continent)
{
    // The function-local static loads all six strips on the first call only. Later calls return
    // references into the same array.
    static const std::array<QImage, ContinentCount> strips = [] {
        std::array<QImage, ContinentCount> loaded;
        const resources::ResourceStore store;
        for (int c = 1; c <= ContinentCount; ++c) {
            loaded[static_cast<size_t>(c - 1)] = store.picture(flagListName(c)).image;
        }
        return loaded;
    }();
    // The caller must pass continent 1..6; flagImage enforces that before calling.
    return strips[static_cast<size_t>(continent - 1)];
}

QImage blankFlag()
{
    // Returned for a cell that lies beyond the strip's size: a plain grey FlagSize image.
    QImage image(FlagSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xc8, 0xcc, 0xd2));
    return image;
}

} // namespace

QString flagListName(int continent)
{
    static const char *const Names[ContinentCount] = {"ILEuro", "ILAsia", "ILNAme",
                                                      "ILSAme", "ILOcea", "ILAfri"};
    // A continent outside 1..6 gives an empty name, so nothing is looked up for it.
    if (continent < 1 || continent > ContinentCount) {
        return {};
    }
    return QString::fromLatin1(Names[continent - 1]);
}

QImage flagImage(CountryCode code)
{
    if (code.continent < 1 || code.continent > ContinentCount || code.index < 0 ||
        code.index > lastCountryIndex(code.continent)) {
        // Any out-of-range continent or index falls back to Europe's "Unknown" flag rather than to
        // another entry.
        code = CountryCode{1, 0};
    }
    const QImage &list = strip(code.continent);
    // Flags sit side by side in the strip, so index i starts at x = i * 14. Index 34 covers x
    // 476..489 and y 0..11.
    const QRect cell(QPoint(code.index * FlagSize.width(), 0), FlagSize);
    // A strip that is too narrow or failed to load gives the blank flag instead of a partial or
    // empty copy.
    if (!list.rect().contains(cell)) {
        return blankFlag();
    }
    return list.copy(cell);
}

void DrawFlag(const QString &code, QPainter &canvas, QPoint at)
{
    // An unparsable code draws flag {1, 0}, Europe's "Unknown".
    canvas.drawImage(at, flagImage(parseCountryCode(code).value_or(CountryCode{1, 0})));
}

QImage faceImage(QChar sex)
{
    static const QImage man = resources::ResourceStore().picture(QStringLiteral("FaceMan16")).image;
    static const QImage woman =
        resources::ResourceStore().picture(QStringLiteral("FaceWoman16")).image;
    // Any character but an upper-case 'M', including 'm', gives the woman's face.
    return sex == u'M' ? man : woman;
}

void FaceIcon(QChar sex, QPainter &canvas, QPoint at)
{
    canvas.drawImage(at, faceImage(sex));
}

} // namespace moravel::online
