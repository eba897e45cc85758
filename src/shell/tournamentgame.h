// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "lan/chatpanel.h"
#include "lan/chatpanelwidget.h"
#include "tournament/moveclock.h"
#include "tournament/tourlobby.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>

namespace moravel {
class Match;
}
namespace moravel::tour {
class TourLink;
}
namespace moravel::tournament {
class MoveClockFace;
}
namespace moravel::online {
class WebServices;
}

namespace moravel::table {

class TForm1;

// The window's side of a tournament game: the lobby, the game link driving the
// match, the move clocks, the chat, the messages at the game's end, and the other
// players' names and photos.
class TournamentGame : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString &)> sound;
        // A message with its title.
        std::function<void(const QString &title, const QString &text)> message;
        // The first deal arrived: leave the menu for the table.
        std::function<void()> enterTable;
        // Photos of the other players, JPEG bytes; nullopt when there is none.
        std::function<void(const QString &nick, std::function<void(std::optional<QByteArray>)>)>
            photo;
        // The top ten button, over the lobby: true when it opened a window of its own.
        std::function<bool(QWidget *lobby)> topTen;
    };

    TournamentGame(TForm1 &form, Match &match, tournament::TourLobbyService &service,
                   QString historyFolder, Hooks hooks, QObject *parent = nullptr);
    ~TournamentGame() override;

    // Opens the lobby for the signed-in player (nick, country, city, sex); the player's
    // public address is asked of `webSite`.
    void openLobby(const tournament::SeatRecord &own, const QString &administrator,
                   const QUrl &webSite);
    tournament::TFTour4 *lobby() const { return m_lobby.data(); }
    tour::TourLink &link() const { return *m_link; }
    tournament::TourLobbyState &lobbyState() { return m_state; }
    // A tournament game is on the table.
    bool playing() const { return m_playing; }
    // The table was left (Exit to menu or closing): the link closes, the clocks stop.
    void leaveTable();
    const tournament::MoveClock &clock() const { return m_clock; }
    tournament::MoveClockFace *clockFace(int seat) const;
    lan::ChatPanelWidget *chat() const { return m_chat.data(); }
    // Places the clocks and the chat for the table's layout.
    void layout();
    // Where the other players' photos are cached, "<nick>.bmp".
    QString photoPath(const QString &nick) const;
    // The clock's second; public so a test can run the clock without waiting.
    void clockTick();

signals:
    void lobbyClosed();

private:
    void onDealStarted(int deal);
    void onMoveClock(int seat);
    void onChat(int place, const QString &text);
    void endGame(const QString &sound, const QString &title, const QString &text);
    void clearClocks();
    void readPlayers();
    void showChat();

    TForm1 &m_form;
    Match &m_match;
    tournament::TourLobbyService &m_service;
    QString m_historyFolder;
    Hooks m_hooks;
    std::unique_ptr<tour::TourLink> m_link;
    tournament::TourLobbyState m_state;
    QPointer<tournament::TFTour4> m_lobby;
    tournament::MoveClock m_clock;
    QTimer m_clockTimer;
    std::array<tournament::MoveClockFace *, 4> m_faces{};
    QPointer<lan::ChatPanelWidget> m_chat;
    lan::ChatPanel m_lines;
    int m_table = 0;
    bool m_playing = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace moravel::table
