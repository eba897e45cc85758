// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/passworddialog.h"

#include "core/matchstate.h"
#include "records/clubrecord.h"
#include "records/settings.h"
#include "texts/cp1251.h"
#include "texts/rows.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"
#include "widgets/kyxcardsbutton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QValidator>

namespace moravel::records {
namespace {

// The club keeps names and passwords in Windows-1251: a character without a byte
// there would be stored as "?", and two different passwords would then match.
class Cp1251Validator : public QValidator {
public:
    using QValidator::QValidator;
    // Any character below 0x20 is refused at once, then the whole text must encode in
    // Windows-1251; with no Intermediate state, a keystroke that breaks either rule is not taken.
    // The name box and both password boxes share this one validator.
    State validate(QString &input, int &) const override
    {
        for (const QChar c : input) {
            if (c.unicode() < 0x20) {
                return Invalid;
            }
        }
        return cp1251::canEncode(input) ? Acceptable : Invalid;
    }
};

// Limit on the name box while a network step is set, in place of NameWidth.
constexpr int NetworkNameWidth = 4;

// Sources 1 through MemberCount are lines of the club; any other value, such as 6, is handled as a
// new player.
bool isMember(int source)
{
    return source >= 1 && source <= MemberCount;
}

} // namespace

TFormPassword::TFormPassword(const ClubFile &club, Settings &settings, int source, Mode mode,
                             QWidget *parent)
    : QDialog(parent), m_club(club), m_settings(settings), m_source(source), m_mode(mode)
{
    setObjectName(QStringLiteral("FormPassword"));
    setWindowTitle(texts::displayText(texts::Row::Welcome));
    // Only a log-in to a member's line counts as a member; Rename mode always lays the dialog out
    // as for a new player.
    const bool member = mode == Mode::LogIn && isMember(source);

    auto *heading = new QLabel(texts::displayText(texts::Row::Welcome), this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setFont(widgets::scaledFont(font(), 1.5, true));
    heading->setStyleSheet(QStringLiteral("color: #000080"));

    auto *validator = new Cp1251Validator(this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("EditName"));
    m_name->setMaxLength(NameWidth);
    m_name->setValidator(validator);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("EditPassword"));
    m_passwordAgain = new QLineEdit(this);
    m_passwordAgain->setObjectName(QStringLiteral("EditPassword2"));
    for (QLineEdit *box : {m_password, m_passwordAgain}) {
        box->setMaxLength(PasswordLength);
        box->setEchoMode(QLineEdit::Password);
        box->setValidator(validator);
    }

    // A member's name comes from club line source - 1 and cannot be edited, and the second
    // password box is disabled because only the stored password is checked. If members() yields
    // nothing, the name box stays empty.
    if (member) {
        QString name;
        if (const auto members = club.members()) {
            name = (*members)[static_cast<size_t>(source - 1)].name();
        }
        m_name->setText(name);
        m_name->setEnabled(false);
        m_passwordAgain->setEnabled(false);
    } else {
        m_name->setText(settings.playerName);
        m_name->selectAll();
    }

    auto *form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->setVerticalSpacing(4);
    form->addRow(texts::displayText(texts::Row::EnterYourName), m_name);
    form->addRow(texts::displayText(texts::Row::EnterYourPassword), m_password);
    form->addRow(texts::displayText(texts::Row::PasswordAgain), m_passwordAgain);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Status"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold"));
    // Room for one line, so a refusal does not make the dialog jump.
    m_status->setMinimumHeight(fontMetrics().height() + 4);

    m_networkPanel = new QWidget(this);
    m_networkPanel->setObjectName(QStringLiteral("NetworkPanel"));
    m_networkPanel->hide();

    auto *ok = widgets::okButton(this);
    connect(ok, &QPushButton::clicked, this, &TFormPassword::confirm);
    auto *cancel = widgets::cancelButton(this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = widgets::centredButtonRow({ok, cancel});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 14, 24, 14);
    layout->setSpacing(8);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addWidget(m_networkPanel);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    (member ? m_password : m_name)->setFocus();
}

QString TFormPassword::typedName() const
{
    return m_name->text();
}

QString TFormPassword::typedPassword() const
{
    return m_password->text();
}

// An empty step hides the panel again. The name limit changes only while the name box is editable,
// so a member's fixed name is untouched. With a step set, a stored name of three characters is
// kept, while one of six is replaced by the MrX text.
void TFormPassword::setNetworkStep(std::function<bool()> step)
{
    m_networkStep = std::move(step);
    const bool network = static_cast<bool>(m_networkStep);
    m_networkPanel->setVisible(network);
    if (m_name->isEnabled()) {
        m_name->setMaxLength(network ? NetworkNameWidth : NameWidth);
        if (network) {
            m_name->setText(m_settings.playerName.size() <= NetworkNameWidth
                                ? m_settings.playerName
                                : texts::displayText(texts::Row::MrX));
            m_name->selectAll();
        }
    }
}

// The row is kept for statusRow(), and row 0 empties the line. A line edit passed as focus has its
// text selected so it can be retyped at once.
void TFormPassword::showStatus(int row, QWidget *focus)
{
    m_statusRow = row;
    m_status->setText(row != 0 ? texts::displayText(row) : QString());
    if (focus) {
        focus->setFocus();
        if (auto *box = qobject_cast<QLineEdit *>(focus)) {
            box->selectAll();
        }
    }
}

// The dialog's own name test runs first, then the club's log-in, then any network step. The dialog
// closes only when all of them pass; each refusal shows a status row and leaves it open.
void TFormPassword::confirm()
{
    const QString name = m_name->text();
    const bool member = m_mode == Mode::LogIn && isMember(m_source);
    // A name opening with "#" would read back as an empty place of the club.
    if (name.trimmed().isEmpty() || (!member && name.startsWith(QLatin1Char('#')))) {
        showStatus(67, m_name);
        return;
    }
    // Stored before the club is asked, so the typed name is remembered even when the log-in is
    // refused.
    m_settings.playerName = name;

    // Anyone not logging in to a member's line, Rename included, goes to the club as a new player.
    const int source = member ? m_source : static_cast<int>(PlayerSource::NewPlayer);
    const auto login = m_club.logIn(source, name, m_password->text(), m_passwordAgain->text());
    switch (login.status) {
    case ClubFile::Login::Ok:
        break;
    // Row 67 serves every name problem, the local test above included; password problems put the
    // focus in the first password box.
    case ClubFile::Login::EmptyName:
    case ClubFile::Login::NoMember:
        showStatus(67, m_name);
        return;
    case ClubFile::Login::PasswordsDiffer:
        showStatus(68, m_password);
        return;
    case ClubFile::Login::WrongPassword:
        showStatus(69, m_password);
        return;
    case ClubFile::Login::FileError:
        showStatus(92, m_password);
        return;
    }
    // Clears any refusal left from an earlier attempt.
    showStatus(0);
    m_player = login.record;
    // The player is already stored, so player() is filled even if the step refuses; a refusal
    // keeps the dialog open, and the step can give its reason through showStatus.
    if (m_networkStep && !m_networkStep()) {
        return;
    }
    accept();
}

std::optional<PlayerRecord> welcomePlayer(QWidget *parent, const ClubFile &club, Settings &settings,
                                          int source, std::function<bool()> networkStep)
{
    TFormPassword dialog(club, settings, source, TFormPassword::Mode::LogIn, parent);
    // An empty step is not passed on, so the panel stays hidden and accepting needs only the name
    // and password checks.
    if (networkStep) {
        dialog.setNetworkStep(std::move(networkStep));
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.player();
}

// Rename mode makes the dialog check the new name and passwords as a new player's log-in. After
// that, a member's club line is rewritten through changeName, while any other source only copies
// the new name and password into current, keeping everything else.
std::optional<RenamedPlayer> renamePlayer(QWidget *parent, ClubFile &club, Settings &settings,
                                          int source, const PlayerRecord &current)
{
    TFormPassword dialog(club, settings, source, TFormPassword::Mode::Rename, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    RenamedPlayer renamed{source, current};
    if (isMember(source)) {
        const auto result =
            club.changeName(source, current.asRecord(), dialog.typedName(), dialog.typedPassword());
        // A club that cannot be written is not treated as a failure here; only other errors show
        // the disk message and drop the rename.
        if (result.status != ClubFile::Status::Ok &&
            result.status != ClubFile::Status::NotWritable) {
            QMessageBox::critical(parent, QString(),
                                  texts::displayText(texts::Row::DiskWriteError));
            return std::nullopt;
        }
        // A club that may not be written still gives the match its new name.
        if (result.status == ClubFile::Status::Ok && result.newSource != 0) {
            // A newSource of 0 keeps the member's old line number.
            renamed.source = result.newSource;
        }
        renamed.player.nameField = result.record.nameField();
        renamed.player.storedPassword = result.record.storedPassword();
    } else {
        // The record built by the dialog's new-player log-in carries the name field and stored
        // password.
        renamed.player.nameField = dialog.player().nameField;
        renamed.player.storedPassword = dialog.player().storedPassword;
    }
    // The typed name follows the success text directly.
    QMessageBox::information(parent, QString(),
                             texts::displayText(texts::Row::NameOrPasswordChanged) +
                                 dialog.typedName());
    return renamed;
}

} // namespace moravel::records
