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

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace moravel {
class TKyxCardsButton;
}

namespace moravel::records {

class PackDownloader;
class ProgramFolder;

// What the dialog needs from its surroundings.
struct OptionsEnvironment {
    QStringList packFolders; // where packs are looked for: the program folder, its parent
    QString downloadFolder;  // where downloaded files go: the program folder's parent
    QSize screen;            // room on the screen; empty: the primary screen's
    PackDownloader *downloader = nullptr; // none: every download is refused

    static OptionsEnvironment forProgramFolder(const ProgramFolder &folder);
};

// The options dialog. It edits its own copy of the settings; every control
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
    struct DownloadButton {
        TKyxCardsButton *button;
        OptionsPack pack;
    };

    QString t(int row) const;
    TKyxCardsButton *makeButton(const QString &name, QWidget *parent);
    TKyxCardsButton *makeDownloadButton(const QString &name, OptionsPack pack, QWidget *parent);
    QWidget *buildGeneralTab();
    QWidget *buildCardsTab();
    QWidget *buildDecksTab();
    QWidget *buildGameTab();
    QWidget *buildFontsTab();
    QWidget *buildBackgroundTab();
    QWidget *buildSaveGamesTab();
    QWidget *buildDllTab();
    QWidget *buildDesignTab();
    void connectControls();

    void applyTexts();
    void loadControls();
    void updateFlag();
    void updateHeader();
    void updateFacePreview();
    void updateBackPreview();
    void updateBackgroundPreview();
    void updateBackModeButtons();
    void updateGifControls();
    void updateBackgroundLists();
    void updateFireworkBoxes();
    void updateDownloadButtons();
    void updateSpeedCaption();
    void applyDesignLook();
    void applyNata();
    void showFontSlot(int slot);
    void emitChanged(Effect effect);

    void onLanguage(int index);
    void onWindowSize(int index);
    void onFaceSet(int index);
    void onBackDesign(int index);
    void onBackMode(int mode);
    void onFontName(const QString &family);
    void onFontScale(int scale);
    void onFontDefaults();
    void onBackground();
    void onMenuDesign(int index);
    void onTableDesign(int index);
    void onAuxDesign(int index);
    void onDownload(OptionsPack pack);
    void onDownloadFinished(const QString &fileName, bool ok);
    void designPackMissing();

    Settings m_settings;
    OptionsResources m_resources;
    QString m_downloadFolder;
    QSize m_screen;
    QPointer<PackDownloader> m_downloader;
    PackDownloader *m_ownDownloader = nullptr;
    bool m_downloading = false;
    int m_loading = 0; // above 0 while controls are set from the settings

    QLabel *m_header = nullptr;
    QTabWidget *m_pages = nullptr;
    TKyxCardsButton *m_ok = nullptr;

    QComboBox *m_language = nullptr;
    QLabel *m_flag = nullptr;
    QLabel *m_languageLabel = nullptr;
    QLabel *m_windowSizeLabel = nullptr;
    QComboBox *m_windowSize = nullptr;
    QCheckBox *m_net = nullptr;
    QGroupBox *m_multimedia = nullptr;
    QCheckBox *m_sound = nullptr;
    QCheckBox *m_music = nullptr;
    QCheckBox *m_animations = nullptr;
    QCheckBox *m_flying = nullptr;
    QCheckBox *m_cursor = nullptr;
    QCheckBox *m_newButtons = nullptr;
    TKyxCardsButton *m_speed = nullptr;
    TKyxCardsButton *m_passport = nullptr;

    QComboBox *m_faceSet = nullptr;
    QLabel *m_facePreview = nullptr;

    QComboBox *m_backDesign = nullptr;
    QLabel *m_backPreview = nullptr;
    QGroupBox *m_backModeGroup = nullptr;
    QButtonGroup *m_backModes = nullptr;
    std::array<QRadioButton *, 3> m_backMode{};

    QGroupBox *m_minor = nullptr;
    QCheckBox *m_leadTrumps = nullptr;

    QComboBox *m_fontSlot = nullptr;
    QFontComboBox *m_fontName = nullptr;
    QSpinBox *m_fontScale = nullptr;
    QLabel *m_scaleLabel = nullptr;
    TKyxCardsButton *m_fontDefault = nullptr;
    QLabel *m_fontWarning = nullptr;

    QGroupBox *m_backgroundGroup = nullptr;
    QComboBox *m_bgPicture = nullptr;
    QComboBox *m_bgTint = nullptr;
    QLabel *m_bgPreview = nullptr;

    QCheckBox *m_saveGif = nullptr;
    QComboBox *m_gifContents = nullptr;
    QSpinBox *m_gifDelay = nullptr;
    QLabel *m_gifDelayLabel = nullptr;

    QGroupBox *m_radioGroup = nullptr;
    QButtonGroup *m_radioSources = nullptr;
    std::array<QRadioButton *, 2> m_radioSource{};

    std::array<QGroupBox *, 3> m_designGroups{};
    QComboBox *m_menuDesign = nullptr;
    QComboBox *m_tableDesign = nullptr;
    QComboBox *m_auxDesign = nullptr;
    QGroupBox *m_salute = nullptr;
    QCheckBox *m_fireButtons = nullptr;
    QCheckBox *m_fireCards = nullptr;

    std::vector<DownloadButton> m_downloadButtons;
    std::vector<TKyxCardsButton *> m_buttons;
};

} // namespace moravel::records
