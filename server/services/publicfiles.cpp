// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "services/publicfiles.h"

#include "http/formbody.h"
#include "online/addresscipher.h"
#include "services/fields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace moravel::server {

namespace {

using Status = QHttpServerResponder::StatusCode;

// A photo above 512 KiB is refused from its file size alone, before any byte is read.
constexpr qint64 MaxPhotoBytes = 512 * 1024;
// A pack is read whole into memory, so this bounds the memory one download request can take.
constexpr qint64 MaxPackBytes = 256 * 1024 * 1024;

HttpReply notFound(const QByteArray &note)
{
    return {Status::NotFound, "text/plain; charset=utf-8", "not found\n", note};
}

// One plain file name: no separator, no leading dot, nothing outside a small set.
std::optional<QString> safeFileName(const QByteArray &remainder)
{
    // A '+' becomes "%2B" before decoding, so it always decodes to a plus sign, which the
    // character check below then refuses.
    const auto decoded = percentDecode(QByteArray(remainder).replace('+', "%2B"));
    // '/' and '\' are outside the allowed set below, and a leading dot rules out "." and "..", so
    // the name can never leave the folder it is joined to.
    if (!decoded || decoded->isEmpty() || decoded->size() > 100 || decoded->startsWith('.')) {
        return std::nullopt;
    }
    for (const char c : *decoded) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok) {
            return std::nullopt;
        }
    }
    // Every byte has passed the ASCII check above, so reading them as Latin-1 changes none.
    return QString::fromLatin1(*decoded);
}

std::optional<QByteArray> readSmallFile(const QString &path, qint64 limit)
{
    QFileInfo info(path);
    // Directories and oversized files are refused here, from the file's metadata, without opening
    // them.
    if (!info.isFile() || info.size() > limit) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

std::optional<std::pair<int, int>> jpegSize(const QByteArray &data)
{
    // Callers read only indexes below data.size(), which the loop and the bounds checks make sure
    // of.
    const auto byte = [&](qsizetype i) {
        return static_cast<unsigned char>(data[i]);
    };
    // A JPEG starts with the marker FF D8; anything else is refused straight away.
    if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) {
        return std::nullopt;
    }
    qsizetype i = 2;
    // Each segment is FF, a marker byte, then a big-endian length that counts its own two bytes
    // but not the marker.
    while (i + 4 <= data.size()) {
        if (byte(i) != 0xFF) {
            return std::nullopt;
        }
        const unsigned char marker = byte(i + 1);
        // An extra FF is padding before the marker, so the scan moves one byte on and reads the
        // marker again.
        if (marker == 0xFF) {
            ++i; // fill byte
            continue;
        }
        // After the length comes a precision byte, then height, then width. For FF C0 00 11 08 00
        // FA 00 C8 the length is 17, the height 0x00FA = 250 and the width 0x00C8 = 200.
        const int length = byte(i + 2) << 8 | byte(i + 3);
        if (length < 2) {
            return std::nullopt;
        }
        // Start-of-frame markers, all but DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            // The width ends at i + 8, so a frame header cut short by the end of the data is
            // refused.
            if (i + 9 > data.size()) {
                return std::nullopt;
            }
            const int height = byte(i + 5) << 8 | byte(i + 6);
            const int width = byte(i + 7) << 8 | byte(i + 8);
            return std::pair{width, height};
        }
        // The next segment starts after the two marker bytes and the length; a segment of length
        // 17 at i moves i on by 19.
        i += 2 + length;
    }
    return std::nullopt;
}

HttpReply photoReply(const QString &photoDir, const QByteArray &remainder)
{
    const auto name = safeFileName(remainder);
    // The name must be "<nick>.jpg" for a valid nick: chopped(4) removes ".jpg" before the nick is
    // checked.
    if (!name || !name->endsWith(QLatin1String(".jpg")) ||
        !isValidNick(QStringView(*name).chopped(4))) {
        return notFound("photo");
    }
    const auto data = readSmallFile(QDir(photoDir).filePath(*name), MaxPhotoBytes);
    // Only a frame of exactly PhotoWidth by PhotoHeight is served; an unreadable or too-large file
    // gets the same 404.
    if (!data || jpegSize(*data) != std::pair{PhotoWidth, PhotoHeight}) {
        return notFound("photo");
    }
    return {Status::Ok, "image/jpeg", *data, "photo"};
}

HttpReply downloadReply(const QStringList &packDirs, const QByteArray &remainder)
{
    const auto name = safeFileName(remainder);
    if (!name) {
        // A name that fails the check gets 400, unlike a valid name that is simply not found,
        // which gets 404.
        return {Status::BadRequest, "text/plain; charset=utf-8", "bad file name\n", "refused"};
    }
    // Folders are tried in list order and the first one holding the file wins. An empty entry is
    // skipped because QDir("") would mean the working directory.
    for (const QString &dir : packDirs) {
        if (dir.isEmpty()) {
            continue;
        }
        // A file that is missing, too large or unreadable in one folder lets the search go on to
        // the next.
        if (const auto data = readSmallFile(QDir(dir).filePath(*name), MaxPackBytes)) {
            return {Status::Ok, "application/octet-stream", *data, name->toLatin1()};
        }
    }
    return notFound("download");
}

QByteArray directoryDocument(const QString &publicBase, bool pauseTopTen, bool pauseChat)
{
    QByteArray document;
    const std::pair<const char *, const char *> entries[] = {
        {"AccPath", "/acc"}, {"StatPath", "/stat"}, {"WTGamesPatt", "/wt"}};
    for (const auto &[key, path] : entries) {
        // Each entry becomes key, '=', the enciphered address of publicBase plus the path, then
        // '#': for AccPath that is "AccPath=" + encipherAddress(<base>/acc) + "#".
        document +=
            QByteArray(key) + '=' + online::encipherAddress(publicBase + QLatin1String(path)) + '#';
    }
    // The pause keys come after the three addresses, each ending in '#' like them.
    if (pauseTopTen) {
        document += "WTGamesPause#";
    }
    if (pauseChat) {
        document += "CTGamesPause#";
    }
    return document;
}

QByteArray routerHelpPage()
{
    // The page is fixed text with no request data in it, so nothing needs escaping.
    return QByteArrayLiteral(
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<title>Moravel: playing over the Internet</title></head><body>\n"
        "<h1>Playing over the Internet</h1>\n"
        "<p>On one network the players join the host at the address the host's network "
        "dialog lists, and nothing needs setting up.</p>\n"
        "<p>For players outside the host's network:</p>\n<ol>\n"
        "<li>In the host's router, forward the TCP port shown in the dialog (25666 unless "
        "changed) to the host computer's own address, the first one the dialog lists.</li>\n"
        "<li>Allow that port in the host computer's firewall.</li>\n"
        "<li>The players outside join at the host's public address, the one the dialog "
        "fetches from this site, with the same port.</li>\n"
        "</ol>\n<p>Close the port again after the game.</p>\n</body></html>\n");
}

} // namespace moravel::server
