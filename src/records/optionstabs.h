// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "records/optionstab.h"

#include <array>

class QButtonGroup;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

// The nine pages of the options dialog, in tab order; each keeps the object
// names of its controls.
namespace moravel::records {

// "TabSheet1": language, window size, network play, multimedia, speed and passport.
class OptionsTabGeneral : public OptionsTab {
public:
    explicit OptionsTabGeneral(TFormOptions &dialog);
    void applyTexts() override;
    void loadControls() override;
    void connectControls() override;
    void updateSpeedCaption();

private:
    void updateFlag();
    void onLanguage(int index);
    void onWindowSize(int index);

    QComboBox *m_language = nullptr;
    QLabel *m_flag = nullptr;
    QLabel *m_languageLabel = nullptr;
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
};

// "TabSheet2": the face set and its preview.
class OptionsTabCards : public OptionsTab {
public:
    explicit OptionsTabCards(TFormOptions &dialog);
    void applyTexts() override;
    void loadControls() override;
    void connectControls() override;

private:
    void updateFacePreview();
    void onFaceSet(int index);

    QComboBox *m_faceSet = nullptr;
    QLabel *m_facePreview = nullptr;
};

// "TabSheet3": the back design and how backs change between deals.
class OptionsTabDecks : public OptionsTab {
public:
    explicit OptionsTabDecks(TFormOptions &dialog);
    void applyTexts() override;
    void loadControls() override;
    void connectControls() override;

private:
    void updateBackPreview();
    void updateBackModeButtons();
    void onBackDesign(int index);
    void onBackMode(int mode);

    QComboBox *m_backDesign = nullptr;
    QLabel *m_backPreview = nullptr;
    QGroupBox *m_backModeGroup = nullptr;
    QButtonGroup *m_backModes = nullptr;
    std::array<QRadioButton *, 3> m_backMode{};
};

// "TabSheet4": the game options.
class OptionsTabGame : public OptionsTab {
public:
    explicit OptionsTabGame(TFormOptions &dialog);
    void applyTexts() override;
    void loadControls() override;
    void connectControls() override;

private:
    QGroupBox *m_minor = nullptr;
    QCheckBox *m_leadTrumps = nullptr;
    QCheckBox *m_strongLevel = nullptr; // absent when the dialog has no level file
};

// "TabSheet5": the four font slots, each a name and a scale.
class OptionsTabFonts : public OptionsTab {
public:
    explicit OptionsTabFonts(TFormOptions &dialog);
    void applyTexts() override;
    void loadControls() override;
    void connectControls() override;

private:
    void showFontSlot(int slot);
    void onFontName(const QString &family);
    void onFontScale(int scale);
    void onFontDefaults();

    QComboBox *m_fontSlot = nullptr;
    QFontComboBox *m_fontName = nullptr;
    QSpinBox *m_fontScale = nullptr;
    QLabel *m_scaleLabel = nullptr;
    TKyxCardsButton *m_fontDefault = nullptr;
    QLabel *m_fontWarning = nullptr;
};

// "TabSheet6": the table background, picture and tint.
class OptionsTabBackground : public OptionsTab {
public:
    explicit OptionsTabBackground(TFormOptions &dialog);
    void applyTexts() override;
    void loadControls() override;
    void connectControls() override;
    // The lists are idle while both the menu and the table use the graphical design.
    void updateBackgroundLists();

private:
    void updateBackgroundPreview();
    void onBackground();

    QGroupBox *m_backgroundGroup = nullptr;
    QComboBox *m_bgPicture = nullptr;
    QComboBox *m_bgTint = nullptr;
    QLabel *m_bgPreview = nullptr;
};

// "TabSheet7": GIF recording of the games.
class OptionsTabSaveGames : public OptionsTab {
public:
    explicit OptionsTabSaveGames(TFormOptions &dialog);
    void applyTexts() override;
    void loadControls() override;
    void connectControls() override;
    // Recording is offered in the small window only.
    void updateGifControls();

private:
    QCheckBox *m_saveGif = nullptr;
    QComboBox *m_gifContents = nullptr;
    QSpinBox *m_gifDelay = nullptr;
    QLabel *m_gifDelayLabel = nullptr;
};

// "TabSheet8": every pack's download button and the radio list's source.
class OptionsTabDownloads : public OptionsTab {
public:
    explicit OptionsTabDownloads(TFormOptions &dialog);
    void applyTexts() override;
    void loadControls() override;
    void connectControls() override;

private:
    QGroupBox *m_radioGroup = nullptr;
    QButtonGroup *m_radioSources = nullptr;
    std::array<QRadioButton *, 2> m_radioSource{};
};

// "TabSheet9": the menu, table and auxiliary designs and the firework.
class OptionsTabDesign : public OptionsTab {
public:
    explicit OptionsTabDesign(TFormOptions &dialog);
    void applyTexts() override;
    void loadControls() override;
    void connectControls() override;
    // Without the design pack there is no firework to show.
    void updateFireworkBoxes();

private:
    void designPackMissing();
    void onMenuDesign(int index);
    void onTableDesign(int index);
    void onAuxDesign(int index);

    std::array<QGroupBox *, 3> m_designGroups{};
    QComboBox *m_menuDesign = nullptr;
    QComboBox *m_tableDesign = nullptr;
    QComboBox *m_auxDesign = nullptr;
    QGroupBox *m_salute = nullptr;
    QCheckBox *m_fireButtons = nullptr;
    QCheckBox *m_fireCards = nullptr;
};

} // namespace moravel::records
