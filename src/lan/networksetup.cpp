// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/networksetup.h"

#include "lan/address.h"
#include "lan/lansession.h"
#include "lan/networkpanel.h"
#include "lan/tformwait.h"
#include "records/passworddialog.h"
#include "records/settings.h"

#include <QHostAddress>
#include <QLineEdit>
#include <QVBoxLayout>

namespace moravel::lan {

// The panel goes into the dialog's network half, and the step installed below is the work the
// dialog runs for it: returning false keeps the welcome dialog open, returning true lets it go on.
NetworkPanel *attachNetworkHalf(records::TFormPassword &dialog, records::Settings &settings,
                                LanSession &session, const NetworkSetupOptions &options)
{
    QWidget *half = dialog.networkPanel();
    auto *panel = new NetworkPanel(dialog, settings, half);
    panel->setWebSite(options.webSite);
    panel->setPublicAddressTimeout(options.publicAddressTimeoutMs);
    auto *layout = new QVBoxLayout(half);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);

    // dialog and session are captured by reference, so both must outlive any run of this step.
    dialog.setNetworkStep([&dialog, &session, panel, listenAddress = options.listenAddress] {
        if (!panel->checkEntries()) {
            return false;
        }
        const QString name = dialog.typedName();
        const records::PlayerRecord &player = dialog.player();
        session.setPlayerName(name);
        MatchStart start;
        start.playerName = name.toStdString();
        start.matchNumber = player.matchNumber();
        start.scoreBefore = player.cycleScore;
        start.rating = player.rating;
        session.setMatchStart(start);

        // The dereferences here and in the join branch rely on checkEntries having just accepted
        // the port, and the address when joining.
        const quint16 port = *parsePort(panel->portText());
        TFormWait wait(session, &dialog);
        if (panel->role() == NetworkPanel::Role::Host) {
            if (!session.host(port, listenAddress)) {
                // The port is taken or not ours to open.
                dialog.showStatus(IncorrectPortText, panel->portEdit());
                return false;
            }
            wait.startHosting();
        } else {
            session.join(QHostAddress(*parseAddress(panel->addressText())), port);
            wait.startJoining();
        }
        // Stored before waiting, so the settings hold what opened the connection even when the
        // wait is then cancelled.
        panel->storeEntries();
        wait.exec();
        if (!wait.succeeded()) {
            // Cancelling leaves the session idle, so the user can try again from the welcome
            // dialog.
            session.cancel();
            return false;
        }
        // At once, before another joiner can knock and spoil the count.
        if (session.number() == HostNumber && !session.startMatch()) {
            session.cancel();
            return false;
        }
        return true;
    });
    return panel;
}

std::optional<NetworkSetup> runNetworkSetup(QWidget *parent, const records::ClubFile &club,
                                            records::Settings &settings, int source,
                                            LanSession &session, const NetworkSetupOptions &options)
{
    records::TFormPassword dialog(club, settings, source, records::TFormPassword::Mode::LogIn,
                                  parent);
    NetworkPanel *panel = attachNetworkHalf(dialog, settings, session, options);
    if (options.onShown) {
        options.onShown(dialog, *panel);
    }
    // An accepted dialog whose session never got a number (0) counts as a cancel too, and the
    // session is reset either way.
    if (dialog.exec() != QDialog::Accepted || session.number() == 0) {
        session.cancel();
        return std::nullopt;
    }
    return NetworkSetup{dialog.player(), dialog.typedName(), session.number()};
}

} // namespace moravel::lan
