// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "shell/infowindows.h"

#include "extras/infotexts.h"
#include "shell/introview.h"
#include "texts/rows.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"
#include "widgets/kyxcardsbutton.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSysInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

#ifndef MORAVEL_VERSION
// Used only when the build does not define the version itself; the about box and the support
// details both print it.
#define MORAVEL_VERSION "unknown"
#endif

namespace moravel::table::info {

namespace {

using extras::InfoText;

// Looks the text up in the interface's current language as UTF-8; the size is passed explicitly
// because a string_view need not end in a null character.
QString word(InfoText text)
{
    const std::string_view utf8 = extras::infoText(text, texts::language());
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Every information window is built here. It is parented to its caller and Qt deletes it once it
// is closed, so callers must not touch the dialog after exec() returns.
QDialog *window(QWidget *parent, const QString &objectName, const QString &title)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

// Wrapped text that can be selected and copied but not edited, such as the folder path a user may
// want to paste elsewhere.
QLabel *paragraph(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The attributions as they stand in the tree, without the file's licence header.
QString attributions()
{
    // The file is read from the program's Qt resources; if it cannot be opened, the attributions
    // viewer stays blank.
    QFile file(QStringLiteral(":/about/ATTRIBUTION.md"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList kept;
    // Each line is tested on its own. Lines that open with an HTML comment marker, where the
    // licence header sits, and level-one headings are dropped; every other line passes, blank ones
    // included.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // The box has its own heading in place of the file's title.
        if (!line.startsWith(QStringLiteral("<!--")) && !line.startsWith(QStringLiteral("# "))) {
            kept << line;
        }
    }
    // Trimming removes the blank lines left where dropped lines stood at the top or bottom.
    return kept.join(QLatin1Char('\n')).trimmed();
}

// A link the user can follow; an address that is not a web page is shown, not offered.
QLabel *linkLabel(const Link &link, const LinkOpener &open, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("Link"));
    label->setWordWrap(true);
    // A web link becomes an anchor with the title and the readable address in small type under it.
    // All three parts are HTML-escaped, the href in fully encoded form, so characters such as < or
    // & in a title show as text.
    if (isWebLink(link.url)) {
        label->setText(QStringLiteral("<a href=\"%1\">%2</a><br><small>%3</small>")
                           .arg(link.url.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                link.title.toHtmlEscaped(),
                                link.url.toDisplayString().toHtmlEscaped()));
        label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    } else {
        label->setText(QStringLiteral("%1<br><small>%2 %3</small>")
                           .arg(link.title.toHtmlEscaped(), word(InfoText::OnlyWeb).toHtmlEscaped(),
                                link.url.toDisplayString().toHtmlEscaped()));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    // Checked again on activation: the label's text is not the authority.
    QObject::connect(label, &QLabel::linkActivated, label, [open](const QString &href) {
        // StrictMode makes a malformed href invalid instead of repairing it, and isWebLink rejects
        // invalid URLs, so such a link does nothing. An empty opener also does nothing.
        const QUrl url(href, QUrl::StrictMode);
        if (isWebLink(url) && open) {
            open(url);
        }
    });
    return label;
}

} // namespace

bool isWebLink(const QUrl &url)
{
    // The scheme is compared in lower case. The URL must also be valid and have a host, so a bare
    // scheme, a mail address or a file path without a host fails.
    const QString scheme = url.scheme().toLower();
    return url.isValid() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) &&
           !url.host().isEmpty();
}

bool openWebLink(const QUrl &url)
{
    // The check comes first and && short-circuits, so a non-web URL never reaches the desktop
    // services. The answer is false both then and when the desktop could not open the URL.
    return isWebLink(url) && QDesktopServices::openUrl(url);
}

QList<Link> gameLinks(const QString &newsAddress)
{
    // The licence link always comes first. The news link is added even when its address is not a
    // web link; linkLabel then shows it as plain text.
    QList<Link> links{{word(InfoText::LicenceLink),
                       QUrl(QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html"))}};
    const QUrl news(newsAddress);
    links << Link{word(InfoText::NewsLink), news};
    // Downloads are derived only from a real web address: the same scheme, host and port, with the
    // path replaced by /downloads/ and any query and fragment removed. An empty or non-web news
    // address gives two links, not three.
    if (isWebLink(news)) {
        QUrl downloads = news;
        downloads.setPath(QStringLiteral("/downloads/"));
        downloads.setQuery(QString());
        downloads.setFragment(QString());
        links << Link{word(InfoText::DownloadsLink), downloads};
    }
    return links;
}

QStringList familyGames(const QString &programFolder)
{
    // The siblings of the program folder are listed. cdUp fails when there is no parent folder,
    // and the list is then empty.
    const QDir own(programFolder);
    QDir parent = own;
    if (!parent.cdUp()) {
        return {};
    }
    // Folders only, without . and .., sorted by name; the program's own folder name is then
    // removed, so only the other games remain.
    QStringList games = parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    games.removeAll(own.dirName());
    return games;
}

QString supportDetails(const QString &programFolder)
{
    // Five lines: the program version with the intro's version text, the Qt runtime version, the
    // system name with its CPU architecture, the interface language, and the program folder with
    // the platform's separators.
    return QStringLiteral("Moravel %1 (%2)\nQt %3\n%4 (%5)\n%6\n%7")
        .arg(QStringLiteral(MORAVEL_VERSION), QLatin1String(VersionText),
             QString::fromLatin1(qVersion()), QSysInfo::prettyProductName(),
             QSysInfo::currentCpuArchitecture(), texts::languageName(texts::language()),
             QDir::toNativeSeparators(programFolder));
}

void about(QWidget *parent, const LinkOpener &open)
{
    // exec() blocks until the box is closed. The dialog then deletes itself (see window), so
    // nothing is returned.
    QDialog *dialog =
        window(parent, QStringLiteral("FormAbout"), texts::displayText(texts::Row::About));
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(QStringLiteral("Moravel"), dialog);
    title->setObjectName(QStringLiteral("Title"));
    title->setFont(widgets::scaledFont(dialog->font(), 2.2, true));
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    auto *version = paragraph(QStringLiteral("%1 %2 (%3)")
                                  .arg(word(InfoText::Version), QStringLiteral(MORAVEL_VERSION),
                                       QLatin1String(VersionText)),
                              dialog);
    version->setObjectName(QStringLiteral("Version"));
    version->setAlignment(Qt::AlignHCenter);
    layout->addWidget(version);
    layout->addWidget(paragraph(word(InfoText::Tagline), dialog));
    auto *licence = paragraph(word(InfoText::Licence), dialog);
    licence->setObjectName(QStringLiteral("Licence"));
    layout->addWidget(licence);
    // The licence link goes through the same linkLabel check as the links window, using the
    // caller's opener.
    layout->addWidget(linkLabel({word(InfoText::LicenceLink),
                                 QUrl(QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html"))},
                                open, dialog));
    auto *heading = new QLabel(word(InfoText::Attributions), dialog);
    heading->setFont(widgets::scaledFont(dialog->font(), 1.1, true));
    layout->addWidget(heading);
    auto *credits = new QTextBrowser(dialog);
    credits->setObjectName(QStringLiteral("Attributions"));
    // Clicking a link inside the attributions neither moves the viewer nor opens anything, because
    // anchorClicked is connected to nothing here.
    credits->setOpenLinks(false);
    // The attribution file is Markdown and is rendered as Markdown; an empty string leaves the
    // viewer blank.
    credits->setMarkdown(attributions());
    credits->setMinimumSize(520, 260);
    // Stretch 1 gives the attributions all the extra height when the box is enlarged.
    layout->addWidget(credits, 1);
    layout->addLayout(widgets::okButtonRow(dialog));
    dialog->exec();
}

void otherGames(QWidget *parent, const QString &sharedFolder, const QStringList &games)
{
    QDialog *dialog = window(parent, QStringLiteral("FormOtherGames"), word(InfoText::OtherGames));
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(paragraph(word(InfoText::OtherGamesIntro), dialog));
    // The intro speaks of "this folder": which one it is.
    auto *folder = paragraph(QDir::toNativeSeparators(sharedFolder), dialog);
    folder->setObjectName(QStringLiteral("Folder"));
    layout->addWidget(folder);
    // An empty list shows the "no other games" sentence. Otherwise each name gets its own line
    // behind a bullet: games A and B give "• A", a line break, then "• B".
    auto *list = paragraph(games.isEmpty() ? word(InfoText::NoOtherGames)
                                           : QStringLiteral("\u2022 ") +
                                                 games.join(QStringLiteral("\n\u2022 ")),
                           dialog);
    list->setObjectName(QStringLiteral("Games"));
    layout->addWidget(list);
    layout->addLayout(widgets::okButtonRow(dialog));
    dialog->setMinimumWidth(380);
    dialog->exec();
}

void support(QWidget *parent, const QString &details, const std::function<void()> &openHelp)
{
    QDialog *dialog = window(parent, QStringLiteral("FormSupport"), word(InfoText::Support));
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(paragraph(word(InfoText::SupportIntro), dialog));
    auto *text = new QPlainTextEdit(details, dialog);
    text->setObjectName(QStringLiteral("Details"));
    text->setReadOnly(true);
    text->setMinimumSize(420, 120);
    layout->addWidget(text);
    auto *copy = new TKyxCardsButton(dialog);
    copy->setObjectName(QStringLiteral("CopyDetails"));
    copy->setText(word(InfoText::CopyDetails));
    // The lambda captures the details by value, so the clipboard gets exactly the text shown,
    // however long the caller's string lives.
    QObject::connect(copy, &QAbstractButton::clicked, dialog,
                     [details] { QApplication::clipboard()->setText(details); });
    auto *help = new TKyxCardsButton(dialog);
    help->setObjectName(QStringLiteral("OpenHelp"));
    help->setText(word(InfoText::OpenHelp));
    // With an empty openHelp the button does nothing instead of calling an empty std::function.
    QObject::connect(help, &QAbstractButton::clicked, dialog, [openHelp] {
        if (openHelp) {
            openHelp();
        }
    });
    // Each button is made wide enough for its caption plus 40 pixels, so captions of any length in
    // any language fit.
    for (TKyxCardsButton *b : {copy, help}) {
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 40);
    }
    layout->addLayout(widgets::centredButtonRow({copy, help}));
    layout->addLayout(widgets::okButtonRow(dialog));
    dialog->exec();
}

void links(QWidget *parent, const QList<Link> &links, const LinkOpener &open)
{
    QDialog *dialog = window(parent, QStringLiteral("FormLinks"), word(InfoText::Links));
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(paragraph(word(InfoText::LinksIntro), dialog));
    // One label per link, in the given order. Each label applies the web-link test described at
    // linkLabel, so only web addresses can be clicked.
    for (const Link &link : links) {
        layout->addWidget(linkLabel(link, open, dialog));
    }
    layout->addLayout(widgets::okButtonRow(dialog));
    dialog->setMinimumWidth(380);
    dialog->exec();
}

} // namespace moravel::table::info
