// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "common.h"

#include <QPainterPath>
#include <QtMath>
#include <cstdio>

namespace assetgen {
namespace {

// One colour per back of a set: the seven days of the week, then three spares.
const QColor DayColour[10] = {QColor(0x1f, 0x4e, 0x9c), QColor(0xa4, 0x16, 0x1a),
                              QColor(0x1b, 0x7a, 0x3a), QColor(0x5b, 0x2a, 0x86),
                              QColor(0x0e, 0x7c, 0x86), QColor(0xb5, 0x65, 0x1d),
                              QColor(0x1c, 0x25, 0x41), QColor(0x6d, 0x1a, 0x36),
                              QColor(0x55, 0x6b, 0x2f), QColor(0x2f, 0x4f, 0x4f)};
// Accent used for the flower centres, the skyline moon, the stars pattern, the berries and curls,
// and the border of design 12.
const QColor Gold(0xe0, 0xb8, 0x4c);

// Outline with 2 × points vertices that alternate between the outer and inner radius, half a
// point's angle apart, starting at turn degrees; −90 puts the first tip straight up on the y-down
// screen. Example: 5 points give 10 vertices 36° apart.
QPainterPath star(QPointF c, double outer, double inner, int points, double turn = -90)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = qDegreesToRadians(turn + i * 180.0 / points);
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// Petal circles of radius 0.42r centred 0.55r from c, so each petal reaches 0.97r; they are
// returned as one path and drawn with whatever pen and brush the caller has set.
QPainterPath flower(QPointF c, double r, int petals)
{
    QPainterPath path;
    for (int i = 0; i < petals; ++i) {
        const double a = qDegreesToRadians(360.0 * i / petals);
        const QPointF pc(c.x() + r * 0.55 * std::cos(a), c.y() + r * 0.55 * std::sin(a));
        path.addEllipse(pc, r * 0.42, r * 0.42);
    }
    return path;
}

// Simple silhouettes for the "Animals" family, centred at 0,0 in a 100 unit box.
QPainterPath animal(int kind)
{
    QPainterPath p;
    // kind is taken modulo 5, so any back index picks one of the five shapes; all points lie
    // within about ±46 units of the origin.
    switch (kind % 5) {
    case 0: // fish
        p.addEllipse(QPointF(-5, 0), 32, 18);
        p.moveTo(22, 0);
        p.lineTo(45, -20);
        p.lineTo(45, 20);
        p.closeSubpath();
        break;
    case 1: // bird
        p.addEllipse(QPointF(0, 5), 26, 18);
        p.addEllipse(QPointF(22, -14), 12, 12);
        p.moveTo(32, -16);
        p.lineTo(46, -12);
        p.lineTo(32, -8);
        p.moveTo(-20, 0);
        p.lineTo(-46, -18);
        p.lineTo(-30, 12);
        p.closeSubpath();
        break;
    case 2: // butterfly
        p.addEllipse(QPointF(-20, -14), 20, 16);
        p.addEllipse(QPointF(20, -14), 20, 16);
        p.addEllipse(QPointF(-16, 16), 14, 12);
        p.addEllipse(QPointF(16, 16), 14, 12);
        p.addRoundedRect(QRectF(-4, -30, 8, 60), 4, 4);
        break;
    case 3: // cat head
        p.addEllipse(QPointF(0, 6), 32, 28);
        p.moveTo(-30, -6);
        p.lineTo(-26, -40);
        p.lineTo(-6, -20);
        p.moveTo(30, -6);
        p.lineTo(26, -40);
        p.lineTo(6, -20);
        break;
    default: // snail
        p.addEllipse(QPointF(6, -6), 26, 26);
        p.addRoundedRect(QRectF(-40, 12, 80, 14), 7, 7);
        p.addEllipse(QPointF(-36, 4), 6, 6);
        break;
    }
    return p;
}

// Fills the panel with field and draws the design in ink, clipped to the panel. The painter state
// is saved and restored around all of it, so the caller's pen, brush and clip come back unchanged.
// Designs 0..11 have their own case and any other number uses the last one.
void drawPattern(QPainter &p, const QRectF &panel, int design, int index, QColor ink, QColor field)
{
    p.save();
    p.setClipRect(panel);
    p.fillRect(panel, field);
    // u ties every size to the panel height. Example: a 71 × 96 back has a margin of 71 × 0.075 ≈
    // 5.3, a panel height of about 85.4 and u ≈ 0.47, so the 1.2u pen is raised to the 1-pixel
    // minimum.
    const double u = panel.height() / 180.0; // pattern unit
    const QPointF c = panel.center();
    QPen pen(ink, std::max(1.0, 1.2 * u));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Seeded from design and index, so the random parts of a back are the same on every run yet
    // differ between the backs of a set.
    Rng rng(static_cast<quint64>(design * 100 + index));
    switch (design) {
    case 0: { // Classical-1: fine lattice around an oval medallion
        const double step = 8 * u;
        // Starts one panel height left of the panel, so diagonals that enter below the left edge
        // still cross the top corner; each pass draws one rising and one falling line, which
        // together form a diagonal lattice.
        for (double x = panel.left() - panel.height(); x < panel.right(); x += step) {
            p.drawLine(QPointF(x, panel.top()), QPointF(x + panel.height(), panel.bottom()));
            p.drawLine(QPointF(x + panel.height(), panel.top()), QPointF(x, panel.bottom()));
        }
        // The filled oval hides the lattice under the medallion before the eight-pointed star is
        // drawn on top.
        p.setBrush(field);
        p.setPen(QPen(ink, 2.2 * u));
        p.drawEllipse(c, panel.width() * 0.28, panel.height() * 0.22);
        p.setBrush(ink);
        p.drawPath(star(c, 14 * u, 6 * u, 8));
        break;
    }
    case 1: { // Medieval-1: lozenges with dots
        const double step = 16 * u;
        p.setBrush(ink);
        for (double y = panel.top(); y < panel.bottom() + step; y += step) {
            for (double x = panel.left(); x < panel.right() + step; x += step) {
                // Every other row of lozenges is shifted half a step, with the row number derived
                // from y.
                const double ox = (static_cast<int>((y - panel.top()) / step) % 2) * step / 2;
                QPolygonF d;
                d << QPointF(x + ox, y - 6 * u) << QPointF(x + ox + 5 * u, y)
                  << QPointF(x + ox, y + 6 * u) << QPointF(x + ox - 5 * u, y);
                p.drawPolygon(d);
            }
        }
        break;
    }
    case 2: { // Medieval-2: quatrefoils
        const double step = 22 * u;
        for (double y = panel.top(); y < panel.bottom() + step; y += step) {
            for (double x = panel.left(); x < panel.right() + step; x += step) {
                p.setBrush(Qt::NoBrush);
                p.drawPath(flower(QPointF(x, y), 10 * u, 4));
                p.setBrush(ink);
                p.drawEllipse(QPointF(x + step / 2, y + step / 2), 2.2 * u, 2.2 * u);
            }
        }
        break;
    }
    case 3: { // Carpet: concentric lozenges
        // Drawn from the largest to the smallest, so each smaller lozenge covers the middle of the
        // previous one and the alternating fills show as bands; the largest reaches 0.62 of width
        // and height from the centre and is cut by the clip.
        for (int i = 14; i > 0; --i) {
            const double k = i / 14.0;
            QPolygonF d;
            d << QPointF(c.x(), c.y() - panel.height() * 0.62 * k)
              << QPointF(c.x() + panel.width() * 0.62 * k, c.y())
              << QPointF(c.x(), c.y() + panel.height() * 0.62 * k)
              << QPointF(c.x() - panel.width() * 0.62 * k, c.y());
            p.setBrush(i % 2 ? ink : field);
            p.drawPolygon(d);
        }
        break;
    }
    case 4: { // Cross
        const double step = 18 * u;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (double y = panel.top(); y < panel.bottom() + step; y += step) {
            for (double x = panel.left(); x < panel.right() + step; x += step) {
                p.drawRect(QRectF(x - 2 * u, y - 6 * u, 4 * u, 12 * u));
                p.drawRect(QRectF(x - 6 * u, y - 2 * u, 12 * u, 4 * u));
            }
        }
        break;
    }
    case 5: { // Chess
        const double step = 12 * u;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        int row = 0;
        for (double y = panel.top(); y < panel.bottom(); y += step, ++row) {
            int col = 0;
            for (double x = panel.left(); x < panel.right(); x += step, ++col) {
                // Only squares whose row and column add up to an even number are filled.
                if ((row + col) % 2 == 0) {
                    p.drawRect(QRectF(x, y, step, step));
                }
            }
        }
        break;
    }
    case 6: { // Diamond: argyle
        const double w = 26 * u;
        const double h = 36 * u;
        int row = 0;
        // Rows are half a diamond height apart and alternate rows shift by half a width, so the
        // diamonds tile edge to edge. Rows 0–1 of every four use full ink and rows 2–3 a half mix
        // toward the field, and the field-coloured pen outlines each diamond.
        for (double y = panel.top() - h; y < panel.bottom() + h; y += h / 2, ++row) {
            const double ox = (row % 2) * w / 2;
            for (double x = panel.left() - w + ox; x < panel.right() + w; x += w) {
                QPolygonF d;
                d << QPointF(x, y - h / 2) << QPointF(x + w / 2, y) << QPointF(x, y + h / 2)
                  << QPointF(x - w / 2, y);
                p.setBrush(row % 4 < 2 ? ink : mix(ink, field, 0.5));
                p.setPen(QPen(field, 0.8 * u));
                p.drawPolygon(d);
            }
        }
        break;
    }
    case 7: { // Knightly: chevrons and a shield
        // Chevrons start 20u above the panel so that the first one's point still reaches into it,
        // then repeat every 12u.
        for (double y = panel.top() - 20 * u; y < panel.bottom(); y += 12 * u) {
            QPolygonF ch;
            ch << QPointF(panel.left(), y) << QPointF(c.x(), y + 20 * u)
               << QPointF(panel.right(), y);
            p.drawPolyline(ch);
        }
        // Straight top and sides down to the centre line, then two quadratic curves that meet at a
        // point 42u below the centre.
        QPainterPath shield;
        const double sw = panel.width() * 0.34;
        shield.moveTo(c.x() - sw, c.y() - 34 * u);
        shield.lineTo(c.x() + sw, c.y() - 34 * u);
        shield.lineTo(c.x() + sw, c.y());
        shield.quadTo(c.x() + sw, c.y() + 30 * u, c.x(), c.y() + 42 * u);
        shield.quadTo(c.x() - sw, c.y() + 30 * u, c.x() - sw, c.y());
        shield.closeSubpath();
        p.setBrush(field);
        p.setPen(QPen(ink, 3 * u));
        p.drawPath(shield);
        p.setBrush(ink);
        p.drawPath(star(QPointF(c.x(), c.y() - 2 * u), 14 * u, 6 * u, 5));
        break;
    }
    case 8: { // Animals
        const double step = 30 * u;
        p.setPen(Qt::NoPen);
        int n = 0;
        for (double y = panel.top() + step / 2; y < panel.bottom(); y += step) {
            // n counts every cell. Odd cells are nudged 3u right, and every third cell is full ink
            // while the rest are mixed 35% toward the field.
            for (double x = panel.left() + step / 2; x < panel.right(); x += step, ++n) {
                p.save();
                p.translate(x + (n % 2) * 3 * u, y);
                // Scales the roughly 92-unit silhouette to about 22u, inside the 30u cell;
                // animal(index) gives each back of the set its own creature.
                p.scale(0.24 * u, 0.24 * u);
                p.setBrush(mix(ink, field, n % 3 == 0 ? 0.0 : 0.35));
                p.drawPath(animal(index));
                p.restore();
            }
        }
        break;
    }
    case 9: { // Flowers
        const double step = 26 * u;
        int n = 0;
        for (double y = panel.top(); y < panel.bottom() + step; y += step) {
            // Here n counts rows, so odd rows are shifted half a step; the petal count 5 + index %
            // 4 runs from 5 to 8.
            for (double x = panel.left() + (n % 2) * step / 2; x < panel.right() + step;
                 x += step) {
                p.setPen(Qt::NoPen);
                p.setBrush(ink);
                p.drawPath(flower(QPointF(x, y), 10 * u, 5 + index % 4));
                p.setBrush(Gold);
                p.drawEllipse(QPointF(x, y), 3 * u, 3 * u);
            }
            ++n;
        }
        break;
    }
    case 10: { // Places: a skyline under a sky of stars
        p.setPen(Qt::NoPen);
        p.setBrush(mix(ink, field, 0.6));
        // Thirty dots scattered over the upper half of the panel, followed by a gold disc near the
        // top-right corner.
        for (int i = 0; i < 30; ++i) {
            p.drawEllipse(QPointF(panel.left() + rng.unit() * panel.width(),
                                  panel.top() + rng.unit() * panel.height() * 0.5),
                          1.2 * u, 1.2 * u);
        }
        p.setBrush(Gold);
        p.drawEllipse(QPointF(panel.right() - 24 * u, panel.top() + 26 * u), 12 * u, 12 * u);
        p.setBrush(ink);
        double x = panel.left();
        // Buildings of random width 8u..21u and height 30u..99u stand side by side with gaps of
        // 0..2u until the right edge is passed; the last one may run past the edge and is clipped.
        // below(n) returns 0..n−1, so about one building in four gets a pointed roof.
        while (x < panel.right()) {
            const double bw = (8 + rng.below(14)) * u;
            const double bh = (30 + rng.below(70)) * u;
            p.drawRect(QRectF(x, panel.bottom() - bh, bw, bh));
            if (rng.below(4) == 0) {
                QPolygonF roof;
                roof << QPointF(x, panel.bottom() - bh)
                     << QPointF(x + bw / 2, panel.bottom() - bh - 12 * u)
                     << QPointF(x + bw, panel.bottom() - bh);
                p.drawPolygon(roof);
            }
            x += bw + rng.below(3) * u;
        }
        break;
    }
    case 11: { // Other: stars, moons and rings
        p.setPen(Qt::NoPen);
        const double step = 28 * u;
        int n = 0;
        for (double y = panel.top() + step / 2; y < panel.bottom() + step; y += step) {
            for (double x = panel.left() + step / 2; x < panel.right() + step; x += step, ++n) {
                p.setBrush(n % 2 ? ink : Gold);
                // (n + index) % 3 picks a star, a moon or a ring, so the sequence starts at a
                // different shape on each back; the fill alternates between ink and gold from cell
                // to cell.
                if ((n + index) % 3 == 0) {
                    p.drawPath(star(QPointF(x, y), 10 * u, 4 * u, 5 + index % 3));
                } else if ((n + index) % 3 == 1) {
                    QPainterPath moon;
                    moon.addEllipse(QPointF(x, y), 9 * u, 9 * u);
                    QPainterPath bite;
                    bite.addEllipse(QPointF(x + 4 * u, y - 2 * u), 8 * u, 8 * u);
                    // The crescent is a disc with an offset disc subtracted from it.
                    p.drawPath(moon.subtracted(bite));
                } else {
                    p.setBrush(Qt::NoBrush);
                    p.setPen(QPen(n % 2 ? ink : Gold, 2 * u));
                    p.drawEllipse(QPointF(x, y), 7 * u, 7 * u);
                    // The ring is stroked, so the pen is switched off again for the filled shapes
                    // that follow.
                    p.setPen(Qt::NoPen);
                }
            }
        }
        break;
    }
    default: { // Russian: berries and golden curls on a dark field
        // Paints over the field with a fixed near-black, so the ink and field passed in do not set
        // this background.
        p.fillRect(panel, QColor(0x14, 0x10, 0x10));
        p.setPen(QPen(Gold, 2 * u));
        for (int i = 0; i < 9; ++i) {
            const double y = panel.top() + (i + 0.5) * panel.height() / 9;
            QPainterPath curl;
            curl.moveTo(panel.left(), y);
            curl.cubicTo(panel.left() + panel.width() * 0.3, y - 14 * u,
                         panel.left() + panel.width() * 0.6, y + 14 * u, panel.right(), y);
            p.drawPath(curl);
        }
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 26; ++i) {
            // Twenty-six berries at random points; every fourth is gold, and each gets a
            // translucent white highlight up and to the left.
            const QPointF b(panel.left() + rng.unit() * panel.width(),
                            panel.top() + rng.unit() * panel.height());
            p.setBrush(i % 4 == 0 ? Gold : ink);
            p.drawEllipse(b, 5 * u, 5 * u);
            p.setBrush(QColor(255, 255, 255, 110));
            p.drawEllipse(b + QPointF(-1.5 * u, -1.5 * u), 1.5 * u, 1.5 * u);
        }
        break;
    }
    }
    p.restore();
}

} // namespace

// Draws the card outline on a transparent canvas, then the pattern inside a rounded panel inset
// 7.5% of the width on each side, then a border line around that panel. index selects the day
// colour and must be 0..9.
QImage drawBack(QSize size, int design, int index, bool alt)
{
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    setupPainter(p);
    const double w = size.width();
    const double h = size.height();
    const double r = w * 0.07;
    QColor ink = DayColour[index];
    // Design 12 ignores the day colour: red ink on the normal back and green on the alternate one.
    if (design == 12) {
        ink = alt ? QColor(0x1e, 0x6b, 0x2e) : QColor(0xc0, 0x16, 0x1c);
    }
    QColor field = QColor(0xfb, 0xf8, 0xf0);
    // On the alternate back of every other design the scheme inverts: the field becomes the day
    // colour darkened by 10% and the ink a fixed cream.
    if (alt && design != 12) {
        std::swap(ink, field);
        field = shade(field, 0.9);
        ink = QColor(0xf6, 0xf0, 0xdc);
    }
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.setBrush(Qt::white);
    // The half-pixel offset puts the 1-pixel outline on pixel centres so it stays crisp; the
    // corner radius is 7% of the width.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), r, r);
    const double m = w * 0.075;
    const QRectF panel(m, m, w - 2 * m, h - 2 * m);
    QPainterPath clip;
    clip.addRoundedRect(panel, r * 0.5, r * 0.5);
    p.save();
    p.setClipPath(clip);
    drawPattern(p, panel, design, index, ink, field);
    p.restore();
    p.setBrush(Qt::NoBrush);
    // The border is gold for design 12; otherwise it takes the day-based colour, which is the
    // field on the alternate back and the ink on the normal one. Its width is 1.2% of the card
    // width, never under 1 pixel.
    p.setPen(QPen(design == 12 ? Gold : (alt ? field : ink), std::max(1.0, w * 0.012)));
    p.drawRoundedRect(panel, r * 0.5, r * 0.5);
    return img;
}

// backs STAGE
int runBacks(const QStringList &args)
{
    const QString stage = args.value(0);
    // Three card sizes, each paired with a file-name suffix.
    const struct {
        QString suffix;
        QSize size;
    } sizes[3] = {{QString(), QSize(71, 96)},
                  {QStringLiteral("B"), QSize(146, 198)},
                  {QStringLiteral("U"), QSize(126, 198)}};
    // 13 designs × 3 sizes × 10 backs × 2 variants give 780 PNG files.
    for (int set = 0; set < 13; ++set) {
        for (const auto &sz : sizes) {
            // Only design 0 at the first size, the one with no suffix, goes to the builtin folder;
            // every other combination goes to the pack folder.
            const bool builtin = set == 0 && sz.suffix.isEmpty();
            const QString dir =
                stage + (builtin ? QStringLiteral("/builtin/") : QStringLiteral("/KyxCards06B/"));
            for (int i = 0; i < 10; ++i) {
                for (int alt = 0; alt < 2; ++alt) {
                    // The name is the back name, then R for the alternate, the design code and the
                    // size suffix. Example: back 0, alternate, design 1, size B gives
                    // Ob01MoRCl1B.png.
                    const QString name = QLatin1String(BackName[i]) +
                                         (alt ? QStringLiteral("R") : QString()) +
                                         QLatin1String(BackSetCode[set]) + sz.suffix;
                    save(drawBack(sz.size, set, i, alt != 0), dir + name + QStringLiteral(".png"));
                }
            }
        }
    }
    std::printf("backs: 13 designs\n");
    return 0;
}

} // namespace assetgen
