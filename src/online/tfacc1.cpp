// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/tfacc1.h"

#include "online/accountservice.h"
#include "online/countrypicker.h"
#include "online/flags.h"
#include "online/playrules.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"
#include "widgets/kyxcardsbutton.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

namespace moravel::online {

// Page 3: the club top ten, drawn line by line.
class TopTenView : public QWidget {
public:
    // Tall enough for the heading plus ten list lines of LinePitch each.
    TopTenView(const AccountSession &session, QWidget *parent) : QWidget(parent), m_session(session)
    {
        setMinimumSize(420, 11 * LinePitch);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(widgets::scaledFont(font(), 1.0, true));
        p.drawText(QRect(0, 0, width(), LinePitch), Qt::AlignCenter, texts::displayText(221));
        // Until a top-ten read has succeeded, only the heading and a notice are drawn.
        if (!m_session.topTenRead) {
            p.setPen(Qt::darkRed);
            p.drawText(QRect(0, LinePitch, width(), LinePitch), Qt::AlignCenter,
                       QStringLiteral("No Connect"));
            return;
        }
        p.setFont(font());
        for (int i = 0; i < TopTenLines; ++i) {
            const TKyxTop10 &line = m_session.topTen[static_cast<size_t>(i)];
            // An empty line, such as a list reset after a failed read, leaves a gap, so every
            // place keeps its own row.
            if (line.Nick.isEmpty()) {
                continue;
            }
            const int y = (i + 1) * LinePitch;
            // A zero-width rectangle at x 0, so each adjusted() call below gives a column's left
            // and right edges directly. For example, the nick spans x 34 to 150.
            const QRect text(0, y, 0, LinePitch);
            p.drawText(text.adjusted(4, 0, 30, 0), Qt::AlignVCenter,
                       QStringLiteral("%1.").arg(i + 1));
            p.drawText(text.adjusted(34, 0, 150, 0), Qt::AlignVCenter, line.Nick);
            // The flag and the face icon are centred vertically within the line.
            DrawFlag(line.Country, p, QPoint(156, y + (LinePitch - FlagSize.height()) / 2));
            FaceIcon(line.Sex, p, QPoint(176, y + (LinePitch - 16) / 2));
            p.drawText(text.adjusted(198, 0, 330, 0), Qt::AlignVCenter, line.City);
            p.drawText(text.adjusted(330, 0, 410, 0), Qt::AlignVCenter | Qt::AlignRight,
                       formatRating(line.Rating));
        }
    }

private:
    static constexpr int LinePitch = 22;
    const AccountSession &m_session;
};

namespace {

// Text rows of texts::displayText used by this dialog. Male and Female also fill the sex combo
// box.
enum Row {
    Caption = 195,
    MyAccountPage = 196,
    MyResultsPage = 197,
    LogIn = 198,
    SignOut = 199,
    NickLabel = 201,
    PasswordLabel = 202,
    CountryLabel = 203,
    CityLabel = 204,
    SexLabel = 205,
    RegistrationLabel = 206,
    HidePassword = 207,
    PlayRated = 208,
    MembersLabel = 209,
    Created = 210,
    NickTaken = 211,
    NotCreated = 212,
    LoginFailed = 213,
    CreateButton = 222,
    SaveButton = 223,
    DeleteButton = 224,
    AboutMePage = 251,
    PresidentPage = 253,
    RefreshInfo = 254,
    Copied = 255,
    PresidentHeading = 257,
    FirstInfoLabel = 258,
    Male = 174,
    Female = 175,
    EMailLabel = 262,
    KyxsWord = 230,
    TransferQuestion = 240,
    TransferDone = 241,
    NotEnoughKyxs = 242,
    EmptyTransfer = 243,
    NoSuchMember = 244,
    TransferButton = 248,
    TransferAmountLabel = 249,
    TransferNickLabel = 250,
};

// Captions of the nine result lines, in the order in which updatePages fills m_results.
constexpr int ResultRows[9] = {215, 216, 217, 218, 219, 220, 225, 226, 227};

class AccountCharacters : public QValidator {
public:
    using QValidator::QValidator;
    // Returns Invalid as soon as one character fails isAllowedCharacter, so the keystroke is
    // rejected and an edit never holds such a character. An empty input is Acceptable.
    State validate(QString &input, int &) const override
    {
        for (const QChar c : input) {
            if (!isAllowedCharacter(c)) {
                return Invalid;
            }
        }
        return Acceptable;
    }
};

// Picture names for the field lamps. Any lamp that is not Green or Yellow shows red.
QString lampName(Lamp lamp)
{
    return lamp == Lamp::Green    ? QStringLiteral("LampG24")
           : lamp == Lamp::Yellow ? QStringLiteral("LampY24")
                                  : QStringLiteral("LampR24");
}

// Maps each info field index to its TInfo14 member. WebSite comes before Skype here, unlike in the
// struct, so this table decides which value each row shows.
QString TInfo14::*const InfoMembers[TFAcc2::InfoFieldCount] = {
    &TInfo14::Name1,      &TInfo14::Name2,    &TInfo14::About,    &TInfo14::Telephone,
    &TInfo14::EMailO,     &TInfo14::WebSite,  &TInfo14::Skype,    &TInfo14::OK,
    &TInfo14::VK,         &TInfo14::Telegram, &TInfo14::FaceBook, &TInfo14::Twitter,
    &TInfo14::Instagramm, &TInfo14::YouTube};

// The four edited fields that have a lamp, in the order of m_lamps.
constexpr Field LampFields[4] = {Field::Nick, Field::Password, Field::City, Field::EMail};

// Empty or undecodable data gives a null image, which updatePages replaces with a placeholder
// picture.
QImage decodedPhoto(const QByteArray &jpeg)
{
    return QImage::fromData(jpeg, "JPG");
}

} // namespace

// Blank text gives no action. Contact fields are copied exactly as written. Link fields open only
// when the trimmed text parses strictly as an http(s) URL with a host, so text without a scheme
// does nothing. Name fields and any other field fall to the default and give no action.
InfoLineAction infoLineAction(TFAcc2::InfoField field, const QString &value)
{
    if (value.trimmed().isEmpty()) {
        return {};
    }
    switch (field) {
    case TFAcc2::About:
    case TFAcc2::Telephone:
    case TFAcc2::EMail:
    case TFAcc2::Skype:
    case TFAcc2::Telegram:
        return {InfoLineAction::Kind::Copy, value, {}};
    case TFAcc2::WebSite:
    case TFAcc2::OK:
    case TFAcc2::VK:
    case TFAcc2::Facebook:
    case TFAcc2::Twitter:
    case TFAcc2::Instagram:
    case TFAcc2::YouTube: {
        // Another member wrote it: only a web address is opened, never a file or a program.
        const QUrl url(value.trimmed(), QUrl::StrictMode);
        // Lower-cased before comparing, so a scheme typed in capitals also passes.
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && !url.host().isEmpty() &&
            (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
            return {InfoLineAction::Kind::Open, {}, url};
        }
        return {};
    }
    default:
        return {};
    }
}

TFAcc1::TFAcc1(AccountService &service, AccountSession &session, UserFile userFile,
               QString gameName, QWidget *parent)
    : QDialog(parent), m_service(service), m_session(session), m_userFile(std::move(userFile)),
      m_gameName(std::move(gameName))
{
    setObjectName(QStringLiteral("FAcc1"));
    setWindowTitle(texts::displayText(Caption));
    // Recorded before the pages are built, so the Save and Delete buttons start in the right
    // state.
    m_session.userFilePresent = m_userFile.exists();

    auto *account = new QLabel(this);
    account->setPixmap(widgets::dialogPicture(QStringLiteral("Account48"), QSize(48, 48)));
    m_stateLamp = new QLabel(this);
    m_stateLamp->setObjectName(QStringLiteral("StateLamp"));
    auto *heading = new QLabel(texts::displayText(Caption), this);
    heading->setFont(widgets::scaledFont(font(), 1.4, true));
    auto *top = new QHBoxLayout;
    top->addWidget(account);
    top->addWidget(m_stateLamp);
    top->addWidget(heading, 1, Qt::AlignCenter);

    m_pages = new QTabWidget(this);
    m_pages->addTab(buildAccountPage(), texts::displayText(MyAccountPage));
    m_pages->addTab(buildResultsPage(), texts::displayText(MyResultsPage));
    m_pages->addTab(buildTopTenPage(), QStringLiteral("Top 10"));
    m_pages->addTab(buildKyxsPage(), QStringLiteral("Kyxs"));
    m_pages->addTab(buildInfoPage(false), texts::displayText(AboutMePage));
    m_pages->addTab(buildInfoPage(true), texts::displayText(PresidentPage));

    auto *ok = widgets::okButton(this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
    layout->addLayout(bottom);

    // Both calls fill the controls from the session as it stands; nothing is requested from the
    // service here.
    updateAccountPage();
    updatePages();
}

TFAcc1::~TFAcc1() = default;

QWidget *TFAcc1::buildAccountPage()
{
    auto *page = new QWidget(this);
    // One validator, owned by the page, is shared by all four edits.
    auto *validator = new AccountCharacters(page);
    const TKyxUser &user = m_session.user;
    auto edit = [&](const QString &name, const QString &text, int limit) {
        auto *e = new QLineEdit(text, page);
        e->setObjectName(name);
        e->setMaxLength(limit);
        e->setValidator(validator);
        // textEdited fires only on user input, not on setText, so filling the edits from code
        // never writes back into the session.
        connect(e, &QLineEdit::textEdited, this, &TFAcc1::onFieldEdited);
        return e;
    };
    m_nick = edit(QStringLiteral("EditNick"), user.Nick, 12);
    m_password = edit(QStringLiteral("EditPassword"), user.Pw, 12);
    m_city = edit(QStringLiteral("EditCity"), user.City, 15);
    m_email = edit(QStringLiteral("EditEMail"), user.EMail, 30);
    // The password starts hidden, matching m_hidePassword, which starts checked.
    m_password->setEchoMode(QLineEdit::Password);
    for (auto &lamp : m_lamps) {
        lamp = new QLabel(page);
    }
    m_hidePassword = new QCheckBox(texts::displayText(HidePassword), page);
    m_hidePassword->setChecked(true);
    connect(m_hidePassword, &QCheckBox::toggled, this, [this](bool hide) {
        m_password->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
    });

    m_country = new CountryPicker(page);
    m_country->setCode(user.Country2);
    connect(m_country, &CountryPicker::codeChosen, this, [this](const QString &code) {
        m_session.user.Country2 = code;
        // Country1 is always set from the chosen code's wire name, so the two country fields stay
        // in step.
        m_session.user.Country1 = countryNames(m_country->code()).wire;
    });
    m_sex = new QComboBox(page);
    m_sex->setObjectName(QStringLiteral("ComboBoxSex"));
    m_sex->addItem(texts::displayText(Male));
    m_sex->addItem(texts::displayText(Female));
    // Any Sex other than 'W', including '#', shows as the first row. Changing the row writes only
    // 'M' or 'W'.
    m_sex->setCurrentIndex(user.Sex == u'W' ? 1 : 0);
    connect(m_sex, &QComboBox::currentIndexChanged, this,
            [this](int row) { m_session.user.Sex = row == 1 ? u'W' : u'M'; });
    m_countryName = new QLineEdit(page);
    m_countryName->setReadOnly(true);
    m_registration = new QLineEdit(page);
    m_registration->setReadOnly(true);
    m_rated = new QCheckBox(texts::displayText(PlayRated), page);
    m_rated->setObjectName(QStringLiteral("CheckBoxRated"));
    // Switches the session between RatedNext and LoggedIn. While logged out, a toggle changes
    // nothing in the session.
    connect(m_rated, &QCheckBox::toggled, this, [this](bool on) {
        if (m_session.loggedIn()) {
            m_session.state =
                on ? AccountSession::State::RatedNext : AccountSession::State::LoggedIn;
            updateAccountPage();
        }
    });
    m_members = new QLabel(page);
    m_members->setObjectName(QStringLiteral("Members"));
    m_star = new QLabel(page);

    auto makeButton = [&](const QString &name, int row) {
        auto *b = new TKyxCardsButton(texts::displayText(row), page);
        b->setObjectName(name);
        b->setMinimumWidth(150);
        return b;
    };
    m_create = makeButton(QStringLiteral("ButtonCreate"), CreateButton);
    m_login = makeButton(QStringLiteral("ButtonLogin"), LogIn);
    m_save = makeButton(QStringLiteral("ButtonSave"), SaveButton);
    m_delete = makeButton(QStringLiteral("ButtonDelete"), DeleteButton);
    connect(m_create, &QPushButton::clicked, this, &TFAcc1::createAccount);
    connect(m_login, &QPushButton::clicked, this, &TFAcc1::logInOrOut);
    connect(m_save, &QPushButton::clicked, this, &TFAcc1::saveLogin);
    connect(m_delete, &QPushButton::clicked, this, &TFAcc1::deleteLogin);

    auto *grid = new QGridLayout;
    int row = 0;
    auto addField = [&](int label, QWidget *field, QLabel *lamp) {
        grid->addWidget(new QLabel(texts::displayText(label), page), row, 0);
        grid->addWidget(field, row, 1);
        if (lamp) {
            grid->addWidget(lamp, row, 2);
        }
        ++row;
    };
    // The lamps sit in column 2 beside the four edits, in the LampFields order that
    // updateAccountPage uses.
    addField(NickLabel, m_nick, m_lamps[0]);
    addField(PasswordLabel, m_password, m_lamps[1]);
    grid->addWidget(m_hidePassword, row++, 1);
    addField(CityLabel, m_city, m_lamps[2]);
    addField(EMailLabel, m_email, m_lamps[3]);
    addField(CountryLabel, m_country, nullptr);
    addField(SexLabel, m_sex, nullptr);
    grid->addWidget(m_countryName, row++, 1);
    addField(RegistrationLabel, m_registration, nullptr);
    grid->addWidget(m_rated, row++, 1);
    auto *buttons = new QVBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(m_star), static_cast<QWidget *>(m_create),
                       static_cast<QWidget *>(m_login), static_cast<QWidget *>(m_save),
                       static_cast<QWidget *>(m_delete), static_cast<QWidget *>(m_members)}) {
        buttons->addWidget(w);
    }
    buttons->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(grid, 1);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    return page;
}

QWidget *TFAcc1::buildResultsPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    // Caption row i gets its value label at m_results[i].
    for (int i = 0; i < 9; ++i) {
        grid->addWidget(new QLabel(texts::displayText(ResultRows[i]), page), i, 0);
        m_results[static_cast<size_t>(i)] = new QLabel(page);
        grid->addWidget(m_results[static_cast<size_t>(i)], i, 1);
    }
    auto *refresh = new TKyxCardsButton(texts::displayText(RefreshInfo), page);
    refresh->setObjectName(QStringLiteral("ButtonRefreshResults"));
    connect(refresh, &QPushButton::clicked, this, [this] {
        // Only a logged-in session is re-read, and the empty callback means nothing follows the
        // refresh.
        if (m_session.loggedIn()) {
            readGameAndPlace([] {});
        }
    });
    grid->addWidget(refresh, 9, 1, Qt::AlignRight);
    return page;
}

QWidget *TFAcc1::buildTopTenPage()
{
    auto *page = new QWidget(this);
    m_topTen = new TopTenView(m_session, page);
    auto *refresh = new TKyxCardsButton(texts::displayText(RefreshInfo), page);
    refresh->setObjectName(QStringLiteral("ButtonRefreshTopTen"));
    connect(refresh, &QPushButton::clicked, this, [this] { readTopTen([] {}); });
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_topTen, 1);
    layout->addWidget(refresh, 0, Qt::AlignRight);
    return page;
}

QWidget *TFAcc1::buildKyxsPage()
{
    auto *page = new QWidget(this);
    auto *coin = new QLabel(page);
    coin->setPixmap(widgets::dialogPicture(QStringLiteral("GKyxs128"), QSize(96, 96)));
    m_balance = new QLabel(page);
    m_balance->setObjectName(QStringLiteral("Balance"));
    m_refreshBalance = new TKyxCardsButton(page);
    m_refreshBalance->setObjectName(QStringLiteral("BalanceRefresh"));
    m_refreshBalance->setText(texts::displayText(RefreshInfo));
    connect(m_refreshBalance, &QPushButton::clicked, this, &TFAcc1::refreshBalance);

    m_amount = new QSpinBox(page);
    m_amount->setObjectName(QStringLiteral("TransferAmount"));
    m_amount->setRange(0, 999999999);
    m_recipient = new QLineEdit(page);
    m_recipient->setObjectName(QStringLiteral("TransferNick"));
    m_recipient->setMaxLength(12);
    m_recipient->setValidator(new AccountCharacters(m_recipient));
    m_transfer = new TKyxCardsButton(page);
    m_transfer->setObjectName(QStringLiteral("Transfer"));
    m_transfer->setText(texts::displayText(TransferButton));
    connect(m_amount, &QSpinBox::valueChanged, this, &TFAcc1::updateKyxsPage);
    connect(m_recipient, &QLineEdit::textChanged, this, &TFAcc1::updateKyxsPage);
    connect(m_transfer, &QPushButton::clicked, this, &TFAcc1::transferKyxs);

    auto *top = new QHBoxLayout;
    top->addWidget(coin);
    top->addWidget(m_balance, 1);
    top->addWidget(m_refreshBalance, 0, Qt::AlignBottom);
    auto *form = new QFormLayout;
    form->addRow(texts::displayText(TransferAmountLabel), m_amount);
    form->addRow(texts::displayText(TransferNickLabel), m_recipient);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addWidget(m_transfer, 0, Qt::AlignRight);
    layout->addStretch();
    return page;
}

void TFAcc1::updateKyxsPage()
{
    // The balance text shows only while logged in. Transfer needs a balance of at least 1, an
    // amount of at least 1, a recipient that is not the own nick in any letter case, and no
    // request outstanding.
    const bool in = m_session.loggedIn();
    const int balance = m_session.user.R04;
    m_balance->setText(in ? QString::number(balance) : QString());
    QFont big = widgets::scaledFont(font(), 1.0, true);
    big.setPixelSize(balanceFontHeight(balance));
    m_balance->setFont(big);
    m_refreshBalance->setEnabled(in && m_busy == 0);
    const bool fields = in && balance >= 1 && m_busy == 0;
    m_amount->setEnabled(fields);
    m_recipient->setEnabled(fields);
    const QString to = m_recipient->text().trimmed();
    m_transfer->setEnabled(fields && m_amount->value() >= 1 && !to.isEmpty() &&
                           to.compare(m_session.user.Nick, Qt::CaseInsensitive) != 0);
}

bool TFAcc1::confirm(const QString &text)
{
    // When set, m_confirm answers in place of the message box, so the question can be settled
    // without a dialog.
    if (m_confirm) {
        return m_confirm(text);
    }
    return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void TFAcc1::refreshBalance()
{
    if (!m_session.loggedIn()) {
        return;
    }
    // The QPointer turns null when the dialog is destroyed, so a reply that arrives later does
    // nothing.
    QPointer<TFAcc1> self(this);
    // m_busy counts chains still waiting for replies. While it is above zero, the balance and
    // transfer controls are disabled.
    ++m_busy;
    updateKyxsPage();
    m_service.balanceRead(m_session.user.Nick, [self](bool ok, int balance) {
        TFAcc1 *dialog = self.data();
        if (dialog == nullptr) {
            return;
        }
        --dialog->m_busy;
        // On a failed read the previous balance stays shown.
        if (ok) {
            dialog->m_session.user.R04 = balance;
        }
        dialog->updateKyxsPage();
    });
}

void TFAcc1::transferKyxs()
{
    if (!m_session.loggedIn() || m_busy > 0) {
        return;
    }
    const int amount = m_amount->value();
    const QString to = m_recipient->text().trimmed();
    // First check, against the stored balance, before any request. Example: balance 50 and amount
    // 80 is refused at once.
    switch (transferRefusal(amount, m_session.user.R04)) {
    case TransferRefusal::NotEnough:
        emit messageRequested(texts::displayText(NotEnoughKyxs));
        return;
    case TransferRefusal::Empty:
        emit messageRequested(texts::displayText(EmptyTransfer));
        return;
    case TransferRefusal::None:
        break;
    }
    if (!confirm(texts::displayText(TransferQuestion) + QStringLiteral(" \"") + to +
                 QStringLiteral("\" ") + QString::number(amount) + u' ' +
                 texts::displayText(KyxsWord) + u'?')) {
        return;
    }
    QPointer<TFAcc1> self(this);
    // Nick and password are copied now, so every step of the chain uses the account that was
    // confirmed.
    const QString nick = m_session.user.Nick;
    const QString pw = m_session.user.Pw;
    // Called only once the dialog is known to be alive.
    const auto finish = [](TFAcc1 *dialog, const QString &message) {
        --dialog->m_busy;
        dialog->updateKyxsPage();
        if (!message.isEmpty()) {
            emit dialog->messageRequested(message);
        }
    };
    ++m_busy;
    updateKyxsPage();
    // The balance is read fresh first. If the stored balance said 100 but the service now says 30,
    // an amount of 80 stops at the next check.
    m_service.balanceRead(nick, [self, finish, nick, pw, to, amount](bool read, int fresh) {
        TFAcc1 *dialog = self.data();
        if (dialog == nullptr) {
            return;
        }
        if (!read) {
            finish(dialog, QStringLiteral("No Connect!"));
            return;
        }
        dialog->m_session.user.R04 = fresh;
        // Second check, against the fresh balance.
        if (fresh < amount) {
            finish(dialog, texts::displayText(NotEnoughKyxs));
            return;
        }
        // One request moves the Kyxs: the service debits the payer and credits the
        // recipient together, so no half-done transfer can create or lose any.
        dialog->m_service.balanceAdd(to, amount, nick, pw, [self, finish, nick](bool moved) {
            TFAcc1 *again = self.data();
            if (again == nullptr) {
                return;
            }
            // A refused move is reported as no such member, and the balance read before the move
            // stays.
            if (!moved) {
                finish(again, texts::displayText(NoSuchMember));
                return;
            }
            // If this read fails, the balance from before the move stays shown, though the
            // transfer is still reported as done.
            again->m_service.balanceRead(nick, [self, finish](bool ok, int balance) {
                TFAcc1 *last = self.data();
                if (last == nullptr) {
                    return;
                }
                if (ok) {
                    last->m_session.user.R04 = balance;
                }
                finish(last, texts::displayText(TransferDone));
            });
        });
    });
}

QWidget *TFAcc1::buildInfoPage(bool president)
{
    // Slot 0 is the member's own page and slot 1 the president's. m_photos and m_infoValues use
    // the same index.
    const size_t slot = president ? 1 : 0;
    auto *page = new QWidget(this);
    auto *photo = new QLabel(page);
    photo->setFixedSize(PhotoSize);
    photo->setAlignment(Qt::AlignCenter);
    m_photos[slot] = photo;
    auto *form = new QFormLayout;
    form->setVerticalSpacing(2);
    for (int i = 0; i < TFAcc2::InfoFieldCount; ++i) {
        auto *value = new QLabel(page);
        value->setTextInteractionFlags(Qt::NoTextInteraction);
        // The field index travels on the label so eventFilter can tell which line was clicked.
        // Only president lines get the filter.
        value->setProperty("infoField", i);
        if (president) {
            value->setCursor(Qt::PointingHandCursor);
            value->installEventFilter(this);
        }
        m_infoValues[slot][static_cast<size_t>(i)] = value;
        // Captions come from consecutive text rows starting at FirstInfoLabel, one per field.
        form->addRow(texts::displayText(FirstInfoLabel + i), value);
    }
    auto *left = new QVBoxLayout;
    if (president) {
        auto *heading = new QLabel(texts::displayText(PresidentHeading) + QStringLiteral(" \"") +
                                       m_gameName + QLatin1Char('"'),
                                   page);
        heading->setFont(widgets::scaledFont(font(), 1.1, true));
        left->addWidget(heading);
    }
    left->addWidget(photo);
    if (!president) {
        auto *refresh = new TKyxCardsButton(texts::displayText(RefreshInfo), page);
        refresh->setObjectName(QStringLiteral("ButtonInfoDialog"));
        connect(refresh, &QPushButton::clicked, this, &TFAcc1::openInfoDialog);
        left->addWidget(refresh);
    }
    left->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addLayout(form, 1);
    return page;
}

// Reads the live edit text rather than the session, so the lamps follow typing at once. Any other
// field reports Red.
Lamp TFAcc1::lamp(Field field) const
{
    switch (field) {
    case Field::Nick:
        return checkField(field, m_nick->text());
    case Field::Password:
        return checkField(field, m_password->text());
    case Field::City:
        return checkField(field, m_city->text());
    case Field::EMail:
        return checkField(field, m_email->text());
    default:
        return Lamp::Red;
    }
}

QStringList TFAcc1::resultValues() const
{
    QStringList values;
    for (const QLabel *label : m_results) {
        values.append(label->text());
    }
    return values;
}

// Copies every edit into the session after each keystroke. It recomputes the enciphered password
// so PwC matches Pw when saveLogin writes it.
void TFAcc1::onFieldEdited()
{
    TKyxUser &user = m_session.user;
    user.Nick = m_nick->text();
    user.Pw = m_password->text();
    user.PwC = QString::fromLatin1(encipherPasswordText(user.Pw));
    user.City = m_city->text();
    user.EMail = m_email->text();
    updateAccountPage();
}

void TFAcc1::updateAccountPage()
{
    const bool in = m_session.loggedIn();
    // Idle means no chain outstanding and no rated game in progress, and almost every control
    // below requires it.
    const bool idle = m_busy == 0 && !m_session.ratedGameInProgress;
    for (size_t i = 0; i < m_lamps.size(); ++i) {
        m_lamps[i]->setPixmap(widgets::dialogPicture(lampName(lamp(LampFields[i])), QSize(24, 24)));
    }
    const auto atLeastYellow = [this](Field f) {
        return lamp(f) != Lamp::Red;
    };
    const auto green = [this](Field f) {
        return lamp(f) == Lamp::Green;
    };
    // Creating needs a logged-out session, a nick and city at least yellow, and a password and
    // e-mail green. Logging in needs a nick at least yellow and a green password, while signing
    // out needs only idle.
    m_create->setEnabled(idle && !in && atLeastYellow(Field::Nick) && atLeastYellow(Field::City) &&
                         green(Field::Password) && green(Field::EMail));
    m_login->setEnabled(idle && (in || (atLeastYellow(Field::Nick) && green(Field::Password))));
    m_login->setText(texts::displayText(in ? SignOut : LogIn));
    for (QWidget *w : {static_cast<QWidget *>(m_nick), static_cast<QWidget *>(m_password),
                       static_cast<QWidget *>(m_city), static_cast<QWidget *>(m_email),
                       static_cast<QWidget *>(m_country), static_cast<QWidget *>(m_sex)}) {
        w->setEnabled(idle && !in);
    }
    m_rated->setEnabled(idle && in && m_session.ratingCheckAllowed);
    {
        // Signals are blocked so that mirroring the state into the box does not run the toggled
        // handler and write the state back.
        const QSignalBlocker blocker(m_rated);
        m_rated->setChecked(m_session.state == AccountSession::State::RatedNext);
    }
    // Save is offered only when logged in without a user file. Delete is offered whenever a user
    // file exists, even when logged out.
    m_save->setEnabled(idle && in && !m_session.userFilePresent);
    m_delete->setEnabled(idle && m_session.userFilePresent);
    m_countryName->setText(in ? m_session.user.Country1 : QString());
    m_registration->setText(in ? m_session.user.DateR : QStringLiteral("00.00.0000"));
    m_members->setText(texts::displayText(MembersLabel) + (m_session.membersRead
                                                               ? QString::number(m_session.members)
                                                               : QStringLiteral("?")));
    // Green for RatedNext, yellow for any other logged-in state, red otherwise. The state lamp and
    // the star use the same letter.
    const QString colour = m_session.state == AccountSession::State::RatedNext ? QStringLiteral("G")
                           : in                                                ? QStringLiteral("Y")
                                : QStringLiteral("R");
    m_stateLamp->setPixmap(widgets::dialogPicture(
        QStringLiteral("Lamp") + colour + QStringLiteral("24"), QSize(24, 24)));
    m_stateLamp->setProperty("state", static_cast<int>(m_session.state));
    m_star->setPixmap(
        widgets::dialogPicture(QStringLiteral("Star") + colour + QLatin1Char('0'), QSize(48, 48)));
}

void TFAcc1::updatePages()
{
    // The result values show only after a successful game read in a logged-in session; otherwise
    // all nine are blank.
    const bool show = m_session.loggedIn() && m_session.gameRead;
    const TKyxGame &g = m_session.game;
    const QString values[9] = {m_gameName,
                               m_session.user.Nick,
                               formatRating(g.Rating),
                               QString::number(g.Place),
                               QString::number(g.Kon),
                               QString::number(g.Best),
                               QString::number(g.Sessions),
                               QString::number(g.KonL),
                               QString::number(g.Score)};
    for (size_t i = 0; i < m_results.size(); ++i) {
        m_results[i]->setText(show ? values[i] : QString());
    }
    m_topTen->update();
    updateKyxsPage();

    // The president is the first top-ten line. When the list is empty, its Sex is the default 'M'.
    const TKyxTop10 &president = m_session.topTen[0];
    const struct {
        const QByteArray &photo;
        const TInfo14 &info;
        QChar sex;
    } shown[2] = {{m_session.ownPhoto, m_session.user.Info, m_session.user.Sex},
                  {m_session.presidentPhoto, m_session.presidentInfo, president.Sex}};
    for (size_t s = 0; s < 2; ++s) {
        const QImage photo = decodedPhoto(shown[s].photo);
        // A photo that does not decode shows a placeholder chosen by sex.
        if (photo.isNull()) {
            m_photos[s]->setPixmap(widgets::dialogPicture(
                shown[s].sex == u'W' ? QStringLiteral("GAcNoF") : QStringLiteral("GAcNoM"),
                QSize(96, 120)));
        } else {
            m_photos[s]->setPixmap(QPixmap::fromImage(photo));
        }
        for (int i = 0; i < TFAcc2::InfoFieldCount; ++i) {
            m_infoValues[s][static_cast<size_t>(i)]->setText(shown[s].info.*InfoMembers[i]);
        }
    }
}

// Runs one chain under a single busy count: top ten, then game and place when logged in, members,
// own photo and info when logged in, president, then finish. Each step checks that the dialog
// still exists before going on.
void TFAcc1::readAll()
{
    ++m_busy;
    updateAccountPage();
    QPointer<TFAcc1> self(this);
    auto finish = [self] {
        TFAcc1 *dialog = self.data();
        if (!dialog) {
            return;
        }
        --dialog->m_busy;
        dialog->updateAccountPage();
        dialog->updatePages();
        // After the chain, the tab view returns to the page given by MyAccount.
        dialog->m_pages->setCurrentIndex(MyAccount);
    };
    auto president = [self, finish] {
        if (TFAcc1 *dialog = self.data()) {
            dialog->readPresident(finish);
        }
    };
    auto rest = [self, president] {
        TFAcc1 *dialog = self.data();
        if (!dialog) {
            return;
        }
        dialog->readMembers([self, president] {
            TFAcc1 *again = self.data();
            if (!again) {
                return;
            }
            if (again->m_session.loggedIn()) {
                again->readOwnPhotoAndInfo(president);
            } else {
                president();
            }
        });
    };
    readTopTen([self, rest] {
        TFAcc1 *dialog = self.data();
        if (!dialog) {
            return;
        }
        if (dialog->m_session.loggedIn()) {
            dialog->readGameAndPlace(rest);
        } else {
            rest();
        }
    });
}

// Each reader calls `then` once its replies are in, unless the dialog is gone.
void TFAcc1::readTopTen(std::function<void()> then)
{
    QPointer<TFAcc1> self(this);
    m_service.top10Read([self, then](bool ok, const TopTenList &list) {
        TFAcc1 *dialog = self.data();
        if (!dialog) {
            return;
        }
        dialog->m_session.topTenRead = ok;
        // After a failed read the list is reset to empty lines, so no stale names remain, and
        // TopTenView shows its notice.
        dialog->m_session.topTen = ok ? list : TopTenList{};
        dialog->updatePages();
        then();
    });
}

void TFAcc1::readGameAndPlace(std::function<void()> then)
{
    QPointer<TFAcc1> self(this);
    // The game read comes first because the place request needs the rating it returns.
    m_service.gameRead(m_session.user.Nick, m_session.user.Pw,
                       [self, then](bool ok, const TKyxGame &game) {
                           TFAcc1 *dialog = self.data();
                           if (!dialog) {
                               return;
                           }
                           dialog->m_session.gameRead = ok;
                           // The record is stored even when the read failed; gameRead then keeps
                           // updatePages from showing it.
                           dialog->m_session.game = game;
                           // The place request's success flag is not checked, and Place takes
                           // whatever value the reply carries.
                           dialog->m_service.place(game.Rating, [self, then](bool, int place) {
                               TFAcc1 *again = self.data();
                               if (!again) {
                                   return;
                               }
                               again->m_session.game.Place = place;
                               again->updatePages();
                               then();
                           });
                       });
}

void TFAcc1::readMembers(std::function<void()> then)
{
    QPointer<TFAcc1> self(this);
    m_service.members([self, then](bool ok, int count) {
        TFAcc1 *dialog = self.data();
        if (!dialog) {
            return;
        }
        dialog->m_session.membersRead = ok;
        // -1 accompanies a failed read, and updateAccountPage shows "?" whenever membersRead is
        // false.
        dialog->m_session.members = ok ? count : -1;
        dialog->updateAccountPage();
        then();
    });
}

void TFAcc1::readOwnPhotoAndInfo(std::function<void()> then)
{
    QPointer<TFAcc1> self(this);
    // The nick is captured now so both requests ask about the same account.
    const QString nick = m_session.user.Nick;
    m_service.photoGet(nick, [self, nick, then](bool ok, const QByteArray &jpeg) {
        TFAcc1 *dialog = self.data();
        if (!dialog) {
            return;
        }
        // A failed photo read clears the photo, so the placeholder shows.
        dialog->m_session.ownPhoto = ok ? jpeg : QByteArray();
        // The info reply's flag is not checked; the record replaces the member's info as given.
        dialog->m_service.infoRead(nick, [self, then](bool, const TInfo14 &info) {
            TFAcc1 *again = self.data();
            if (!again) {
                return;
            }
            again->m_session.user.Info = info;
            again->updatePages();
            then();
        });
    });
}

void TFAcc1::readPresident(std::function<void()> then)
{
    const QString nick = m_session.topTen[0].Nick;
    // With no successful top ten, or an empty first line, there is no president. The stored info
    // and photo are cleared, and `then` runs at once, before this method returns.
    if (!m_session.topTenRead || nick.isEmpty()) {
        m_session.presidentInfo = {};
        m_session.presidentPhoto.clear();
        then();
        return;
    }
    QPointer<TFAcc1> self(this);
    m_service.infoRead(nick, [self, nick, then](bool, const TInfo14 &info) {
        TFAcc1 *dialog = self.data();
        if (!dialog) {
            return;
        }
        dialog->m_session.presidentInfo = info;
        dialog->m_service.photoGet(nick, [self, then](bool ok, const QByteArray &jpeg) {
            TFAcc1 *again = self.data();
            if (!again) {
                return;
            }
            again->m_session.presidentPhoto = ok ? jpeg : QByteArray();
            again->updatePages();
            then();
        });
    });
}

void TFAcc1::createAccount()
{
    TKyxUser &user = m_session.user;
    // The registration date in one form whatever the locale.
    user.DateR = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // New accounts start with these reserve values and a zero balance.
    user.R01 = user.R02 = user.R03 = QStringLiteral("xxx");
    user.R04 = user.R05 = user.R06 = 0;
    user.Country1 = countryNames(m_country->code()).wire;
    user.Country2 = m_country->codeText();
    // The busy count covers the whole chain and is released at its end, or early when creation
    // fails.
    ++m_busy;
    updateAccountPage();
    QPointer<TFAcc1> self(this);
    m_service.create(user, [self](int result) {
        TFAcc1 *dialog = self.data();
        if (!dialog) {
            return;
        }
        static constexpr int Messages[3] = {Created, NickTaken, NotCreated};
        // The result is clamped into 0..2 to pick the message: 1 gives the nick-taken text, and 2
        // or more the not-created text.
        emit dialog->messageRequested(texts::displayText(Messages[std::clamp(result, 0, 2)]));
        AccountSession &session = dialog->m_session;
        // Any non-zero result leaves the session logged out and resets the registration date.
        if (result != 0) {
            session.state = AccountSession::State::LoggedOut;
            session.user.DateR = QStringLiteral("00.00.0000");
            --dialog->m_busy;
            dialog->updateAccountPage();
            return;
        }
        session.state = AccountSession::State::LoggedIn;
        session.ownPhoto.clear();
        dialog->readMembers([self] {
            TFAcc1 *counted = self.data();
            if (!counted) {
                return;
            }
            const QString nick = counted->m_session.user.Nick;
            const QString pw = counted->m_session.user.Pw;
            counted->m_service.login(nick, pw, [self, nick, pw](bool ok, const TKyxUser &record) {
                TFAcc1 *logged = self.data();
                if (!logged) {
                    return;
                }
                if (ok) {
                    TKyxUser &u = logged->m_session.user;
                    // The info entered before login is kept. The service's record replaces
                    // everything else, while nick and password keep what was typed.
                    const TInfo14 info = u.Info;
                    u = record;
                    u.Nick = nick;
                    u.Pw = pw;
                    u.PwC = QString::fromLatin1(encipherPasswordText(pw));
                    u.Info = info;
                }
                // Reached whether or not the login succeeded; the chain goes on to read game,
                // place, photo and info.
                logged->readGameAndPlace([self] {
                    if (TFAcc1 *placed = self.data()) {
                        placed->readOwnPhotoAndInfo([self] {
                            TFAcc1 *done = self.data();
                            if (!done) {
                                return;
                            }
                            --done->m_busy;
                            done->updateAccountPage();
                            emit done->sessionChanged();
                        });
                    }
                });
            });
        });
    });
}

void TFAcc1::logInOrOut()
{
    AccountSession &session = m_session;
    // Signing out is local: no request is made, and the state and balances are cleared at once.
    if (session.loggedIn()) {
        session.state = AccountSession::State::LoggedOut;
        session.ownPhoto.clear();
        session.user.R04 = session.user.R05 = session.user.R06 = 0;
        updateAccountPage();
        updatePages();
        emit sessionChanged();
        return;
    }
    // The credentials come from the edits and are captured by value for the reply.
    const QString nick = m_nick->text();
    const QString pw = m_password->text();
    ++m_busy;
    updateAccountPage();
    QPointer<TFAcc1> self(this);
    m_service.login(nick, pw, [self, nick, pw](bool ok, const TKyxUser &record) {
        TFAcc1 *dialog = self.data();
        if (!dialog) {
            return;
        }
        AccountSession &s = dialog->m_session;
        if (!ok) {
            emit dialog->messageRequested(texts::displayText(LoginFailed));
            // A failed login leaves the state unchanged and clears the read flags, so the result
            // pages show blanks.
            s.gameRead = false;
            s.membersRead = false;
            --dialog->m_busy;
            dialog->updateAccountPage();
            dialog->updatePages();
            return;
        }
        s.state = AccountSession::State::LoggedIn;
        s.user = record;
        s.user.Nick = nick;
        s.user.Pw = pw;
        s.user.PwC = QString::fromLatin1(encipherPasswordText(pw));
        dialog->m_country->setCode(s.user.Country2);
        // Every step reads the dialog afresh: a reply may come after it has closed.
        auto finish = [self] {
            TFAcc1 *done = self.data();
            if (!done) {
                return;
            }
            --done->m_busy;
            done->updateAccountPage();
            done->updatePages();
            emit done->sessionChanged();
        };
        // Chain order: game and place, members, own photo and info, president, and finally finish,
        // which releases the busy count.
        dialog->readGameAndPlace([self, finish] {
            TFAcc1 *placed = self.data();
            if (!placed) {
                return;
            }
            placed->readMembers([self, finish] {
                TFAcc1 *counted = self.data();
                if (!counted) {
                    return;
                }
                counted->readOwnPhotoAndInfo([self, finish] {
                    if (TFAcc1 *described = self.data()) {
                        described->readPresident(finish);
                    }
                });
            });
        });
    });
}

void TFAcc1::saveLogin()
{
    // Writes the nick and the enciphered password. After a failed write, the presence flag follows
    // whether the file actually exists.
    if (m_userFile.write({m_session.user.Nick, m_session.user.PwC.toLatin1()})) {
        m_session.userFilePresent = true;
    } else {
        m_session.userFilePresent = m_userFile.exists();
    }
    updateAccountPage();
}

void TFAcc1::deleteLogin()
{
    // The result of the removal is not used; presence is checked on disk instead.
    m_userFile.remove();
    m_session.userFilePresent = m_userFile.exists();
    updateAccountPage();
}

void TFAcc1::openInfoDialog()
{
    if (!m_session.loggedIn()) {
        return;
    }
    // exec() blocks while the dialog lives on the stack, so its connections end when it returns.
    TFAcc2 dialog(m_service, m_session.user, decodedPhoto(m_session.ownPhoto), this);
    connect(&dialog, &TFAcc2::messageRequested, this, &TFAcc1::messageRequested);
    connect(&dialog, &TFAcc2::infoChanged, this, [this](const TInfo14 &info) {
        m_session.user.Info = info;
        updatePages();
    });
    dialog.exec();
    // The president is re-read afterwards, so a change to the member's own info appears on the
    // president page when the member heads the list.
    readPresident([] {});
}

void TFAcc1::onInfoLineClicked(TFAcc2::InfoField field)
{
    const InfoLineAction action =
        infoLineAction(field, m_session.presidentInfo.*InfoMembers[field]);
    if (action.kind == InfoLineAction::Kind::Copy) {
        QGuiApplication::clipboard()->setText(action.text);
        emit messageRequested(texts::displayText(Copied));
    } else if (action.kind == InfoLineAction::Kind::Open) {
        QDesktopServices::openUrl(action.url);
    }
}

bool TFAcc1::eventFilter(QObject *watched, QEvent *event)
{
    // Only a release on a widget with the infoField property, a president line, is consumed. Every
    // other event passes on.
    if (event->type() == QEvent::MouseButtonRelease) {
        const QVariant field = watched->property("infoField");
        if (field.isValid()) {
            onInfoLineClicked(static_cast<TFAcc2::InfoField>(field.toInt()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace moravel::online
