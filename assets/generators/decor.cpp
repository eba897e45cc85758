// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "common.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cstdio>

namespace assetgen {
namespace {

// Gold trims frames, captions, emblems and the photo frame; Lilac colours the design-pack captions
// and icon.
const QColor Gold(0xd9, 0xaf, 0x4a);
const QColor Lilac(0x6a, 0x3d, 0x9a);
const QColor Ink(0x2b, 0x1d, 0x0e);

// A glossy rounded plate: the common look of plates, boards and captions.
void plate(QPainter &p, const QRectF &r, QColor colour, double radius, double border)
{
    // The top is lighter than the colour and the bottom darker; the jump between the stops at 0.48
    // and 0.52 forms the glossy band across the middle.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, shade(colour, 1.35));
    g.setColorAt(0.48, shade(colour, 1.05));
    g.setColorAt(0.52, colour);
    g.setColorAt(1, shade(colour, 0.7));
    // The border is drawn at half brightness, and the rectangle is inset by half the border width
    // so the stroke lies entirely inside r.
    p.setPen(QPen(shade(colour, 0.5), border));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(border / 2, border / 2, -border / 2, -border / 2), radius, radius);
}

// A board: dark slate inside a wooden frame.
QImage board(QSize size, double unit)
{
    // unit scales every inset and radius, so the 310 × 190 board at unit 2 is the 155 × 95 board
    // drawn at twice the size.
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    setupPainter(p);
    const QRectF r(0, 0, size.width(), size.height());
    plate(p, r, QColor(0x8a, 0x5a, 0x2b), 6 * unit, 1.5 * unit);
    // The slate sits 6 units in from the wooden edge, leaving the frame visible around it.
    const QRectF inner = r.adjusted(6 * unit, 6 * unit, -6 * unit, -6 * unit);
    QLinearGradient g(inner.topLeft(), inner.bottomRight());
    g.setColorAt(0, QColor(0x2e, 0x3b, 0x33));
    g.setColorAt(1, QColor(0x1b, 0x24, 0x1f));
    p.setPen(QPen(QColor(0x4a, 0x2e, 0x12), unit));
    p.setBrush(g);
    p.drawRoundedRect(inner, 3 * unit, 3 * unit);
    return img;
}

// A frame around a light panel, for the indicator and the chat history.
QImage frame(QSize size, double unit, QColor edge)
{
    // The outer rounded shape in the edge colour is inset one unit so its stroke is not cut; the
    // cream inner panel sits 6 units in with a gold line.
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    setupPainter(p);
    const QRectF r(0, 0, size.width(), size.height());
    p.setPen(QPen(shade(edge, 0.6), 1.5 * unit));
    p.setBrush(edge);
    p.drawRoundedRect(r.adjusted(unit, unit, -unit, -unit), 8 * unit, 8 * unit);
    p.setPen(QPen(Gold, unit));
    p.setBrush(QColor(0xfb, 0xf6, 0xe8));
    p.drawRoundedRect(r.adjusted(6 * unit, 6 * unit, -6 * unit, -6 * unit), 5 * unit, 5 * unit);
    return img;
}

QImage arrow(QSize size, bool up)
{
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    setupPainter(p);
    // For a sideways arrow the painter is turned 90° clockwise and shifted by the width, so the
    // same upward path points right, and w and h are swapped to match. Example: 30 × 20 gives w =
    // 20 and h = 30, and the tip (10, 1) lands at (29, 10), the middle of the right edge.
    if (!up) {
        p.translate(size.width(), 0);
        p.rotate(90);
    }
    const double w = up ? size.width() : size.height();
    const double h = up ? size.height() : size.width();
    QPainterPath a;
    // The head spans the top 45% of the height and the shaft 0.32..0.68 of the width below it;
    // one-pixel margins keep the stroke inside the image.
    a.moveTo(w / 2, 1);
    a.lineTo(w - 1, h * 0.45);
    a.lineTo(w * 0.68, h * 0.45);
    a.lineTo(w * 0.68, h - 1);
    a.lineTo(w * 0.32, h - 1);
    a.lineTo(w * 0.32, h * 0.45);
    a.lineTo(1, h * 0.45);
    a.closeSubpath();
    p.setPen(QPen(QColor(0x7a, 0x10, 0x10), 1));
    p.setBrush(QColor(0xe5, 0x39, 0x35));
    p.drawPath(a);
    return img;
}

QImage clockFace(int side, QColor face)
{
    QImage img = canvas(side, side);
    QPainter p(&img);
    setupPainter(p);
    // Placing the gradient centre up and left of the middle gives the face a highlight.
    QRadialGradient g(QPointF(side * 0.4, side * 0.35), side * 0.6);
    g.setColorAt(0, shade(face, 1.4));
    g.setColorAt(1, face);
    p.setPen(QPen(shade(face, 0.45), side * 0.06));
    p.setBrush(g);
    p.drawEllipse(QRectF(side * 0.05, side * 0.05, side * 0.9, side * 0.9));
    p.setPen(QPen(shade(face, 0.45), side * 0.04));
    // Twelve ticks at 30° steps, each running from 0.36 to 0.42 of the side away from the centre.
    for (int i = 0; i < 12; ++i) {
        const double a = qDegreesToRadians(30.0 * i);
        const QPointF c(side / 2.0, side / 2.0);
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * side * 0.36,
                   c + QPointF(std::cos(a), std::sin(a)) * side * 0.42);
    }
    return img;
}

QImage person(QSize size, bool female)
{
    // Unlike most of the pictures here, the background is filled rather than left transparent, and
    // its colour depends on female.
    QImage img = canvas(size.width(), size.height(),
                        female ? QColor(0xf7, 0xdd, 0xe6) : QColor(0xdc, 0xe6, 0xf5));
    QPainter p(&img);
    setupPainter(p);
    const double w = size.width();
    const double h = size.height();
    const QColor body = female ? QColor(0xb0, 0x4a, 0x72) : QColor(0x35, 0x5c, 0x9a);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(QPointF(w / 2, h * 0.38), w * 0.2, w * 0.2);
    // The wider ellipse behind the head is drawn only when female is set; the face later covers
    // its middle.
    if (female) {
        p.drawEllipse(QPointF(w / 2, h * 0.33), w * 0.26, w * 0.24);
    }
    // The body ellipse runs to 1.22 of the height and is cut off by the image edge, leaving
    // rounded shoulders.
    p.drawEllipse(QRectF(w * 0.18, h * 0.62, w * 0.64, h * 0.6));
    p.setBrush(QColor(0xf3, 0xd2, 0xb5));
    // The face is drawn last so it lies over the head and hair shapes.
    p.drawEllipse(QPointF(w / 2, h * 0.4), w * 0.16, w * 0.17);
    return img;
}

QImage flag(QSize size, const QString &code)
{
    QImage img = canvas(size.width(), size.height(), Qt::white);
    QPainter p(&img);
    setupPainter(p);
    const double w = size.width();
    const double h = size.height();
    // Splits the flag into equal stripes in the listed order, each made one pixel longer so
    // fractional edges leave no seams. Example: three horizontal stripes on a height of 40 start
    // at 0, 13.3 and 26.7, each 14.3 high.
    auto bands = [&](std::initializer_list<QColor> colours, bool vertical) {
        const int n = static_cast<int>(colours.size());
        int i = 0;
        for (const QColor &c : colours) {
            const QRectF r =
                vertical ? QRectF(w * i / n, 0, w / n + 1, h) : QRectF(0, h * i / n, w, h / n + 1);
            p.fillRect(r, c);
            ++i;
        }
    };
    // Order matters: white diagonals, then thinner red ones over them, then the white upright
    // cross and finally the red one on top.
    if (code == QLatin1String("Eng")) {
        p.fillRect(img.rect(), QColor(0x01, 0x21, 0x69));
        p.setPen(QPen(Qt::white, h * 0.2));
        p.drawLine(QPointF(0, 0), QPointF(w, h));
        p.drawLine(QPointF(w, 0), QPointF(0, h));
        p.setPen(QPen(QColor(0xc8, 0x10, 0x2e), h * 0.07));
        p.drawLine(QPointF(0, 0), QPointF(w, h));
        p.drawLine(QPointF(w, 0), QPointF(0, h));
        p.fillRect(QRectF(w * 0.42, 0, w * 0.16, h), Qt::white);
        p.fillRect(QRectF(0, h * 0.37, w, h * 0.26), Qt::white);
        p.fillRect(QRectF(w * 0.45, 0, w * 0.1, h), QColor(0xc8, 0x10, 0x2e));
        p.fillRect(QRectF(0, h * 0.41, w, h * 0.18), QColor(0xc8, 0x10, 0x2e));
    } else if (code == QLatin1String("Rus")) {
        bands({Qt::white, QColor(0x00, 0x39, 0xa6), QColor(0xd5, 0x2b, 0x1e)}, false);
    } else if (code == QLatin1String("Deu")) {
        bands({Qt::black, QColor(0xdd, 0x00, 0x00), QColor(0xff, 0xce, 0x00)}, false);
    } else if (code == QLatin1String("Fra")) {
        bands({QColor(0x00, 0x23, 0x95), Qt::white, QColor(0xed, 0x29, 0x39)}, true);
    } else if (code == QLatin1String("Spa")) {
        p.fillRect(img.rect(), QColor(0xaa, 0x15, 0x1b));
        p.fillRect(QRectF(0, h * 0.25, w, h * 0.5), QColor(0xf1, 0xbf, 0x00));
    } else if (code == QLatin1String("Chi")) {
        p.fillRect(img.rect(), QColor(0xde, 0x29, 0x10));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xde, 0x00));
        // Ten vertices 36° apart, alternating between full radius and 0.4 of it, with the first
        // tip pointing up.
        auto star = [&](QPointF c, double r) {
            QPainterPath s;
            for (int i = 0; i < 10; ++i) {
                const double rr = i % 2 ? r * 0.4 : r;
                const double a = qDegreesToRadians(-90 + i * 36.0);
                const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * rr;
                i == 0 ? s.moveTo(pt) : s.lineTo(pt);
            }
            p.drawPath(s);
        };
        // One large star and four small ones.
        star(QPointF(w * 0.17, h * 0.27), h * 0.16);
        star(QPointF(w * 0.33, h * 0.1), h * 0.05);
        star(QPointF(w * 0.4, h * 0.2), h * 0.05);
        star(QPointF(w * 0.4, h * 0.35), h * 0.05);
        star(QPointF(w * 0.33, h * 0.45), h * 0.05);
    } else if (code == QLatin1String("Ita")) {
        bands({QColor(0x00, 0x92, 0x46), Qt::white, QColor(0xce, 0x2b, 0x37)}, true);
    } else if (code == QLatin1String("Cze")) {
        // Two horizontal stripes, then a triangle from both hoist corners to the middle of the
        // flag.
        bands({Qt::white, QColor(0xd7, 0x14, 0x1a)}, false);
        QPolygonF t;
        t << QPointF(0, 0) << QPointF(w * 0.5, h / 2) << QPointF(0, h);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x11, 0x45, 0x7e));
        p.drawPolygon(t);
    } else if (code == QLatin1String("Jap")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xbc, 0x00, 0x2d));
        p.drawEllipse(QPointF(w / 2, h / 2), h * 0.3, h * 0.3);
    } else if (code == QLatin1String("Kor")) {
        p.setPen(Qt::NoPen);
        const QPointF c(w / 2, h / 2);
        const double r = h * 0.25;
        p.setBrush(QColor(0xcd, 0x2e, 0x3a));
        // Angles are in sixteenths of a degree: 0..180° is the upper half of the disc and
        // 180..360° the lower half.
        p.drawPie(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 0, 180 * 16);
        p.setBrush(QColor(0x00, 0x47, 0xa0));
        p.drawPie(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 180 * 16, 180 * 16);
        p.setPen(QPen(Qt::black, h * 0.04));
        for (int corner = 0; corner < 4; ++corner) {
            // sx and sy pick the quadrant: corners 0 and 1 lie above the centre, and corners 0 and
            // 2 lie to the left.
            const double sx = corner % 2 ? 1 : -1;
            const double sy = corner < 2 ? -1 : 1;
            for (int bar = 0; bar < 3; ++bar) {
                // Three parallel bars per quadrant, each 0.05h further along (sx, −sy), which is
                // at right angles to the bars, since each bar runs along (1, sx·sy).
                const QPointF b = c + QPointF(sx * w * 0.33, sy * h * 0.3) +
                                  QPointF(bar * h * 0.05 * sx, -bar * h * 0.05 * sy);
                p.drawLine(b + QPointF(-h * 0.06, -h * 0.06 * sx * sy),
                           b + QPointF(h * 0.06, h * 0.06 * sx * sy));
            }
        }
    }
    // Every flag gets a faint one-pixel outline, including an unmatched code, which leaves only
    // the plain white field.
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return img;
}

// A caption panel with a title in the design's colours.
QImage caption(QSize size, const QString &text, QColor colour)
{
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    setupPainter(p);
    // The corner radius is 0.4 of the height, with the height capped at 24, so tall captions stay
    // only gently rounded. Example: a 40-pixel caption gets 9.6.
    plate(p, QRectF(0, 0, size.width(), size.height()), colour, std::min(size.height(), 24) * 0.4,
          2);
    p.setPen(QPen(Gold, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4, 4, size.width() - 8, size.height() - 8), 6, 6);
    if (!text.isEmpty()) {
        // The font is 2/5 of the height by integer division, held between 9 and 30 pixels.
        // Example: 80 gives 32, cut to 30; 16 gives 6, raised to 9; 40 gives 16.
        p.setFont(uiFont(std::max(9, std::min(size.height() * 2 / 5, 30))));
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size.width(), size.height()), Qt::AlignCenter, text);
    }
    return img;
}

QImage emblem(int side, QColor colour, const QString &text)
{
    QImage img = canvas(side, side);
    QPainter p(&img);
    setupPainter(p);
    QRadialGradient g(QPointF(side * 0.38, side * 0.32), side * 0.7);
    g.setColorAt(0, shade(colour, 1.5));
    g.setColorAt(1, shade(colour, 0.8));
    p.setPen(QPen(Gold, std::max(1.0, side * 0.05)));
    p.setBrush(g);
    p.drawEllipse(QRectF(side * 0.06, side * 0.06, side * 0.88, side * 0.88));
    // The font shrinks with text length: side × 2 / 5, divided by length / 2 + 1, plus side / 8,
    // never under 7. Example: side 48 with one character gives 19 / 1 + 6 = 25, and side 64 gives
    // 25 + 8 = 33.
    p.setFont(uiFont(
        std::max(7, side * 2 / 5 / std::max(1, static_cast<int>(text.size()) / 2 + 1) + side / 8)));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, text);
    return img;
}

QImage coin(int side, bool tails)
{
    QImage img = canvas(side, side);
    QPainter p(&img);
    setupPainter(p);
    QRadialGradient g(QPointF(side * 0.4, side * 0.35), side * 0.6);
    g.setColorAt(0, QColor(0xff, 0xf0, 0xa0));
    g.setColorAt(1, QColor(0xc0, 0x8a, 0x1c));
    p.setPen(QPen(QColor(0x8a, 0x5c, 0x0c), side * 0.04));
    p.setBrush(g);
    p.drawEllipse(QRectF(side * 0.04, side * 0.04, side * 0.92, side * 0.92));
    p.setPen(QPen(QColor(0x8a, 0x5c, 0x0c), side * 0.02));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(side * 0.14, side * 0.14, side * 0.72, side * 0.72));
    // The letter is 2/5 of the side in pixels, and which letter is drawn depends only on tails.
    p.setFont(uiFont(side * 2 / 5));
    p.setPen(QColor(0x7a, 0x4c, 0x08));
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter,
               tails ? QStringLiteral("T") : QStringLiteral("K"));
    return img;
}

QImage medal(QSize size)
{
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    setupPainter(p);
    const double w = size.width();
    const double h = size.height();
    p.setPen(Qt::NoPen);
    // The two ribbon triangles are drawn before the disc, which covers their lower tips. Example:
    // for 64 × 88 the disc is centred 56.3 down with radius 26.9 and reaches 83.2.
    p.setBrush(QColor(0xc8, 0x10, 0x2e));
    QPolygonF ribbon;
    ribbon << QPointF(w * 0.25, 0) << QPointF(w * 0.5, h * 0.4) << QPointF(w * 0.75, 0);
    p.drawPolygon(ribbon);
    p.setBrush(QColor(0x1f, 0x4e, 0x9c));
    QPolygonF ribbon2;
    ribbon2 << QPointF(w * 0.4, 0) << QPointF(w * 0.5, h * 0.3) << QPointF(w * 0.6, 0);
    p.drawPolygon(ribbon2);
    QRadialGradient g(QPointF(w * 0.42, h * 0.58), w * 0.5);
    g.setColorAt(0, QColor(0xff, 0xec, 0x9a));
    g.setColorAt(1, QColor(0xc4, 0x8c, 0x16));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x8a, 0x5c, 0x0c), 2));
    p.drawEllipse(QPointF(w / 2, h * 0.64), w * 0.42, w * 0.42);
    return img;
}

QImage placeNumber(int side, int place)
{
    QImage img = canvas(side, side);
    QPainter p(&img);
    setupPainter(p);
    // Two digits need a smaller font: on a 40-pixel side, 10 gets 18 pixels and the other places
    // 24.
    p.setFont(uiFont(place == 10 ? side * 9 / 20 : side * 3 / 5));
    p.setPen(QColor(0x6b, 0x3a, 0x05));
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QString::number(place));
    return img;
}

QImage siren(QSize size, QColor colour)
{
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    setupPainter(p);
    const double w = size.width();
    const double h = size.height();
    QRadialGradient g(QPointF(w * 0.4, h * 0.4), w * 0.6);
    g.setColorAt(0, shade(colour, 1.7));
    g.setColorAt(1, colour);
    p.setPen(QPen(shade(colour, 0.5), 1));
    p.setBrush(g);
    // The chord uses an ellipse 1.2 times the height, spanning 0.1h..1.3h; its upper half, 0 to
    // 180°, forms the dome down to 0.7h, and the grey base from 0.72h lies below it.
    p.drawChord(QRectF(w * 0.1, h * 0.1, w * 0.8, h * 1.2), 0, 180 * 16);
    p.setBrush(QColor(0x55, 0x55, 0x55));
    p.drawRect(QRectF(w * 0.05, h * 0.72, w * 0.9, h * 0.24));
    return img;
}

QImage radio(int side, QColor light)
{
    QImage img = canvas(side, side);
    QPainter p(&img);
    setupPainter(p);
    p.setPen(QPen(QColor(0x3b, 0x25, 0x12), side * 0.04));
    p.setBrush(QColor(0x9b, 0x6a, 0x3c));
    // The body comes first, then the antenna from its top edge, drawn with the same dark pen.
    p.drawRoundedRect(QRectF(side * 0.08, side * 0.28, side * 0.84, side * 0.62), side * 0.1,
                      side * 0.1);
    p.drawLine(QPointF(side * 0.3, side * 0.28), QPointF(side * 0.7, side * 0.05));
    p.setBrush(QColor(0x2a, 0x1a, 0x0a));
    p.drawEllipse(QPointF(side * 0.36, side * 0.6), side * 0.18, side * 0.18);
    // Only the small light takes the passed colour, so the four variants differ just there.
    p.setBrush(light);
    p.drawEllipse(QPointF(side * 0.74, side * 0.5), side * 0.08, side * 0.08);
    return img;
}

QImage playerButton(int side, int kind)
{
    QImage img = canvas(side, side);
    QPainter p(&img);
    setupPainter(p);
    // The button plate's corner radius is a quarter of the side; the white symbols that follow
    // have no outline.
    plate(p, QRectF(0, 0, side, side), QColor(0x3a, 0x4a, 0x6a), side * 0.25, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const double s = side;
    // kind 0..2 draw play, pause and next; any other value draws the volume speaker.
    if (kind == 0) { // play
        QPolygonF t;
        t << QPointF(s * 0.36, s * 0.25) << QPointF(s * 0.76, s * 0.5)
          << QPointF(s * 0.36, s * 0.75);
        p.drawPolygon(t);
    } else if (kind == 1) { // pause
        p.drawRect(QRectF(s * 0.3, s * 0.25, s * 0.14, s * 0.5));
        p.drawRect(QRectF(s * 0.56, s * 0.25, s * 0.14, s * 0.5));
    } else if (kind == 2) { // next
        QPolygonF t;
        t << QPointF(s * 0.28, s * 0.25) << QPointF(s * 0.6, s * 0.5)
          << QPointF(s * 0.28, s * 0.75);
        p.drawPolygon(t);
        p.drawRect(QRectF(s * 0.62, s * 0.25, s * 0.1, s * 0.5));
    } else { // volume: a small speaker at the top, the middle band left for the number
        QPolygonF t;
        t << QPointF(s * 0.34, s * 0.14) << QPointF(s * 0.42, s * 0.14)
          << QPointF(s * 0.54, s * 0.06) << QPointF(s * 0.54, s * 0.29)
          << QPointF(s * 0.42, s * 0.21) << QPointF(s * 0.34, s * 0.21);
        p.drawPolygon(t);
        p.setPen(QPen(Qt::white, s * 0.05));
        p.setBrush(Qt::NoBrush);
        // The arc spans −60° to 60°, given in sixteenths of a degree, on a small ellipse beside
        // the speaker.
        p.drawArc(QRectF(s * 0.5, s * 0.08, s * 0.16, s * 0.19), -60 * 16, 120 * 16);
    }
    return img;
}

// A round signal lamp with a highlight, as beside the online form fields.
QImage lamp(int side, QColor colour)
{
    QImage img = canvas(side, side);
    QPainter p(&img);
    setupPainter(p);
    // Three stops give highlight, colour and shadow; the outline is 1/16 of the side.
    QRadialGradient g(QPointF(side * 0.38, side * 0.35), side * 0.6);
    g.setColorAt(0, shade(colour, 1.8));
    g.setColorAt(0.5, colour);
    g.setColorAt(1, shade(colour, 0.55));
    p.setPen(QPen(shade(colour, 0.4), side / 16.0));
    p.setBrush(g);
    p.drawEllipse(QRectF(side * 0.1, side * 0.1, side * 0.8, side * 0.8));
    return img;
}

// A five-pointed star, the account state's animation frame 0.
QImage star(int side, QColor colour)
{
    QImage img = canvas(side, side);
    QPainter p(&img);
    setupPainter(p);
    QPolygonF points;
    // Ten vertices 36° apart, alternating between 0.47 and 0.2 of the side from the centre and
    // starting straight up at −π/2.
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 ? 0.2 : 0.47) * side;
        const double a = -M_PI / 2 + i * M_PI / 5;
        points << QPointF(side / 2.0 + r * std::cos(a), side / 2.0 + r * std::sin(a));
    }
    p.setPen(QPen(shade(colour, 0.5), side / 24.0));
    p.setBrush(colour);
    p.drawPolygon(points);
    return img;
}

QImage lilacBackground(QSize size)
{
    // The image is opaque, unlike the ARGB canvases, and is saved as JPEG.
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    setupPainter(p);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x4b, 0x24, 0x78));
    g.setColorAt(1, QColor(0x9a, 0x6c, 0xc8));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    // With a fixed seed, the same sixty circles appear on every run, with alpha 12..36 and radius
    // 20..109.
    Rng rng(11);
    for (int i = 0; i < 60; ++i) {
        p.setBrush(QColor(255, 255, 255, 12 + rng.below(25)));
        const double r = 20 + rng.below(90);
        p.drawEllipse(QPointF(rng.unit() * size.width(), rng.unit() * size.height()), r, r);
    }
    return img;
}

QImage scroll(QSize size)
{
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    setupPainter(p);
    const double w = size.width();
    const double h = size.height();
    p.setPen(QPen(QColor(0x8a, 0x6a, 0x3a), 2));
    p.setBrush(QColor(0xf4, 0xe4, 0xbc));
    // The paper is drawn first, then the two rollers at the ends over its edges.
    p.drawRect(QRectF(w * 0.05, h * 0.1, w * 0.9, h * 0.8));
    p.setBrush(QColor(0xd8, 0xbf, 0x88));
    p.drawRoundedRect(QRectF(0, 0, w * 0.08, h), w * 0.04, w * 0.04);
    p.drawRoundedRect(QRectF(w * 0.92, 0, w * 0.08, h), w * 0.04, w * 0.04);
    return img;
}

} // namespace

// decor STAGE: plates, boards, frames and the design pictures.
int runDecor(const QStringList &args)
{
    // Only args[0], the stage folder, is read; every output path is built on it.
    const QString stage = args.value(0);
    const QString builtin = stage + QStringLiteral("/builtin/");
    const QString graph = stage + QStringLiteral("/KyxCGraph1/");
    const QString calendar = stage + QStringLiteral("/KyxCalendar01/");
    const QString radioPack = stage + QStringLiteral("/KyxRadio02/");

    const struct {
        const char *name;
        QColor colour;
    } plates[5] = {{"Blue", QColor(0x1f, 0x5f, 0xbf)},
                   {"Green", QColor(0x1f, 0x8a, 0x3c)},
                   {"Red", QColor(0xc0, 0x1f, 0x1f)},
                   {"Yellow", QColor(0xd9, 0xa4, 0x0e)},
                   {"Fiolet", QColor(0x7a, 0x2f, 0xb0)}};
    for (const auto &pl : plates) {
        for (int big = 0; big < 2; ++big) {
            // The big plate doubles every size: 320 × 44, with radius 18 and border 2.4.
            const int k = big ? 2 : 1;
            QImage img = canvas(160 * k, 22 * k);
            QPainter p(&img);
            setupPainter(p);
            plate(p, QRectF(0, 0, img.width(), img.height()), pl.colour, 9 * k, 1.2 * k);
            // Painting is ended before the image is written.
            p.end();
            // Example: the small Blue plate is SPBlue.png and the big one SPBlueB.png.
            save(img, builtin + QStringLiteral("SP") + QLatin1String(pl.name) +
                          (big ? QStringLiteral("B") : QString()) + QStringLiteral(".png"));
        }
    }
    // The small and big boards are the same drawing at unit 1 and unit 2.
    save(board(QSize(155, 95), 1), builtin + QStringLiteral("TabloSm.png"));
    save(board(QSize(310, 190), 2), builtin + QStringLiteral("TabloBg.png"));
    save(frame(QSize(120, 150), 1, QColor(0x7a, 0x4a, 0x1f)),
         builtin + QStringLiteral("RamkaBBSm.png"));
    save(frame(QSize(240, 300), 2, QColor(0x7a, 0x4a, 0x1f)),
         builtin + QStringLiteral("RamkaBBBg.png"));
    save(frame(QSize(130, 90), 1, QColor(0x2f, 0x4f, 0x7a)),
         builtin + QStringLiteral("RamkaERSm.png"));
    save(frame(QSize(260, 180), 2, QColor(0x2f, 0x4f, 0x7a)),
         builtin + QStringLiteral("RamkaERBg.png"));
    save(arrow(QSize(20, 30), true), builtin + QStringLiteral("Hand_Up.png"));
    save(arrow(QSize(30, 20), false), builtin + QStringLiteral("Hand_Right.png"));
    save(clockFace(48, QColor(0xf2, 0xc5, 0x1e)), builtin + QStringLiteral("GTimerY.png"));
    save(clockFace(48, QColor(0xd3, 0x2f, 0x2f)), builtin + QStringLiteral("GTimerR.png"));
    save(person(QSize(96, 120), false), builtin + QStringLiteral("GAcNoM.png"));
    save(person(QSize(96, 120), true), builtin + QStringLiteral("GAcNoF.png"));
    save(person(QSize(16, 16), false), builtin + QStringLiteral("FaceMan16.png"));
    save(person(QSize(16, 16), true), builtin + QStringLiteral("FaceWoman16.png"));
    const struct {
        const char *code;
        QColor colour;
    } lampColours[] = {{"R", QColor(0xd3, 0x2f, 0x2f)},
                       {"Y", QColor(0xf2, 0xc5, 0x1e)},
                       {"G", QColor(0x2e, 0xb0, 0x40)}};
    // Each colour code gives a 24-pixel lamp and a 48-pixel star, for example LampR24.png and
    // StarR0.png.
    for (const auto &s : lampColours) {
        save(lamp(24, s.colour),
             builtin + QStringLiteral("Lamp") + QLatin1String(s.code) + QStringLiteral("24.png"));
        save(star(48, s.colour),
             builtin + QStringLiteral("Star") + QLatin1String(s.code) + QStringLiteral("0.png"));
    }
    save(emblem(48, QColor(0x1f, 0x5f, 0xbf), QStringLiteral("@")),
         builtin + QStringLiteral("Account48.png"));
    // These codes must match the names flag() tests; an unmatched one would yield a blank white
    // flag.
    for (const char *code :
         {"Eng", "Rus", "Deu", "Fra", "Spa", "Chi", "Ita", "Cze", "Jap", "Kor"}) {
        save(flag(QSize(60, 40), QLatin1String(code)),
             builtin + QStringLiteral("FlagO") + QLatin1String(code) + QStringLiteral(".png"));
    }
    // Drawn at (37, 6) of the menu's radio symbol, the set stands on the shelf below it at 71.
    save(radio(76, QColor(0x88, 0x88, 0x88)), builtin + QStringLiteral("GRadioA.png"));
    save(radio(76, QColor(0x30, 0x30, 0x30)), builtin + QStringLiteral("GRadioB.png"));
    save(radio(76, QColor(0x2e, 0xcc, 0x40)), builtin + QStringLiteral("GRadioG.png"));
    save(radio(76, QColor(0xe5, 0x39, 0x35)), builtin + QStringLiteral("GRadioR.png"));
    {
        // A 16-pixel wooden plate at y 4 inside a 24-pixel transparent strip.
        QImage shelf = canvas(160, 24);
        QPainter p(&shelf);
        setupPainter(p);
        plate(p, QRectF(0, 4, 160, 16), QColor(0x8a, 0x5a, 0x2b), 3, 1);
        p.end();
        save(shelf, builtin + QStringLiteral("GPolkaNw.png"));
    }
    // The order matches playerButton's kind: 0 play, 1 pause, 2 next, 3 volume.
    const char *const playerNames[4] = {"MP_Play", "MP_Pause", "MP_Next", "MP_Volume"};
    for (int i = 0; i < 4; ++i) {
        save(playerButton(24, i), builtin + QLatin1String(playerNames[i]) + QStringLiteral(".png"));
    }
    // Empty text draws only the plate and its gold line.
    save(caption(QSize(200, 40), QString(), QColor(0x5a, 0x2f, 0x8a)),
         builtin + QStringLiteral("PngMenu1.png"));
    save(caption(QSize(200, 40), QString(), QColor(0x1f, 0x5f, 0xbf)),
         builtin + QStringLiteral("PngMenu2.png"));
    save(caption(QSize(175, 40), QString(), QColor(0x2f, 0x6f, 0x3a)),
         builtin + QStringLiteral("AdvBar3.png"));

    // The graphical design pack.
    save(lilacBackground(QSize(760, 500)), graph + QStringLiteral("BGLilu.jpg"));
    const struct {
        const char *name;
        const char *title;
        QSize size;
    } captions[] = {{"GFormWait", "Please wait", QSize(320, 120)},
                    {"GFormPw", "Password", QSize(320, 120)},
                    {"GFormTour", "Tournament", QSize(400, 80)},
                    {"GFormTourL", "Tournament", QSize(600, 80)},
                    {"GFormTopTenL", "Top Ten", QSize(600, 80)}};
    for (const auto &c : captions) {
        save(caption(c.size, QLatin1String(c.title), Lilac),
             graph + QLatin1String(c.name) + QStringLiteral(".png"));
    }
    const struct {
        const char *code;
        const char *title;
    } options[] = {{"Eng", "Options"}, {"Rus", "Настройки"}, {"Deu", "Optionen"},
                   {"Fra", "Options"}, {"Spa", "Opciones"},  {"Chi", "选项"},
                   {"Ita", "Opzioni"}, {"Cze", "Možnosti"}};
    // Titles are UTF-8 and converted with fromUtf8, since QLatin1String would garble the non-Latin
    // ones.
    for (const auto &o : options) {
        save(caption(QSize(400, 80), QString::fromUtf8(o.title), Lilac),
             graph + QStringLiteral("GFormOpt") + QLatin1String(o.code) + QStringLiteral(".png"));
    }
    save(emblem(48, Lilac, QStringLiteral("T")), graph + QStringLiteral("GIcon48Tour.png"));
    save(scroll(QSize(320, 120)), graph + QStringLiteral("GSvitok.png"));
    save(caption(QSize(240, 100), QStringLiteral("★ ★ ★"), QColor(0xc0, 0x8a, 0x1c)),
         graph + QStringLiteral("GEndBest.png"));
    save(caption(QSize(240, 100), QStringLiteral("★"), QColor(0x1f, 0x8a, 0x3c)),
         graph + QStringLiteral("GEndGood.png"));
    save(caption(QSize(240, 100), QStringLiteral("…"), QColor(0x60, 0x60, 0x70)),
         graph + QStringLiteral("GEndBads.png"));
    save(emblem(64, QColor(0x1f, 0x5f, 0xbf), QStringLiteral("B")),
         graph + QStringLiteral("GClubB.png"));
    save(emblem(64, QColor(0x1f, 0x8a, 0x3c), QStringLiteral("F")),
         graph + QStringLiteral("GClubF.png"));
    save(emblem(64, QColor(0xc0, 0x1f, 0x1f), QStringLiteral("G")),
         graph + QStringLiteral("GClubG.png"));
    save(medal(QSize(64, 88)), graph + QStringLiteral("GMedal.png"));
    // Ten files, GPlace01 to GPlace10, with two-digit numbers in the names.
    for (int place = 1; place <= 10; ++place) {
        save(placeNumber(40, place),
             graph + QStringLiteral("GPlace%1.png").arg(place, 2, 10, QLatin1Char('0')));
    }
    save(emblem(72, QColor(0x1f, 0x5f, 0xbf), QStringLiteral("N")),
         graph + QStringLiteral("GNews072.png"));
    save(emblem(72, QColor(0x1f, 0x8a, 0x3c), QStringLiteral("C")),
         graph + QStringLiteral("GChat072.png"));
    save(siren(QSize(24, 32), QColor(0x1e, 0x5a, 0xd8)), graph + QStringLiteral("GSirenaB.png"));
    save(siren(QSize(24, 32), QColor(0xd8, 0x1e, 0x1e)), graph + QStringLiteral("GSirenaR.png"));
    save(emblem(24, QColor(0x1f, 0x8a, 0x3c), QString()), graph + QStringLiteral("GTourOn.png"));
    save(emblem(24, QColor(0x70, 0x70, 0x70), QString()), graph + QStringLiteral("GTourOff.png"));
    save(caption(QSize(36, 16), QStringLiteral("new"), QColor(0xc0, 0x1f, 0x1f)),
         graph + QStringLiteral("GNew.png"));
    save(coin(128, false), graph + QStringLiteral("GKyxs128.png"));
    save(coin(128, true), graph + QStringLiteral("GKyxsT128.png"));
    {
        QImage photoFrame = canvas(112, 136);
        QPainter p(&photoFrame);
        setupPainter(p);
        p.setPen(QPen(QColor(0x8a, 0x5c, 0x0c), 2));
        p.setBrush(Gold);
        QPainterPath outer;
        outer.addRoundedRect(QRectF(1, 1, 110, 134), 6, 6);
        QPainterPath inner;
        inner.addRect(QRectF(8, 8, 96, 120));
        // Subtracting the inner rectangle leaves a gold border with a transparent 96 × 120 window
        // at (8, 8).
        p.drawPath(outer.subtracted(inner));
        p.end();
        save(photoFrame, graph + QStringLiteral("GAcFrame.png"));
    }

    // The holiday calendar: the tile frame, zodiac signs, the twelve animals
    // and the holiday pictures.
    {
        QImage base = canvas(60, 96);
        QPainter p(&base);
        setupPainter(p);
        p.setPen(QPen(QColor(0x8a, 0x6a, 0x3a), 1.5));
        p.setBrush(QColor(0xfb, 0xf6, 0xe8));
        p.drawRoundedRect(QRectF(1, 1, 58, 94), 4, 4);
        // A red strip across the top of the tile, inside its outline.
        p.fillRect(QRectF(2, 2, 56, 6), QColor(0xc0, 0x1f, 0x1f));
        p.end();
        save(base, calendar + QStringLiteral("R_BASE.png"));
    }
    for (int sign = 0; sign < 12; ++sign) {
        QImage img = canvas(26, 26);
        QPainter p(&img);
        setupPainter(p);
        p.setFont(uiFont(20, false));
        p.setPen(QColor(0x5a, 0x2f, 0x8a));
        // Each sign index takes the next character from code point 0x2648; the files are named
        // R_01 to R_12.
        p.drawText(QRectF(0, 0, 26, 26), Qt::AlignCenter, QString(QChar(0x2648 + sign)));
        p.end();
        save(img, calendar + QStringLiteral("R_%1.png").arg(sign + 1, 2, 10, QLatin1Char('0')));
    }
    const struct {
        const char *name;
        const char *sign; // UTF-8
        QColor colour;
    } animals[] = {{"R_VOSKRIS", "鼠", QColor(0x6d, 0x6d, 0x6d)},
                   {"R_VOSBULL", "牛", QColor(0x8b, 0x45, 0x13)},
                   {"R_VOSTIGR", "虎", QColor(0xd2, 0x69, 0x1e)},
                   {"R_VOSRABB", "兔", QColor(0x9a, 0x7a, 0xb0)},
                   {"R_VOSDRAG", "龙", QColor(0xc0, 0x1f, 0x1f)},
                   {"R_VOSSNAK", "蛇", QColor(0x1f, 0x8a, 0x3c)},
                   {"R_VOSHORS", "马", QColor(0x8a, 0x5a, 0x2b)},
                   {"R_VOSKOZA", "羊", QColor(0x70, 0x80, 0x90)},
                   {"R_VOSMONK", "猴", QColor(0xb5, 0x65, 0x1d)},
                   {"R_VOSPETU", "鸡", QColor(0xd9, 0xa4, 0x0e)},
                   {"R_VOSDOG0", "狗", QColor(0x5c, 0x40, 0x33)},
                   {"R_VOSPIG0", "猪", QColor(0xd8, 0x70, 0x93)}};
    // A rounded tile with a light spot near the upper left and the text in white. Texts longer
    // than two UTF-16 units, such as </>, get an 18-pixel font, and shorter ones get 34 pixels.
    auto tilePicture = [](const QString &text, QColor colour, const QString &family) {
        QImage img = canvas(54, 60);
        QPainter p(&img);
        setupPainter(p);
        QRadialGradient g(QPointF(22, 22), 40);
        g.setColorAt(0, shade(colour, 1.6));
        g.setColorAt(1, colour);
        p.setPen(QPen(shade(colour, 0.6), 1.5));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(1, 1, 52, 58), 8, 8);
        QFont f(family);
        f.setPixelSize(text.size() > 2 ? 18 : 34);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 54, 60), Qt::AlignCenter, text);
        return img;
    };
    for (const auto &a : animals) {
        save(
            tilePicture(QString::fromUtf8(a.sign), a.colour, QStringLiteral("WenQuanYi Micro Hei")),
            calendar + QLatin1String(a.name) + QStringLiteral(".png"));
    }
    const struct {
        const char *name;
        const char *flagCode;
    } flags[] = {{"R_RUSFLAG", "Rus"},
                 {"R_DEUFLAG", "Deu"},
                 {"R_FRAFLAG", "Fra"},
                 {"R_ISPFLAG", "Spa"},
                 {"R_ENGFLAG", "Eng"}};
    for (const auto &f : flags) {
        QImage img = canvas(54, 60);
        QPainter p(&img);
        // The 54 × 36 flag sits 12 pixels down in the 54 × 60 tile, leaving transparent bands
        // above and below it.
        p.drawImage(0, 12, flag(QSize(54, 36), QLatin1String(f.flagCode)));
        p.end();
        save(img, calendar + QLatin1String(f.name) + QStringLiteral(".png"));
    }
    {
        QImage img = canvas(54, 60);
        QPainter p(&img);
        setupPainter(p);
        for (int i = 0; i < 7; ++i) {
            // Seven stripes 36/7 pixels high from y 12, each half a pixel taller to hide seams;
            // the canton then covers the top-left 24 × 20.
            p.fillRect(QRectF(0, 12 + i * 36.0 / 7, 54, 36.0 / 7 + 0.5),
                       i % 2 ? Qt::white : QColor(0xb2, 0x22, 0x34));
        }
        p.fillRect(QRectF(0, 12, 24, 20), QColor(0x3c, 0x3b, 0x6e));
        p.end();
        save(img, calendar + QStringLiteral("R_USAFLAG.png"));
    }
    const struct {
        const char *name;
        const char *text; // UTF-8
        QColor colour;
    } holidays[] = {{"R_NEWYEAR", "❄", QColor(0x1f, 0x5f, 0xbf)},
                    {"R_LOVE000", "♥", QColor(0xd8, 0x1e, 0x5b)},
                    {"R_8MARCH0", "8", QColor(0xc0, 0x3a, 0x8a)},
                    {"R_1April0", "☺", QColor(0xe0, 0x8e, 0x0b)},
                    {"R_1May000", "✿", QColor(0xc0, 0x1f, 0x1f)},
                    {"R_BABY000", "☻", QColor(0x2e, 0x9c, 0xca)},
                    {"R_FRAMUS0", "♫", QColor(0x1f, 0x3a, 0x93)},
                    {"R_USASONG", "♪", QColor(0x5a, 0x2f, 0x8a)},
                    {"R_USA4JUL", "★", QColor(0x3c, 0x3b, 0x6e)},
                    {"R_USABLAG", "❦", QColor(0xb5, 0x65, 0x1d)},
                    {"R_USAHOLY", "☘", QColor(0x1f, 0x8a, 0x3c)},
                    {"R_RUSGEOR", "✠", QColor(0xe0, 0x7a, 0x10)},
                    {"R_RUSORDN", "★", QColor(0xb3, 0x1b, 0x1b)},
                    {"R_RUSZNAN", "✎", QColor(0x2f, 0x6f, 0x3a)},
                    {"R_WAR0000", "☮", QColor(0x55, 0x6b, 0x2f)},
                    {"R_ALLPROG", "</>", QColor(0x30, 0x30, 0x38)},
                    {"R_OLD0000", "☕", QColor(0x8a, 0x5a, 0x2b)},
                    {"R_TEACHER", "✍", QColor(0x1f, 0x5f, 0xbf)},
                    {"R_HALLO00", "☠", QColor(0xe0, 0x6a, 0x0b)},
                    {"R_PASHA00", "☦", QColor(0xc0, 0x8a, 0x1c)},
                    {"R_PRAKRES", "☦", QColor(0x8b, 0x1e, 0x1e)},
                    {"R_KATKRES", "✝", QColor(0x5a, 0x2f, 0x8a)},
                    {"R_ROGDEST", "✵", QColor(0x1c, 0x34, 0x66)}};
    for (const auto &h : holidays) {
        save(tilePicture(QString::fromUtf8(h.text), h.colour, QStringLiteral("DejaVu Sans")),
             calendar + QLatin1String(h.name) + QStringLiteral(".png"));
    }

    // Radio: the switch, the volume scale, the logo frame and station logos.
    save(radio(40, QColor(0x2e, 0xcc, 0x40)), radioPack + QStringLiteral("RRADIO_MAING.png"));
    save(radio(40, QColor(0xe5, 0x39, 0x35)), radioPack + QStringLiteral("RRADIO_MAINR.png"));
    // Eleven images for levels 0..10; bars with an index below the level are lit. Example: level 3
    // lights bars 0, 1 and 2.
    for (int level = 0; level <= 10; ++level) {
        QImage img = canvas(104, 18);
        QPainter p(&img);
        setupPainter(p);
        for (int bar = 0; bar < 10; ++bar) {
            // Bars grow by 1.3 pixels each from 4, are bottom-aligned at y 17 and sit 10 pixels
            // apart; the lit colour shifts from the first colour to the second by bar / 9.
            const double h = 4 + bar * 1.3;
            p.setPen(Qt::NoPen);
            p.setBrush(bar < level
                           ? mix(QColor(0x2e, 0xcc, 0x40), QColor(0xe5, 0x39, 0x35), bar / 9.0)
                           : QColor(0x50, 0x50, 0x58));
            p.drawRoundedRect(QRectF(2 + bar * 10, 17 - h, 8, h), 1.5, 1.5);
        }
        p.end();
        save(img,
             radioPack + QStringLiteral("RRADIO_VOLUME%1.png").arg(level, 2, 10, QLatin1Char('0')));
    }
    {
        // Room for a 110 x 50 logo 15 pixels in from each side.
        QImage img = frame(QSize(140, 80), 1, QColor(0x3a, 0x4a, 0x6a));
        save(img, radioPack + QStringLiteral("RRADIO_RAMKA.png"));
    }
    // Logos are 110 × 50, the space the frame leaves inside it.
    save(caption(QSize(110, 50), QStringLiteral("Radio UN"), QColor(0x1f, 0x5f, 0xbf)),
         radioPack + QStringLiteral("RRADIO_LOGO_RADIOUN.png"));
    save(caption(QSize(110, 50), QStringLiteral("Auto"), QColor(0xc0, 0x1f, 0x1f)),
         radioPack + QStringLiteral("RRADIO_LOGO_AVTORADIO.png"));
    std::printf("decor: plates, boards, frames, flags and design pictures\n");
    return 0;
}

} // namespace assetgen
