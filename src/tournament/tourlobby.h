// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "tournament/tourlobbymodel.h"
#include "tournament/tourlobbyservice.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;

namespace moravel {
class TKyxCardsButton;
}

namespace moravel::tournament {

// What lives on between openings of the lobby, for the game link: the held seat,
// the player's record and the game server.
struct TourLobbyState {
    HeldSeat held;
    SeatRecord own;
    QString serverAddress = QStringLiteral("0.0.0.0");
    int basePort = 0;
    QChar status = u'X';
    QString message;
    // Set by the game link when its socket fails; the lobby's one-second timer takes it.
    bool linkError = false;
};

// The game link as the lobby drives it.
struct LobbyLink {
    // Connects to the game server for place `place`.
    std::function<void(const GameEndpoint &endpoint, int place)> connect;
    // Says "disA" and closes.
    std::function<void()> giveUp;
    // The link is connected and announced.
    std::function<bool()> up;
};

// `TFTour4`: the ten tables with their seats, the server's state and message, the
// player's results, the administrator's address box.
class TFTour4 : public QDialog {
    Q_OBJECT
public:
    struct Options {
        QString administrator; // the nick that may point the link elsewhere
        int refreshMs = 10'000;
        int linkCheckMs = 1'000;
    };

    // `own` carries the account's nick, country, city and sex; the rest is read here.
    TFTour4(TourLobbyService &service, TourLobbyState &state, LobbyLink link, SeatRecord own,
            Options options, QWidget *parent = nullptr);
    ~TFTour4() override;

    // The player's public address, once known ("X" until then).
    void setOwnAddress(const QString &address);
    // The link failed: the next check of the one-second timer frees the seat.
    void linkFailed() { m_state.linkError = true; }

    // Refreshes now (the refresh button).
    void refresh();
    // A click on seat `seat` of table `table`.
    void clickSeat(int table, int seat);

    TKyxCardsButton *seatButton(int table, int seat) const;
    QLabel *tableCaption(int table) const;
    QLabel *messageLabel() const { return m_message; }
    QLabel *statusPicture() const { return m_status; }
    TKyxCardsButton *refreshButton() const { return m_up; }
    TKyxCardsButton *closeButton() const { return m_ok; }
    TKyxCardsButton *topButton() const { return m_top; }
    QLineEdit *administratorBox() const { return m_admin; }
    QString resultValue(int row) const; // rows 1..6 of "My results"
    int refreshesDone() const { return m_refreshes; }
    bool busy() const { return m_busy > 0; }
    bool refreshTimerActive() const { return m_refreshTimer.isActive(); }
    bool linkTimerActive() const { return m_linkTimer.isActive(); }

    // Messages and sounds; the defaults show a box and play nothing.
    void setMessageHook(std::function<void(const QString &)> show) { m_show = std::move(show); }
    void setSoundHook(std::function<void(const QString &)> play) { m_sound = std::move(play); }
    // Another window for the top ten button (the world viewer's tournament category, with
    // the graphical design): answers false to have the lobby's own top ten shown.
    void setTopTenHook(std::function<bool()> open) { m_openTop = std::move(open); }

signals:
    void refreshed();
    void resultsRead();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void build();
    void readOwnRecord();
    void showResults(std::optional<int> place);
    void applyOutcome(const RefreshOutcome &outcome, bool clearNow);
    void showMessageBand(bool shown);
    void clearSeats(int table, std::array<bool, SeatCount> seats, std::function<void()> then);
    void giveUp(int table, int seat);
    void take(int table, int seat);
    void takeAfterCheck(int table, int seat);
    void checkLink();
    void openTopTen();
    bool administrator() const;
    void message(const QString &text);
    void sound(const QString &name);
    // Runs `f` only while this window lives.
    template <typename F> auto guarded(F f);

    TourLobbyService &m_service;
    TourLobbyState &m_state;
    LobbyLink m_link;
    Options m_options;
    QTimer m_refreshTimer;
    QTimer m_linkTimer;
    int m_busy = 0;
    int m_refreshes = 0;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    int m_failedReads = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    std::array<std::array<TKyxCardsButton *, SeatCount>, TableCount> m_seats{};
    std::array<QLabel *, TableCount> m_captions{};
    std::array<QLabel *, 6> m_resultValues{};
    QLabel *m_message = nullptr;
    QLabel *m_status = nullptr;
    QLineEdit *m_admin = nullptr;
    TKyxCardsButton *m_up = nullptr;
    TKyxCardsButton *m_ok = nullptr;
    TKyxCardsButton *m_top = nullptr;
    std::function<void(const QString &)> m_show;
    std::function<void(const QString &)> m_sound;
    std::function<bool()> m_openTop;
};

} // namespace moravel::tournament
