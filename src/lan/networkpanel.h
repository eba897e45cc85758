// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace moravel {
class TKyxCardsButton;
}

namespace moravel::records {
class TFormPassword;
struct Settings;
} // namespace moravel::records

namespace moravel::lan {

class PublicAddressRequest;

// The welcome dialog's network half: host or join, the host's address, the port,
// and the machine's own addresses for telling the others where to connect.
class NetworkPanel : public QWidget {
    Q_OBJECT
public:
    enum class Role { Host = 1, Join = 2 };

    NetworkPanel(records::TFormPassword &dialog, records::Settings &settings,
                 QWidget *parent = nullptr);
    ~NetworkPanel() override;

    void setWebSite(const QUrl &site) { m_webSite = site; }
    void setPublicAddressTimeout(int ms) { m_timeoutMs = ms; }

    Role role() const { return m_role; }
    void setRole(Role role);
    QString addressText() const;
    QString portText() const;

    // The Ok button's checks: true when the address (joining) and the port are
    // fit to use; otherwise the refusal is in the status line and its box has
    // the focus.
    bool checkEntries();
    // After the connection was opened: the address (joining) and the port become
    // the saved ones.
    void storeEntries();

    // Button3: fills the address boxes; the public one follows when its request ends.
    void listAddresses();
    QLineEdit *ipBox(int n) const { return m_ipBoxes[static_cast<size_t>(n - 1)]; } // 1..6
    QLineEdit *addressEdit() const { return m_address; }
    QLineEdit *portEdit() const { return m_port; }
    bool publicAddressPending() const;

Q_SIGNALS:
    void publicAddressShown(const QString &address);

private:
    void addressChanged(const QString &text);
    void portChanged(const QString &text);
    void openRouterHelp();

    records::TFormPassword &m_dialog;
    records::Settings &m_settings;
    Role m_role = Role::Host;
    QString m_savedAddress;
    QString m_savedPort;
    QUrl m_webSite;
    int m_timeoutMs = 4000;

    QRadioButton *m_host = nullptr;
    QRadioButton *m_join = nullptr;
    QLabel *m_addressLabel = nullptr;
    QLineEdit *m_address = nullptr;
    QLabel *m_portLabel = nullptr;
    QLineEdit *m_port = nullptr;
    QLabel *m_gamesLabel = nullptr;
    QSpinBox *m_games = nullptr;
    TKyxCardsButton *m_list = nullptr;
    TKyxCardsButton *m_help = nullptr;
    std::array<QLineEdit *, 6> m_ipBoxes{};
    QLineEdit *m_publicBox = nullptr;
    PublicAddressRequest *m_request = nullptr;
};

} // namespace moravel::lan
