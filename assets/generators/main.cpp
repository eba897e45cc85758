// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "common.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <map>
#include <memory>

// assetgen: the picture, tune and pack steps of the asset build.
int main(int argc, char **argv)
{
    // Text needs a font database, and a platform plugin for that; none is on
    // screen. The quick steps run once per card and skip it.
    const QByteArray command = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool quick = command == "inkbox" || command == "trim" || command == "pack";
    std::unique_ptr<QCoreApplication> app;
    if (quick) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            // Qt wants a private runtime folder even off screen.
            const QString runtime = QDir::tempPath() + QStringLiteral("/assetgen-runtime");
            QDir().mkpath(runtime);
            QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    QStringList args = QCoreApplication::arguments().mid(1);
    const std::map<QString, int (*)(const QStringList &)> commands = {
        {QStringLiteral("inkbox"), assetgen::runInkBox},
        {QStringLiteral("trim"), assetgen::runTrim},
        {QStringLiteral("faces"), assetgen::runFaces},
        {QStringLiteral("backs"), assetgen::runBacks},
        {QStringLiteral("backgrounds"), assetgen::runBackgrounds},
        {QStringLiteral("decor"), assetgen::runDecor},
        {QStringLiteral("flags"), assetgen::runFlags},
        {QStringLiteral("midi"), assetgen::runMidi},
        {QStringLiteral("pack"), assetgen::runPack},
        {QStringLiteral("sheets"), assetgen::runSheets},
    };
    const auto it = args.isEmpty() ? commands.end() : commands.find(args.first());
    if (it == commands.end()) {
        std::fprintf(stderr, "usage: assetgen inkbox|trim|faces|backs|backgrounds|decor|flags|midi|"
                             "pack|sheets ARGS...\n");
        return 2;
    }
    return it->second(args.mid(1));
}
