// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "services/newspage.h"

#include "online/records.h"

namespace moravel::server {

QByteArray newsPage(const QList<NewsItem> &items)
{
    // The newest number is taken from the first item and padded to five digits, so 42 becomes
    // "00042" and an empty list gives "00000".
    const qint64 newest = items.isEmpty() ? 0 : items.front().number;
    // The marker comes before any item's text, so no text can pose as the number.
    QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                                  "<title>Kyx News</title></head>\n<body>\n<!-- %1%2 -->\n"
                                  "<h1>Kyx News</h1>\n")
                       .arg(QLatin1String(online::NewsMarker))
                       .arg(newest, 5, 10, QLatin1Char('0'));
    for (const NewsItem &item : items) {
        // Escaping runs before newlines become <br>, so the inserted tags are not escaped.
        QString text = item.text.toHtmlEscaped();
        text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        // The number fills both %1 places, then the date and text fill %2 and %3 in one pass, so a
        // '%' sequence inside the date is never replaced by the text. Only the first ten
        // characters of at are shown.
        page +=
            QStringLiteral("<div class=\"news\" id=\"n%1\"><p><b>%1</b> %2</p><p>%3</p></div>\n")
                .arg(item.number)
                .arg(item.at.left(10).toHtmlEscaped(), text);
    }
    if (items.isEmpty()) {
        page += QStringLiteral("<p>No news yet.</p>\n");
    }
    page += QStringLiteral("</body></html>\n");
    return page.toUtf8();
}

} // namespace moravel::server
