// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "store/store.h"

#include <QByteArray>

namespace moravel::server {

// The news number has five digits on the page.
constexpr qint64 MaxNewsNumber = 99'999;
// Items shown on the page, newest first.
constexpr int NewsOnPage = 20;
constexpr int NewsTextLimit = 2000;

// GET /news: an HTML page (UTF-8) whose first "KyxNews" is followed by the newest item's number
// in five digits ("00000" without news), then the items, newest first, their text escaped.
QByteArray newsPage(const QList<NewsItem> &items);

} // namespace moravel::server
