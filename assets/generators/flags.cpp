// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "common.h"

#include <QFile>
#include <cstdio>
#include <map>

namespace assetgen {

// flags RECIPE RENDERED OUTDIR: the rendered cells "C-I.png" joined into one strip
// per continent, image i of a list at x = 14 * i. A list with a gap is an error:
// the game would draw another country's flag.
int runFlags(const QStringList &args)
{
    const QString recipe = args.value(0);
    const QString rendered = args.value(1);
    const QString out = args.value(2);
    // Output strip names, indexed by continent - 1: continent 1 writes ILEuro.png and continent 6
    // writes ILAfri.png.
    static const char *const Lists[6] = {"ILEuro", "ILAsia", "ILNAme",
                                         "ILSAme", "ILOcea", "ILAfri"};
    constexpr int W = 14;
    constexpr int H = 12;

    QFile file(recipe);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "flags: cannot read %s\n", qPrintable(recipe));
        return 1;
    }
    // Maps continent to index to scaled cell. The inner std::map keeps indices sorted, and both
    // the gap check and the drawing loop rely on that order.
    std::map<int, std::map<int, QImage>> cells;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        const QList<QByteArray> fields = line.split('\t');
        // Fields are tab-separated. A missing or non-numeric field reads as 0, so such a continent
        // fails the range check below and such an index claims slot 0.
        const int continent = fields.value(0).toInt();
        const int index = fields.value(1).toInt();
        const QString cell = rendered + QStringLiteral("/%1-%2.png").arg(continent).arg(index);
        QImage image(cell);
        if (continent < 1 || continent > 6 || image.isNull()) {
            std::fprintf(stderr, "flags: bad entry %s\n", line.constData());
            return 1;
        }
        // A repeated continent and index replaces the earlier cell instead of adding one. Every
        // cell is forced to 14 by 12, whatever its rendered size.
        cells[continent][index] =
            image.convertToFormat(QImage::Format_ARGB32)
                .scaled(W, H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    for (int continent = 1; continent <= 6; ++continent) {
        const auto &list = cells[continent];
        // With indices 0..n-1 present, the size equals the highest index plus 1. For indices 0, 1
        // and 3, count is 4 but size is 3, so the list is rejected. A continent with no lines also
        // fails.
        const int count = list.empty() ? 0 : list.rbegin()->first + 1;
        if (count == 0 || static_cast<int>(list.size()) != count) {
            std::fprintf(stderr, "flags: list %d has gaps\n", continent);
            return 1;
        }
        QImage strip = canvas(W * count, H);
        QPainter p(&strip);
        for (const auto &[index, image] : list) {
            p.drawImage(index * W, 0, image);
        }
        p.end();
        save(strip,
             out + QLatin1Char('/') + QLatin1String(Lists[continent - 1]) + QStringLiteral(".png"));
    }
    std::printf("flags: six lists\n");
    return 0;
}

} // namespace assetgen
