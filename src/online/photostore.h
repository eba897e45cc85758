// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <list>
#include <thread>

namespace moravel::online {

struct StoreLogin {
    QString url; // the store's folder, "ftp://host:port/folder/"
    QString user;
    QString password;
};

struct StoreResult {
    bool ok = false;
    QString error;
};

// Stores `data` as `fileName` in the store's folder by FTP in passive mode; blocks until
// done, at most `timeoutSeconds`, or until `cancel` becomes true.
StoreResult storeFile(const StoreLogin &login, const QString &fileName, const QByteArray &data,
                      int timeoutSeconds = 30, const std::atomic_bool *cancel = nullptr);

// Runs uploads in worker threads so that the window never waits for one; the callback
// runs on this object's thread. Destroying the object cancels what is running.
class PhotoStore : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const StoreResult &)>;

    explicit PhotoStore(QObject *parent = nullptr);
    ~PhotoStore() override;

    void upload(const StoreLogin &login, const QString &fileName, const QByteArray &data,
                Callback done);

private:
    struct Worker {
        std::thread thread;
        std::atomic_bool finished{false};
    };

    std::atomic_bool m_cancel{false};
    std::list<Worker> m_workers;
};

} // namespace moravel::online
