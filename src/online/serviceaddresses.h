// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

// Where the web services are, and the directory document that may move them.
namespace moravel::online {

// The own file beside the settings file for the addresses the settings file has no
// line for, one "Key=value" a line, each value enciphered (or a plain address typed by
// an operator).
inline constexpr char AddressFileName[] = "Morv.online.ini";

struct ServiceAddresses {
    // Deciphered just before each request.
    QByteArray account;
    QString topTen;
    QString statistics;
    QString directory;
    QString photos; // + nick + ".jpg"
    QString photoStore;
    QString photoStoreUser;
    QString photoStorePassword;
    QString news;
    QString tournament;

    // moravel-server and its photo store on loopback.
    static ServiceAddresses defaults();

    bool operator==(const ServiceAddresses &) const = default;
};

// The settings file's lines for the world-top-ten and statistics addresses, enciphered.
QByteArray builtInTopTenAddress();
QByteArray builtInStatisticsAddress();
// An enciphered address from the settings file, or `fallback` when it does not decipher
// to an http(s) address.
QString settingsAddress(const QByteArray &enciphered, const QString &fallback);

// Reads the own file over `addresses`: keys that are missing or do not decipher keep
// their values.
void readAddressFile(QByteArrayView bytes, ServiceAddresses &addresses);
QByteArray writeAddressFile(const ServiceAddresses &addresses);

// The addresses in use at start: the defaults, the settings file's world-top-ten and
// statistics lines (enciphered; "#" or anything unreadable keeps the default), then the
// own file in `folder`, which is written with the values in use when it is missing so
// that an operator finds every key in it.
ServiceAddresses loadServiceAddresses(const QString &folder, const QByteArray &topTenLine,
                                      const QByteArray &statisticsLine);

// The directory entries.
inline constexpr char AccountKey[] = "AccPath";
inline constexpr char StatisticsKey[] = "StatPath";
inline constexpr char TopTenKey[] = "WTGamesPatt";
inline constexpr char TopTenPauseKey[] = "WTGamesPause";
inline constexpr char ChatPauseKey[] = "CTGamesPause";

// The value one separator after the key's first occurrence, up to the next '#'; empty
// when the key is missing.
QString directoryValue(QStringView document, QStringView key);

struct DirectoryFlags {
    bool topTenPaused = false;
    bool chatPaused = false;
};

// Takes the three service addresses from a fetched document (nothing when the fetch
// failed: the addresses in use stay). An entry replaces an address only when it
// deciphers to an http(s) address.
DirectoryFlags applyDirectory(ServiceAddresses &addresses, const std::optional<QString> &document);

} // namespace moravel::online
