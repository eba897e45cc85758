// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "lan/lansession.h"

#include <QDialog>
#include <QPixmap>
#include <array>

class QLabel;
class QTimer;

namespace moravel {
class TKyxCardsButton;
}

namespace moravel::lan {

class WaitAnimation;

// The waiting dialog between Ok in the welcome dialog and the match. The host
// waits for its joiners and starts with one or three of them; a joiner waits
// until the host accepts it. Accepted means the players are together; rejected,
// that hosting or joining was given up (the session is then idle again).
class TFormWait : public QDialog {
    Q_OBJECT
public:
    explicit TFormWait(LanSession &session, QWidget *parent = nullptr);

    // Call after LanSession::host() or join(), before the dialog is shown.
    void startHosting();
    void startJoining();

    // Timer1's period; one second unless a test needs it shorter.
    void setTickInterval(int ms);
    bool succeeded() const { return m_success; }
    bool noGame() const { return m_noGame; }

    QLabel *label(int n) const { return m_labels[static_cast<size_t>(n - 1)]; } // 1..4
    TKyxCardsButton *okButton() const { return m_ok; }
    TKyxCardsButton *cancelButton() const { return m_cancel; }

public Q_SLOTS:
    void start();           // Button1, host only
    void reject() override; // Button2, Escape and the close box while Cancel is enabled

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void begin(bool hosting, int captionRow);
    void tick();
    void joinerAccepted(int joinerCount);
    void sessionFailed(LanFailure failure);
    void finish(bool success);

    LanSession &m_session;
    bool m_hosting = false;
    bool m_noGame = false;
    bool m_success = false;
    std::array<QLabel *, 4> m_labels{};
    TKyxCardsButton *m_ok = nullptr;
    TKyxCardsButton *m_cancel = nullptr;
    WaitAnimation *m_animation = nullptr;
    QTimer *m_timer = nullptr;
    QPixmap m_background;
};

} // namespace moravel::lan
