// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "shell/tournamentgame.h"

#include "core/match.h"
#include "lan/chatpanelwidget.h"
#include "lan/publicaddress.h"
#include "table/tform1.h"
#include "texts/texts.h"
#include "tournament/moveclockface.h"
#include "tournament/tourlink.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>

namespace moravel::table {

namespace {

constexpr int PublicAddressTimeoutMs = 5000;

// Builds "<text first> <name> <text second>" from two display-text numbers, with single blanks
// between.
QString joined(int first, const QString &name, int second)
{
    return texts::displayText(first) + QLatin1Char(' ') + name + QLatin1Char(' ') +
           texts::displayText(second);
}

// A nick as a file name: nothing that leaves the folder or names a device.
bool safeFileNick(const QString &nick)
{
    if (nick.isEmpty() || nick.size() > 32 || nick == QLatin1String("X")) {
        return false;
    }
    for (const QChar c : nick) {
        // Only letters, digits, '_' and '-' pass. Path separators, dots and colons are therefore
        // all refused.
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-')) {
            return false;
        }
    }
    return true;
}

} // namespace

TournamentGame::TournamentGame(TForm1 &form, Match &match, tournament::TourLobbyService &service,
                               QString historyFolder, Hooks hooks, QObject *parent)
    : QObject(parent), m_form(form), m_match(match), m_service(service),
      m_historyFolder(std::move(historyFolder)), m_hooks(std::move(hooks)),
      m_link(std::make_unique<tour::TourLink>(match))
{
    // One clock face per seat, 1 to 4, stored at index seat-1. Each is a hidden child of the form
    // until layout() shows it during play.
    for (int seat = 1; seat <= 4; ++seat) {
        auto *face = new tournament::MoveClockFace(seat, &m_form);
        face->hide();
        m_faces[static_cast<std::size_t>(seat - 1)] = face;
    }
    m_clockTimer.setInterval(1000);
    connect(&m_clockTimer, &QTimer::timeout, this, &TournamentGame::clockTick);

    tour::TourLink *link = m_link.get();
    connect(link, &tour::TourLink::dealStarted, this, &TournamentGame::onDealStarted);
    connect(link, &tour::TourLink::moveClock, this, &TournamentGame::onMoveClock);
    connect(link, &tour::TourLink::chatReceived, this,
            [this](int place, int, const QString &text) { onChat(place, text); });
    connect(link, &tour::TourLink::stateChanged, this, [this](tour::LinkState state) {
        if (m_chat) {
            // Chat input is open only while the link is Announced; every other link state disables
            // it.
            m_chat->setInputEnabled(state == tour::LinkState::Announced);
        }
    });
    connect(link, &tour::TourLink::gameEnded, this, [this] { clearClocks(); });
    connect(link, &tour::TourLink::opponentLeft, this, [this](int, int seat) {
        // The leaving or timed-out seat's name is read from the match state when the signal
        // arrives, and is joined between the two display texts.
        endGame(QStringLiteral("WWrongs"), texts::displayText(1040),
                joined(1038, QString::fromStdString(m_match.state().SeatName[seat]), 1039));
    });
    connect(link, &tour::TourLink::opponentTimedOut, this, [this](int, int seat) {
        endGame(QStringLiteral("WKoGutX"), texts::displayText(1040),
                joined(1042, QString::fromStdString(m_match.state().SeatName[seat]), 1043));
    });
    connect(link, &tour::TourLink::connectionLost, this, [this](bool inGame, const QString &) {
        // The lobby frees the seat on the service at its next check.
        m_state.linkError = true;
        // The error flag is set even between games. The game itself is ended only when the link
        // says one was running and this side is playing.
        if (inGame && m_playing) {
            endGame(QStringLiteral("WWrongs"), QStringLiteral("Moravel"), texts::displayText(1037));
        }
    });
    connect(link, &tour::TourLink::protocolError, this, [this](const QString &why) {
        m_state.linkError = true;
        if (m_playing) {
            endGame(QStringLiteral("WWrongs"), QStringLiteral("Moravel"),
                    texts::displayText(1037) + QLatin1Char('\n') + why);
        }
    });
}

TournamentGame::~TournamentGame()
{
    *m_alive = false;
    // The lobby is deleted before the link is reset, because the lobby's LobbyLink callbacks call
    // into m_link. m_alive's shared bool goes with this object, so the weak copies held by pending
    // seat reads and photo requests expire.
    delete m_lobby.data();
    m_link.reset();
}

tournament::MoveClockFace *TournamentGame::clockFace(int seat) const
{
    // `seat` must be 1 to 4; there is no range check.
    return m_faces[static_cast<std::size_t>(seat - 1)];
}

QString TournamentGame::photoPath(const QString &nick) const
{
    return QDir(m_historyFolder).filePath(nick + QStringLiteral(".bmp"));
}

void TournamentGame::openLobby(const tournament::SeatRecord &own, const QString &administrator,
                               const QUrl &webSite)
{
    // At most one lobby exists. A second call only raises the open one.
    if (m_lobby) {
        m_lobby->raise();
        return;
    }
    tournament::LobbyLink lobbyLink;
    lobbyLink.connect = [this, own](const tournament::GameEndpoint &endpoint, int place) {
        // The table is copied from the held seat now, because onDealStarted later clears `held`.
        // matchNumber is one past the games played, so 12 games gives match 13. Old chat lines are
        // dropped before the new game.
        m_table = m_state.held.table;
        MatchStart start;
        start.playerName = m_state.own.nick.toStdString();
        start.matchNumber = m_state.own.games + 1;
        start.scoreBefore = m_state.own.score;
        start.rating = m_state.own.rating;
        m_lines.clear();
        if (!m_link->connectTo(endpoint.address, endpoint.port, place, start)) {
            m_state.linkError = true;
        }
    };
    lobbyLink.giveUp = [this] {
        m_link->giveUp();
    };
    lobbyLink.up = [this] {
        // The lobby treats the link as up only in the Announced state.
        return m_link->state() == tour::LinkState::Announced;
    };
    tournament::TFTour4::Options options;
    options.administrator = administrator;
    auto *lobby =
        new tournament::TFTour4(m_service, m_state, std::move(lobbyLink), own, options, &m_form);
    // Closing the lobby deletes it. Its destroyed signal emits lobbyClosed and the QPointer
    // becomes null, so the next openLobby builds a fresh lobby.
    lobby->setAttribute(Qt::WA_DeleteOnClose);
    // The public address keeps two players behind one router from one table. Until the
    // web site tells it (or if it cannot), the lobby's "X" matches nobody.
    lobby->setOwnAddress(QString());
    // The request is a child of the lobby, and its result is connected with the lobby as context.
    // If the lobby goes first, both the request and the connection go with it.
    auto *lookup = new lan::PublicAddressRequest(lobby);
    connect(lookup, &lan::PublicAddressRequest::finished, lobby,
            [lobby, lookup](const QString &address) {
                lobby->setOwnAddress(address);
                lookup->deleteLater();
            });
    lookup->start(webSite, PublicAddressTimeoutMs);
    lobby->setSoundHook(m_hooks.sound);
    if (m_hooks.topTen) {
        // The top ten hook gets the lobby as its parent widget; its bool result is passed back to
        // the lobby.
        lobby->setTopTenHook([this, lobby] { return m_hooks.topTen(lobby); });
    }
    if (m_hooks.message) {
        lobby->setMessageHook(
            [this](const QString &text) { m_hooks.message(QStringLiteral("Moravel"), text); });
    }
    connect(lobby, &QObject::destroyed, this, &TournamentGame::lobbyClosed);
    m_lobby = lobby;
    lobby->open();
}

void TournamentGame::onDealStarted(int deal)
{
    // The seat is now a place at a game: the lobby lets go of it.
    m_state.held = {};
    // Only the first deal closes the lobby, marks the game as playing, enters the table and shows
    // the chat. Every deal re-places the clocks and chat and reads the other players again.
    if (deal == 1) {
        if (m_lobby) {
            m_lobby->close();
        }
        m_playing = true;
        if (m_hooks.enterTable) {
            m_hooks.enterTable();
        }
        showChat();
    }
    layout();
    readPlayers();
}

void TournamentGame::readPlayers()
{
    const int own = m_link->place();
    // With no table (0), or for this player's own place, no seat is read.
    const int table = m_table;
    for (int place = 1; place <= 4; ++place) {
        if (place == own || table == 0) {
            continue;
        }
        // The seat is worked out now and captured, since the read answers later.
        const int seat = m_link->seatOfPlace(place);
        m_service.seatRead(table, place,
                           [this, alive = std::weak_ptr<bool>(m_alive),
                            seat](std::optional<tournament::LobbySeat> read) {
                               // A destroyed TournamentGame, a failed read or an empty seat leaves
                               // the name unchanged.
                               if (!alive.lock() || !read || read->empty()) {
                                   return;
                               }
                               const QString nick = read->nick;
                               // The name is shown even when the nick fails safeFileNick; only the
                               // photo file is skipped then.
                               m_match.state().SeatName[seat] = nick.toStdString();
                               m_form.seatNamesChanged();
                               if (!m_hooks.photo || !safeFileNick(nick)) {
                                   return;
                               }
                               m_hooks.photo(nick,
                                             [this, alive, nick](std::optional<QByteArray> jpeg) {
                                                 if (!alive.lock() || !jpeg) {
                                                     return;
                                                 }
                                                 // Bytes that do not decode to an image are dropped.
                                                 // Otherwise the folder is created if needed and the
                                                 // image is saved as BMP under photoPath(nick).
                                                 const QImage image = QImage::fromData(*jpeg);
                                                 if (!image.isNull()) {
                                                     QDir().mkpath(m_historyFolder);
                                                     image.save(photoPath(nick), "BMP");
                                                 }
                                             });
                           });
    }
}

void TournamentGame::showChat()
{
    // The panel is built once. Later calls only re-apply the link's chat permission and show it
    // again.
    if (!m_chat) {
        m_chat = new lan::ChatPanelWidget(&m_form);
        m_chat->setObjectName(QStringLiteral("ChatPanel"));
        m_chat->setFeed(&m_lines, [this](const QString &text) {
            m_link->sendChat(text);
            // The server relays a line to the others only; it is shown here at once.
            m_lines.add(m_link->place(), text.left(16));
            m_chat->update();
        });
        connect(m_chat, &lan::ChatPanelWidget::allHandsToggled, &m_form,
                [this](bool shown) { m_form.setAllHandsShown(shown); });
    }
    m_chat->setInputEnabled(m_link->chatEnabled());
    m_chat->show();
}

void TournamentGame::layout()
{
    const TableLayout &l = m_form.tableLayout();
    for (int seat = 1; seat <= 4; ++seat) {
        const Rect &plate = l.plate[seat];
        // Square, and large enough to read even beside a thin plate.
        const int side = std::max(plate.height, l.scale.S(28));
        tournament::MoveClockFace *face = clockFace(seat);
        int left = plate.left + plate.width + 4;
        if (left + side > m_form.width()) {
            left = plate.left - side - 4;
        }
        face->setGeometry(left, plate.top + (plate.height - side) / 2, side, side);
        // Faces stay hidden between games; raise() keeps them above the table's widgets.
        face->setVisible(m_playing);
        face->raise();
    }
    if (m_chat) {
        lan::ChatPlacement placement;
        placement.memo = QRect(l.memo.left, l.memo.top, l.memo.width, l.memo.height);
        placement.line =
            QRect(l.chatLine.left, l.chatLine.top, l.chatLine.width, l.chatLine.height);
        placement.button =
            QRect(l.sendButton.left, l.sendButton.top, l.sendButton.width, l.sendButton.height);
        placement.scale = l.scale.s;
        m_chat->place(placement);
    }
}

void TournamentGame::onMoveClock(int seat)
{
    // All clocks are cleared first, so at most one runs. Seat 0, or a move outside play, leaves
    // every clock cleared.
    clearClocks();
    if (seat == 0 || !m_playing) {
        return;
    }
    m_clock.start(seat);
    clockFace(seat)->setSeconds(m_clock.seconds());
    m_clockTimer.start();
}

void TournamentGame::clearClocks()
{
    m_clock.stop();
    m_clockTimer.stop();
    for (tournament::MoveClockFace *face : m_faces) {
        // Every face gets -1, including faces that are hidden.
        face->setSeconds(-1);
    }
}

void TournamentGame::clockTick()
{
    // Ticks are ignored unless the match is a tournament. A tick with seat 0 stops the timer.
    if (!m_match.state().Tournament) {
        return;
    }
    const tournament::ClockTick t = m_clock.tick();
    if (t.seat == 0) {
        m_clockTimer.stop();
        return;
    }
    clockFace(t.seat)->setSeconds(t.seconds);
    if (!t.sound.isEmpty() && m_hooks.sound) {
        m_hooks.sound(t.sound);
    }
    // On this player's own timeout, the link is told first and then the game is ended locally.
    if (t.ownTimeOut) {
        m_link->timeOut();
        endGame(QStringLiteral("WWrongs"), texts::displayText(1041), texts::displayText(1045));
    }
}

void TournamentGame::onChat(int place, const QString &text)
{
    if (m_hooks.sound) {
        m_hooks.sound(QStringLiteral("WToMenK"));
    }
    m_lines.add(place, text);
    if (m_chat) {
        m_chat->update();
    }
}

void TournamentGame::endGame(const QString &sound, const QString &title, const QString &text)
{
    // Clocks stop and chat input closes before the sound. The form ends the game before the
    // message hook runs.
    clearClocks();
    if (m_chat) {
        m_chat->setInputEnabled(false);
    }
    if (m_hooks.sound) {
        m_hooks.sound(sound);
    }
    m_form.endLinkedGame();
    if (m_hooks.message) {
        m_hooks.message(title, text);
    }
}

void TournamentGame::leaveTable()
{
    // The link is left first. m_table is reset to 0, so readPlayers reads nothing until the next
    // connect sets it. The chat panel is deleted later and the pointer is cleared, so showChat
    // builds a new panel next game.
    m_link->leave();
    clearClocks();
    m_playing = false;
    m_table = 0;
    for (tournament::MoveClockFace *face : m_faces) {
        face->hide();
    }
    if (m_chat) {
        m_chat->hide();
        m_chat->deleteLater();
        m_chat = nullptr;
    }
    m_form.setAllHandsShown(false);
}

} // namespace moravel::table
