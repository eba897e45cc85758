// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QWidget;

// The information windows of the main menu: the about box, the other games of the
// family, support and links.
namespace moravel::table::info {

// Opens a link for the user; the answer is whether it was opened.
using LinkOpener = std::function<bool(const QUrl &)>;
// Only web pages are handed to the desktop: a link of any other kind (a file, a
// program, a script) could do more than show a page.
bool isWebLink(const QUrl &url);
// The desktop's browser, for web links only.
bool openWebLink(const QUrl &url);

struct Link {
    QString title;
    QUrl url;
};
// The licence, the service's news and its downloads (beside the news address).
QList<Link> gameLinks(const QString &newsAddress);
// The other games of the family: the folders beside the program folder, by name.
QStringList familyGames(const QString &programFolder);
// What a problem report needs: version, Qt, system, language and folders.
QString supportDetails(const QString &programFolder);

// Window names: "FormAbout", "FormOtherGames", "FormSupport", "FormLinks".
void about(QWidget *parent, const LinkOpener &open);
// `sharedFolder` is the folder the family shares, named under the intro.
void otherGames(QWidget *parent, const QString &sharedFolder, const QStringList &games);
void support(QWidget *parent, const QString &details, const std::function<void()> &openHelp);
void links(QWidget *parent, const QList<Link> &links, const LinkOpener &open);

} // namespace moravel::table::info
