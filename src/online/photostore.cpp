// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/photostore.h"

#include "online/wireformat.h"

#include <QMetaObject>
#include <algorithm>
#include <cstring>
#include <curl/curl.h>
#include <mutex>

namespace moravel::online {

namespace {

// A read cursor over the upload bytes. data points at the caller's array, which must outlive the
// transfer.
struct Source {
    const QByteArray *data = nullptr;
    qsizetype offset = 0;
};

// libcurl calls this when it needs more upload bytes, and it copies at most size*count bytes from
// offset on. For example, with 10000 bytes and a 16384-byte buffer, the first call gives 10000 and
// the next returns 0, which libcurl takes as the end of the file.
size_t readChunk(char *buffer, size_t size, size_t count, void *userData)
{
    auto *source = static_cast<Source *>(userData);
    const auto left = static_cast<size_t>(source->data->size() - source->offset);
    const size_t n = std::min(left, size * count);
    std::memcpy(buffer, source->data->constData() + source->offset, n);
    source->offset += static_cast<qsizetype>(n);
    return n;
}

// A non-zero return makes libcurl abort the transfer. With no cancel flag it never aborts.
int progress(void *userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *cancel = static_cast<const std::atomic_bool *>(userData);
    return cancel != nullptr && cancel->load() ? 1 : 0;
}

} // namespace

StoreResult storeFile(const StoreLogin &login, const QString &fileName, const QByteArray &data,
                      int timeoutSeconds, const std::atomic_bool *cancel)
{
    // call_once limits curl_global_init to one call, even when several worker threads reach this
    // line at once.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    QByteArray url = login.url.toUtf8();
    if (!url.endsWith('/')) {
        url += '/';
    }
    url += percentEncode(fileName.toUtf8());
    const QByteArray user = login.user.toUtf8();
    const QByteArray password = login.password.toUtf8();

    CURL *curl = curl_easy_init();
    if (curl == nullptr) {
        return {false, QStringLiteral("no FTP client")};
    }
    Source source{&data};
    // libcurl fills this with a readable message on failure. It must stay alive until
    // curl_easy_perform returns.
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &source);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
    // A null FTPPORT makes libcurl use passive mode.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, nullptr); // passive
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
    // NOSIGNAL stops libcurl from using signals for timeouts, which matters because this runs on
    // worker threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // libcurl calls the progress callback only while NOPROGRESS is off; with it on, cancel would
    // never be checked.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        return {false, QString::fromUtf8(message[0] != '\0' ? message : curl_easy_strerror(code))};
    }
    return {true, {}};
}

PhotoStore::PhotoStore(QObject *parent) : QObject(parent) {}

// Setting m_cancel makes running transfers abort at their next progress call, so the joins do not
// wait out the full timeout.
PhotoStore::~PhotoStore()
{
    m_cancel = true;
    for (Worker &worker : m_workers) {
        worker.thread.join();
    }
}

void PhotoStore::upload(const StoreLogin &login, const QString &fileName, const QByteArray &data,
                        Callback done)
{
    // Finished workers are joined here, so the list never grows past the running ones.
    m_workers.remove_if([](Worker &worker) {
        if (!worker.finished) {
            return false;
        }
        worker.thread.join();
        return true;
    });
    // std::list never moves its elements, and an entry is removed only after its thread was
    // joined, so the reference captured below stays valid for the thread's whole life.
    Worker &worker = m_workers.emplace_back();
    // login, fileName, data and done are copied into the thread, so the caller's values may go
    // away once upload returns.
    worker.thread = std::thread([this, &worker, login, fileName, data, done = std::move(done)] {
        // Each transfer gets 30 seconds, and the shared m_cancel flag is checked throughout.
        const StoreResult result = storeFile(login, fileName, data, 30, &m_cancel);
        // Queued: the callback runs on the owner's thread, and not at all once the
        // owner is gone (its pending events die with it).
        QMetaObject::invokeMethod(
            this, [done, result] { done(result); }, Qt::QueuedConnection);
        // Set last, so that joining a finished worker in upload returns at once.
        worker.finished = true;
    });
}

} // namespace moravel::online
