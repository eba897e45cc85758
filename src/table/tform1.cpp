// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
// The table window's life: building it, its size, and the match it presents
// being started and left. Drawing (tabledrawing.cpp), presenting the match
// (tablepresenter.cpp) and input (tableinput.cpp) have files of their own.
#include "table/tform1.h"

#include "ai/strongworker.h"
#include "table/sprite.h"
#include "table/tablebutton.h"
#include "table/tablepaint.h"
#include "texts/rows.h"
#include "texts/texts.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <algorithm>

namespace moravel::table {

TForm1::TForm1(Match &match, const Options &options, QWidget *parent)
    : QWidget(parent), m_match(match), m_options(options),
      m_art(options.packFolders.isEmpty() ? resources::ResourceStore()
                                          : resources::ResourceStore(options.packFolders)),
      m_cursors(this)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Moravel"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus); // F1 reaches the window, not a button
    m_options.speed = std::clamp(m_options.speed, MinSpeed, MaxSpeed);
    m_cursors.setOwnCursors(m_options.ownCursors);

    m_button7 = makeTableButton(this, QStringLiteral("Button7"));
    m_button8 = makeTableButton(this, QStringLiteral("Button8"));
    m_button7->hide();
    m_button8->hide();
    // The flow reports changes only; both start disabled as the flow does.
    m_button7->setEnabled(false);
    m_button8->setEnabled(false);
    connect(m_button7, &QAbstractButton::clicked, this, &TForm1::onActionButtonClicked);
    connect(m_button8, &QAbstractButton::clicked, this, &TForm1::onExitButtonClicked);

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(200);
    connect(&m_timer1, &QTimer::timeout, this, &TForm1::onPlayTimer);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *quit = m_popup->addAction(texts::displayText(texts::Row::ExitToMenu));
    quit->setObjectName(QStringLiteral("Quit"));
    connect(quit, &QAction::triggered, this, &TForm1::quitRequested);

    m_queue.setIdleHandler([this] { updateHandCursor(); });
    applyWindowSize(m_options.mode);
    m_match.setPresenter(this);
}

TForm1::~TForm1()
{
    // Its thread goes first, so no card of it is posted to a window being taken apart.
    m_strong.reset();
    if (m_match.presenter() == this) {
        m_match.setPresenter(nullptr);
    }
    // A flight still in the air must not land on a window being taken apart.
    delete m_flight.data();
    m_queue.clearPending();
}

void TForm1::setFlySpeed(int speed)
{
    m_options.speed = std::clamp(speed, MinSpeed, MaxSpeed);
}

void TForm1::applyWindowSize(int mode)
{
    m_options.mode = isValidMode(mode) ? mode : 1;
    if (m_options.mode == 2) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const QScreen *scr = screen() ? screen() : QGuiApplication::primaryScreen();
        const QRect avail = scr ? scr->availableGeometry() : QRect(0, 0, 1024, 768);
        setGeometry(avail);
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        const Size client = fixedClientSize(m_options.mode);
        setFixedSize(client.width, client.height);
    }
    relayout();
}

void TForm1::relayout()
{
    const Size client = m_options.mode == 2 ? Size{width(), height()} : Size{};
    m_layout = layoutTable(m_options.mode, client, m_art.wideDeck());
    m_background = m_art.background(QSize(m_layout.client.width, m_layout.client.height));

    m_button7->setGeometry(toQRect(m_layout.actionButton));
    m_button8->setGeometry(toQRect(m_layout.exitButton));
    setTableButtonFontHeight(m_button7, m_layout.scale.S(13));
    setTableButtonFontHeight(m_button8, m_layout.scale.S(13));
    repaintAll();
}

void TForm1::startMatch(const QString &playerName, int matchNumber)
{
    MatchStart start;
    start.playerName = playerName.toStdString();
    start.matchNumber = std::max(1, matchNumber);
    startMatch(start, PlayerSource::NewPlayer);
}

void TForm1::startMatch(const MatchStart &start, PlayerSource source)
{
    MatchState &s = m_match.state();
    s.Network = false;
    s.Source = source;
    s.LeadShowsTrumps = m_options.leadShowsTrumps;
    m_match.startMatch(start);
}

void TForm1::prepareNetworkMatch(PlayerSource source)
{
    MatchState &s = m_match.state();
    s.Source = source;
    s.LeadShowsTrumps = m_options.leadShowsTrumps;
}

void TForm1::setAllHandsShown(bool shown)
{
    m_match.state().AllHandsOpen = shown;
    if (!m_tableShown) {
        return;
    }
    for (int seat = 1; seat <= 3; ++seat) {
        m_hands[seat].faceUp = shown;
        if (!m_hands[seat].cards.empty()) {
            drawHand(seat);
        }
    }
}

std::optional<resources::MissingPack> TForm1::setArtChoice(const ArtChoice &choice)
{
    if (!(choice == m_art.choice())) {
        m_art.setChoice(choice);
        relayout(); // the deck's width may differ, and every picture is new
    }
    return m_art.takeMissing();
}

void TForm1::renameLocalPlayer(const QString &name)
{
    m_match.state().SeatName[4] = name.toStdString();
    namePlatesChanged();
}

void TForm1::abandonMatch()
{
    m_timer1.stop();
    cancelStrongSearch();
    clearHint();
    m_queue.reset(); // before the flight goes, so its landing plays nothing more
    delete m_flight.data();
    m_match.state().TableLive = false;
    m_tableShown = false;
    m_boardsShown = false;
    m_indicatorShown = false;
    m_chatShown = false;
    m_exitEnabled = false;
    m_button7->hide();
    m_button8->hide();
    m_button8->setEnabled(false);
    for (HandView &h : m_hands) {
        h = HandView{};
    }
    for (Card &c : m_tableCards) {
        c = Card{};
    }
    repaintAll();
}

} // namespace moravel::table
