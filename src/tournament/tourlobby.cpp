// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "tournament/tourlobby.h"

#include "texts/texts.h"
#include "tournament/tourtopten.h"
#include "widgets/dialogkit.h"
#include "widgets/kyxcardsbutton.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace moravel::tournament {

namespace {

// Rows of the results panel; build and showResults both index resultRows up to this count, so
// resultRows must give at least six rows.
constexpr int ResultsRows = 6;

QString rulesTip()
{
    // Title and text are HTML-escaped, so any markup characters in them show as written in the
    // rich-text tip.
    return QStringLiteral("<b>") + rulesHintTitle().toHtmlEscaped() + QStringLiteral("</b><br>") +
           rulesHintText().toHtmlEscaped();
}

// The records differ only by the sex character: the give-up request, the refresh's clearing and
// the link-failure path use 'X', while clearSeats uses 'M'.
SeatRecord emptyRecord(QChar sex)
{
    SeatRecord r;
    r.sex = sex;
    return r;
}

} // namespace

template <typename F> auto TFTour4::guarded(F f)
{
    // The callback runs only while the weak pointer to m_alive can still be locked, so service
    // replies that arrive after the dialog is gone are dropped; mutable lets a callback that
    // changes its captures run.
    return [alive = std::weak_ptr<bool>(m_alive), f = std::move(f)](auto &&...args) mutable {
        if (alive.lock()) {
            f(std::forward<decltype(args)>(args)...);
        }
    };
}

TFTour4::TFTour4(TourLobbyService &service, TourLobbyState &state, LobbyLink link, SeatRecord own,
                 Options options, QWidget *parent)
    : QDialog(parent), m_service(service), m_state(state), m_link(std::move(link)),
      m_options(std::move(options))
{
    setObjectName(QStringLiteral("FTour4"));
    setWindowTitle(QStringLiteral("WORLD ONLINE TOURNAMENT"));
    // The widgets must exist before refresh and applyOutcome paint them.
    build();

    m_state.own = std::move(own);
    m_state.held = {};
    m_state.linkError = false;
    m_refreshTimer.setInterval(m_options.refreshMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &TFTour4::refresh);
    m_linkTimer.setInterval(m_options.linkCheckMs);
    connect(&m_linkTimer, &QTimer::timeout, this, &TFTour4::checkLink);
    // The first refresh runs at once, without waiting for a timer interval.
    refresh();
    m_refreshTimer.start();
    m_linkTimer.start();
    readOwnRecord();
}

TFTour4::~TFTour4()
{
    *m_alive = false;
}

void TFTour4::build()
{
    auto *column = new QVBoxLayout(this);

    // The message band stands over the tables only while there is a message.
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("LabelWe"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setStyleSheet(QStringLiteral("color: #7a0000;"));
    m_message->setVisible(false);
    column->addWidget(m_message);

    auto *middle = new QHBoxLayout;
    auto *tables = new QGridLayout;
    tables->setHorizontalSpacing(10);
    tables->setVerticalSpacing(12);
    for (int t = 1; t <= TableCount; ++t) {
        auto *box = new QFrame(this);
        box->setObjectName(QStringLiteral("Table%1").arg(t));
        box->setFrameShape(QFrame::StyledPanel);
        auto *seats = new QVBoxLayout(box);
        seats->setSpacing(3);
        seats->setContentsMargins(4, 4, 4, 4);
        auto *caption = new QLabel(
            texts::displayText(1052) + QStringLiteral(" \u2116 ") + QString::number(t), box);
        caption->setObjectName(QStringLiteral("LabelT%1").arg(t));
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(widgets::scaledFont(font(), 1.1, true));
        caption->setToolTip(rulesTip());
        caption->setToolTipDuration(5000);
        // Captions and seat buttons sit in zero-based arrays indexed by table minus 1 and seat
        // minus 1; seatButton and tableCaption take one-based numbers.
        m_captions[static_cast<std::size_t>(t - 1)] = caption;
        seats->addWidget(caption);
        for (int s = 1; s <= SeatCount; ++s) {
            auto *button = new TKyxCardsButton(box);
            button->setObjectName(QStringLiteral("Seat%1_%2").arg(t).arg(s));
            button->setFixedSize(150, 28);
            button->setFont(widgets::scaledFont(font(), 0.9, true));
            // No silver captions: a closed seat is told by its lightened face, and
            // the nicks at a table stay readable on it.
            button->setToolTip(rulesTip());
            button->setToolTipDuration(5000);
            // Table and seat are captured by value, so each button reports its own place.
            connect(button, &QPushButton::clicked, this, [this, t, s] { clickSeat(t, s); });
            m_seats[static_cast<std::size_t>(t - 1)][static_cast<std::size_t>(s - 1)] = button;
            seats->addWidget(button);
        }
        // Five tables per row: table 7 goes to row (7-1)/5 = 1, column (7-1)%5 = 1.
        tables->addWidget(box, (t - 1) / 5, (t - 1) % 5);
    }
    middle->addLayout(tables);

    auto *side = new QVBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("ImageStatus"));
    m_status->setFixedSize(48, 48);
    side->addWidget(m_status, 0, Qt::AlignRight);
    auto *results = new QFrame(this);
    results->setObjectName(QStringLiteral("PanelPl"));
    results->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(results);
    auto *heading = new QLabel(texts::displayText(197), results);
    heading->setObjectName(QStringLiteral("LabelPl"));
    heading->setFont(widgets::scaledFont(font(), 1.2, true));
    heading->setAlignment(Qt::AlignCenter);
    grid->addWidget(heading, 0, 0, 1, 2);
    // resultRows is called with an empty record and no place only for the row labels; showResults
    // fills in the values.
    const auto rows = resultRows({}, std::nullopt);
    for (int r = 0; r < ResultsRows; ++r) {
        auto *label =
            new QLabel(rows[static_cast<std::size_t>(r)].label + QLatin1Char(':'), results);
        auto *value = new QLabel(results);
        value->setObjectName(QStringLiteral("ResultValue%1").arg(r + 1));
        value->setFont(widgets::scaledFont(font(), 1.0, true));
        grid->addWidget(label, r + 1, 0);
        grid->addWidget(value, r + 1, 1);
        m_resultValues[static_cast<std::size_t>(r)] = value;
    }
    side->addWidget(results);
    m_admin = new QLineEdit(this);
    m_admin->setObjectName(QStringLiteral("Edit1"));
    m_admin->setMaxLength(64);
    side->addWidget(m_admin);
    side->addStretch();
    m_up = new TKyxCardsButton(texts::displayText(254), this);
    m_up->setObjectName(QStringLiteral("ButtonUp"));
    m_up->setToolTip(texts::displayText(107) + QStringLiteral(" 1"));
    connect(m_up, &QPushButton::clicked, this, &TFTour4::refresh);
    m_top = new TKyxCardsButton(QStringLiteral("Top 10"), this);
    m_top->setObjectName(QStringLiteral("ButtonTop"));
    connect(m_top, &QPushButton::clicked, this, &TFTour4::openTopTen);
    m_ok = new TKyxCardsButton(texts::displayText(159), this);
    m_ok->setObjectName(QStringLiteral("ButtonOk"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::close);
    for (TKyxCardsButton *b : {m_up, m_top, m_ok}) {
        b->setFixedSize(150, 30);
        b->setGrayDis(true);
        side->addWidget(b, 0, Qt::AlignHCenter);
    }
    middle->addLayout(side);
    column->addLayout(middle);

    // Stays hidden until readOwnRecord knows whether the own nick is the administrator.
    m_admin->setVisible(false);
}

TKyxCardsButton *TFTour4::seatButton(int table, int seat) const
{
    // There is no range check: table must be 1..TableCount and seat 1..SeatCount.
    return m_seats[static_cast<std::size_t>(table - 1)][static_cast<std::size_t>(seat - 1)];
}

QLabel *TFTour4::tableCaption(int table) const
{
    return m_captions[static_cast<std::size_t>(table - 1)];
}

QString TFTour4::resultValue(int row) const
{
    // row is one-based, 1..ResultsRows.
    return m_resultValues[static_cast<std::size_t>(row - 1)]->text();
}

void TFTour4::setOwnAddress(const QString &address)
{
    // An empty address is stored as "X" rather than left empty.
    m_state.own.ip = address.isEmpty() ? QStringLiteral("X") : address;
}

bool TFTour4::administrator() const
{
    // An empty administrator option means nobody is administrator, even a player with an empty
    // nick.
    return !m_options.administrator.isEmpty() && m_state.own.nick == m_options.administrator;
}

void TFTour4::readOwnRecord()
{
    m_admin->setVisible(administrator());
    // The two chained requests count as one busy request, so seat clicks are ignored until the
    // place reply lowers m_busy. If the rating read fails, the earlier score stays and the place
    // is still asked for it.
    ++m_busy;
    m_service.rating(m_state.own.nick, guarded([this](std::optional<TourLobbyService::Rating> r) {
                         if (r) {
                             m_state.own.score = r->score;
                             m_state.own.games = r->games;
                             m_state.own.rating = r->rating;
                         }
                         m_service.place(u's', m_state.own.score,
                                         guarded([this](std::optional<int> place) {
                                             --m_busy;
                                             showResults(place);
                                         }));
                     }));
}

void TFTour4::showResults(std::optional<int> place)
{
    const OwnRecord own{m_state.own.nick, m_state.own.city, m_state.own.score, m_state.own.games,
                        m_state.own.rating};
    const auto rows = resultRows(own, place);
    for (int r = 0; r < ResultsRows; ++r) {
        m_resultValues[static_cast<std::size_t>(r)]->setText(
            rows[static_cast<std::size_t>(r)].value);
    }
    // Emitted even when the place could not be read; the place row then gets whatever resultRows
    // gives for no place.
    Q_EMIT resultsRead();
}

void TFTour4::refresh()
{
    // Only one refresh is in flight; requests arriving meanwhile set a flag, and all of them
    // together cause a single further refresh.
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    // Tables are read first, then server information, from inside the first reply, so both results
    // meet in one refresh input.
    m_service.tables(guarded([this](std::optional<TablesRead> tables) {
        m_service.serverInfo(guarded(
            [this, tables = std::move(tables)](std::optional<std::pair<QChar, QString>> info) {
                RefreshInput input;
                input.tablesRead = tables.has_value();
                input.infoRead = info.has_value();
                if (tables) {
                    input.tables = tables->tables;
                    m_state.serverAddress = tables->serverAddress;
                    // The base port is one below table 1's port: 7001 gives 7000.
                    m_state.basePort = tables->table1Port - 1;
                }
                if (info) {
                    input.status = info->first;
                    input.message = info->second;
                    m_state.status = info->first;
                    m_state.message = info->second;
                } else {
                    m_state.status = u'X';
                }
                const RefreshOutcome outcome =
                    applyRefresh(input, m_state.own.nick, m_state.held,
                                 m_link.up ? m_link.up() : false, m_failedReads);
                m_failedReads = outcome.failedReadsInARow;
                applyOutcome(outcome, true);
                // The flag is cleared before refreshed and the rerun, so the rerun starts at once
                // instead of being queued again.
                m_refreshing = false;
                ++m_refreshes;
                Q_EMIT refreshed();
                if (m_refreshAgain) {
                    m_refreshAgain = false;
                    refresh();
                }
            }));
    }));
}

void TFTour4::applyOutcome(const RefreshOutcome &outcome, bool clearNow)
{
    for (int t = 1; t <= TableCount; ++t) {
        for (int s = 1; s <= SeatCount; ++s) {
            const SeatButtonView &view =
                outcome.buttons[static_cast<std::size_t>(t - 1)][static_cast<std::size_t>(s - 1)];
            TKyxCardsButton *button = seatButton(t, s);
            button->setText(view.caption);
            button->setEnabled(view.enabled);
            // Dimmed seats are lightened by 40; every other seat shows no lightening.
            button->setKLightSB(view.dimmed ? 40 : 0);
        }
    }
    m_message->setText(outcome.message);
    QFont f = m_message->font();
    // The pixel size comes from messageFontHeight for this text, so it depends on the message.
    f.setPixelSize(messageFontHeight(outcome.message));
    f.setBold(true);
    m_message->setFont(f);
    showMessageBand(!outcome.message.isEmpty());
    const QString state = outcome.serverOn ? QStringLiteral("On") : QStringLiteral("Off");
    m_status->setPixmap(widgets::dialogPicture(outcome.serverOn ? QStringLiteral("GTourOn")
                                                                : QStringLiteral("GTourOff"),
                                               m_status->size()));
    m_status->setToolTip(QStringLiteral("<b>Server</b><br>") + state);
    m_status->setAccessibleName(QStringLiteral("Server ") + state);
    for (TKyxCardsButton *b : {m_up, m_ok, m_top}) {
        b->setEnabled(outcome.lobbyButtonsEnabled);
    }
    if (clearNow && outcome.clearOnService) {
        const HeldSeat cleared = *outcome.clearOnService;
        // The clearing request is sent without waiting for an answer, and its result is ignored.
        m_service.seat(cleared.table, cleared.seat, 0, emptyRecord(u'X'), [](int) {});
    }
    // The held seat changes only after the clearing request went out; dropLink then gives up the
    // game link too.
    m_state.held = outcome.held;
    if (outcome.dropLink && m_link.giveUp) {
        m_link.giveUp();
    }
}

void TFTour4::showMessageBand(bool shown)
{
    // Nothing happens when the band already has the wanted visibility, so the window is never
    // resized twice for one change.
    if (shown == m_message->isVisibleTo(this)) {
        return;
    }
    // The window grows or shrinks by the band, so the tables keep their size.
    const int before = height();
    const int band =
        (shown ? m_message->sizeHint().height() : m_message->height()) + layout()->spacing();
    m_message->setVisible(shown);
    if (isVisible()) {
        layout()->activate(); // the new minimum height, before the window is resized
        resize(width(), before + (shown ? band : -band));
    }
}

void TFTour4::clickSeat(int table, int seat)
{
    if (m_busy > 0) {
        return; // one seat request at a time
    }
    // seatClick decides from the held seat alone: giving up, taking or nothing.
    switch (seatClick(m_state.held, table, seat)) {
    case SeatClick::GiveUp:
        giveUp(table, seat);
        break;
    case SeatClick::Take:
        take(table, seat);
        break;
    case SeatClick::Nothing:
        break;
    }
}

void TFTour4::clearSeats(int table, std::array<bool, SeatCount> seats, std::function<void()> then)
{
    // Finds the lowest flagged seat; with none flagged, then runs at once.
    int first = 0;
    for (int s = 1; s <= SeatCount && first == 0; ++s) {
        if (seats[static_cast<std::size_t>(s - 1)]) {
            first = s;
        }
    }
    if (first == 0) {
        then();
        return;
    }
    seats[static_cast<std::size_t>(first - 1)] = false;
    // One request at a time: the reply clears the next flagged seat, so {false, true, false, true}
    // clears seat 2, then seat 4, then runs then. Each step works on its own copy of the flags,
    // and reply results are ignored.
    m_service.seat(table, first, 0, emptyRecord(u'M'),
                   guarded([this, table, seats, then = std::move(then)](int) mutable {
                       clearSeats(table, seats, std::move(then));
                   }));
}

void TFTour4::giveUp(int table, int seat)
{
    ++m_busy;
    // A request with code 2 frees the held seat; m_busy stays raised until finish, which runs
    // after every further seat is cleared or at once on failure.
    m_service.seat(table, seat, 2, emptyRecord(u'X'), guarded([this, table, seat](int result) {
                       const auto finish = [this] {
                           --m_busy;
                           refresh();
                       };
                       if (result != 0) {
                           sound(QStringLiteral("WWrongs"));
                           finish();
                           return;
                       }
                       // The held seat is forgotten before the link gives up, so a refresh started
                       // meanwhile does not treat the seat as held.
                       m_state.held = {};
                       if (m_link.giveUp) {
                           m_link.giveUp();
                       }
                       clearSeats(table, seatsClearedAfterGivingUp(seat), finish);
                   }));
}

void TFTour4::take(int table, int seat)
{
    ++m_busy;
    // The earlier seats, read one by one, for the same-address rule.
    auto earlier = std::make_shared<std::array<LobbySeat, SeatCount>>();
    auto readNext = std::make_shared<std::function<void(int)>>();
    // Only a pending read holds the chain, so an abandoned one is freed with it.
    std::weak_ptr<std::function<void(int)>> chain = readNext;
    *readNext = [this, table, seat, earlier, chain](int s) {
        // Seat 3 reads seats 1 and 2 first; seat 1 goes straight to the check. A failed read
        // leaves that entry default-constructed.
        if (s >= seat) {
            if (sameAddressRefused(*earlier, seat, m_state.own.ip, m_state.serverAddress,
                                   administrator())) {
                // A refused take sends no seat request; m_busy is lowered here because
                // takeAfterCheck is not reached.
                --m_busy;
                message(texts::displayText(1050));
                return;
            }
            takeAfterCheck(table, seat);
            return;
        }
        m_service.seatRead(
            table, s, guarded([earlier, next = chain.lock(), s](std::optional<LobbySeat> read) {
                if (read) {
                    (*earlier)[static_cast<std::size_t>(s - 1)] = *read;
                }
                (*next)(s + 1);
            }));
    };
    (*readNext)(1);
}

void TFTour4::takeAfterCheck(int table, int seat)
{
    // A request with code 1 takes the seat with the own record; m_busy is lowered on every reply.
    m_service.seat(table, seat, 1, m_state.own, guarded([this, table, seat](int result) {
                       --m_busy;
                       if (result != 0) {
                           sound(QStringLiteral("WWrongs"));
                           refresh();
                           return;
                       }
                       m_state.held = {table, seat};
                       QString address = m_state.serverAddress;
                       // Only the administrator can send the game link to another address, by
                       // typing it into the edit; the lobby state keeps the service's address.
                       if (administrator() && !m_admin->text().trimmed().isEmpty()) {
                           address = m_admin->text().trimmed();
                       }
                       const auto endpoint = gameEndpoint(address, m_state.basePort, table);
                       if (!endpoint || !m_link.connect) {
                           // Nowhere sound to connect to: as a failed link, the seat is freed.
                           m_state.linkError = true;
                       } else {
                           m_link.connect(*endpoint, seat);
                       }
                       // Refresh runs in every case; a link error set above is picked up by
                       // checkLink on its next tick.
                       refresh();
                   }));
}

void TFTour4::checkLink()
{
    // Polled by m_linkTimer; the flag is cleared first, so each failure is reported once.
    if (!m_state.linkError) {
        return;
    }
    m_state.linkError = false;
    message(texts::displayText(1048));
    const HeldSeat held = m_state.held;
    // The held seat is forgotten before its table is cleared, so the seat does not count as held
    // during the clearing.
    m_state.held = {};
    if (!held.held()) {
        refresh();
        return;
    }
    ++m_busy;
    clearSeats(held.table, seatsClearedAfterLinkFailure(held.seat), [this] {
        --m_busy;
        refresh();
    });
}

void TFTour4::openTopTen()
{
    sound(QStringLiteral("WOpenFo"));
    // A custom handler that returns true takes the place of the built-in window.
    if (m_openTop && m_openTop()) {
        return;
    }
    TFormTourTop10 top(topTenSource(m_service),
                       {m_state.own.score, m_state.own.rating, m_state.own.games}, this);
    // exec is modal and returns only when the top-ten window closes.
    top.exec();
}

void TFTour4::closeEvent(QCloseEvent *event)
{
    if (m_state.held.held()) {
        // The timers keep running while the window stays open.
        event->ignore(); // a held seat is given up first
        return;
    }
    m_refreshTimer.stop();
    m_linkTimer.stop();
    QDialog::closeEvent(event);
}

void TFTour4::reject()
{
    // Escape is refused the same way as closing while a seat is held.
    if (m_state.held.held()) {
        return;
    }
    m_refreshTimer.stop();
    m_linkTimer.stop();
    QDialog::reject();
}

void TFTour4::message(const QString &text)
{
    // A display handler, when set, takes the place of the modal message box.
    if (m_show) {
        m_show(text);
    } else {
        QMessageBox::information(this, QStringLiteral("Moravel"), text);
    }
}

void TFTour4::sound(const QString &name)
{
    // Without a sound handler nothing is played.
    if (m_sound) {
        m_sound(name);
    }
}

} // namespace moravel::tournament
