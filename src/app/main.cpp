// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/fonts.h"
#include "shell/gamewindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>

// The program folder is ~/.local/share/Kyx/Moravel unless --folder or the
// environment variable MORAVEL_PROGRAM_FOLDER names another (tests, portable use).
int main(int argc, char *argv[])
{
    // Without a display Qt would abort; say what is missing instead.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "moravel: no display to open the game window on "
                             "(neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Moravel"));
    // The settings name Windows fonts; map them to the Debian families we ship with.
    moravel::resources::installFontSubstitutions();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Moravel, the card game"));
    parser.addHelpOption();
    const QCommandLineOption folderOption(
        QStringLiteral("folder"),
        QStringLiteral("Program folder with the settings, clubs and history "
                       "(default ~/.local/share/Kyx/Moravel, or $MORAVEL_PROGRAM_FOLDER)."),
        QStringLiteral("DIR"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Shuffle seed for repeatable matches."),
                                        QStringLiteral("N"));
    parser.addOptions({folderOption, seedOption});
    parser.process(app);

    moravel::table::GameWindow::Options options;
    QString folder = parser.value(folderOption);
    if (folder.isEmpty()) {
        folder = qEnvironmentVariable("MORAVEL_PROGRAM_FOLDER");
    }
    if (!folder.isEmpty()) {
        options.folder = moravel::records::ProgramFolder(QDir(folder).absolutePath());
    }
    options.installFolder =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/moravel");
    if (parser.isSet(seedOption)) {
        bool ok = false;
        options.seed = parser.value(seedOption).toULongLong(&ok);
        if (!ok) {
            std::fprintf(stderr, "moravel: --seed takes a number\n");
            return 2;
        }
    }

    moravel::table::GameWindow game(options);
    if (!game.start()) {
        return 1;
    }
    return app.exec();
}
