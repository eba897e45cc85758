// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QObject>
#include <QString>

namespace moravel::records {

// Where the packs live on the download server, followed by the file name.
inline constexpr char PackDownloadPath[] = "/downloads/progr/cards/";

// Fetches one pack file into a folder. The options dialog starts one download
// at a time and waits for finished() before it looks at the folders again.
class PackDownloader : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // targetPath is the full path of the file to create. finished() follows
    // exactly once, possibly before start() returns.
    virtual void start(const QString &fileName, const QString &targetPath) = 0;

signals:
    void finished(const QString &fileName, bool ok);
};

// The downloader used while no download server is configured: every request
// is refused, so the user hears the refusal and the button stays enabled.
class OfflineDownloader : public PackDownloader {
    Q_OBJECT
public:
    using PackDownloader::PackDownloader;
    void start(const QString &fileName, const QString &targetPath) override;
};

} // namespace moravel::records
