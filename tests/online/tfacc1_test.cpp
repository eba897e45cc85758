// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/countrypicker.h"
#include "online/fakeaccountservice.h"
#include "online/tfacc1.h"
#include "widgets/kyxcardsbutton.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace moravel::online {
namespace {

using testing::FakeAccountService;

class TFAcc1Test : public ::testing::Test {
protected:
    // Seeds the fake service with a top-ten leader "Pres", a login record with city "Tver" and
    // country code "3-034", a balance of 40 and a game record. Later checks compare against these
    // values.
    TFAcc1Test()
    {
        m_service.topTen[0] = {QStringLiteral("Pres"), QStringLiteral("Tver"),
                               QStringLiteral("1-001"), u'W', 99.5};
        m_service.loginRecord.City = QStringLiteral("Tver");
        m_service.loginRecord.Country1 = QStringLiteral("USA");
        m_service.loginRecord.Country2 = QStringLiteral("3-034");
        m_service.loginRecord.DateR = QStringLiteral("01.02.2025");
        m_service.loginRecord.R04 = 40;
        m_service.game.Rating = 12.3456;
        m_service.game.Kon = 17;
    }

    // Opens the dialog on a user file in the temporary directory and spies on its messages. It
    // then lets the first read finish and clears the call log, so each test sees only the calls
    // its own steps cause.
    void open()
    {
        m_dialog = std::make_unique<TFAcc1>(m_service, m_session,
                                            UserFile(m_dir.filePath(QStringLiteral("KyxUser.kyx"))),
                                            QStringLiteral("Moravel"));
        m_messages = std::make_unique<QSignalSpy>(m_dialog.get(), &TFAcc1::messageRequested);
        m_dialog->show();
        m_dialog->readAll();
        m_service.answerAll();
        m_service.calls.clear();
    }

    // setText does not emit textEdited, so the signal is sent by hand to run the dialog's field
    // checks as typing would.
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        emit edit->textEdited(text);
    }

    // Fills in values that pass every check, except the Cyrillic city, which only gets a yellow
    // lamp.
    void fillIn()
    {
        type(m_dialog->nickEdit(), QStringLiteral("Bob"));
        type(m_dialog->passwordEdit(), QStringLiteral("secret"));
        type(m_dialog->cityEdit(), QStringLiteral("Москва"));
        type(m_dialog->emailEdit(), QStringLiteral("bob@mail.ru"));
    }

    // Gives the text of the most recent messageRequested signal; there must be at least one.
    QString lastMessage() const { return m_messages->last().first().toString(); }

    QTemporaryDir m_dir;
    FakeAccountService m_service;
    AccountSession m_session;
    std::unique_ptr<TFAcc1> m_dialog;
    std::unique_ptr<QSignalSpy> m_messages;
};

// Reads the top ten, the member count, then the leader's info and photo, in that order. With empty
// fields, neither create nor login is enabled.
TEST_F(TFAcc1Test, OpeningLoggedOutReadsTheClubAndItsPresident)
{
    m_dialog = std::make_unique<TFAcc1>(m_service, m_session,
                                        UserFile(m_dir.filePath(QStringLiteral("KyxUser.kyx"))),
                                        QStringLiteral("Moravel"));
    m_dialog->readAll();
    m_service.answerAll();
    EXPECT_EQ(m_service.calls,
              (QStringList{QStringLiteral("top10Read"), QStringLiteral("members"),
                           QStringLiteral("infoRead Pres"), QStringLiteral("photoGet Pres")}));
    EXPECT_TRUE(m_session.topTenRead);
    EXPECT_EQ(m_session.members, 7);
    EXPECT_FALSE(m_dialog->createButton()->isEnabled());
    EXPECT_FALSE(m_dialog->loginButton()->isEnabled());
    EXPECT_EQ(m_dialog->pages()->count(), 6);
}

// An email without '@' disables only create. A three-letter password disables login, and a
// Cyrillic nick shows red and disables login again. The session's PwC follows the last password
// typed, in its enciphered form.
TEST_F(TFAcc1Test, ButtonsFollowTheFieldChecks)
{
    open();
    fillIn();
    EXPECT_EQ(m_dialog->lamp(Field::City), Lamp::Yellow);
    EXPECT_TRUE(m_dialog->createButton()->isEnabled());
    EXPECT_TRUE(m_dialog->loginButton()->isEnabled());
    type(m_dialog->emailEdit(), QStringLiteral("bob.mail.ru"));
    EXPECT_FALSE(m_dialog->createButton()->isEnabled());
    EXPECT_TRUE(m_dialog->loginButton()->isEnabled());
    type(m_dialog->passwordEdit(), QStringLiteral("abc"));
    EXPECT_FALSE(m_dialog->loginButton()->isEnabled());
    type(m_dialog->passwordEdit(), QStringLiteral("abcd"));
    type(m_dialog->nickEdit(), QStringLiteral("Вася"));
    EXPECT_EQ(m_dialog->lamp(Field::Nick), Lamp::Red);
    EXPECT_FALSE(m_dialog->loginButton()->isEnabled());
    EXPECT_FALSE(m_dialog->saveButton()->isEnabled());
    EXPECT_FALSE(m_dialog->deleteButton()->isEnabled());
    EXPECT_EQ(m_session.user.PwC,
              QString::fromLatin1(encipherPasswordText(QStringLiteral("abcd"))));
}

TEST_F(TFAcc1Test, LogInReadsEverythingThenSignOut)
{
    open();
    fillIn();
    QSignalSpy changed(m_dialog.get(), &TFAcc1::sessionChanged);
    // The login button stays disabled until the login reply has been answered.
    m_dialog->logInOrOut();
    EXPECT_FALSE(m_dialog->loginButton()->isEnabled()); // while the login is out
    m_service.answerAll();
    // A successful login reads the game record, the place and members, then the player's photo and
    // info, and finally the leader again.
    EXPECT_EQ(m_service.calls,
              (QStringList{QStringLiteral("login"), QStringLiteral("gameRead"),
                           QStringLiteral("place"), QStringLiteral("members"),
                           QStringLiteral("photoGet Bob"), QStringLiteral("infoRead Bob"),
                           QStringLiteral("infoRead Pres"), QStringLiteral("photoGet Pres")}));
    EXPECT_EQ(m_session.state, AccountSession::State::LoggedIn);
    EXPECT_EQ(m_session.user.Nick, QStringLiteral("Bob"));
    // The city comes from the record read back ("Tver"), not from the typed one.
    EXPECT_EQ(m_session.user.City, QStringLiteral("Tver"));
    EXPECT_EQ(m_session.user.PwC,
              QString::fromLatin1(encipherPasswordText(QStringLiteral("secret"))));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m_dialog->loginButton()->text(), QStringLiteral("Sign out"));
    EXPECT_FALSE(m_dialog->nickEdit()->isEnabled());
    EXPECT_FALSE(m_dialog->ratedBox()->isEnabled()); // not opened before play
    EXPECT_TRUE(m_dialog->saveButton()->isEnabled());
    EXPECT_EQ(m_dialog->countryPicker()->codeText(), QStringLiteral("3-034"));
    const QStringList results = m_dialog->resultValues();
    EXPECT_EQ(results.value(0), QStringLiteral("Moravel"));
    EXPECT_EQ(results.value(1), QStringLiteral("Bob"));
    // The rating 12.3456 is shown with three decimals and a comma as the separator.
    EXPECT_EQ(results.value(2), QStringLiteral("12,346"));
    EXPECT_EQ(results.value(3), QStringLiteral("3"));
    EXPECT_EQ(results.value(4), QStringLiteral("17"));

    // Signing out returns the session to LoggedOut, zeroes the balance field R04, and clears the
    // shown rating.
    m_dialog->logInOrOut();
    EXPECT_EQ(m_session.state, AccountSession::State::LoggedOut);
    EXPECT_EQ(m_session.user.R04, 0);
    EXPECT_EQ(m_dialog->loginButton()->text(), QStringLiteral("Login to account"));
    EXPECT_TRUE(m_dialog->nickEdit()->isEnabled());
    EXPECT_TRUE(m_dialog->resultValues().value(2).isEmpty());
}

// When the service refuses, nothing after the login call is sent, members stay unread, and the
// login button is enabled again.
TEST_F(TFAcc1Test, RefusedLoginSaysSoAndStaysOut)
{
    open();
    fillIn();
    m_service.failing = true;
    m_dialog->logInOrOut();
    m_service.answerAll();
    EXPECT_EQ(m_service.calls, QStringList{QStringLiteral("login")});
    EXPECT_EQ(lastMessage(), QStringLiteral("Login failed!"));
    EXPECT_EQ(m_session.state, AccountSession::State::LoggedOut);
    EXPECT_FALSE(m_session.membersRead);
    EXPECT_TRUE(m_dialog->loginButton()->isEnabled());
}

TEST_F(TFAcc1Test, CreateAnAccount)
{
    open();
    fillIn();
    // setCode alone does not emit codeChosen, so the signal is sent by hand. Code "6-012" gives
    // the country name that is checked below.
    m_dialog->countryPicker()->setCode(QStringLiteral("6-012"));
    emit m_dialog->countryPicker()->codeChosen(QStringLiteral("6-012"));
    m_dialog->createAccount();
    // The record is filled in before any reply: today's date in dd.MM.yyyy form, the country name,
    // and "xxx" in R01.
    EXPECT_EQ(m_session.user.DateR, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(m_session.user.Country1, QStringLiteral("Congo_Rep."));
    EXPECT_EQ(m_session.user.R01, QStringLiteral("xxx"));
    m_service.answerAll();
    EXPECT_EQ(lastMessage(), QStringLiteral("Your account has been successfully created!"));
    EXPECT_EQ(m_session.state, AccountSession::State::LoggedIn);
    EXPECT_EQ(m_service.calls.first(), QStringLiteral("create"));
    EXPECT_TRUE(m_service.calls.contains(QStringLiteral("login")));
    EXPECT_TRUE(m_service.calls.contains(QStringLiteral("infoRead Bob")));

    // A taken nick and a failure leave the player logged out.
    for (const auto &[result, text] :
         {std::pair{1, "The club already has a player with the same Nick!"},
          std::pair{2, "Could not create account!"}}) {
        // Signs out first so that each case starts logged out. A create result of 1 reports a
        // taken nick and 2 a general failure; both reset DateR.
        m_dialog->logInOrOut();
        fillIn();
        m_service.createResult = result;
        m_dialog->createAccount();
        m_service.answerAll();
        EXPECT_EQ(lastMessage(), QLatin1String(text));
        EXPECT_EQ(m_session.state, AccountSession::State::LoggedOut);
        EXPECT_EQ(m_session.user.DateR, QStringLiteral("00.00.0000"));
    }
}

// Replies keep coming after the dialog has closed; whatever step it closed at, they
// start no further request and leave the session alone.
TEST_F(TFAcc1Test, RepliesAfterClosingStartNothing)
{
    // Each flow is cut after 0, 1, 2 and more replies, until a cut leaves no reply waiting. The
    // dialog is then destroyed and the remaining replies are delivered, and these must change
    // neither the call log nor the session.
    const std::pair<const char *, void (TFAcc1::*)()> flows[] = {
        {"read", &TFAcc1::readAll},
        {"login", &TFAcc1::logInOrOut},
        {"create", &TFAcc1::createAccount},
    };
    for (const auto &[name, flow] : flows) {
        int cut = 0;
        for (bool more = true; more && cut < 20; ++cut) {
            // Each pass starts from a fresh session so that an earlier pass cannot hide a change.
            m_session = AccountSession();
            open();
            fillIn();
            (m_dialog.get()->*flow)();
            for (int i = 0; i < cut && m_service.waiting(); ++i) {
                m_service.answerOne();
            }
            more = m_service.waiting();
            const QStringList before = m_service.calls;
            const AccountSession::State state = m_session.state;
            const int members = m_session.members;
            // The spy watches the dialog, so it is dropped before the dialog is destroyed.
            m_messages.reset();
            m_dialog.reset();
            m_service.answerAll();
            EXPECT_EQ(m_service.calls, before) << name << " closed after " << cut << " replies";
            EXPECT_EQ(m_session.state, state) << name << " " << cut;
            EXPECT_EQ(m_session.members, members) << name << " " << cut;
        }
        // Every flow was cut at each of its steps, the last cut letting it finish.
        EXPECT_GT(cut, 1) << name;
        EXPECT_LT(cut, 20) << name;
    }
}

TEST_F(TFAcc1Test, SaveAndDeleteTheLogin)
{
    open();
    fillIn();
    m_dialog->logInOrOut();
    m_service.answerAll();
    // Saving writes the user file, which reads back with the nick and a password that decodes to
    // "secret". After saving, only Delete stays enabled; deleting removes the file and reverses
    // both buttons.
    m_dialog->saveLogin();
    const UserFile file(m_dir.filePath(QStringLiteral("KyxUser.kyx")));
    ASSERT_TRUE(file.read());
    EXPECT_EQ(file.read()->nick, QStringLiteral("Bob"));
    EXPECT_EQ(loginPassword(*file.read()), QStringLiteral("secret"));
    EXPECT_FALSE(m_dialog->saveButton()->isEnabled());
    EXPECT_TRUE(m_dialog->deleteButton()->isEnabled());
    m_dialog->deleteLogin();
    EXPECT_FALSE(file.exists());
    EXPECT_TRUE(m_dialog->saveButton()->isEnabled());
    EXPECT_FALSE(m_dialog->deleteButton()->isEnabled());
}

// The rated box is enabled only after login, and only when rating checks are allowed. Checking it
// moves the session to RatedNext and unchecking returns it to LoggedIn. Signing out clears and
// disables the box.
TEST_F(TFAcc1Test, RatedPlayOnlyWhenAllowed)
{
    m_session.ratingCheckAllowed = true;
    open();
    fillIn();
    m_dialog->logInOrOut();
    m_service.answerAll();
    ASSERT_TRUE(m_dialog->ratedBox()->isEnabled());
    m_dialog->ratedBox()->setChecked(true);
    EXPECT_EQ(m_session.state, AccountSession::State::RatedNext);
    m_dialog->ratedBox()->setChecked(false);
    EXPECT_EQ(m_session.state, AccountSession::State::LoggedIn);
    m_dialog->logInOrOut();
    EXPECT_EQ(m_session.state, AccountSession::State::LoggedOut);
    EXPECT_FALSE(m_dialog->ratedBox()->isChecked());
    EXPECT_FALSE(m_dialog->ratedBox()->isEnabled());
}

// Per these cases, phone and Skype values are copied, and http or https values in web fields are
// opened. Empty values, plain fields, other schemes, file paths and bare names do nothing.
TEST(InfoLineAction, CopyOrOpenOnlyWebAddresses)
{
    using Kind = InfoLineAction::Kind;
    const struct {
        TFAcc2::InfoField field;
        const char *value;
        Kind kind;
    } cases[] = {
        {TFAcc2::Telephone, "+7 900 000", Kind::Copy},
        {TFAcc2::Skype, "ann.s", Kind::Copy},
        {TFAcc2::About, "", Kind::Nothing},
        {TFAcc2::Name, "Anna", Kind::Nothing},
        {TFAcc2::WebSite, "https://ann.example/page", Kind::Open},
        {TFAcc2::VK, "http://vk.example/ann", Kind::Open},
        {TFAcc2::YouTube, "file:///etc/passwd", Kind::Nothing},
        {TFAcc2::Facebook, "javascript:alert(1)", Kind::Nothing},
        {TFAcc2::Twitter, "/usr/bin/xterm", Kind::Nothing},
        {TFAcc2::Instagram, "ann_insta", Kind::Nothing},
    };
    for (const auto &c : cases) {
        const InfoLineAction action = infoLineAction(c.field, QString::fromUtf8(c.value));
        EXPECT_EQ(action.kind, c.kind) << c.value;
    }
}

class KyxsPageTest : public TFAcc1Test {
protected:
    // Marks the session as logged in directly instead of going through the login flow. It sets the
    // fake's balance to match and reopens the dialog. The confirmation hook records each question
    // and answers with the current value of answer.
    void logInWith(int balance)
    {
        m_session.state = AccountSession::State::LoggedIn;
        m_session.user.Nick = QStringLiteral("Bob");
        m_session.user.Pw = QStringLiteral("secret");
        m_session.user.R04 = balance;
        m_service.balance = balance;
        open();
        m_dialog->setConfirm([this](const QString &q) {
            questions << q;
            return answer;
        });
    }
    // Sets the amount and nick, then starts the transfer and delivers every reply.
    void transfer(int amount, const QString &to)
    {
        m_dialog->transferAmount()->setValue(amount);
        m_dialog->transferNick()->setText(to);
        m_dialog->transferKyxs();
        m_service.answerAll();
    }
    QStringList questions;
    bool answer = true;
};

TEST_F(KyxsPageTest, TransferIsOneMoveFromThePayerThenTheBalanceReadBack)
{
    logInWith(30);
    ASSERT_TRUE(m_dialog->transferAmount()->isEnabled());
    m_dialog->transferAmount()->setValue(12);
    m_dialog->transferNick()->setText(QStringLiteral("Ann"));
    EXPECT_TRUE(m_dialog->transferButton()->isEnabled());
    m_dialog->transferKyxs();
    m_service.answerAll();
    EXPECT_EQ(questions, QStringList{QStringLiteral(
                             "Do you really want to transfer to a club member \"Ann\" 12 Kyxs?")});
    // The balance is read before the transfer and again after it, and the shown value comes from
    // that second read, 30 - 12 = 18.
    EXPECT_EQ(m_service.calls,
              (QStringList{QStringLiteral("balanceRead"), QStringLiteral("balanceAdd Ann 12"),
                           QStringLiteral("balanceRead")}));
    EXPECT_EQ(m_session.user.R04, 18) << "read back from the service";
    EXPECT_EQ(m_dialog->balanceLabel()->text(), QStringLiteral("18"));
    EXPECT_EQ(lastMessage(), QStringLiteral("Transfer is successful!"));
}

// Empty and too-large amounts are refused before anything is sent, and a declined confirmation
// sends nothing and shows no message. An unknown nick is sent but refused by the service. In every
// case the balance stays as it was.
TEST_F(KyxsPageTest, RefusedTransfersSendNothingOrMoveNothing)
{
    const struct {
        const char *name;
        int balance, amount;
        const char *to;
        bool unknownNick, noAnswer;
        QStringList calls;
        const char *message;
    } cases[] = {
        {"empty", 5, 0, "Ann", false, false, {}, "I can not make an empty transfer!"},
        {"more than the balance",
         5,
         6,
         "Ann",
         false,
         false,
         {},
         "You do not have enough Kyxs to transfer!"},
        {"declined", 5, 3, "Ann", false, true, {}, nullptr},
        {"unknown nick",
         5,
         3,
         "Nobody",
         true,
         false,
         {QStringLiteral("balanceRead"), QStringLiteral("balanceAdd Nobody 3")},
         "There is no club member with that nick!"},
    };
    for (const auto &c : cases) {
        m_service.calls.clear();
        m_service.refuseTransfer = c.unknownNick;
        answer = !c.noAnswer;
        logInWith(c.balance);
        // Counted after logInWith, because reopening the dialog creates a new spy.
        const qsizetype before = m_messages->count();
        transfer(c.amount, QLatin1String(c.to));
        EXPECT_EQ(m_service.calls, c.calls) << c.name;
        EXPECT_EQ(m_service.balance, c.balance) << c.name;
        EXPECT_EQ(m_session.user.R04, c.balance) << c.name;
        if (c.message) {
            ASSERT_GT(m_messages->count(), before) << c.name;
            EXPECT_EQ(lastMessage(), QLatin1String(c.message)) << c.name;
        } else {
            EXPECT_EQ(m_messages->count(), before) << c.name;
        }
    }
}

TEST_F(KyxsPageTest, FieldsFollowTheBalanceAndTheNick)
{
    // With a balance of 0 the amount field is disabled. The label heights, 48 at 0 and 28 at
    // 100000, match balanceFontHeight.
    logInWith(0);
    EXPECT_FALSE(m_dialog->transferAmount()->isEnabled()) << "nothing to transfer";
    EXPECT_EQ(m_dialog->balanceLabel()->font().pixelSize(), 48);
    logInWith(100000);
    EXPECT_EQ(m_dialog->balanceLabel()->font().pixelSize(), 28);
    m_dialog->transferAmount()->setValue(5);
    // "bob" is refused against the logged-in "Bob", so the comparison with one's own nick ignores
    // case.
    m_dialog->transferNick()->setText(QStringLiteral("bob"));
    EXPECT_FALSE(m_dialog->transferButton()->isEnabled()) << "not to oneself";
    m_dialog->transferNick()->setText(QString());
    EXPECT_FALSE(m_dialog->transferButton()->isEnabled());
    m_dialog->transferNick()->setText(QStringLiteral("Ann"));
    EXPECT_TRUE(m_dialog->transferButton()->isEnabled());
    m_dialog->transferAmount()->setValue(0);
    EXPECT_FALSE(m_dialog->transferButton()->isEnabled());
}

} // namespace
} // namespace moravel::online
