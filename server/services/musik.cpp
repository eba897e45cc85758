// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "services/musik.h"

#include "http/formbody.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace moravel::server {

namespace {

using Status = QHttpServerResponder::StatusCode;

// Files above 32 MiB are skipped, since a served track is read whole into memory.
constexpr qint64 MaxTrackBytes = 32 * 1024 * 1024;

// Track names carry '~' between caption and name; nothing else beyond a plain name.
std::optional<QString> trackFileName(const QByteArray &remainder)
{
    // A '+' is escaped before decoding so it arrives as a literal '+', which the character test
    // then refuses. A decoded '/' or '\' fails that test as well, so no name reaches another
    // folder, and a leading '.' is refused too.
    const auto decoded = percentDecode(QByteArray(remainder).replace('+', "%2B"));
    if (!decoded || decoded->isEmpty() || decoded->size() > 200 || decoded->startsWith('.')) {
        return std::nullopt;
    }
    for (const char c : *decoded) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-' || c == '~';
        if (!ok) {
            return std::nullopt;
        }
    }
    return QString::fromLatin1(*decoded);
}

QByteArray contentTypeOf(const QString &name)
{
    // The exact name "_playlist.html" is the only page served. Any other name without an ogg or
    // mp3 suffix, compared in lower case, gets an empty type and so a 404.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (name == QLatin1String("_playlist.html")) {
        return "text/html; charset=utf-8";
    }
    if (suffix == QLatin1String("ogg")) {
        return "audio/ogg";
    }
    if (suffix == QLatin1String("mp3")) {
        return "audio/mpeg";
    }
    return {};
}

} // namespace

std::optional<std::pair<qint64, qint64>> byteRange(const QByteArray &header, qint64 size)
{
    const QByteArray spec = header.trimmed();
    // Only one range is answered. A list containing ',' or an empty file gives nothing.
    if (!spec.startsWith("bytes=") || spec.contains(',') || size <= 0) {
        return std::nullopt;
    }
    const QByteArray value = spec.mid(6).trimmed();
    const qsizetype dash = value.indexOf('-');
    if (dash < 0) {
        return std::nullopt;
    }
    const auto number = [](const QByteArray &digits) -> std::optional<qint64> {
        // At most 18 digits keeps toLongLong inside qint64. Signs and inner spaces are refused.
        if (digits.isEmpty() || digits.size() > 18) {
            return std::nullopt;
        }
        for (const char c : digits) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
        }
        return digits.toLongLong();
    };
    const QByteArray from = value.left(dash).trimmed();
    const QByteArray to = value.mid(dash + 1).trimmed();
    // With size 1000, "bytes=-200" gives [800, 999], "bytes=-5000" is clamped to [0, 999], and
    // "bytes=-0" gives nothing.
    if (from.isEmpty()) {
        const auto suffix = number(to);
        if (!suffix || *suffix == 0) {
            return std::nullopt;
        }
        return std::pair{std::max<qint64>(0, size - *suffix), size - 1};
    }
    const auto first = number(from);
    // A start at or past the end is unsatisfiable. For size 1000, "bytes=1000-" gives nothing,
    // "bytes=100-" gives [100, 999], and "bytes=100-5000" is cut to [100, 999].
    if (!first || *first >= size) {
        return std::nullopt;
    }
    if (to.isEmpty()) {
        return std::pair{*first, size - 1};
    }
    const auto last = number(to);
    if (!last || *last < *first) {
        return std::nullopt;
    }
    return std::pair{*first, std::min(*last, size - 1)};
}

HttpReply musikReply(const QStringList &packDirs, const QByteArray &remainder,
                     const QByteArray &range)
{
    const auto name = trackFileName(remainder);
    const QByteArray type = name ? contentTypeOf(*name) : QByteArray();
    // An unusable name and an unknown type share this 404. Its fourth field differs from the final
    // 404, where the name was fine but no folder had the file.
    if (type.isEmpty()) {
        return {Status::NotFound, "text/plain; charset=utf-8", "not found\n", "musik refused"};
    }
    // Folders are tried in order, and the first readable regular file within the size limit wins.
    // An empty entry, or a missing, oversized or unopenable file, moves on to the next folder.
    for (const QString &dir : packDirs) {
        if (dir.isEmpty()) {
            continue;
        }
        const QFileInfo info(QDir(dir).filePath(QStringLiteral("musik/") + *name));
        if (!info.isFile() || info.size() > MaxTrackBytes) {
            continue;
        }
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray data = file.readAll();
        // The playlist page and any request without Range get the whole file with 200, still
        // advertising byte ranges.
        if (range.isEmpty() || type.startsWith("text/")) {
            return {Status::Ok, type, data, "musik", {{"Accept-Ranges", "bytes"}}};
        }
        const auto part = byteRange(range, data.size());
        if (!part) {
            return {Status::RequestRangeNotSatisfiable,
                    "text/plain; charset=utf-8",
                    "range not satisfiable\n",
                    "musik range",
                    {{"Content-Range", "bytes */" + QByteArray::number(data.size())}}};
        }
        const auto [first, last] = *part;
        // For size 1000 and "bytes=100-199", the body is the 100 bytes from offset 100, with
        // Content-Range "bytes 100-199/1000".
        return {Status::PartialContent,
                type,
                data.mid(first, last - first + 1),
                "musik",
                {{"Accept-Ranges", "bytes"},
                 {"Content-Range", "bytes " + QByteArray::number(first) + '-' +
                                       QByteArray::number(last) + '/' +
                                       QByteArray::number(data.size())}}};
    }
    return {Status::NotFound, "text/plain; charset=utf-8", "not found\n", "musik"};
}

} // namespace moravel::server
