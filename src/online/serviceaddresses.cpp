// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/serviceaddresses.h"

#include "online/addresscipher.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QUrl>

namespace moravel::online {

namespace {

// Base of every default web address: defaults() appends one path per service to it.
const QString LoopbackService = QStringLiteral("http://127.0.0.1:8035/");

// Accepts only a string that parses strictly as a URL with a non-empty host and the scheme http or
// https. A bare path or a URL of any other scheme fails, and the value it was checked for is not
// used.
bool isWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// The same check as isWebAddress, but for the photo store, whose scheme must be ftp.
bool isStoreAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && url.scheme() == QLatin1String("ftp");
}

// An enciphered value, or an address an operator typed in plain.
std::optional<QString> fileValue(const QByteArray &value)
{
    // A value that already begins with one of the three schemes is taken as typed. Anything else
    // goes to decipherAddress, and an empty result makes readAddressFile skip the line.
    if (value.startsWith("http://") || value.startsWith("https://") || value.startsWith("ftp://")) {
        return QString::fromUtf8(value);
    }
    return decipherAddress(value);
}

// One key of the own file: its name, how its value is checked, and the ServiceAddresses member it
// fills. The Account kind has no member pointer because the account address is kept enciphered and
// is handled on its own.
struct FileKey {
    const char *name;
    enum Kind { Web, Store, Plain, Account } kind;
    QString ServiceAddresses::*field;
};

// writeAddressFile writes the lines in this order. The world-top-ten and statistics addresses have
// no entry because they come from the settings file.
const FileKey FileKeys[] = {
    {"AccPath", FileKey::Account, nullptr},
    {"DirPath", FileKey::Web, &ServiceAddresses::directory},
    {"PhotoPath", FileKey::Web, &ServiceAddresses::photos},
    {"PhotoStore", FileKey::Store, &ServiceAddresses::photoStore},
    {"PhotoStoreUser", FileKey::Plain, &ServiceAddresses::photoStoreUser},
    {"PhotoStorePassword", FileKey::Plain, &ServiceAddresses::photoStorePassword},
    {"NewsPath", FileKey::Web, &ServiceAddresses::news},
    {"TourPath", FileKey::Web, &ServiceAddresses::tournament},
};

} // namespace

ServiceAddresses ServiceAddresses::defaults()
{
    ServiceAddresses a;
    // Only the account address is held enciphered, to match its QByteArray member, which is
    // deciphered before each request.
    a.account = encipherAddress(LoopbackService + QStringLiteral("acc"));
    a.topTen = LoopbackService + QStringLiteral("wt");
    a.statistics = LoopbackService + QStringLiteral("stat");
    a.directory = LoopbackService + QStringLiteral("dir");
    a.photos = LoopbackService + QStringLiteral("photos/");
    a.photoStore = QStringLiteral("ftp://127.0.0.1:8021/");
    a.photoStoreUser = QStringLiteral("moravel");
    a.photoStorePassword = QStringLiteral("photos");
    a.news = LoopbackService + QStringLiteral("news");
    a.tournament = LoopbackService + QStringLiteral("tour");
    return a;
}

QByteArray builtInTopTenAddress()
{
    return encipherAddress(ServiceAddresses::defaults().topTen);
}

QByteArray builtInStatisticsAddress()
{
    return encipherAddress(ServiceAddresses::defaults().statistics);
}

// Falls back when the bytes do not decipher or decipher to something other than http(s). For
// example, "#" or an ftp address keeps `fallback`.
QString settingsAddress(const QByteArray &enciphered, const QString &fallback)
{
    const auto address = decipherAddress(enciphered);
    return address && isWebAddress(*address) ? *address : fallback;
}

void readAddressFile(QByteArrayView bytes, ServiceAddresses &addresses)
{
    for (QByteArray line : bytes.toByteArray().split('\n')) {
        // Trimming drops a trailing '\r' as well as blanks, so files with either line ending read
        // alike.
        line = line.trimmed();
        const qsizetype equals = line.indexOf('=');
        // A line without '=' (index -1) or one that starts with it (index 0) names no key and is
        // skipped.
        if (equals <= 0) {
            continue;
        }
        const QByteArray key = line.left(equals);
        const auto value = fileValue(line.mid(equals + 1));
        if (!value) {
            continue;
        }
        // Keys compare case-sensitively. When a key appears on several lines, the last valid line
        // wins.
        for (const FileKey &k : FileKeys) {
            if (key != k.name) {
                continue;
            }
            if (k.kind == FileKey::Account) {
                if (isWebAddress(*value)) {
                    // Enciphered again so the field keeps its enciphered form even when an
                    // operator typed the address in plain.
                    addresses.account = encipherAddress(*value);
                }
            } else if ((k.kind == FileKey::Web && isWebAddress(*value)) ||
                       (k.kind == FileKey::Store && isStoreAddress(*value)) ||
                       k.kind == FileKey::Plain) {
                // Plain values are taken without any check. Web and Store values that fail their
                // scheme check leave the member as it was.
                addresses.*k.field = *value;
            }
        }
    }
}

// Each table key gets one line. The account value is written as held, already enciphered, and
// every other value is enciphered here.
QByteArray writeAddressFile(const ServiceAddresses &addresses)
{
    QByteArray out;
    for (const FileKey &k : FileKeys) {
        const QByteArray value =
            k.kind == FileKey::Account ? addresses.account : encipherAddress(addresses.*k.field);
        out += QByteArray(k.name) + '=' + value + '\n';
    }
    return out;
}

ServiceAddresses loadServiceAddresses(const QString &folder, const QByteArray &topTenLine,
                                      const QByteArray &statisticsLine)
{
    // The layers apply in this order: defaults, then the settings lines, then the own file, so a
    // valid value in the own file wins.
    ServiceAddresses addresses = ServiceAddresses::defaults();
    addresses.topTen = settingsAddress(topTenLine, addresses.topTen);
    addresses.statistics = settingsAddress(statisticsLine, addresses.statistics);
    const QString path = QDir(folder).filePath(QString::fromLatin1(AddressFileName));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // At most 64 KiB is read, and anything beyond that is ignored.
        readAddressFile(file.read(64 * 1024), addresses);
    } else if (!file.exists()) {
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly)) {
            // It holds the photo store's password.
            out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            out.write(writeAddressFile(addresses));
            // QSaveFile writes to a temporary file and replaces the target only on commit, so a
            // failed write leaves no partial file.
            out.commit();
        }
    }
    return addresses;
}

QString directoryValue(QStringView document, QStringView key)
{
    const qsizetype at = document.indexOf(key);
    if (at < 0) {
        return {};
    }
    // The +1 skips one separator character, whatever it is. Example: document "x#AccPath=abc#y"
    // with key "AccPath" gives at 2 and start 10. The next '#' is at 13, so the result is "abc".
    // When no '#' follows, the rest of the document is returned.
    const qsizetype start = at + key.size() + 1;
    // The key ends the document with nothing after its separator.
    if (start >= document.size()) {
        return {};
    }
    const qsizetype hash = document.indexOf(u'#', start);
    return document.mid(start, hash < 0 ? -1 : hash - start).toString();
}

DirectoryFlags applyDirectory(ServiceAddresses &addresses, const std::optional<QString> &document)
{
    if (!document) {
        return {};
    }
    // An entry counts only when it is present, deciphers, and deciphers to an http(s) address.
    // Otherwise the address in use stays.
    const auto entry = [&](const char *key) -> std::optional<QString> {
        const QString value = directoryValue(*document, QString::fromLatin1(key));
        const auto address = decipherAddress(value.toLatin1());
        if (value.isEmpty() || !address || !isWebAddress(*address)) {
            return std::nullopt;
        }
        return address;
    };
    if (const auto account = entry(AccountKey)) {
        // Enciphered again to keep the account address in the same form as in the own file.
        addresses.account = encipherAddress(*account);
    }
    if (const auto statistics = entry(StatisticsKey)) {
        addresses.statistics = *statistics;
    }
    if (const auto topTen = entry(TopTenKey)) {
        addresses.topTen = *topTen;
    }
    DirectoryFlags flags;
    // The pause flags depend only on whether the key appears anywhere in the document, not on any
    // value after it.
    flags.topTenPaused = document->contains(QLatin1String(TopTenPauseKey));
    flags.chatPaused = document->contains(QLatin1String(ChatPauseKey));
    return flags;
}

} // namespace moravel::online
