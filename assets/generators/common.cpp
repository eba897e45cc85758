// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "common.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace assetgen {

// Parallel tables: SuitPrefix, SymbolName and RawSuit share one suit index, while RankPart and
// RawRank share one rank index.
const char *const SuitPrefix[4] = {"Ch", "Bu", "Kr", "Pi"};
const char *const SymbolName[4] = {"Cher", "Bubi", "Kres", "Piki"};
const char *const RankPart[9] = {"06", "07", "08", "09", "10", "2J", "3Q", "4K", "5A"};
const char *const RawSuit[4] = {"h", "d", "c", "s"};
const char *const RawRank[9] = {"6", "7", "8", "9", "10", "j", "q", "k", "a"};
// One name per back of a set and one code per back design; runBacks joins them into file names.
const char *const BackName[10] = {"Ob01Mo", "Ob02Tu", "Ob03We", "Ob04Th", "Ob05Fr",
                                  "Ob06Su", "Ob07Su", "Ob08XX", "Ob09XX", "Ob10XX"};
const char *const BackSetCode[13] = {"",    "Cl1", "Cl2", "Car", "Cro", "Che", "Dia",
                                     "Kni", "Ani", "Flo", "Pla", "Oth", "Rus"};

// Creates the parent folder first. JPEG has no alpha, so the picture is converted to opaque RGB32
// and written at quality 88. A failed write prints the path and ends the process with status 1.
void save(const QImage &image, const QString &path)
{
    ensureDir(QFileInfo(path).absolutePath());
    const bool jpeg = path.endsWith(QLatin1String(".jpg"));
    const bool ok = jpeg ? image.convertToFormat(QImage::Format_RGB32).save(path, "JPG", 88)
                         : image.save(path, "PNG");
    if (!ok) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

QImage canvas(int width, int height, QColor fill)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void ensureDir(const QString &path)
{
    QDir().mkpath(path);
}

// Linear blend of all four channels, alpha included: t = 0 gives a, t = 1 gives b and t = 0.5 the
// midpoint.
QColor mix(QColor a, QColor b, double t)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Moves the colour toward black by 1 − factor or toward white by factor − 1. Example: 0.7 is 30%
// toward black, 1.35 is 35% toward white, and 1 leaves the colour unchanged.
QColor shade(QColor c, double factor)
{
    if (factor < 1) {
        return mix(c, Qt::black, 1 - factor);
    }
    return mix(c, Qt::white, factor - 1);
}

// The output is taken from the state before the step, while the state advances by a 64-bit
// multiply-add.
quint32 Rng::next()
{
    // PCG-XSH-RR: small, fast and the same on every machine.
    const quint64 old = m_state;
    m_state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto xorshifted = static_cast<quint32>(((old >> 18U) ^ old) >> 27U);
    const auto rot = static_cast<quint32>(old >> 59U);
    // Rotates right by the top five bits of the old state; masking the left shift with 31 keeps it
    // defined when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

void setupPainter(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// A pixel size keeps text the same size on the image whatever the screen density.
QFont uiFont(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace assetgen
