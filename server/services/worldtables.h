// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "services/passwords.h"
#include "services/replies.h"
#include "store/store.h"

#include <QByteArray>

namespace moravel::server {

// One game this server keeps rated play for: its id in the world tables and its code on the
// account service.
struct HostedGame {
    int gid = 35;
    QString code = QStringLiteral("crdmorv");
};

// The world-top-ten service behind POST /wt, chat included. Replies as the account service:
// "ok$<number>$" or "ok$<line>*$<line>*...$", refusals "no$<why>$", bad requests "er$<why>$".
// A line is "<place> <id> <score> <nick> <country> <city> <R07> <R08> <R09> <R10>".
class WorldTableService {
public:
    using Answer = ServiceAnswer;

    WorldTableService(Store &store, CredentialCache &credentials, HostedGame game = {});

    Answer handle(const QByteArray &body);

private:
    Store &m_store;
    CredentialCache &m_credentials;
    HostedGame m_game;
};

} // namespace moravel::server
