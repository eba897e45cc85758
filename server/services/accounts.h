// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "services/passwords.h"
#include "services/replies.h"
#include "store/store.h"

#include <QByteArray>
#include <QStringList>

namespace moravel::server {

// The account service behind POST /acc. A reply is "<status>$<record>$": status "ok", "no"
// (refused: wrong password, unknown member, a transfer rule), "is" (nick taken) or "er"
// (malformed request), so a marker is never read out of a stored value.
class AccountService {
public:
    using Answer = ServiceAnswer;

    AccountService(Store &store, CredentialCache &credentials,
                   QStringList gameCodes = {QStringLiteral("crdmorv")});

    Answer handle(const QByteArray &body);

private:
    Store &m_store;
    CredentialCache &m_credentials;
    QStringList m_gameCodes;
};

} // namespace moravel::server
