// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "records/optionsresources.h"
#include "records/optionsrules.h"
#include "records/settings.h"

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

class QLabel;
class QTabWidget;

namespace moravel {
class TKyxCardsButton;
}

namespace moravel::records {

class OptionsTab;
class OptionsTabBackground;
class OptionsTabCards;
class OptionsTabDecks;
class OptionsTabDesign;
class OptionsTabDownloads;
class OptionsTabFonts;
class OptionsTabGame;
class OptionsTabGeneral;
class OptionsTabSaveGames;
class PackDownloader;
class ProgramFolder;

// What the dialog needs from its surroundings.
struct OptionsEnvironment {
    QStringList packFolders; // where packs are looked for: the program folder, its parent
    QString downloadFolder;  // where downloaded files go: the program folder's parent
    QSize screen;            // room on the screen; empty: the primary screen's
    PackDownloader *downloader = nullptr; // none: every download is refused
    QString levelFile; // the computer level's own file; empty: the level is not offered

    static OptionsEnvironment forProgramFolder(const ProgramFolder &folder);
};

// The options dialog, one OptionsTab per page. It edits its own copy of the settings; every control
// changes that copy at once and reports what the change means for the rest of
// the program through changed(). The main window reacts to each effect while
// the dialog is open and takes settings() when it closes. Nothing here writes
// a file.
class TFormOptions : public QDialog {
    Q_OBJECT
public:
    // What a change asks the main window to do; settings() holds the new values.
    enum class Effect {
        Language,        // the process language is already switched: texts again, menu redrawn
        WindowSize,      // the window is resized and the table laid out again
        Multiplayer,     // the club of the new mode is loaded into the menu
        Sound,           // sound effects on or off
        Music,           // the background music starts or stops
        Animations,      // menu animations restart at frame 0 or stop
        FlyingCards,     // nothing to redo; kept for the next deal
        Cursors,         // the cursors of every window are set again
        Buttons,         // every owner-drawn button is redrawn (Nata)
        Speed,           // the card flight speed
        FaceSet,         // the card faces are loaded again
        Backs,           // the backs (design or always-one flag) are loaded again
        LeadShowsTrumps, // game option
        Fonts,           // the main window's fonts are applied again
        Background,      // the table background is loaded and the window repainted
        GifRecording,    // GIF recording on/off, contents or frame delay
        RadioSource,     // the radio station list is read again
        MenuDesign,      // the main menu is redrawn
        TableDesign,     // the table is redrawn
        AuxDesign,       // auxiliary windows use another design
        Fireworks,       // firework effect on buttons or cards
        Passport,        // the world-service identity changed
    };
    Q_ENUM(Effect)

    static constexpr int HelpTopic = 25;

    explicit TFormOptions(const Settings &settings, const OptionsEnvironment &environment,
                          QWidget *parent = nullptr);
    ~TFormOptions() override;

    const Settings &settings() const { return m_settings; }
    const OptionsResources &resources() const { return m_resources; }
    const QString &levelFile() const { return m_levelFile; }

    // The main window answers speedRequested() and passportRequested() with
    // these once their dialogs have closed.
    void setFlightSpeed(int speed);
    void setPassport(const QString &nickname, const QString &country, const QString &city,
                     const QString &gender);

    // The tab shown when the dialog is next opened in this run.
    static int rememberedTab();
    static void setRememberedTab(int tab);

signals:
    void changed(moravel::records::TFormOptions::Effect effect);
    void speedRequested();
    void passportRequested();
    // A sound by its resource name; the main window plays it when sound is on.
    void soundRequested(const QString &name);
    // A message for the user, shown by the main window's own message dialog.
    void messageRequested(const QString &text);
    void helpRequested(int topic);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class OptionsTab;

    struct DownloadButton {
        TKyxCardsButton *button;
        OptionsPack pack;
    };

    QString t(int row) const;
    TKyxCardsButton *makeButton(const QString &name, QWidget *parent);
    TKyxCardsButton *makeDownloadButton(const QString &name, OptionsPack pack, QWidget *parent);
    std::vector<OptionsTab *> tabs() const;

    void applyTexts();
    void loadControls();
    void connectControls();
    void updateHeader();
    void updateDownloadButtons();
    void applyDesignLook();
    void applyNata();
    void emitChanged(Effect effect);

    void onDownload(OptionsPack pack);
    void onDownloadFinished(const QString &fileName, bool ok);

    Settings m_settings;
    OptionsResources m_resources;
    QString m_downloadFolder;
    QString m_levelFile;
    QSize m_screen;
    QPointer<PackDownloader> m_downloader;
    PackDownloader *m_ownDownloader = nullptr;
    bool m_downloading = false;
    int m_loading = 0; // above 0 while controls are set from the settings

    QLabel *m_header = nullptr;
    QTabWidget *m_pages = nullptr;
    TKyxCardsButton *m_ok = nullptr;

    OptionsTabGeneral *m_general = nullptr;
    OptionsTabCards *m_cards = nullptr;
    OptionsTabDecks *m_decks = nullptr;
    OptionsTabGame *m_game = nullptr;
    OptionsTabFonts *m_fonts = nullptr;
    OptionsTabBackground *m_background = nullptr;
    OptionsTabSaveGames *m_saveGames = nullptr;
    OptionsTabDownloads *m_downloads = nullptr;
    OptionsTabDesign *m_design = nullptr;

    std::vector<DownloadButton> m_downloadButtons;
    std::vector<TKyxCardsButton *> m_buttons;
};

} // namespace moravel::records
