// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "lan/networksetup.h"
#include "online/accountsession.h"
#include "online/chatwindow.h"
#include "online/serviceaddresses.h"
#include "records/clubfile.h"
#include "records/programfolder.h"
#include "records/settings.h"
#include "resources/midiplayer.h"
#include "shell/infowindows.h"
#include "shell/introview.h"
#include "shell/mainmenu.h"
#include "shell/menudialogs.h"
#include "shell/menumodel.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;

namespace moravel {
class Match;
}

namespace moravel::lan {
class ChatPanelWidget;
class LanSession;
enum class LanFailure;
} // namespace moravel::lan

namespace moravel::extras {
class RadioCorner;
}

namespace moravel::online {
class RatedGames;
class TFAcc1;
class TFStat;
class TFormServerRead;
class TFormServerWrite;
class WebAccountService;
class WebServices;
} // namespace moravel::online

namespace moravel::tournament {
class TourLobbyService;
}

namespace moravel::table {

class TForm1;
class TournamentGame;

// The program around the game: the main window with its intro, main menu and
// table, the settings and the club in the program folder, and the way a match is
// started, recorded and left.
class GameWindow : public QObject {
public:
    struct Options {
        records::ProgramFolder folder = records::ProgramFolder::standard();
        QString installFolder; // the shipped club files and help pages; empty: none
        std::optional<std::uint64_t> seed;
    };

    explicit GameWindow(Options options);
    ~GameWindow() override;

    // Reads the settings, checks the club files and shows the intro. False (after
    // telling the user) when a club file is missing or damaged: the program ends.
    bool start();

    TForm1 &window() const { return *m_form; }
    MainMenu &menu() const { return *m_menu; }
    // Null once the intro has ended: it is deleted then.
    IntroView *intro() const { return m_intro.data(); }
    DisplayState displayState() const { return m_display; }
    const records::Settings &settings() const { return m_settings; }
    QAction *popupAction(const QString &objectName) const;
    // The club file the menu shows: the network one in multiplayer mode.
    records::ClubFile &club() const;
    records::ClubKind clubKind() const;
    int playerSource() const { return m_source; }

    // Operations of the menu and the pop-up menu.
    void endIntro();
    void showMainMenu();
    void startMusic();
    void redrawRows();
    void memberRowClicked(int source);
    void leaveMatch();      // "Exit to menu"
    void recordAndReturn(); // Button8 after the summary
    void showGameCount();   // "General score"
    void openOptions();
    void toggleColumnMode();
    // The account dialog over the run's account session.
    void openAccount();
    // The tournament icon: the lobby for the signed-in account, else text #1044.
    void openTournament();
    // The tournament's lobby and game, once opened; nullptr before.
    TournamentGame *tournament() const { return m_tournament.get(); }
    // Messages of the tournament (title, text); the default shows them in a box.
    void setTournamentMessage(std::function<void(const QString &, const QString &)> show)
    {
        m_tournamentMessage = std::move(show);
    }

    // The signed-in online account; the web services behind it.
    const online::AccountSession &account() const { return m_account; }
    online::WebServices &webServices() const { return *m_web; }
    // The account dialog while it is open; nullptr otherwise.
    online::TFAcc1 *accountDialog() const;
    // True once the start-up's directory look-up and automatic login have finished.
    bool onlineStartDone() const { return m_onlineStartDone; }
    // The world top ten, the statistics and the chat. Each opens window-modally and is
    // reachable while open, for the tests.
    // The world top ten over the menu, or over `parent` (the tournament lobby) at `category`.
    void openWorldTopTen(QWidget *parent = nullptr, int category = 0);
    void openStatistics();
    void openChat();
    void openNews();
    // After a completed cycle against the computer: the submit dialog with the score.
    void offerCycleResult(int score);
    online::TFormServerRead *worldTopTenDialog() const { return m_worldDialog.data(); }
    online::TFormServerWrite *submitDialog() const { return m_submitDialog.data(); }
    online::TFStat *statisticsDialog() const { return m_statDialog.data(); }
    online::TFormChat *chatWindow() const { return m_chatWindow.data(); }
    const online::ChatState &chatState() const { return m_chatState; }
    bool newsFlagged() const { return m_newsFlag; }
    // The 10-second timer's step, and the two checks it runs.
    void pollNewsAndChat();
    void checkNews();
    void checkChat(bool fromTimer);
    // The news page is opened through this; the default hands it to the desktop.
    void setOpenUrl(std::function<void(const QUrl &)> open) { m_openUrl = std::move(open); }
    // The end of the last rated game's settling (and cycle entry) has been reached.
    bool ratedSettled() const { return m_ratedSettled; }
    // The last cycle result of the account: the world place and the reward.
    std::pair<int, int> accountCycleResult() const { return m_accountCycle; }

    // Messages of the account dialogs; the default shows them in a box.
    void setAccountMessage(std::function<void(const QString &)> show)
    {
        m_accountMessage = std::move(show);
    }

    // Message boxes go through this so a test can answer them; the default asks
    // the user. Arguments: the text; the answer is whether Yes was chosen.
    void setConfirm(std::function<bool(const QString &)> confirm)
    {
        m_confirm = std::move(confirm);
    }
    // How links of the information windows are opened; the default hands web links
    // to the desktop's browser.
    void setLinkOpener(info::LinkOpener open) { m_linkOpener = std::move(open); }
    // Error boxes of a network game; the default shows them.
    void setErrorBox(std::function<void(const QString &)> show) { m_errorBox = std::move(show); }
    // How hosting and joining are set up (tests keep the host on loopback and
    // answer the dialogs).
    void setNetworkSetupOptions(lan::NetworkSetupOptions options)
    {
        m_networkOptions = std::move(options);
    }
    // The network game in progress; nullptr otherwise.
    lan::LanSession *networkSession() const { return m_session.get(); }
    lan::ChatPanelWidget *chatPanel() const;
    // The help page in the interface's language from the first help folder that has
    // it; empty when none does.
    QString helpFile(const QString &page) const;
    // The internet radio and the music player; nullptr before start().
    extras::RadioCorner *radioCorner() const { return m_radio.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPopup();
    // Other games, support and links: after the items the menu always had.
    void addInfoItems();
    void retranslatePopup();
    void retranslateInfoItems();
    void updatePopup();
    void applySettingsToWindow();
    void applyArt();
    void layoutOverlays();
    void playSound(const QString &name);
    void openHelp(int topic) const;
    void removePlayerOfMatch();
    bool confirm(const QString &text);
    void setDisplay(DisplayState state);
    bool writeSettings();
    // The level in the computer players' own file, for the match about to start.
    void applyComputerLevel();
    void startNetworkMatch(int source);
    void networkFailed(lan::LanFailure failure);
    // Lets the peers know and lets the session wind down on its own.
    void endNetworkGame();
    void placeChatPanel();
    // The directory look-up, then the automatic login; nothing waits for either.
    void startOnline();
    // Row 5 and the account button for the account state.
    void showAccount();
    void onOptionsChange(const records::Settings &now, dialogs::OptionsChange change);
    void openAccountBeforePlay();
    void startAccountMatch();
    void reportStart();
    void reportMatch(const MatchState &state);
    void settleRatedGame(const MatchState &state);
    void showIndicators();
    void keepPassport(const online::Passport &passport);
    void message(const QString &text);
    QList<records::TopTenRow> localTopTen(int category) const;
    void enterTournamentTable();
    // "Exit to menu" after a tournament game: the history entry, the menu, the lobby again.
    void leaveTournamentTable();
    void tournamentMessage(const QString &title, const QString &text);
    // The radio's check and the music player's playlist, once the web server is known.
    void startRadio();

    Options m_options;
    records::Settings m_settings;
    std::unique_ptr<records::SettingsFile> m_settingsFile;
    std::unique_ptr<records::ClubFile> m_computerClub;
    std::unique_ptr<records::ClubFile> m_networkClub;
    // The one match the table presents and a network session drives; outlives both.
    std::unique_ptr<Match> m_match;
    std::unique_ptr<TForm1> m_form;
    // A child of the form, kept for the form's whole life.
    MainMenu *m_menu = nullptr;
    QPointer<IntroView> m_intro;
    SoundBridge m_sound;
    resources::MidiPlayer m_music;
    bool m_musicErrorShown = false;
    DisplayState m_display = DisplayState::Intro;
    int m_source = 6;
    records::PlayerRecord m_player;
    bool m_closing = false;
    std::function<bool(const QString &)> m_confirm;
    std::function<void(const QString &)> m_errorBox;
    lan::NetworkSetupOptions m_networkOptions;
    std::unique_ptr<lan::LanSession> m_session;
    // Sessions left, still sending their last words; deleted once closed.
    std::vector<QPointer<lan::LanSession>> m_leaving;
    QPointer<lan::ChatPanelWidget> m_chat;
    online::AccountSession m_account;
    std::unique_ptr<online::WebServices> m_web;
    std::unique_ptr<online::WebAccountService> m_accountService;
    QPointer<online::TFAcc1> m_accountDialog;
    bool m_onlineStartDone = false;
    online::DirectoryFlags m_directory;
    online::PassportHolder m_passport;
    online::ChatState m_chatState;
    QTimer m_pollTimer;
    int m_pollTicks = 0;
    int m_newsPage = 0;
    bool m_newsFlag = false;
    bool m_ratedSettled = false;
    std::pair<int, int> m_accountCycle{-1, 0};
    std::unique_ptr<online::RatedGames> m_rated;
    QPointer<online::TFormServerRead> m_worldDialog;
    QPointer<online::TFormServerWrite> m_submitDialog;
    QPointer<online::TFStat> m_statDialog;
    QPointer<online::TFormChat> m_chatWindow;
    std::function<void(const QUrl &)> m_openUrl;
    std::function<void(const QString &)> m_accountMessage;
    info::LinkOpener m_linkOpener = info::openWebLink;
    std::unique_ptr<tournament::TourLobbyService> m_tourService;
    std::unique_ptr<TournamentGame> m_tournament;
    std::function<void(const QString &, const QString &)> m_tournamentMessage;
    std::unique_ptr<extras::RadioCorner> m_radio;
};

} // namespace moravel::table
