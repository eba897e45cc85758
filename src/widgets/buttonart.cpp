// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "widgets/buttonart.h"

#include "widgets/buttonstyle.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace moravel::buttonart {
namespace {

using buttonstyle::Rgb;

constexpr int Samples = 4; // per axis, for the anti-aliased edges
constexpr int MiddleWidth = 4;

struct Accum {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
    void add(Rgb c, double alpha)
    {
        r += c.r * alpha;
        g += c.g * alpha;
        b += c.b * alpha;
        a += alpha;
    }
    QRgb pixel(int count) const
    {
        if (a <= 0) {
            return qRgba(0, 0, 0, 0);
        }
        const auto ch = [this](double v) {
            return std::clamp(static_cast<int>(std::lround(v / a)), 0, 255);
        };
        return qRgba(ch(r), ch(g), ch(b),
                     std::clamp(static_cast<int>(std::lround(255.0 * a / count)), 0, 255));
    }
};

// Height of the button a picture set belongs to: 30, 45 or 60.
int buttonHeight(int pictureHeight)
{
    return pictureHeight + 1;
}

// Classic left cap: a superellipse end. The shading table is squeezed into each
// column's height, so the gloss band curves round the end like on a real pill.
Rgb classicSample(double x, double y, int w, int n, bool &inside)
{
    constexpr double P = 2.4;
    const double half = n / 2.0;
    const double u = (w - x) / w;
    const double v = (y - half) / half;
    const double f = std::pow(u, P) + std::pow(std::abs(v), P) - 1.0;
    inside = f <= 0;
    if (!inside) {
        return {};
    }
    const double gx = P * std::pow(u, P - 1) / w;
    const double gy = P * std::pow(std::abs(v), P - 1) / half;
    const double depth = -f / std::max(std::hypot(gx, gy), 1e-9);
    const auto table = buttonstyle::rowTable(buttonHeight(n));
    if (depth < 1.0) {
        return buttonstyle::rgbFromHex(table.front());
    }
    const double extent = std::pow(std::max(0.0, 1.0 - std::pow(u, P)), 1.0 / P) * half;
    const double t = (y - (half - extent)) / (2 * extent);
    const int row = std::clamp(static_cast<int>(t * n), 0, n - 1);
    return buttonstyle::rgbFromHex(table[static_cast<std::size_t>(row)]);
}

// Flat face: body rows [0, n - shadow), corner radius r, rest is shadow.
struct FlatGeometry {
    int n = 0;
    int w = 0;
    int shadow = 1;
    double radius = 0;
};

FlatGeometry flatGeometry(int n)
{
    const int w = buttonstyle::capWidth(buttonHeight(n));
    return {n, w, n >= 44 ? 2 : 1, std::round(0.75 * w)};
}

// Signed distance to a rounded rectangle whose left side is at 0 (negative inside);
// the right side is far enough away to leave the cap untouched.
double roundedDistance(double x, double y, double width, double height, double radius)
{
    const double qx = std::abs(x - width / 2) - (width / 2 - radius);
    const double qy = std::abs(y - height / 2) - (height / 2 - radius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

Rgb mix(Rgb a, Rgb b, double t)
{
    const auto ch = [t](int x, int y) {
        return static_cast<int>(std::lround(x + (y - x) * t));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

constexpr Rgb FlatOutline{58, 58, 62};
constexpr Rgb FlatShadow{0, 0, 0};

// Body colour at a point well inside the flat face.
Rgb flatBody(const FlatGeometry &g, double y, double d)
{
    constexpr Rgb Shine{255, 112, 100};
    constexpr Rgb Top{238, 66, 58};
    constexpr Rgb Bottom{206, 34, 32};
    constexpr Rgb Lip{150, 18, 18};
    const double bodyHeight = g.n - g.shadow;
    const double lipHeight = std::max(2.0, std::round(bodyHeight * 0.12));
    if (y < 2.0 && d < -1.5) {
        return Shine;
    }
    if (y >= bodyHeight - 1.0 - lipHeight) {
        return Lip;
    }
    return mix(Top, Bottom, std::clamp((y - 1.0) / (bodyHeight - 2.0), 0.0, 1.0));
}

// One pixel of the flat face (x along a long face). A pixel is either reddish
// body or neutral edge (outline and shadow), never a mix of the two: a blend
// would be far from red and so keep a red tint on every other scheme.
QRgb flatPixel(const FlatGeometry &g, int px, int py)
{
    const double bodyHeight = g.n - g.shadow;
    const double length = 8.0 * g.w;
    const double centre = roundedDistance(px + 0.5, py + 0.5, length, bodyHeight, g.radius);
    if (centre <= -1.0) {
        return [](Rgb c) {
            return qRgb(c.r, c.g, c.b);
        }(flatBody(g, py + 0.5, centre));
    }
    Accum acc;
    for (int sy = 0; sy < Samples; ++sy) {
        for (int sx = 0; sx < Samples; ++sx) {
            const double x = px + (sx + 0.5) / Samples;
            const double y = py + (sy + 0.5) / Samples;
            if (roundedDistance(x, y, length, bodyHeight, g.radius) <= 0) {
                acc.add(FlatOutline, 1.0);
            } else if (y >= bodyHeight * 0.5 &&
                       roundedDistance(x, y - g.shadow, length, bodyHeight, g.radius) <= 0) {
                acc.add(FlatShadow, y < bodyHeight + 1 ? 0.30 : 0.12);
            }
        }
    }
    return acc.pixel(Samples * Samples);
}

QImage classicPicture(int n, char part)
{
    const auto table = buttonstyle::rowTable(buttonHeight(n));
    if (part == '2') {
        QImage img(MiddleWidth, n, QImage::Format_ARGB32);
        for (int y = 0; y < n; ++y) {
            const Rgb c = buttonstyle::rgbFromHex(table[static_cast<std::size_t>(y)]);
            for (int x = 0; x < MiddleWidth; ++x) {
                img.setPixel(x, y, qRgb(c.r, c.g, c.b));
            }
        }
        return img;
    }
    const int w = buttonstyle::capWidth(buttonHeight(n));
    QImage img(w, n, QImage::Format_ARGB32);
    for (int py = 0; py < n; ++py) {
        for (int px = 0; px < w; ++px) {
            Accum acc;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    bool inside = false;
                    const Rgb c = classicSample(px + (sx + 0.5) / Samples,
                                                py + (sy + 0.5) / Samples, w, n, inside);
                    if (inside) {
                        acc.add(c, 1.0);
                    }
                }
            }
            img.setPixel(px, py, acc.pixel(Samples * Samples));
        }
    }
    return part == 'R' ? img.mirrored(true, false) : img;
}

QImage flatPicture(int n, char part)
{
    const FlatGeometry g = flatGeometry(n);
    const int width = part == '2' ? MiddleWidth : g.w;
    // The middle is a slice from the straight stretch of the long face.
    const int origin = part == '2' ? 4 * g.w : 0;
    QImage img(width, n, QImage::Format_ARGB32);
    for (int py = 0; py < n; ++py) {
        for (int px = 0; px < width; ++px) {
            img.setPixel(px, py, flatPixel(g, origin + px, py));
        }
    }
    return part == 'R' ? img.mirrored(true, false) : img;
}

} // namespace

QStringList pictureNames()
{
    QStringList names;
    for (const QChar set : {u'R', u'Q'}) {
        for (const int n : {29, 44, 59}) {
            for (const QChar part : {u'L', u'R', u'2'}) {
                names << QString(set) + QString::number(n) + u'_' + part;
            }
        }
    }
    return names;
}

QImage drawPicture(const QString &name)
{
    if (!pictureNames().contains(name)) {
        return {};
    }
    const int n = name.mid(1, 2).toInt();
    const char part = name.back().toLatin1();
    return name.front() == u'R' ? classicPicture(n, part) : flatPicture(n, part);
}

} // namespace moravel::buttonart
