// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/fonts.h"
#include "resources/midirenderer.h"
#include "resources/store.h"
#include "shell/gamewindow.h"
#include "table/tform1.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>

namespace {

// The one name the desktop entry, the AppStream file, the icons and the window share.
constexpr const char *AppId = "io.github.moravel.Moravel";

struct Cli {
    QCommandLineOption folder{
        QStringLiteral("folder"),
        QStringLiteral("Program folder with the settings, clubs and history "
                       "(default ~/.local/share/Kyx/Moravel, or $MORAVEL_PROGRAM_FOLDER)."),
        QStringLiteral("DIR")};
    QCommandLineOption seed{QStringLiteral("seed"),
                            QStringLiteral("Shuffle seed for repeatable matches."),
                            QStringLiteral("N")};
    QCommandLineOption selfCheck{
        QStringLiteral("self-check"),
        QStringLiteral("Start as usual up to the main menu, print where the card packs, the "
                       "help pages and the sound font were found, and exit: 0 when the menu was "
                       "shown and every pack and the help were found, 1 otherwise.")};

    void addTo(QCommandLineParser &parser) const
    {
        parser.setApplicationDescription(QStringLiteral("Moravel, the card game"));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({folder, seed, selfCheck});
    }
};

// --help and --version answer without a display (man pages are made from them at build time).
bool onlyAsksForText(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *text : {"--help", "-h", "-?", "--help-all", "--version", "-v"}) {
            if (std::strcmp(argv[i], text) == 0) {
                return true;
            }
        }
    }
    return false;
}

int answerText(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("moravel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MORAVEL_VERSION));
    QCommandLineParser parser;
    const Cli cli;
    cli.addTo(parser);
    parser.process(app); // prints and exits
    return 0;
}

// The window's icon: the PNGs installed beside the program (any prefix, no icon cache
// needed), else the icon theme's. Answers the folder the PNGs came from, or empty.
QString applyWindowIcon()
{
    const QString root = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                         QStringLiteral("/../share/icons/hicolor"));
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString file =
            QStringLiteral("%1/%2x%2/apps/%3.png").arg(root).arg(size).arg(QLatin1String(AppId));
        if (QFileInfo::exists(file)) {
            icon.addFile(file, QSize(size, size));
        }
    }
    const bool installed = !icon.isNull();
    if (!installed) {
        icon = QIcon::fromTheme(QString::fromLatin1(AppId));
    }
    QApplication::setWindowIcon(icon);
    return installed ? root : QString();
}

// The report of --self-check, once the main menu is on the screen.
int reportSelfCheck(const moravel::table::GameWindow &game, const QStringList &packFolders,
                    const QString &iconFolder)
{
    using namespace moravel;
    bool ok = true;
    const QWindow *handle = game.window().windowHandle();
    const bool menuShown = game.displayState() == table::DisplayState::Menu &&
                           game.menu().isVisible() && handle && handle->isExposed();
    std::printf("menu: %s\n", menuShown ? "shown" : "NOT SHOWN");
    ok = ok && menuShown;
    const resources::ResourceStore store(packFolders);
    for (int i = 0; i < resources::PackCount; ++i) {
        const auto pack = static_cast<resources::Pack>(i);
        if (pack == resources::Pack::Builtin) {
            continue;
        }
        const QString path = store.locate(pack);
        std::printf("pack %s: %s\n", qPrintable(resources::packFileName(pack)),
                    path.isEmpty() ? "MISSING" : qPrintable(path));
        ok = ok && !path.isEmpty();
    }
    const QString help = game.helpFile(QStringLiteral("index.html"));
    std::printf("help: %s\n", help.isEmpty() ? "MISSING" : qPrintable(help));
    ok = ok && !help.isEmpty();
    // Not failures: the window shows without its icon, and plays without music.
    std::printf("icon: %s\n", iconFolder.isEmpty()
                                  ? (QApplication::windowIcon().isNull() ? "none" : "icon theme")
                                  : qPrintable(iconFolder));
    const QString font = resources::defaultSoundFont();
    std::printf("sound font: %s\n", font.isEmpty() ? "none (no music)" : qPrintable(font));
    std::printf("self-check: %s\n", ok ? "passed" : "FAILED");
    std::fflush(stdout);
    return ok ? 0 : 1;
}

} // namespace

// The program folder is ~/.local/share/Kyx/Moravel unless --folder or the
// environment variable MORAVEL_PROGRAM_FOLDER names another (tests, portable use).
int main(int argc, char *argv[])
{
    if (onlyAsksForText(argc, argv)) {
        return answerText(argc, argv);
    }
    // Without a display Qt would abort; say what is missing instead.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "moravel: no display to open the game window on "
                             "(neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Moravel"));
    QApplication::setApplicationVersion(QStringLiteral(MORAVEL_VERSION));
    // Ties the window to the desktop entry (its icon and name in docks and task lists).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(AppId));
    const QString iconFolder = applyWindowIcon();
    // The settings name Windows fonts; map them to the Debian families we ship with.
    moravel::resources::installFontSubstitutions();

    QCommandLineParser parser;
    const Cli cli;
    cli.addTo(parser);
    parser.process(app);

    moravel::table::GameWindow::Options options;
    QString folder = parser.value(cli.folder);
    if (folder.isEmpty()) {
        folder = qEnvironmentVariable("MORAVEL_PROGRAM_FOLDER");
    }
    if (!folder.isEmpty()) {
        options.folder = moravel::records::ProgramFolder(QDir(folder).absolutePath());
    }
    options.installFolder = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                            QStringLiteral("/../share/moravel"));
    if (parser.isSet(cli.seed)) {
        bool ok = false;
        options.seed = parser.value(cli.seed).toULongLong(&ok);
        if (!ok) {
            std::fprintf(stderr, "moravel: --seed takes a number\n");
            return 2;
        }
    }

    // The same search order the table uses: beside the program folder, then the defaults.
    QStringList packFolders{options.folder.path(), options.folder.parentPath()};
    packFolders << moravel::resources::defaultPackFolders();

    moravel::table::GameWindow game(options);
    if (!game.start()) {
        return 1;
    }
    if (parser.isSet(cli.selfCheck)) {
        // The intro ends as a click would end it; the report waits (bounded) until the
        // menu is on the screen.
        QTimer::singleShot(0, &game, [&game] { game.endIntro(); });
        auto *poll = new QTimer(&game);
        int ticks = 0;
        QObject::connect(poll, &QTimer::timeout, &game, [&, poll] {
            const QWindow *handle = game.window().windowHandle();
            const bool exposed = game.menu().isVisible() && handle && handle->isExposed();
            if (exposed || ++ticks >= 200) {
                poll->stop();
                QCoreApplication::exit(reportSelfCheck(game, packFolders, iconFolder));
            }
        });
        poll->start(50);
    }
    return app.exec();
}
