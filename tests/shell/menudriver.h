// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "records/clubfile.h"
#include "records/clubrecord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

namespace moravel::table::testing {

// Waits (bounded) for a modal window named `objectName` and returns it; the
// caller must already be inside the event loop that shows it, so this is used
// from a timer started before the dialog opens.
inline void whenModal(const QString &objectName, std::function<void(QWidget *)> act,
                      int triesLeft = 500)
{
    QTimer::singleShot(10, [objectName, act = std::move(act), triesLeft] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == objectName && modal->isVisible()) {
            act(modal);
        } else if (triesLeft > 0) {
            whenModal(objectName, act, triesLeft - 1);
        }
    });
}

// Fills the welcome dialog and presses its Ok.
inline void answerWelcome(QWidget *dialog, const QString &name, const QString &password,
                          bool newPlayer)
{
    if (newPlayer) {
        dialog->findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(name);
        dialog->findChild<QLineEdit *>(QStringLiteral("EditPassword2"))->setText(password);
    }
    dialog->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(password);
    QMetaObject::invokeMethod(dialog, "confirm");
}

// A club file with the given members, in the program folder.
inline bool writeClub(const QString &folder, const QList<records::ClubRecord> &members)
{
    records::ClubData data;
    for (const records::ClubRecord &m : members) {
        data.insertMember(m);
    }
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("Morv.clb")));
    return file.open(QIODevice::WriteOnly) && file.write(data.toBytes()) > 0;
}

} // namespace moravel::table::testing
