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

// Runs `act` on the next modal window other than `previous` once it is up, for
// dialogs opened with exec(); gives up after about two seconds.
inline void onNextModal(std::function<void(QWidget *)> act, QWidget *previous = nullptr,
                        int triesLeft = 200)
{
    QTimer::singleShot(10, [act = std::move(act), previous, triesLeft] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != previous) {
            act(modal);
        } else if (triesLeft > 0) {
            onNextModal(act, previous, triesLeft - 1);
        }
    });
}

} // namespace moravel::testdialogs
