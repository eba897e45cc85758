// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "records/clubfile.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace moravel::records {

struct Settings;

// The welcome dialog: a club member's password, a new player's name and password
// (typed twice), or a new name and password for the player of the running match.
// The host/join half of network games lives in networkPanel(), which the LAN code
// fills; the name and password checks run first either way.
class TFormPassword : public QDialog {
    Q_OBJECT

public:
    enum class Mode {
        LogIn,  // source 1..5 a member, 6 a new player
        Rename, // as a new player; the caller changes the club
    };

    TFormPassword(const ClubFile &club, Settings &settings, int source, Mode mode = Mode::LogIn,
                  QWidget *parent = nullptr);

    // After the dialog was accepted: the player as the match must carry it.
    const PlayerRecord &player() const { return m_player; }
    QString typedName() const;
    QString typedPassword() const;

    // The text row shown in the status line, 0 while it is empty.
    int statusRow() const { return m_statusRow; }

    // Hidden until a network step is set. The step runs after the name and password
    // have passed; true closes the dialog with success, false keeps it open. Network
    // names are at most four characters: a new player's box then starts from the last
    // name typed only if that fits, else from "Mr.X".
    QWidget *networkPanel() const { return m_networkPanel; }
    void setNetworkStep(std::function<bool()> step);
    // For the network half's own refusals (the address, the port); row 0 clears it.
    void showStatus(int row, QWidget *focus = nullptr);

public slots:
    // The Ok button.
    void confirm();

private:
    const ClubFile &m_club;
    Settings &m_settings;
    int m_source = 6;
    Mode m_mode = Mode::LogIn;
    PlayerRecord m_player;
    int m_statusRow = 0;
    std::function<bool()> m_networkStep;

    QLineEdit *m_name = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_passwordAgain = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_networkPanel = nullptr;
};

// Opens the welcome dialog for a menu row (source 1..5) or "New Player" (6). The
// confirmed player, or nothing when it was cancelled.
std::optional<PlayerRecord> welcomePlayer(QWidget *parent, const ClubFile &club, Settings &settings,
                                          int source, std::function<bool()> networkStep = {});

struct RenamedPlayer {
    int source = 6; // a member's line may change as the club re-sorts
    PlayerRecord player;
};
// "To change a name": the dialog as for a new player, then a member's line gets the
// new name and password (rating, matches and score kept) and the success message
// is shown. Nothing when cancelled or when the club could not be written; the
// running match then keeps the old name.
std::optional<RenamedPlayer> renamePlayer(QWidget *parent, ClubFile &club, Settings &settings,
                                          int source, const PlayerRecord &current);

} // namespace moravel::records
