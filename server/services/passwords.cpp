// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "services/passwords.h"

#include "online/operations.h"
#include "services/fields.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <sodium.h>

namespace moravel::server {

namespace {

// About 20 ms on one core here: slow for a guesser, quick enough for one login.
constexpr unsigned long long HashOps = 2;
constexpr std::size_t HashMemory = 19 * 1024 * 1024;

} // namespace

// sodium_init returns 0 on the first successful start and 1 when libsodium is already running, so
// a repeated call still reports success; only -1 means failure.
bool PasswordHasher::initialise()
{
    return sodium_init() >= 0;
}

QByteArray PasswordHasher::hash(const QString &password)
{
    const QByteArray bytes = password.toUtf8();
    // crypto_pwhash_str writes a NUL-terminated string into this buffer, so building the
    // QByteArray from the bare pointer stops at that terminator.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          HashOps, HashMemory) != 0) {
        // crypto_pwhash_str reports failure with a nonzero result, for example when it cannot get
        // the memory it was asked for.
        return {};
    }
    return QByteArray(out);
}

bool PasswordHasher::verify(const QString &password, const QByteArray &stored)
{
    // An empty stored hash is what hash() returns on failure, so an account holding one can never
    // be signed in to.
    if (stored.isEmpty()) {
        return false;
    }
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

CredentialCache::CredentialCache(qint64 lifetimeMs, qsizetype capacity, int maxFailures,
                                 qint64 failureWindowMs)
    : m_lifetimeMs(lifetimeMs), m_capacity(capacity), m_maxFailures(maxFailures),
      m_failureWindowMs(failureWindowMs)
{}

bool CredentialCache::verify(const QString &nickKey, const QString &password,
                             const QByteArray &storedHash)
{
    // Keyed by a digest, so the cache never holds a password in clear.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // The NUL between nick and password keeps the pairs ("ab", "c") and ("a", "bc") from giving
    // the same digest.
    digest.addData(nickKey.toUtf8());
    digest.addData(QByteArrayView("\0", 1));
    digest.addData(password.toUtf8());
    const QByteArray key = digest.result();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto found = m_entries.constFind(key);
    // A hit counts only while it has not expired and the account still holds the hash it was
    // checked against.
    if (found != m_entries.constEnd() && found->expiresAtMs > now &&
        found->storedHash == storedHash) {
        m_failures.remove(nickKey);
        return true;
    }
    // Wrong guesses within the current window; -1 when there is no open window. Read by value,
    // so no iterator is held while the hash changes.
    const int failures = [&] {
        const auto it = m_failures.constFind(nickKey);
        return it == m_failures.constEnd() || it->windowEndsAtMs <= now ? -1 : it->count;
    }();
    // With the default limit of 5, the fifth wrong guess makes the count 5, so the next call
    // returns false here without hashing until windowEndsAtMs. A missing or closed window gives
    // -1, which is always below the limit.
    if (failures >= m_maxFailures) {
        return false;
    }
    if (!PasswordHasher::verify(password, storedHash)) {
        if (failures < 0) {
            // When the table is full, all of it is cleared rather than one entry, which also drops
            // every open window.
            if (m_failures.size() >= m_capacity) {
                m_failures.clear();
            }
            // The window runs from the first wrong guess; later wrong guesses raise the count but
            // never extend it.
            m_failures.insert(nickKey, {1, now + m_failureWindowMs});
        } else {
            // The entry is known to exist here, because a non-negative count came from an open
            // window found above.
            ++m_failures[nickKey].count;
        }
        return false;
    }
    m_failures.remove(nickKey);
    // Same clear-all rule as for failures, so the cache never holds more than m_capacity entries.
    if (m_entries.size() >= m_capacity) {
        m_entries.clear();
    }
    m_entries.insert(key, {storedHash, now + m_lifetimeMs});
    return true;
}

std::optional<AccountRow> signedInMember(Store &store, CredentialCache &credentials,
                                         const QString &nick, const QString &pw)
{
    // These cheap checks come before any store read or hashing, so an impossible nick or password
    // costs neither.
    if (!isValidNick(nick) || pw.isEmpty() || pw.size() > online::PwLimit) {
        return std::nullopt;
    }
    auto account = store.account(nick);
    // The lowercased nick is the key, so differently cased spellings of one nick share a cache
    // entry and a failure count.
    if (!account || !credentials.verify(nick.toLower(), pw, account->passwordHash)) {
        return std::nullopt;
    }
    return account;
}

} // namespace moravel::server
