// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "common.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <cstdio>

namespace assetgen {
namespace {

// One recipe line: the deck number, its code, the code used for the low ranks (empty for none),
// the display name and the source.
struct Row {
    int number;
    QString code;
    QString numbersFrom;
    QString name;
    QString source;
};

QList<Row> readRows(const QString &path)
{
    QList<Row> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return rows;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList f = line.split(QLatin1Char('\t'));
        // Comment lines and lines with fewer than seven tab fields are skipped. An unreadable file
        // gives an empty list, and so no face sheets are drawn.
        if (line.startsWith(QLatin1Char('#')) || f.size() < 7) {
            continue;
        }
        auto dash = [](const QString &s) {
            return s == QLatin1String("-") ? QString() : s;
        };
        // Takes fields 0, 1, 2, 6 and 4 in that order. A lone dash in either code field means
        // empty.
        rows.append({f[0].toInt(), dash(f[1]), dash(f[2]), f[6], f[4]});
    }
    return rows;
}

// Later packs win, like the loader: deck 40 and deck 9 share a code.
QHash<QString, QString> index(const QString &stage, const QString &pack)
{
    // Maps base name to absolute path for one staged pack. Two files that differ only in their
    // last extension collapse into whichever one the iterator meets last.
    QHash<QString, QString> files;
    QDirIterator it(stage + QLatin1Char('/') + pack, QDir::Files);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        files.insert(f.completeBaseName(), f.absoluteFilePath());
    }
    return files;
}

// Deck 0 is builtin, 1 to 31 are in 06A, 32 to 39 in 06B, and 40 and up in 06C.
QString packOf(int number)
{
    if (number == 0) {
        return QStringLiteral("builtin");
    }
    if (number <= 31) {
        return QStringLiteral("KyxCards06A");
    }
    return number <= 39 ? QStringLiteral("KyxCards06B") : QStringLiteral("KyxCards06C");
}

void label(QPainter &p, const QRectF &r, const QString &text)
{
    p.setPen(Qt::white);
    p.setFont(uiFont(13));
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
}

void facesSheets(const QString &stage, const QList<Row> &rows, const QString &out)
{
    QHash<QString, QHash<QString, QString>> packs;
    for (const char *pack : {"builtin", "KyxCards06A", "KyxCards06B", "KyxCards06C"}) {
        packs.insert(QLatin1String(pack), index(stage, QLatin1String(pack)));
    }
    // A sample that shows every rank and suit: hearts 6 10 J, diamonds Q K A, ...
    const int sample[12][2] = {{0, 0}, {0, 4}, {0, 5}, {1, 6}, {1, 7}, {1, 8},
                               {2, 1}, {2, 5}, {2, 8}, {3, 3}, {3, 6}, {3, 7}};
    const int perSheet = 12;
    // Twelve decks per sheet; 30 rows give sheets of 12, 12 and 6.
    for (int first = 0; first < rows.size(); first += perSheet) {
        const int count = std::min(perSheet, static_cast<int>(rows.size()) - first);
        const int labelWidth = 190;
        // The width holds a label column, twelve 74-pixel card cells, four 150-pixel large cards
        // and a margin: 1698 pixels. Each row is 206 tall: a card band, then a band of large cards
        // starting at y + 104.
        QImage sheet(labelWidth + 12 * 74 + 4 * 150 + 20, count * 206 + 10, QImage::Format_RGB32);
        sheet.fill(QColor(0x23, 0x5a, 0x35));
        QPainter p(&sheet);
        setupPainter(p);
        for (int i = 0; i < count; ++i) {
            const Row &row = rows[first + i];
            const auto &files = packs.value(packOf(row.number));
            const int y = 5 + i * 206;
            label(p, QRectF(6, y, labelWidth - 10, 96),
                  QStringLiteral("%1 %2\n%3\n%4")
                      .arg(row.number)
                      .arg(row.code, row.name, row.source));
            for (int k = 0; k < 12; ++k) {
                const int s = sample[k][0];
                const int r = sample[k][1];
                // Rank indices below 5 come from the numbersFrom deck; the rest come from the
                // deck's own code.
                const QString code = r < 5 ? row.numbersFrom : row.code;
                const QString name =
                    QLatin1String(SuitPrefix[s]) + QLatin1String(RankPart[r]) + code;
                QString path = files.value(name);
                QString big = files.value(name + QLatin1Char('B'));
                if (path.isEmpty()) { // numbers taken from a deck in another pack
                    // QHash order is unspecified, so when several packs hold the name, the one
                    // visited last supplies both the small image and the B image.
                    for (const auto &other : packs) {
                        if (other.contains(name)) {
                            path = other.value(name);
                            big = other.value(name + QLatin1Char('B'));
                        }
                    }
                }
                const QImage card(path);
                // A missing small card shows as a magenta cell, so gaps stand out. Missing large
                // images get no placeholder.
                if (card.isNull()) {
                    p.fillRect(QRect(labelWidth + k * 74, y, 71, 96), Qt::magenta);
                } else {
                    p.drawImage(labelWidth + k * 74, y, card);
                }
                // Every third sample (k = 2, 5, 8, 11) also draws its B image in the lower band,
                // at x offsets 0, 150, 300 and 450. Its y works out to y + 104.
                if (k % 3 == 2) {
                    const QImage large(big);
                    p.drawImage(labelWidth + (k / 3) * 150, y + 102 - 98 + 96 + 4,
                                large.scaledToHeight(96, Qt::SmoothTransformation));
                }
            }
            // To the right of the cards go the deck's four suit symbols. Below them go each suit's
            // 3Q large image, at 150-pixel steps from label + 600.
            for (int s = 0; s < 4; ++s) {
                const QImage sym(
                    files.value(QLatin1String(SymbolName[s]) + row.code + QLatin1Char('B')));
                p.drawImage(labelWidth + 12 * 74 + 10 + s * 46, y + 20, sym);
                const QImage large(files.value(QLatin1String(SuitPrefix[s]) + QStringLiteral("3Q") +
                                               row.code + QLatin1Char('B')));
                p.drawImage(labelWidth + 4 * 150 + s * 150, y + 104,
                            large.scaledToHeight(98, Qt::SmoothTransformation));
            }
        }
        p.end();
        // Sheets are numbered from 1: rows 12 to 23 go to faces-2.png.
        save(sheet, out + QStringLiteral("/faces-%1.png").arg(first / perSheet + 1));
    }
}

} // namespace

// sheets STAGE RECIPE OUTDIR
int runSheets(const QStringList &args)
{
    const QString stage = args.value(0);
    const QString out = args.value(2);
    // Face sheets are drawn first, then three fixed sheets, each built in its own block with its
    // own painter.
    facesSheets(stage, readRows(args.value(1)), out);

    {
        // Thirteen back sets by ten designs, each in a plain and an alternate form: twenty
        // 74-pixel cells after a 60-pixel label.
        QImage sheet(60 + 20 * 74, 13 * 100 + 10, QImage::Format_RGB32);
        sheet.fill(QColor(0x23, 0x5a, 0x35));
        QPainter p(&sheet);
        setupPainter(p);
        for (int set = 0; set < 13; ++set) {
            label(p, QRectF(4, 5 + set * 100, 56, 96),
                  QString::number(set) + QLatin1Char(' ') + QLatin1String(BackSetCode[set]));
            for (int i = 0; i < 10; ++i) {
                for (int alt = 0; alt < 2; ++alt) {
                    p.drawImage(60 + (i * 2 + alt) * 74, 5 + set * 100,
                                drawBack(QSize(71, 96), set, i, alt != 0));
                }
            }
        }
        p.end();
        save(sheet, out + QStringLiteral("/backs.png"));
    }
    {
        const QHash<QString, QString> files = index(stage, QStringLiteral("KyxBackG03"));
        QImage sheet(7 * 194 + 10, 10 * 129 + 10, QImage::Format_RGB32);
        sheet.fill(Qt::black);
        QPainter p(&sheet);
        setupPainter(p);
        for (int pattern = 1; pattern <= 10; ++pattern) {
            for (int tint = 0; tint < 7; ++tint) {
                // The pattern is zero-padded to two digits: pattern 3 with tint 0 looks up Fon03
                // followed by TintCode[0].
                const QString name = QStringLiteral("Fon%1%2")
                                         .arg(pattern, 2, 10, QLatin1Char('0'))
                                         .arg(QLatin1String(TintCode[tint]));
                const QImage bg(files.value(name));
                // Each background is drawn into a fixed 190 by 125 cell, whatever its source size.
                p.drawImage(QRect(5 + tint * 194, 5 + (pattern - 1) * 129, 190, 125), bg);
            }
        }
        p.end();
        save(sheet, out + QStringLiteral("/backgrounds.png"));
    }
    {
        QStringList names;
        QHash<QString, QString> files = index(stage, QStringLiteral("KyxCGraph1"));
        const QHash<QString, QString> builtin = index(stage, QStringLiteral("builtin"));
        for (auto it = builtin.begin(); it != builtin.end(); ++it) {
            const QString &n = it.key();
            // A builtin entry is kept only if it is not an Ob name, is longer than four
            // characters, is not FonG, is not a .wav or .mid file, and does not start with Ch, Bu,
            // Kr or Pi.
            if (!n.startsWith(QLatin1String("Ob")) && n.size() > 4 && n != QLatin1String("FonG") &&
                !it.value().endsWith(QLatin1String(".wav")) &&
                !it.value().endsWith(QLatin1String(".mid")) &&
                !QStringList{QStringLiteral("Ch"), QStringLiteral("Bu"), QStringLiteral("Kr"),
                             QStringLiteral("Pi")}
                     .contains(n.left(2))) {
                // insert replaces existing keys, so a builtin image overrides a KyxCGraph1 image
                // of the same name.
                files.insert(n, it.value());
            }
        }
        // Sorting fixes the layout order, since QHash iteration is unordered.
        names = files.keys();
        names.sort();
        QImage sheet(1400, 1400, QImage::Format_RGB32);
        sheet.fill(QColor(0x30, 0x30, 0x38));
        QPainter p(&sheet);
        setupPainter(p);
        int x = 5;
        int y = 5;
        int rowHeight = 0;
        for (const QString &n : names) {
            QImage img(files.value(n));
            // Only oversized images shrink, keeping their aspect ratio, to fit within 330 by 200.
            if (img.width() > 330 || img.height() > 200) {
                img = img.scaled(330, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            }
            // Wraps to a new row when the image would pass the 5-pixel right margin. The row step
            // is the tallest image in the row plus 18 for the name line.
            if (x + img.width() > sheet.width() - 5) {
                x = 5;
                y += rowHeight + 18;
                rowHeight = 0;
            }
            p.drawImage(x, y, img);
            p.setPen(Qt::white);
            p.setFont(uiFont(10, false));
            p.drawText(x, y + img.height() + 12, n);
            // Each entry takes at least 70 pixels, so a narrow image's name has room.
            x += std::max(img.width(), 70) + 10;
            rowHeight = std::max(rowHeight, img.height());
        }
        p.end();
        save(sheet, out + QStringLiteral("/decor.png"));
    }
    std::printf("sheets: %s\n", qPrintable(out));
    return 0;
}

} // namespace assetgen
