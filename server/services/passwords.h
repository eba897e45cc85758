// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace moravel::server {

// Argon2id through libsodium: salted, memory-hard, and its encoded form carries its own
// parameters, so a later cost change keeps old hashes valid.
class PasswordHasher {
public:
    // Nothing usable when libsodium cannot start; hash() then returns an empty array.
    static bool initialise();
    static QByteArray hash(const QString &password);
    static bool verify(const QString &password, const QByteArray &stored);
};

// Every account read carries the password, and an Argon2id check costs tens of milliseconds,
// so a check that passed is remembered for a short while. An entry holds the stored hash it
// was checked against and counts only while the account still has that very hash, so a changed
// password (a new hash, new salt) never rides on an old entry, whichever process changed it.
class CredentialCache {
public:
    explicit CredentialCache(qint64 lifetimeMs = 60'000, qsizetype capacity = 100'000);

    bool verify(const QString &nickKey, const QString &password, const QByteArray &storedHash);

private:
    struct Entry {
        QByteArray storedHash;
        qint64 expiresAtMs;
    };
    qint64 m_lifetimeMs;
    qsizetype m_capacity;
    QHash<QByteArray, Entry> m_entries;
};

} // namespace moravel::server
