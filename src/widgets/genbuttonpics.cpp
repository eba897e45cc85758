// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers

// Renders the built-in button pictures as PNG files named after the pictures.
// Usage: genbuttonpics <output folder>

#include "widgets/buttonart.h"

#include <QDir>
#include <QImage>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: genbuttonpics <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "genbuttonpics: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const QString &name : moravel::buttonart::pictureNames()) {
        const QString path = out.filePath(name + QStringLiteral(".png"));
        if (!moravel::buttonart::drawPicture(name).save(path, "PNG")) {
            std::fprintf(stderr, "genbuttonpics: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
