// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "lan/publicaddress.h"
#include "records/clubfile.h"

#include <QHostAddress>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace moravel::records {
class TFormPassword;
struct Settings;
} // namespace moravel::records

namespace moravel::lan {

class LanSession;
class NetworkPanel;

struct NetworkSetupOptions {
    QUrl webSite{QString::fromLatin1(DefaultWebSite)}; // get_ip.php and the router help
    int publicAddressTimeoutMs = 4000;
    // Where a host listens; every interface unless a test keeps it to loopback.
    QHostAddress listenAddress{QHostAddress::Any};
    // Runs on the welcome dialog once it is built and before it is shown (tests
    // drive it from here); nothing by default.
    std::function<void(records::TFormPassword &, NetworkPanel &)> onShown;
};

struct NetworkSetup {
    records::PlayerRecord player; // as the welcome dialog confirmed it
    QString playerName;           // as typed, at most four characters
    int number = 1;               // 1 host, 2..4 the joiner number the host gave
};

// The welcome dialog with its network half, then the waiting dialog, until the
// players are together. The caller builds the session over its match state and
// attaches the deal flow (and its presenter) first: a joiner's flow starts its
// match inside the waiting dialog. The session gets the player's name and match
// start from the dialog. A failed() while this runs (a joiner leaving the waiting
// host) is shown by the waiting dialog; the caller's error box is for later.
//
// Result:
// - a host: one or three joiners are in, the seat names are in the match state,
//   and the match has started: the first deal went out through the flow;
// - a joiner: accepted, the flow has started its match and waits for the host's
//   deal (session.chatEnabled() turns true with it); the seat names are in the
//   match state;
// - nothing: the user cancelled; the session is idle. settings.hostAddress and
//   settings.port hold what was last used to open a connection, playerName what
//   was last typed; saving them is the caller's.
std::optional<NetworkSetup> runNetworkSetup(QWidget *parent, const records::ClubFile &club,
                                            records::Settings &settings, int source,
                                            LanSession &session,
                                            const NetworkSetupOptions &options = {});

// The network step alone, for a welcome dialog the caller builds: fills its
// network half and sets its step. The returned panel belongs to the dialog;
// number() of the session tells the outcome once the dialog was accepted.
NetworkPanel *attachNetworkHalf(records::TFormPassword &dialog, records::Settings &settings,
                                LanSession &session, const NetworkSetupOptions &options = {});

} // namespace moravel::lan
