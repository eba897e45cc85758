// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "store/store.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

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
//
// Guessing is throttled per account: after `maxFailures` wrong passwords within
// `failureWindowMs` the account's checks are refused without hashing until that window
// ends. A password remembered from an earlier success still passes, so a guesser cannot
// lock a member out of a session in progress, and the refusals cost no hashing time.
class CredentialCache {
public:
    explicit CredentialCache(qint64 lifetimeMs = 60'000, qsizetype capacity = 100'000,
                             int maxFailures = 5, qint64 failureWindowMs = 60'000);

    bool verify(const QString &nickKey, const QString &password, const QByteArray &storedHash);

private:
    struct Entry {
        QByteArray storedHash;
        qint64 expiresAtMs;
    };
    struct Failures {
        int count = 0;
        qint64 windowEndsAtMs = 0;
    };
    qint64 m_lifetimeMs;
    qsizetype m_capacity;
    int m_maxFailures;
    qint64 m_failureWindowMs;
    QHash<QByteArray, Entry> m_entries;
    QHash<QString, Failures> m_failures;
};

// The member `nick` when `pw` is that member's password; nothing for an unknown member, a
// wrong password, or a nick or password no account can have.
std::optional<AccountRow> signedInMember(Store &store, CredentialCache &credentials,
                                         const QString &nick, const QString &pw);

} // namespace moravel::server
