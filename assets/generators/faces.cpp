// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "common.h"

#include <QFile>
#include <QHash>
#include <QPainterPath>
#include <QTextStream>
#include <cstdio>
#include <functional>

namespace assetgen {
namespace {

// Returns the smallest rectangle holding every pixel whose alpha is above 8, so faint antialiasing
// fringes do not count as ink. If no pixel qualifies, the result is an empty QRect whose isValid()
// is false. For example, a lone opaque pixel at (3,5) gives QRect(3,5,1,1).
QRect inkRect(const QImage &image)
{
    // The conversion lets each scan line be read as QRgb values, whatever format the image was
    // loaded in.
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    int left = img.width();
    int right = -1;
    int top = img.height();
    int bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(line[x]) > 8) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // right stays at -1 only when no pixel passed the alpha test.
    if (right < 0) {
        return {};
    }
    // The two-point constructor includes both corners, so the width is right - left + 1.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Holds one recipe row. In code and numbersFrom, "-" is stored as an empty string, and variant
// stays empty for "-".
struct FaceSet {
    int number = 0;
    QString code;
    QString numbersFrom;
    QString pack;
    QString source;
    QStringList variant;
    QString name;
};

// Reads a tab-separated recipe, skipping blank lines, lines starting with '#' and rows with fewer
// than seven fields; extra fields are ignored. An unreadable file ends the whole process with
// status 1. A non-numeric first field gives number 0.
QList<FaceSet> readRecipe(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    QList<FaceSet> sets;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 7) {
            continue;
        }
        FaceSet s;
        s.number = f[0].toInt();
        // With "-" in both columns, code and numbersFrom are both empty and therefore equal, so
        // such a set counts as drawing its own number cards.
        s.code = f[1] == QLatin1String("-") ? QString() : f[1];
        s.numbersFrom = f[2] == QLatin1String("-") ? QString() : f[2];
        s.pack = f[3];
        s.source = f[4];
        // The variant column is a comma-separated list of key=value operations, which applyVariant
        // runs in order.
        if (f[5] != QLatin1String("-")) {
            s.variant = f[5].split(QLatin1Char(','));
        }
        s.name = f[6];
        sets.append(s);
    }
    return sets;
}

// Rewrites each pixel in place with fn and leaves fully transparent pixels untouched. Each scan
// line is treated as QRgb, so callers convert to ARGB32 first.
void recolour(QImage &img, const std::function<QRgb(QRgb)> &fn)
{
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(line[x]) > 0) {
                line[x] = fn(line[x]);
            }
        }
    }
}

// IndexText is indexed by rank 0..8 (6 up to ace) and SuitGlyph by suit 0..3; largeprint treats
// suits 0 and 1 as red.
const char *const IndexText[9] = {"6", "7", "8", "9", "10", "J", "Q", "K", "A"};
const char16_t SuitGlyph[4] = {u'\u2665', u'\u2666', u'\u2663', u'\u2660'};

// The image is converted to ARGB32 once, then every operation runs in list order, so later ones
// see the results of earlier ones. The value is everything after the first '='. Unknown keys are
// skipped.
void applyVariant(QImage &img, const QStringList &variant, int suit, int rank)
{
    img = img.convertToFormat(QImage::Format_ARGB32);
    for (const QString &op : variant) {
        const QString key = op.section(QLatin1Char('='), 0, 0);
        const QString value = op.section(QLatin1Char('='), 1);
        // Only near-white pixels (all channels at least 200) are blended toward the paper colour.
        // The weight grows from 0 at 200 to 1 at 255; a darkest channel of 233 gives t = 0.6.
        if (key == QLatin1String("paper")) {
            const QColor paper(value);
            recolour(img, [&](QRgb c) {
                const int lo = std::min({qRed(c), qGreen(c), qBlue(c)});
                if (lo < 200) {
                    return c;
                }
                const double t = (lo - 200) / 55.0;
                const QColor m = mix(QColor::fromRgb(c), paper, t);
                return qRgba(m.red(), m.green(), m.blue(), qAlpha(c));
            });
        } else if (key == QLatin1String("sepia")) {
            // Grey level uses weights 0.3/0.59/0.11, then a warm tint is applied. For example,
            // grey 200 becomes (226, 196, 156).
            recolour(img, [](QRgb c) {
                const double g = 0.3 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c);
                return qRgba(std::min(255, static_cast<int>(g * 1.07 + 12)),
                             std::min(255, static_cast<int>(g * 0.95 + 6)),
                             std::min(255, static_cast<int>(g * 0.78)), qAlpha(c));
            });
        } else if (key == QLatin1String("hue")) {
            // A non-numeric value gives a shift of 0. Adding 360 keeps the modulo non-negative for
            // shifts down to -360: hue 200 with shift -250 gives 310.
            const int shift = value.toInt();
            recolour(img, [&](QRgb c) {
                QColor q = QColor::fromRgb(c);
                // Reds stay: they carry the suit colour of hearts and diamonds.
                const int h = q.hsvHue();
                // Greys with low saturation are also left alone.
                if (q.hsvSaturation() < 40 || h < 25 || h > 335) {
                    return c;
                }
                q.setHsv((q.hsvHue() + shift + 360) % 360, q.hsvSaturation(), q.value());
                return qRgba(q.red(), q.green(), q.blue(), qAlpha(c));
            });
        } else if (key == QLatin1String("frame")) {
            // All frame sizes derive from the width. At width 500 the inset is 22.5, the pen is 9
            // wide and the corner radius is 20.
            QPainter p(&img);
            setupPainter(p);
            const double w = img.width();
            QPen pen(QColor(value), w * 0.018);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            const double inset = w * 0.045;
            p.drawRoundedRect(QRectF(inset, inset, w - 2 * inset, img.height() - 2 * inset),
                              w * 0.04, w * 0.04);
        } else if (key == QLatin1String("largeprint")) {
            // Draws the index and suit label on a white box in the top-left corner. It then draws
            // it again rotated 180 degrees about the bottom-right corner, so the copy sits upside
            // down at the opposite corner. At height 1000 the box is 300x160 at (25,25) and the
            // font size is 130.
            QPainter p(&img);
            setupPainter(p);
            const double h = img.height();
            const bool red = suit < 2;
            const QString label = QString::fromLatin1(IndexText[rank]) + QChar(SuitGlyph[suit]);
            QFont font = uiFont(static_cast<int>(h * 0.13));
            p.setFont(font);
            const QRectF box(h * 0.025, h * 0.025, h * 0.3, h * 0.16);
            for (int corner = 0; corner < 2; ++corner) {
                // save/restore stop the corner-1 rotation from carrying into later drawing.
                p.save();
                if (corner == 1) {
                    p.translate(img.width(), img.height());
                    p.rotate(180);
                }
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 255, 255, 235));
                p.drawRoundedRect(box, h * 0.02, h * 0.02);
                p.setPen(red ? QColor(0xc8, 0x10, 0x2e) : QColor(0x11, 0x11, 0x11));
                p.drawText(box, Qt::AlignCenter, label);
                p.restore();
            }
        }
    }
}

// Halves the image while it is more than twice the target height, then scales to the exact size
// without keeping aspect. An 800-high card bound for 96 goes 800, 400, 200, 100, then 96.
QImage scaledCard(const QImage &src, QSize size)
{
    // Two steps keep thin strokes from breaking up at the small size.
    QImage img = src;
    while (img.height() > size.height() * 2) {
        img = img.scaled(img.width() / 2, img.height() / 2, Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
    }
    return img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Scales the sign to fit a side x side square, keeping its aspect, and centres it on a fresh
// canvas.
QImage fitSquare(const QImage &sign, int side)
{
    QImage out = canvas(side, side);
    QPainter p(&out);
    setupPainter(p);
    const QImage scaled = sign.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    return out;
}

// Cuts a central square 48% of the smaller side. A 500x700 ace gives a 240 box at (130,230).
QImage symbolFrom(const QImage &ace, int side)
{
    // The ace's middle holds the deck's own large pip.
    const int w = ace.width();
    const int h = ace.height();
    const int box = std::min(w, h) * 48 / 100;
    QRect middle(w / 2 - box / 2, h / 2 - box / 2, box, box);
    QImage crop = ace.copy(middle).convertToFormat(QImage::Format_ARGB32);
    // The paper, whatever its tone, becomes transparent so the symbol sits on
    // any table: its colour is taken from the corners of the cut.
    const QRgb corners[4] = {crop.pixel(0, 0), crop.pixel(crop.width() - 1, 0),
                             crop.pixel(0, crop.height() - 1),
                             crop.pixel(crop.width() - 1, crop.height() - 1)};
    // The average of the four corner colours serves as the paper colour.
    int pr = 0, pg = 0, pb = 0;
    for (const QRgb c : corners) {
        pr += qRed(c);
        pg += qGreen(c);
        pb += qBlue(c);
    }
    pr /= 4;
    pg /= 4;
    pb /= 4;
    recolour(crop, [&](QRgb c) {
        // d is the per-channel distance from the paper colour. Below 30 the pixel becomes
        // transparent, from 90 up it keeps its alpha, and in between alpha ramps linearly: d = 60
        // on an opaque pixel gives alpha 127.
        const int d = std::abs(qRed(c) - pr) + std::abs(qGreen(c) - pg) + std::abs(qBlue(c) - pb);
        const int a = d < 30 ? 0 : (d < 90 ? qAlpha(c) * (d - 30) / 60 : qAlpha(c));
        return qRgba(qRed(c), qGreen(c), qBlue(c), a);
    });
    // The cut is narrowed to a square centred on the ink so the pip keeps its proportions. With no
    // ink the whole cut is used.
    const QRect ink = inkRect(crop);
    if (ink.isValid()) {
        const int sideLen = std::max(ink.width(), ink.height());
        crop = crop.copy(QRect(ink.center().x() - sideLen / 2, ink.center().y() - sideLen / 2,
                               sideLen, sideLen));
    }
    QImage out = canvas(side, side);
    QPainter p(&out);
    setupPainter(p);
    p.drawImage(QRect(0, 0, side, side),
                crop.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return out;
}

} // namespace

// Prints the ink box size of the image named by the first argument and returns 1 when there is no
// ink. An unloadable file takes this path, printing "0 0".
int runInkBox(const QStringList &args)
{
    const QImage img(args.value(0));
    const QRect r = inkRect(img);
    std::printf("%d %d\n", r.width(), r.height());
    return r.isValid() ? 0 : 1;
}

// Crops each image in place to its ink. It stops with 1 at the first image without ink; files
// already processed stay rewritten.
int runTrim(const QStringList &args)
{
    for (const QString &path : args) {
        const QImage img(path);
        const QRect r = inkRect(img);
        if (!r.isValid()) {
            std::fprintf(stderr, "assetgen: %s is empty\n", qPrintable(path));
            return 1;
        }
        save(img.copy(r), path);
    }
    return 0;
}

// faces RECIPE RAWROOT STAGE
int runFaces(const QStringList &args)
{
    // Arguments are the recipe path, the raw card root and the output stage directory.
    const QList<FaceSet> sets = readRecipe(args.value(0));
    const QString rawRoot = args.value(1);
    const QString stage = args.value(2);
    auto rawDir = [&](const FaceSet &set) {
        // Colons in the source name become underscores in the directory name.
        return rawRoot + QLatin1Char('/') + QString(set.source).replace(':', '_');
    };
    // A set that borrows its number cards takes the lender's width, so that
    // all 36 faces of a set have one size.
    QHash<QString, bool> narrowByCode;
    // The first pass checks that every set has hk.png and records a width-to-height ratio below
    // 0.69 as narrow. This is done only for sets that supply their own number cards: a 400x600
    // probe (0.667) is narrow, while 450x600 (0.75) is wide.
    for (const FaceSet &set : sets) {
        const QImage probe(rawDir(set) + QStringLiteral("/hk.png"));
        if (probe.isNull()) {
            std::fprintf(stderr, "assetgen: no raw cards in %s\n", qPrintable(rawDir(set)));
            return 1;
        }
        if (set.code == set.numbersFrom) {
            narrowByCode.insert(set.code, double(probe.width()) / probe.height() < 0.69);
        } else if (set.code.isEmpty()) {
            narrowByCode.insert(QString(), double(probe.width()) / probe.height() < 0.69);
        }
    }
    for (const FaceSet &set : sets) {
        const QString raw = rawDir(set);
        // Borrowing sets look up the lender's code. A lender absent from the recipe gives false,
        // so the set counts as wide.
        const bool narrow = narrowByCode.value(set.numbersFrom);
        const QSize large(narrow ? 126 : 146, 198);
        // Only the large size depends on narrowness; small cards are always 71x96.
        const QSize small(71, 96);
        const QString dir = stage + QLatin1Char('/') + set.pack + QLatin1Char('/');
        const bool ownNumbers = set.numbersFrom == set.code;
        for (int s = 0; s < 4; ++s) {
            for (int r = 0; r < 9; ++r) {
                // Ranks 0..4 (6 through 10) are skipped for borrowing sets, so these produce only
                // jack to ace.
                if (r < 5 && !ownNumbers) {
                    continue; // drawn from the deck named in numbers-from
                }
                QImage card(raw + QLatin1Char('/') + QLatin1String(RawSuit[s]) +
                            QLatin1String(RawRank[r]) + QStringLiteral(".png"));
                if (card.isNull()) {
                    std::fprintf(stderr, "assetgen: missing raw card %s %s%s\n", qPrintable(raw),
                                 RawSuit[s], RawRank[r]);
                    return 1;
                }
                // Variants run at raw resolution, before any scaling.
                applyVariant(card, set.variant, s, r);
                const QString base =
                    QLatin1String(SuitPrefix[s]) + QLatin1String(RankPart[r]) + set.code;
                save(scaledCard(card, small), dir + base + QStringLiteral(".png"));
                save(scaledCard(card, large), dir + base + QStringLiteral("B.png"));
                // Rank 8 is the ace. Its suit symbol comes from sym_<suit>.png when that file
                // exists; otherwise it is cut from the ace after the variants have been applied.
                if (r == 8) {
                    const QString sym = QLatin1String(SymbolName[s]) + set.code;
                    const QImage sign(raw + QStringLiteral("/sym_") + QLatin1String(RawSuit[s]) +
                                      QStringLiteral(".png"));
                    if (!sign.isNull()) {
                        save(fitSquare(sign, 20), dir + sym + QStringLiteral(".png"));
                        save(fitSquare(sign, 40), dir + sym + QStringLiteral("B.png"));
                    } else {
                        save(symbolFrom(card, 20), dir + sym + QStringLiteral(".png"));
                        save(symbolFrom(card, 40), dir + sym + QStringLiteral("B.png"));
                    }
                }
            }
        }
        // Prints one summary line per set, with its number, code, name and width class.
        std::printf("faces: %2d %-4s %s (%s)\n", set.number, qPrintable(set.code),
                    qPrintable(set.name), narrow ? "narrow" : "wide");
    }
    return 0;
}

} // namespace assetgen
