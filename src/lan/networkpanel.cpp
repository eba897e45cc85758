// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/networkpanel.h"

#include "lan/address.h"
#include "lan/publicaddress.h"
#include "records/passworddialog.h"
#include "records/settings.h"
#include "texts/rows.h"
#include "texts/texts.h"
#include "widgets/kyxcardsbutton.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace moravel::lan {

namespace {

constexpr int AddressLength = 20;
// The highest port, 65535, has five digits.
constexpr int PortLength = 5;
// Matches the six entries of m_ipBoxes and the 1..6 range of ipBox(); the loop below lays them out
// as two columns of three.
constexpr int AddressBoxes = 6;
// Four boxes for interface addresses, so the public and the loopback address
// always keep a box of their own.
constexpr int InterfaceBoxes = AddressBoxes - 2;
constexpr char RouterHelpPage[] = "help/router.html";

bool onlyOf(const QString &text, bool allowDot)
{
    for (const QChar c : text) {
        if (!(c >= u'0' && c <= u'9') && !(allowDot && c == u'.')) {
            return false;
        }
    }
    return true;
}

} // namespace

// m_savedAddress and m_savedPort start from the settings and then follow each accepted edit, so a
// rejected keystroke or a role switch can restore the last good text; the panel always starts as
// host.
NetworkPanel::NetworkPanel(records::TFormPassword &dialog, records::Settings &settings,
                           QWidget *parent)
    : QWidget(parent), m_dialog(dialog), m_settings(settings), m_savedAddress(settings.hostAddress),
      m_savedPort(settings.port), m_webSite(QString::fromLatin1(DefaultWebSite)),
      m_request(new PublicAddressRequest(this))
{
    setObjectName(QStringLiteral("NetworkHalf"));

    auto *group = new QGroupBox(texts::displayText(texts::Row::ServerOrClient), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    m_host = new QRadioButton(texts::displayText(texts::Row::ServerCreatesGame), group);
    m_join = new QRadioButton(texts::displayText(texts::Row::ClientJoinsGame), group);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(10, 4, 10, 4);
    groupLayout->addWidget(m_host);
    groupLayout->addWidget(m_join);

    m_addressLabel = new QLabel(texts::displayText(texts::Row::EnterServerAddress), this);
    m_addressLabel->setObjectName(QStringLiteral("Label5"));
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("Edit4"));
    m_address->setMaxLength(AddressLength);
    m_portLabel = new QLabel(texts::displayText(texts::Row::EnterServerPort), this);
    m_portLabel->setObjectName(QStringLiteral("Label6"));
    m_port = new QLineEdit(this);
    m_port->setObjectName(QStringLiteral("Edit5"));
    m_port->setMaxLength(PortLength);
    m_gamesLabel = new QLabel(texts::displayText(texts::Row::NumberOfGames), this);
    m_gamesLabel->setObjectName(QStringLiteral("Label7"));
    m_games = new QSpinBox(this);
    m_games->setObjectName(QStringLiteral("SpinEdit1"));
    m_games->setRange(1, 30);
    m_games->setValue(1);
    m_gamesLabel->setEnabled(false);
    m_games->setEnabled(false);

    auto *entries = new QGridLayout;
    entries->setHorizontalSpacing(8);
    entries->setVerticalSpacing(4);
    entries->addWidget(m_addressLabel, 0, 0);
    entries->addWidget(m_address, 0, 1);
    entries->addWidget(m_portLabel, 1, 0);
    entries->addWidget(m_port, 1, 1);
    entries->addWidget(m_gamesLabel, 2, 0);
    entries->addWidget(m_games, 2, 1, Qt::AlignLeft);
    entries->setColumnStretch(1, 1);

    m_list = new TKyxCardsButton(texts::displayText(texts::Row::ReceiveAddresses), this);
    m_list->setObjectName(QStringLiteral("Button3"));
    // 30 pixels of padding on top of the caption's own width, so the caption is not clipped.
    m_list->setMinimumWidth(m_list->fontMetrics().horizontalAdvance(m_list->text()) + 30);
    m_help = new TKyxCardsButton(QStringLiteral("?"), this);
    m_help->setObjectName(QStringLiteral("Button4"));
    m_help->setFixedWidth(30);
    auto *listRow = new QHBoxLayout;
    listRow->addStretch();
    listRow->addWidget(m_list);
    listRow->addWidget(m_help);
    listRow->addStretch();

    auto *boxes = new QGridLayout;
    boxes->setHorizontalSpacing(8);
    boxes->setVerticalSpacing(4);
    for (int n = 0; n < AddressBoxes; ++n) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("EditIP%1").arg(n + 1));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignCenter);
        // Kept in the layout while hidden, so listing does not make the dialog jump.
        QSizePolicy policy = box->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        box->setSizePolicy(policy);
        box->hide();
        // Row n % 3, column n / 3: boxes 1 to 3 fill the left column and boxes 4 to 6 the right
        // one; n = 4 (box 5) lands in row 1, column 1.
        boxes->addWidget(box, n % 3, n / 3);
        m_ipBoxes[static_cast<size_t>(n)] = box;
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(group);
    layout->addLayout(entries);
    layout->addLayout(listRow);
    layout->addLayout(boxes);

    // Only the button being switched on calls setRole, so the other button's toggled(false) does
    // not cause a second call.
    connect(m_host, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            setRole(Role::Host);
        }
    });
    connect(m_join, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            setRole(Role::Join);
        }
    });
    connect(m_address, &QLineEdit::textChanged, this, &NetworkPanel::addressChanged);
    connect(m_port, &QLineEdit::textChanged, this, &NetworkPanel::portChanged);
    connect(m_list, &QPushButton::clicked, this, &NetworkPanel::listAddresses);
    connect(m_help, &QPushButton::clicked, this, &NetworkPanel::openRouterHelp);
    // On failure the address is empty: the box just loses its "..." placeholder, and the signal
    // still goes out, so a listener learns that the request has ended either way.
    connect(m_request, &PublicAddressRequest::finished, this, [this](const QString &address) {
        if (m_publicBox) {
            m_publicBox->setPlaceholderText({});
            m_publicBox->setText(address);
        }
        emit publicAddressShown(address);
    });

    // This runs portChanged, which keeps a digits-only saved port as m_savedPort.
    m_port->setText(m_savedPort);
    // Checking the button already reaches setRole through its toggled handler; the direct call
    // makes sure the address box ends up disabled and empty even if no toggle fires.
    m_host->setChecked(true);
    setRole(Role::Host);
}

NetworkPanel::~NetworkPanel() = default;

void NetworkPanel::setRole(Role role)
{
    // m_role is set before the address box is cleared, so the addressChanged call caused by that
    // clearing already sees Host and leaves m_savedAddress alone.
    m_role = role;
    {
        // With both buttons' signals blocked, checking a button here cannot re-enter setRole
        // through the toggled handlers.
        const QSignalBlocker blockHost(m_host);
        const QSignalBlocker blockJoin(m_join);
        (role == Role::Host ? m_host : m_join)->setChecked(true);
    }
    const bool joining = role == Role::Join;
    m_addressLabel->setEnabled(joining);
    m_address->setEnabled(joining);
    m_address->setText(joining ? m_savedAddress : QString());
}

QString NetworkPanel::addressText() const
{
    return m_address->text();
}

QString NetworkPanel::portText() const
{
    return m_port->text();
}

void NetworkPanel::addressChanged(const QString &text)
{
    if (!onlyOf(text, true)) {
        m_address->setText(m_savedAddress); // comes back here with a clean text
        return;
    }
    if (m_role == Role::Join && !text.isEmpty()) {
        m_savedAddress = text;
    }
    m_dialog.showStatus(0);
}

// A port such as "80a" is turned back into the last accepted digits; dots are refused here, unlike
// in the address.
void NetworkPanel::portChanged(const QString &text)
{
    if (!onlyOf(text, false)) {
        m_port->setText(m_savedPort);
        return;
    }
    // An emptied box keeps the last port to come back to.
    if (!text.isEmpty()) {
        m_savedPort = text;
    }
}

bool NetworkPanel::checkEntries()
{
    // The address is tested first and only while joining, so if both entries are bad the address
    // refusal is the one shown.
    if (m_role == Role::Join) {
        if (const int row = addressRefusal(m_address->text()); row != 0) {
            m_dialog.showStatus(row, m_address);
            return false;
        }
    }
    if (const int row = portRefusal(m_port->text()); row != 0) {
        m_dialog.showStatus(row, m_port);
        return false;
    }
    return true;
}

void NetworkPanel::storeEntries()
{
    // A host leaves settings.hostAddress as it was, so the last joined address survives a hosted
    // game.
    if (m_role == Role::Join) {
        m_settings.hostAddress = m_address->text();
    }
    m_settings.port = m_port->text();
}

void NetworkPanel::listAddresses()
{
    // Every box is cleared and hidden first, so a second listing with fewer interfaces leaves no
    // stale entries behind.
    for (QLineEdit *box : m_ipBoxes) {
        box->clear();
        box->setToolTip({});
        box->hide();
    }
    int next = 0;
    const auto show = [this, &next](const QString &text, const QString &hint) {
        QLineEdit *box = m_ipBoxes[static_cast<size_t>(next++)];
        box->setText(text);
        box->setToolTip(hint);
        box->show();
        return box;
    };
    // At most four interface addresses, then the public box, then loopback: at most six in all, so
    // next never passes index 5. With two interface addresses, boxes 1 and 2 hold them, box 3
    // waits for the public address, box 4 shows loopback and boxes 5 and 6 stay hidden.
    for (const QString &address : ownAddresses(InterfaceBoxes)) {
        show(address, {});
    }
    m_publicBox = show({}, m_webSite.host());
    m_publicBox->setPlaceholderText(QStringLiteral("..."));
    show(QStringLiteral("127.0.0.1"), QStringLiteral("Loop"));
    // Its finished signal fills m_publicBox through the handler connected in the constructor.
    m_request->start(m_webSite, m_timeoutMs);
}

bool NetworkPanel::publicAddressPending() const
{
    // True from start() until the reply has been handled.
    return m_request->running();
}

void NetworkPanel::openRouterHelp()
{
    QDesktopServices::openUrl(m_webSite.resolved(QUrl(QString::fromLatin1(RouterHelpPage))));
}

} // namespace moravel::lan
