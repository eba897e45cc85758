// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "services/passwords.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <sodium.h>

namespace moravel::server {

namespace {

// About 20 ms on one core here: slow for a guesser, quick enough for one login.
constexpr unsigned long long HashOps = 2;
constexpr std::size_t HashMemory = 19 * 1024 * 1024;

} // namespace

bool PasswordHasher::initialise()
{
    return sodium_init() >= 0;
}

QByteArray PasswordHasher::hash(const QString &password)
{
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          HashOps, HashMemory) != 0) {
        return {};
    }
    return QByteArray(out);
}

bool PasswordHasher::verify(const QString &password, const QByteArray &stored)
{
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
    digest.addData(nickKey.toUtf8());
    digest.addData(QByteArrayView("\0", 1));
    digest.addData(password.toUtf8());
    const QByteArray key = digest.result();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto found = m_entries.constFind(key);
    if (found != m_entries.constEnd() && found->expiresAtMs > now &&
        found->storedHash == storedHash) {
        m_failures.remove(nickKey);
        return true;
    }
    auto failures = m_failures.find(nickKey);
    if (failures != m_failures.end() && failures->windowEndsAtMs <= now) {
        m_failures.erase(failures);
        failures = m_failures.end();
    }
    if (failures != m_failures.end() && failures->count >= m_maxFailures) {
        return false;
    }
    if (!PasswordHasher::verify(password, storedHash)) {
        if (failures == m_failures.end()) {
            if (m_failures.size() >= m_capacity) {
                m_failures.clear();
            }
            failures = m_failures.insert(nickKey, {0, now + m_failureWindowMs});
        }
        ++failures->count;
        return false;
    }
    if (failures != m_failures.end()) {
        m_failures.erase(failures);
    }
    if (m_entries.size() >= m_capacity) {
        m_entries.clear();
    }
    m_entries.insert(key, {storedHash, now + m_lifetimeMs});
    return true;
}

} // namespace moravel::server
