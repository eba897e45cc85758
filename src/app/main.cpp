// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "table/tform1.h"
#include "texts/texts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDesktopServices>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

// The help page of a topic: in the install folder beside the program, or in the
// source tree when the program runs from the build folder.
QString helpPage(int topic)
{
    const QString language = moravel::texts::language() == moravel::texts::Russian
                                 ? QStringLiteral("ru")
                                 : QStringLiteral("en");
    const QString bin = QCoreApplication::applicationDirPath();
    for (const QString &root : {bin + QStringLiteral("/../share/moravel/help"),
                                bin + QStringLiteral("/../../docs/help")}) {
        const QFileInfo page(root + QLatin1Char('/') + language + QStringLiteral("/topic-") +
                             QString::number(topic) + QStringLiteral(".html"));
        if (page.exists()) {
            return page.canonicalFilePath();
        }
    }
    return {};
}

} // namespace

// Until the main menu exists the game opens straight into a match of a new
// player against three computer players.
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

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Moravel, the card game"));
    parser.addHelpOption();
    const QCommandLineOption modeOption(QStringLiteral("mode"),
                                        QStringLiteral("Window size mode 1 to 5."),
                                        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption speedOption(QStringLiteral("speed"),
                                         QStringLiteral("Card flight speed 1 to 6."),
                                         QStringLiteral("N"), QStringLiteral("4"));
    const QCommandLineOption stillOption(QStringLiteral("no-flying"),
                                         QStringLiteral("Cards appear without flying."));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Shuffle seed for a repeatable match."),
                                        QStringLiteral("N"));
    parser.addOptions({modeOption, speedOption, stillOption, seedOption});
    parser.process(app);

    bool ok = false;
    const int mode = parser.value(modeOption).toInt(&ok);
    if (!ok || mode < 1 || mode > 5) {
        std::fprintf(stderr, "moravel: --mode takes 1 to 5\n");
        return 2;
    }
    const int speed = parser.value(speedOption).toInt(&ok);
    if (!ok || speed < 1 || speed > 6) {
        std::fprintf(stderr, "moravel: --speed takes 1 to 6\n");
        return 2;
    }

    moravel::table::TForm1::Options options;
    options.mode = mode;
    options.speed = speed;
    options.flyingCards = !parser.isSet(stillOption);
    if (parser.isSet(seedOption)) {
        options.seed = parser.value(seedOption).toULongLong(&ok);
        if (!ok) {
            std::fprintf(stderr, "moravel: --seed takes a number\n");
            return 2;
        }
    }

    moravel::table::TForm1 window(options);
    QObject::connect(&window, &moravel::table::TForm1::leaveRequested, &window, &QWidget::close);
    QObject::connect(&window, &moravel::table::TForm1::helpRequested, &window, [](int topic) {
        const QString page = helpPage(topic);
        if (!page.isEmpty()) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(page));
        }
    });
    window.show();
    QTimer::singleShot(0, &window, [&window] { window.startMatch(QStringLiteral("Mr.X")); });
    return app.exec();
}
