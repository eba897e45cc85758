// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace moravel::testdialogs {

// With MORAVEL_DIALOG_SHOTS naming a folder, saves the dialog as it is drawn, for
// looking at layouts by eye; otherwise does nothing.
inline bool saveShot(QWidget &dialog, const QString &name)
{
    const QString folder = qEnvironmentVariable("MORAVEL_DIALOG_SHOTS");
    if (folder.isEmpty()) {
        return false;
    }
    dialog.show();
    QApplication::processEvents();
    return dialog.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Runs `act` on the next modal window once it is up (bounded wait), for dialogs
// that are opened with exec().
inline void onNextModal(std::function<void(QWidget *)> act, QWidget *previous = nullptr)
{
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, previous, tries, poll] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != previous) {
            act(modal);
        } else if (++*tries < 200) {
            QTimer::singleShot(10, *poll);
        }
    };
    QTimer::singleShot(0, *poll);
}

} // namespace moravel::testdialogs
