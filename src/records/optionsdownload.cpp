// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/optionsdownload.h"

namespace moravel::records {

void OfflineDownloader::start(const QString &fileName, const QString &targetPath)
{
    Q_UNUSED(targetPath);
    emit finished(fileName, false);
}

} // namespace moravel::records
