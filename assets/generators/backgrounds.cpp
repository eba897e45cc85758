// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "common.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cstdio>
#include <functional>
#include <vector>

namespace assetgen {

// Two-letter tint codes used in file names; index n pairs TintCode[n] with TintColour[n], so tint
// n is drawn in that colour and named with that code.
const char *const TintCode[7] = {"Gr", "Re", "Or", "Ye", "B1", "B2", "Fi"};

namespace {

// Base colour for each tint; every pattern only scales these channels by a per-pixel light factor
// and never blends in another hue.
const QColor TintColour[7] = {QColor(0x1d, 0x6b, 0x3a), QColor(0x8b, 0x1e, 0x1e),
                              QColor(0xb8, 0x5c, 0x16), QColor(0xb0, 0x8f, 0x22),
                              QColor(0x3a, 0x83, 0xc4), QColor(0x1c, 0x34, 0x66),
                              QColor(0x5d, 0x2d, 0x8a)};

// Smooth value noise on a lattice of the given cell size.
class Noise {
public:
    // Fills a grid of random values in [0, 1), one per lattice corner; the two extra columns and
    // rows let at() read the corner right of and below the last full cell. Example: width 1520 and
    // cell 3 give 1520 / 3 + 2 = 508 columns.
    Noise(int width, int height, int cell, quint64 seed)
        : m_cell(cell), m_cols(width / cell + 2), m_rows(height / cell + 2),
          m_values(static_cast<size_t>(m_cols * m_rows))
    {
        Rng rng(seed);
        for (auto &v : m_values) {
            v = static_cast<float>(rng.unit());
        }
    }
    // Bilinear blend of the four corners of the cell holding (x, y) with smoothed weights, so the
    // result stays within the range of the stored values. Example: x = 4.5 with cell 3 gives ix =
    // 1, a raw fraction of 0.5 and smooth(0.5) = 0.5.
    float at(double x, double y) const
    {
        const double fx = x / m_cell;
        const double fy = y / m_cell;
        const int ix = static_cast<int>(fx);
        const int iy = static_cast<int>(fy);
        const double tx = smooth(fx - ix);
        const double ty = smooth(fy - iy);
        const double a = value(ix, iy) + (value(ix + 1, iy) - value(ix, iy)) * tx;
        const double b = value(ix, iy + 1) + (value(ix + 1, iy + 1) - value(ix, iy + 1)) * tx;
        return static_cast<float>(a + (b - a) * ty);
    }

private:
    // Smoothstep 3t² − 2t³ maps 0 to 0 and 1 to 1 with zero slope at both ends, so the blend shows
    // no creases along lattice lines.
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    // Clamps both indices into the grid, so points past the edge reuse the border values instead
    // of reading outside the vector.
    float value(int x, int y) const
    {
        return m_values[static_cast<size_t>(std::clamp(y, 0, m_rows - 1) * m_cols +
                                            std::clamp(x, 0, m_cols - 1))];
    }
    int m_cell;
    int m_cols;
    int m_rows;
    std::vector<float> m_values;
};

void modulate(QImage &img, const std::function<double(int, int)> &light, QColor base)
{
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const double k = light(x, y);
            line[x] = qRgb(std::clamp(static_cast<int>(base.red() * k), 0, 255),
                           std::clamp(static_cast<int>(base.green() * k), 0, 255),
                           std::clamp(static_cast<int>(base.blue() * k), 0, 255));
        }
    }
}

// Darkens the rim. The gradient is transparent out to 55% of a radius of 0.62 × width, then ramps
// to black with alpha 255 × strength at that radius (0.35 gives 89).
void vignette(QImage &img, double strength)
{
    QPainter p(&img);
    QRadialGradient g(QPointF(img.width() / 2.0, img.height() / 2.0), img.width() * 0.62);
    g.setColorAt(0.55, QColor(0, 0, 0, 0));
    g.setColorAt(1.0, QColor(0, 0, 0, static_cast<int>(255 * strength)));
    p.fillRect(img.rect(), g);
}

} // namespace

// u scales every length against the 1520-pixel reference width. The seed depends only on the
// pattern, so all seven tints of a pattern share the same noise and differ only in colour.
QImage drawBackground(QSize size, int pattern, int tint)
{
    QImage img(size, QImage::Format_RGB32);
    const QColor base = TintColour[tint];
    const double w = size.width();
    const double h = size.height();
    const double u = w / 1520.0;
    const auto seed = static_cast<quint64>(pattern * 31 + 7);
    // Fine grain uses cells of about 3u pixels and coarse blotches about 90u, never below 2 and 8
    // pixels; the coarse field is seeded one higher so it is not a copy of the fine one.
    Noise fine(size.width(), size.height(), std::max(2, static_cast<int>(3 * u)), seed);
    Noise coarse(size.width(), size.height(), std::max(8, static_cast<int>(90 * u)), seed + 1);

    switch (pattern) {
    case 1: { // Sun: rays from the middle
        modulate(
            img,
            [&](int x, int y) {
                // sin(24a) gives 24 light and 24 dark rays once around the centre; before noise
                // the factor stays within 0.82..0.98.
                const double a = std::atan2(y - h / 2, x - w / 2);
                const double ray = 0.5 + 0.5 * std::sin(a * 24);
                return 0.82 + 0.16 * ray + 0.06 * fine.at(x, y);
            },
            base);
        break;
    }
    case 2: { // Felt
        modulate(
            img, [&](int x, int y) { return 0.86 + 0.16 * fine.at(x, y) + 0.1 * coarse.at(x, y); },
            base);
        break;
    }
    case 3: { // Gradient
        modulate(
            img,
            [&](int x, int y) {
                // Distance from the centre in fractions of width and height. The factor is 1.25 at
                // the centre, and at a corner d = hypot(0.5, 0.5) ≈ 0.71 gives about 0.61.
                const double d = std::hypot((x - w / 2) / w, (y - h / 2) / h);
                return 1.25 - 0.9 * d;
            },
            base);
        break;
    }
    case 4: { // Cloth: woven threads
        const double t = std::max(3.0, 7 * u);
        modulate(
            img,
            [&](int x, int y) {
                const int cx = static_cast<int>(x / t);
                const int cy = static_cast<int>(y / t);
                // Cells of side t alternate like a chessboard. In one parity the thread profile
                // runs along y and in the other along x, so the weave turns from cell to cell; the
                // sine is 0 at a cell edge and 1 in its middle.
                const bool over = (cx + cy) % 2 == 0;
                const double thread = over ? std::sin(M_PI * std::fmod(y, t) / t)
                                           : std::sin(M_PI * std::fmod(x, t) / t);
                return 0.72 + 0.3 * thread + 0.06 * coarse.at(x, y) + 0.05 * fine.at(x, y);
            },
            base);
        break;
    }
    case 5: { // Carpet: lozenge lattice with a border band
        const double s = 60 * u;
        modulate(
            img,
            [&](int x, int y) {
                // dx and dy measure the distance from the middle of the current s-sized cell, so d
                // runs from 0 there to 1 at a cell corner. Example: at the middle d = 0 gives k =
                // 1.15; at a corner d = 1 gives k = 0.9.
                const double dx = std::abs(std::fmod(x + s * 10, s) - s / 2);
                const double dy = std::abs(std::fmod(y + s * 10, s) - s / 2);
                const double d = (dx + dy) / s;
                double k = d < 0.18 ? 1.15 : (d > 0.46 && d < 0.52 ? 1.1 : 0.9);
                // Distance to the nearest image edge; pixels 30u to 50u in from any edge form the
                // bright border band, which overrides the lattice.
                const double edge =
                    std::min({x, y, static_cast<int>(w) - x, static_cast<int>(h) - y});
                if (edge > 30 * u && edge < 50 * u) {
                    k = 1.2;
                }
                return k + 0.06 * fine.at(x, y);
            },
            base);
        break;
    }
    case 6: { // Tree: planks with grain
        const double plank = 125 * u;
        modulate(
            img,
            [&](int x, int y) {
                // Each plank row shifts the grain phase by 37 pixels per row and samples the noise
                // 200 pixels further along, so neighbouring planks do not repeat the same figure.
                const int row = static_cast<int>(y / plank);
                const double yy = y + row * 37;
                const double grain =
                    std::sin((yy * 0.11 / u) + 6 * coarse.at(x * 0.25 + row * 200, yy));
                // The top 2u pixels of every plank are darkened to 0.55 to form the seam between
                // boards.
                const double seam = std::fmod(y, plank) < 2 * u ? 0.55 : 1.0;
                return seam * (0.85 + 0.12 * grain + 0.08 * fine.at(x, y));
            },
            base);
        break;
    }
    case 7: { // Casino: felt with the rail of an oval table
        modulate(
            img,
            [&](int x, int y) {
                // Elliptic radius against half-axes of 0.44w and 0.4h. Under 0.97 is the table,
                // 0.97 to 1 is the bright rail, and 1 or more is the darker area outside it.
                const double e = std::hypot((x - w / 2) / (w * 0.44), (y - h / 2) / (h * 0.4));
                double k = 0.9 + 0.12 * fine.at(x, y);
                if (e > 0.97 && e < 1.0) {
                    k *= 1.35;
                } else if (e >= 1.0) {
                    k *= 0.7;
                } else {
                    k *= 1.05 - 0.15 * e;
                }
                return k;
            },
            base);
        break;
    }
    case 8: { // Pattern: repeated rosettes
        modulate(
            img, [&](int x, int y) { return 0.88 + 0.06 * fine.at(x, y); }, base);
        QPainter p(&img);
        setupPainter(p);
        p.setPen(Qt::NoPen);
        p.setBrush(shade(base, 1.18));
        const double s = 80 * u;
        int row = 0;
        // Rows are s × 0.866 apart and every odd row is shifted half a step, giving a hexagonal
        // packing. Both loops run one step past the edge, so rosettes cut by the border are still
        // drawn. Each rosette is six dots of radius 7u at 60° steps, 12u from its centre.
        for (double yy = 0; yy < h + s; yy += s * 0.866, ++row) {
            for (double xx = (row % 2) * s / 2; xx < w + s; xx += s) {
                for (int i = 0; i < 6; ++i) {
                    const double a = qDegreesToRadians(60.0 * i);
                    p.drawEllipse(QPointF(xx + 12 * u * std::cos(a), yy + 12 * u * std::sin(a)),
                                  7 * u, 7 * u);
                }
            }
        }
        break;
    }
    case 9: { // Silk: soft diagonal folds
        modulate(
            img,
            [&](int x, int y) {
                const double fold =
                    std::sin((x + y * 0.6) / (110 * u) + 1.5 * std::sin(y / (260 * u)));
                const double sheen = std::pow(0.5 + 0.5 * fold, 3);
                return 0.82 + 0.32 * sheen + 0.02 * fine.at(x, y);
            },
            base);
        break;
    }
    default: { // Ornament: octagram tiles
        modulate(
            img, [&](int x, int y) { return 0.86 + 0.08 * fine.at(x, y); }, base);
        QPainter p(&img);
        setupPainter(p);
        p.setPen(QPen(shade(base, 1.25), 2.5 * u));
        p.setBrush(Qt::NoBrush);
        const double s = 100 * u;
        // At each lattice point an upright square and a 45°-turned square of the same size overlap
        // into an eight-pointed figure; the small circle sits at the middle of each cell between
        // them.
        for (double yy = 0; yy < h + s; yy += s) {
            for (double xx = 0; xx < w + s; xx += s) {
                const QRectF sq(xx - s * 0.3, yy - s * 0.3, s * 0.6, s * 0.6);
                p.drawRect(sq);
                // save and restore keep the translation and rotation from leaking into the next
                // upright square and the circle.
                p.save();
                p.translate(xx, yy);
                p.rotate(45);
                p.drawRect(QRectF(-s * 0.3, -s * 0.3, s * 0.6, s * 0.6));
                p.restore();
                p.drawEllipse(QPointF(xx + s / 2, yy + s / 2), s * 0.08, s * 0.08);
            }
        }
        break;
    }
    }
    // Applied after every pattern, including the painted rosettes and ornaments.
    vignette(img, 0.35);
    return img;
}

// backgrounds STAGE
int runBackgrounds(const QStringList &args)
{
    // Arguments are the stage folder, then an optional first and last pattern. QString::toInt
    // yields 0 for text that is not a number, and pattern 0 falls to the ornament case. If first
    // exceeds last, nothing is drawn but the summary still prints.
    const QString stage = args.value(0);
    const int first = args.size() > 1 ? args[1].toInt() : 1;
    const int last = args.size() > 2 ? args[2].toInt() : 10;
    for (int pattern = first; pattern <= last; ++pattern) {
        for (int tint = 0; tint < 7; ++tint) {
            // Always drawn at 1520 × 1000, where u = 1, then scaled smoothly to half size for the
            // small file.
            const QImage large = drawBackground(QSize(1520, 1000), pattern, tint);
            const QImage small =
                large.scaled(760, 500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // Example: pattern 2 with tint 0 gives Fon02Gr, saved as Fon02GrB.jpg (large) and
            // Fon02Gr.jpg (small).
            const QString name = QStringLiteral("Fon%1%2")
                                     .arg(pattern, 2, 10, QLatin1Char('0'))
                                     .arg(QLatin1String(TintCode[tint]));
            const QString dir = stage + QStringLiteral("/KyxBackG03/");
            save(large, dir + name + QStringLiteral("B.jpg"));
            save(small, dir + name + QStringLiteral(".jpg"));
            // The large image for pattern 2, tint 0 is also written to the builtin folder.
            if (pattern == 2 && tint == 0) {
                save(large, stage + QStringLiteral("/builtin/FonG.jpg"));
            }
        }
    }
    std::printf("backgrounds: patterns %d to %d in 7 tints\n", first, last);
    return 0;
}

} // namespace assetgen
