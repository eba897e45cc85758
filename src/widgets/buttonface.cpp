// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "widgets/buttonface.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <algorithm>

// Static libraries drop unreferenced resource initialisers; this reference keeps them.
static void initButtonPictureResources()
{
    Q_INIT_RESOURCE(buttonpics);
}

namespace moravel::buttonface {
namespace {

using buttonstyle::Rgb;

// The resource path for a picture name, for example "R29_L" → ":/builtin/R29_L.png".
QString resourcePath(const QString &name)
{
    return QStringLiteral(":/builtin/") + name + QStringLiteral(".png");
}

// Lightening is clamped before the key is built, so every value above MaxLightening shares one
// entry.
struct PictureKey {
    QString name;
    int scheme = 0;
    int lightening = 0;
    bool operator==(const PictureKey &) const = default;
};

// Found by argument-dependent lookup from QHash, and it hashes the same three fields that
// operator== compares.
size_t qHash(const PictureKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.scheme, key.lightening);
}

// A few dozen small images at most in practice; 8 schemes x 101 lightenings x 18
// pictures is the bound and still only a few megabytes.
QMutex cacheMutex;
// Entries are never removed. The cache is reached only inside schemePicture, under cacheMutex.
QHash<PictureKey, QImage> &pictureCache()
{
    static QHash<PictureKey, QImage> cache;
    return cache;
}

// When smoothing is on, the picture is resized with SmoothTransformation and then drawn unscaled;
// otherwise the painter stretches it into the target. An empty target or a null picture draws
// nothing.
void drawScaled(QPainter &painter, const QRect &target, const QImage &picture, bool smooth)
{
    if (target.isEmpty() || picture.isNull()) {
        return;
    }
    if (smooth) {
        painter.drawImage(target.topLeft(), picture.scaled(target.size(), Qt::IgnoreAspectRatio,
                                                           Qt::SmoothTransformation));
    } else {
        painter.drawImage(target, picture);
    }
}

} // namespace

QImage builtinPicture(const QString &name)
{
    // A function-local static is initialised once, on the first call, even with several threads,
    // so the resource is registered before the first load.
    static const bool initialised = (initButtonPictureResources(), true);
    Q_UNUSED(initialised);
    QImage img(resourcePath(name));
    if (img.isNull()) {
        return img;
    }
    return img.convertToFormat(QImage::Format_ARGB32);
}

QImage recoloured(const QImage &picture, TColorSB scheme, int lightening, bool nataPicture)
{
    // With non-premultiplied ARGB32, the colour channels can be recoloured directly, and each
    // pixel's alpha is copied back untouched.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const Rgb c = buttonstyle::recolour({qRed(p), qGreen(p), qBlue(p)}, scheme, lightening,
                                                nataPicture);
            line[x] = qRgba(c.r, c.g, c.b, qAlpha(p));
        }
    }
    return out;
}

QImage schemePicture(const QString &name, TColorSB scheme, int lightening)
{
    lightening = std::clamp(lightening, 0, buttonstyle::MaxLightening);
    const PictureKey key{name, static_cast<int>(scheme), lightening};
    // The lock is held through the load and the recolouring, so concurrent callers asking for the
    // same key compute it once while the others wait.
    QMutexLocker lock(&cacheMutex);
    auto &cache = pictureCache();
    if (const auto it = cache.constFind(key); it != cache.constEnd()) {
        return *it;
    }
    QImage picture = builtinPicture(name);
    if (!picture.isNull() && buttonstyle::needsRecolouring(scheme, lightening)) {
        picture = recoloured(picture, scheme, lightening, name.startsWith(u'Q'));
    }
    // A null image from an unknown or missing name is cached as well, so the resource lookup is
    // not repeated for that key.
    cache.insert(key, picture);
    return picture;
}

QImage paintFace(QSize buttonSize, const FaceOptions &options)
{
    const int width = buttonSize.width();
    const int height = buttonSize.height();
    // The image is at least 1x1 so that it stays valid; anything under 2 pixels in either
    // direction comes back fully transparent.
    QImage face(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    if (width < 2 || height < 2) {
        return face;
    }
    const int w = buttonstyle::capWidth(height);
    const bool free = buttonstyle::heightClass(height) == 0;
    const auto picture = [&](char part) {
        return schemePicture(
            QString::fromStdString(buttonstyle::pictureName(height, options.nata, part)),
            options.scheme, options.lightening);
    };

    QPainter painter(&face);
    const bool smoothCaps = free && options.smooth;
    // Caps and middle cover rows 0 to height-2. The right cap ends one column short of the edge.
    // For width 100 and w 15, the left cap covers x 0–14, the middle covers x 15–83 (100 - 30 - 1
    // = 69 wide), and the right cap covers x 84–98.
    drawScaled(painter, QRect(0, 0, w, height - 1), picture('L'), smoothCaps);
    drawScaled(painter, QRect(width - w - 1, 0, w, height - 1), picture('R'), smoothCaps);

    if (free || options.nata || options.scheme == TColorSB::DCards) {
        // Up to the right cap, not into it: translucent edge pixels must not be drawn twice.
        drawScaled(painter, QRect(w, 0, width - 2 * w - 1, height - 1), picture('2'), false);
    } else {
        // Row r of the shading table is drawn at y = r - 1, so this path fills the same rows as
        // the caps. The lines are skipped when there is no gap between the caps: with width 30 and
        // w 15, 14 > 15 is false.
        for (int row = 1; row < height; ++row) {
            const Rgb c = buttonstyle::recolour(buttonstyle::rowColour(height, row), options.scheme,
                                                options.lightening);
            painter.setPen(QColor(c.r, c.g, c.b));
            if (width - w - 1 > w) {
                painter.drawLine(w, row - 1, width - w - 2, row - 1);
            }
        }
    }
    return face;
}

} // namespace moravel::buttonface
