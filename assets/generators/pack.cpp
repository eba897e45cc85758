// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "common.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <cstdio>

namespace assetgen {

// pack DIR PREFIX QRC MANIFEST: the resource list of one pack, each file
// aliased by its resource name (the file name without extension).
int runPack(const QStringList &args)
{
    const QDir dir(args.value(0));
    const QString prefix = args.value(1);
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    QByteArray qrc =
        "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/" + prefix.toUtf8() + "\">\n";
    QJsonArray names;
    for (const QFileInfo &f : files) {
        const QString name = f.completeBaseName();
        qrc += "  <file alias=\"" + name.toUtf8() + "\">" + f.absoluteFilePath().toUtf8() +
               "</file>\n";
        names.append(name);
    }
    qrc += "</qresource>\n</RCC>\n";
    for (const auto &[path, data] :
         {std::pair{args.value(2), qrc},
          std::pair{args.value(3), QJsonDocument(names).toJson(QJsonDocument::Indented)}}) {
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("pack: %-14s %lld resources\n", qPrintable(prefix),
                static_cast<long long>(names.size()));
    return 0;
}

} // namespace assetgen
