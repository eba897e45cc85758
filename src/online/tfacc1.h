// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/accountsession.h"
#include "online/fieldcheck.h"
#include "online/tfacc2.h"

#include <QDialog>
#include <QUrl>
#include <array>

// Forward declarations are enough because the dialog holds these widgets only through pointers.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace moravel {
class TKyxCardsButton;
}

namespace moravel::online {

class AccountService;
class CountryPicker;
class TopTenView;

// What a click on a line of the president's information does.
struct InfoLineAction {
    // Kind defaults to Nothing, so a default-constructed action leaves the click without effect.
    enum class Kind { Nothing, Copy, Open } kind = Kind::Nothing;
    QString text; // what is copied
    QUrl url;     // what is opened; only http and https
};
// Chooses the action from the field and its text alone, without any dialog state.
InfoLineAction infoLineAction(TFAcc2::InfoField field, const QString &value);

// `TFAcc1`: the club account dialog, six pages over the run's account session.
class TFAcc1 : public QDialog {
    Q_OBJECT
public:
    // PageCount comes after the six pages, so it equals 6 and can bound loops or size arrays over
    // them.
    enum Page { MyAccount, MyResults, TopTen, Kyxs, AboutMe, President, PageCount };

    // The service and session are held as references and are not owned, so both must outlive the
    // dialog; the user file and game name are copied in.
    TFAcc1(AccountService &service, AccountSession &session, UserFile userFile, QString gameName,
           QWidget *parent = nullptr);
    ~TFAcc1() override;

    // The opening reads: top ten, own record and place, members, photos and information.
    void readAll();

    QTabWidget *pages() const { return m_pages; }
    QLineEdit *nickEdit() const { return m_nick; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLineEdit *cityEdit() const { return m_city; }
    QLineEdit *emailEdit() const { return m_email; }
    TKyxCardsButton *createButton() const { return m_create; }
    TKyxCardsButton *loginButton() const { return m_login; }
    TKyxCardsButton *saveButton() const { return m_save; }
    TKyxCardsButton *deleteButton() const { return m_delete; }
    QCheckBox *ratedBox() const { return m_rated; }
    CountryPicker *countryPicker() const { return m_country; }
    Lamp lamp(Field field) const;
    // The values of page 2, rows 1 to 9.
    QStringList resultValues() const;
    QLabel *balanceLabel() const { return m_balance; }
    QSpinBox *transferAmount() const { return m_amount; }
    QLineEdit *transferNick() const { return m_recipient; }
    TKyxCardsButton *transferButton() const { return m_transfer; }
    TKyxCardsButton *balanceRefreshButton() const { return m_refreshBalance; }
    // Yes/No questions go through this so a test can answer them; the default asks.
    void setConfirm(std::function<bool(const QString &)> confirm)
    {
        m_confirm = std::move(confirm);
    }

public slots:
    void createAccount();
    void logInOrOut();
    void saveLogin();
    void deleteLogin();
    void openInfoDialog();
    void refreshBalance();
    void transferKyxs();

signals:
    void messageRequested(const QString &text);
    void sessionChanged();

private:
    QWidget *buildAccountPage();
    QWidget *buildResultsPage();
    QWidget *buildTopTenPage();
    QWidget *buildKyxsPage();
    // One builder serves both the AboutMe and President pages, and the flag picks which one.
    QWidget *buildInfoPage(bool president);
    void onFieldEdited();
    void updateAccountPage();
    void updatePages();
    // Each read takes a callback to run when it is done, so readAll can chain the reads one after
    // another in the order its comment gives.
    void readGameAndPlace(std::function<void()> then);
    void readOwnPhotoAndInfo(std::function<void()> then);
    void readPresident(std::function<void()> then);
    void readTopTen(std::function<void()> then);
    void readMembers(std::function<void()> then);
    void onInfoLineClicked(TFAcc2::InfoField field);
    void updateKyxsPage();
    // Asks through m_confirm, which lets a test answer the question instead of a person.
    bool confirm(const QString &text);
    // Under Qt's rules, returning true here consumes the event, so the watched object never sees
    // it.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // These are references, so the dialog works directly on the caller's objects and shares their
    // state.
    AccountService &m_service;
    AccountSession &m_session;
    UserFile m_userFile;
    QString m_gameName;
    int m_busy = 0;

    QTabWidget *m_pages = nullptr;
    QLabel *m_stateLamp = nullptr;
    QLineEdit *m_nick = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_city = nullptr;
    QLineEdit *m_email = nullptr;
    // The empty braces start all four lamp pointers as null until the account page builds them.
    std::array<QLabel *, 4> m_lamps{};
    QCheckBox *m_hidePassword = nullptr;
    CountryPicker *m_country = nullptr;
    QComboBox *m_sex = nullptr;
    QLineEdit *m_countryName = nullptr;
    QLineEdit *m_registration = nullptr;
    QCheckBox *m_rated = nullptr;
    QLabel *m_members = nullptr;
    QLabel *m_star = nullptr;
    TKyxCardsButton *m_create = nullptr;
    TKyxCardsButton *m_login = nullptr;
    TKyxCardsButton *m_save = nullptr;
    TKyxCardsButton *m_delete = nullptr;
    // Holds one label for each of the nine rows that resultValues reports.
    std::array<QLabel *, 9> m_results{};
    TopTenView *m_topTen = nullptr;
    QLabel *m_balance = nullptr;
    QSpinBox *m_amount = nullptr;
    QLineEdit *m_recipient = nullptr;
    TKyxCardsButton *m_transfer = nullptr;
    TKyxCardsButton *m_refreshBalance = nullptr;
    std::function<bool(const QString &)> m_confirm;
    // Holds two photo labels, one for the AboutMe page and one for the President page.
    std::array<QLabel *, 2> m_photos{};
    // Holds two rows of value labels, one row per info page and one label for each TFAcc2 info
    // field.
    std::array<std::array<QLabel *, TFAcc2::InfoFieldCount>, 2> m_infoValues{};
};

} // namespace moravel::online
