// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/optionsdialog.h"

#include "core/card.h"
#include "records/optionsdownload.h"
#include "records/programfolder.h"
#include "texts/texts.h"
#include "widgets/kyxcardsbutton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace moravel::records {
namespace {

constexpr int FirstFaceSetRow = 304;
constexpr std::array<int, BackDesignCount> BackDesignRows{304, 305, 327, 357, 358, 359, 360,
                                                          361, 352, 353, 356, 354, 355};
constexpr std::array<int, 10> BackgroundRows{365, 366, 367, 368, 369, 370, 371, 372, 373, 374};
constexpr std::array<int, 7> TintRows{375, 376, 377, 379, 380, 381, 378};
// Window size list: the row and the size it stands for, in list order.
constexpr std::array<std::pair<int, int>, 5> WindowSizeItems{
    {{44, 1}, {48, 2}, {45, 3}, {46, 4}, {47, 5}}};
constexpr std::array<int, 2> MenuDesignRows{386, 387};
constexpr std::array<int, 4> AuxDesignRows{389, 388, 390, 387};
constexpr std::array<int, 3> BackModeRows{279, 280, 281};

constexpr int TextDownload = 144;
constexpr int TextCantFind = 93;
constexpr int TextSpeed = 298;

int tabCount = 0;
int lastTab = 0;

struct Look {
    QColor window;
    QColor strip;
    TColorSB buttons;
};

// Per auxiliary design item: gray aristocratic, gray concise, gray with red
// ribbons, purple.
Look lookFor(int auxItem)
{
    switch (auxItem) {
    case 1:
        return {QColor(0xd8, 0xd6, 0xd0), QColor(0x70, 0x70, 0x70), TColorSB::DNavy};
    case 2:
        return {QColor(0xc8, 0xc6, 0xc4), QColor(0xa0, 0x18, 0x18), TColorSB::DRed};
    case 3:
        return {QColor(0xd6, 0xc8, 0xe6), QColor(0x6a, 0x3f, 0x96), TColorSB::DViolet};
    default:
        return {QColor(0xc4, 0xc0, 0xb8), QColor(0x55, 0x50, 0x4a), TColorSB::DRed};
    }
}

// The four cards of the face set preview: "Вч", "Дб", "Кк", "Тп".
constexpr std::array<Card, 4> PreviewCards{
    Card(Rank::Jack, Suit::Hearts), Card(Rank::Queen, Suit::Diamonds),
    Card(Rank::King, Suit::Clubs), Card(Rank::Ace, Suit::Spades)};

QSpinBox *makeSpin(const QString &name, int low, int high, QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(low, high);
    spin->setKeyboardTracking(false);
    return spin;
}

QCheckBox *makeCheck(const QString &name, QWidget *parent)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(name);
    return box;
}

QComboBox *makeCombo(const QString &name, int items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    for (int i = 0; i < items; ++i) {
        combo->addItem(QString());
    }
    return combo;
}

} // namespace

OptionsEnvironment OptionsEnvironment::forProgramFolder(const ProgramFolder &folder)
{
    OptionsEnvironment env;
    env.packFolders = {folder.path(), folder.parentPath()};
    env.downloadFolder = folder.parentPath();
    return env;
}

TFormOptions::TFormOptions(const Settings &settings, const OptionsEnvironment &environment,
                           QWidget *parent)
    : QDialog(parent), m_settings(settings), m_resources(environment.packFolders),
      m_downloadFolder(environment.downloadFolder), m_screen(environment.screen),
      m_downloader(environment.downloader)
{
    setObjectName(QStringLiteral("FormOptions"));
    setModal(true);
    if (!m_screen.isValid()) {
        if (const QScreen *screen = QApplication::primaryScreen()) {
            m_screen = screen->availableGeometry().size();
        }
    }
    if (!m_downloader) {
        m_ownDownloader = new OfflineDownloader(this);
        m_downloader = m_ownDownloader;
    }
    connect(m_downloader, &PackDownloader::finished, this, &TFormOptions::onDownloadFinished);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("ImageStrip"));
    m_header->setFixedHeight(60);
    m_header->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_header);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildGeneralTab(), QString());
    m_pages->addTab(buildCardsTab(), QString());
    m_pages->addTab(buildDecksTab(), QString());
    m_pages->addTab(buildGameTab(), QString());
    m_pages->addTab(buildFontsTab(), QString());
    m_pages->addTab(buildBackgroundTab(), QString());
    m_pages->addTab(buildSaveGamesTab(), QString());
    m_pages->addTab(buildDllTab(), QString());
    m_pages->addTab(buildDesignTab(), QString());
    tabCount = m_pages->count();
    m_pages->setUsesScrollButtons(false);
    layout->addWidget(m_pages, 1);

    m_ok = makeButton(QStringLiteral("Button1"), this);
    m_ok->setText(QStringLiteral("OK"));
    m_ok->setDefault(true);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_ok);
    layout->addLayout(bottom);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    loadControls();
    applyTexts();
    connectControls();
    m_pages->setCurrentIndex(std::clamp(lastTab, 0, m_pages->count() - 1));
    connect(m_pages, &QTabWidget::currentChanged, this, [](int tab) { lastTab = tab; });
    resize(sizeHint().expandedTo(QSize(560, 470)));
}

TFormOptions::~TFormOptions()
{
    if (m_downloading) {
        QApplication::restoreOverrideCursor();
    }
}

int TFormOptions::rememberedTab()
{
    return lastTab;
}

void TFormOptions::setRememberedTab(int tab)
{
    lastTab = tabCount > 0 ? std::clamp(tab, 0, tabCount - 1) : std::max(tab, 0);
}

QString TFormOptions::t(int row) const
{
    return texts::displayForm(texts::textIn(row, m_settings.language));
}

TKyxCardsButton *TFormOptions::makeButton(const QString &name, QWidget *parent)
{
    auto *button = new TKyxCardsButton(parent);
    button->setObjectName(name);
    button->setGrayDis(true);
    m_buttons.push_back(button);
    return button;
}

TKyxCardsButton *TFormOptions::makeDownloadButton(const QString &name, OptionsPack pack,
                                                  QWidget *parent)
{
    TKyxCardsButton *button = makeButton(name, parent);
    button->setText(optionsPackFileName(pack));
    button->setMinimumWidth(150);
    m_downloadButtons.push_back({button, pack});
    connect(button, &QPushButton::clicked, this, [this, pack] { onDownload(pack); });
    return button;
}

QWidget *TFormOptions::buildGeneralTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *grid = new QGridLayout(page);

    m_language = new QComboBox(page);
    m_language->setObjectName(QStringLiteral("ComboBoxLan"));
    m_language->setMaxVisibleItems(22);
    for (int i = 0; i < texts::LanguageCount; ++i) {
        m_language->addItem(m_resources.smallFlag(i), texts::languageName(i));
    }
    m_flag = new QLabel(page);
    m_flag->setObjectName(QStringLiteral("ImageFlag"));
    m_flag->setFixedSize(60, 40);
    m_languageLabel = new QLabel(page);
    grid->addWidget(m_flag, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(m_language, 0, 1);

    m_windowSize = new QComboBox(page);
    m_windowSize->setObjectName(QStringLiteral("ComboBoxWSize"));
    grid->addWidget(m_windowSize, 1, 1);

    m_net = makeCheck(QStringLiteral("CheckBoxNet"), page);
    grid->addWidget(m_net, 2, 1);

    m_multimedia = new QGroupBox(page);
    m_multimedia->setObjectName(QStringLiteral("GroupBox1"));
    auto *media = new QGridLayout(m_multimedia);
    m_sound = makeCheck(QStringLiteral("CheckBox1"), m_multimedia);
    m_music = makeCheck(QStringLiteral("CheckBox2"), m_multimedia);
    m_animations = makeCheck(QStringLiteral("CheckBox3"), m_multimedia);
    m_flying = makeCheck(QStringLiteral("CheckBox4"), m_multimedia);
    m_cursor = makeCheck(QStringLiteral("CheckBoxCur"), m_multimedia);
    m_newButtons = makeCheck(QStringLiteral("CheckBoxBut"), m_multimedia);
    media->addWidget(m_sound, 0, 0);
    media->addWidget(m_music, 1, 0);
    media->addWidget(m_animations, 2, 0);
    media->addWidget(m_flying, 0, 1);
    media->addWidget(m_cursor, 1, 1);
    media->addWidget(m_newButtons, 2, 1);
    grid->addWidget(m_multimedia, 3, 0, 1, 2);

    m_speed = makeButton(QStringLiteral("Button3"), page);
    m_passport = makeButton(QStringLiteral("Button4"), page);
    m_speed->setMinimumWidth(130);
    m_passport->setMinimumWidth(130);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_speed);
    buttons->addWidget(m_passport);
    buttons->addStretch(1);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    return page;
}

QWidget *TFormOptions::buildCardsTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto *layout = new QVBoxLayout(page);
    m_faceSet = makeCombo(QStringLiteral("ComboBox1"), FaceSetCount, page);
    m_faceSet->setMaxVisibleItems(16);
    for (int i = 0; i < FaceSetCount; ++i) {
        m_faceSet->setItemIcon(i, m_resources.faceSetIcon(i));
    }
    layout->addWidget(m_faceSet);
    m_facePreview = new QLabel(page);
    m_facePreview->setObjectName(QStringLiteral("ImageCards"));
    m_facePreview->setAlignment(Qt::AlignCenter);
    m_facePreview->setMinimumHeight(OptionsResources::PreviewCardHeight + 8);
    layout->addWidget(m_facePreview);
    auto *downloads = new QHBoxLayout;
    downloads->addWidget(
        makeDownloadButton(QStringLiteral("ButtonDLLCardsA_1"), OptionsPack::Cards06A, page));
    downloads->addWidget(
        makeDownloadButton(QStringLiteral("ButtonDLLCardsB_1"), OptionsPack::Cards06B, page));
    downloads->addWidget(
        makeDownloadButton(QStringLiteral("ButtonDLLCardsC_1"), OptionsPack::Cards06C, page));
    layout->addLayout(downloads);
    layout->addStretch(1);
    return page;
}

QWidget *TFormOptions::buildDecksTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto *grid = new QGridLayout(page);
    m_backDesign = makeCombo(QStringLiteral("ComboBox2"), BackDesignCount, page);
    m_backDesign->setMaxVisibleItems(BackDesignCount);
    grid->addWidget(m_backDesign, 0, 0);
    m_backPreview = new QLabel(page);
    m_backPreview->setObjectName(QStringLiteral("ImageBack"));
    m_backPreview->setFixedSize(OptionsResources::PreviewCardWidth,
                                OptionsResources::PreviewCardHeight);
    grid->addWidget(m_backPreview, 0, 1, 2, 1, Qt::AlignTop | Qt::AlignHCenter);

    m_backModeGroup = new QGroupBox(page);
    m_backModeGroup->setObjectName(QStringLiteral("RadioGroup2"));
    auto *modes = new QVBoxLayout(m_backModeGroup);
    m_backModes = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_backMode[static_cast<size_t>(i)] = new QRadioButton(m_backModeGroup);
        m_backMode[static_cast<size_t>(i)]->setObjectName(QStringLiteral("RadioGroup2_%1").arg(i));
        m_backModes->addButton(m_backMode[static_cast<size_t>(i)], i);
        modes->addWidget(m_backMode[static_cast<size_t>(i)]);
    }
    grid->addWidget(m_backModeGroup, 1, 0);
    auto *download = new QHBoxLayout;
    download->addWidget(
        makeDownloadButton(QStringLiteral("ButtonDLLCardsB_2"), OptionsPack::Cards06B, page));
    download->addStretch(1);
    grid->addLayout(download, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget *TFormOptions::buildGameTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet4"));
    auto *layout = new QVBoxLayout(page);
    m_minor = new QGroupBox(page);
    m_minor->setObjectName(QStringLiteral("GroupBox2"));
    auto *minor = new QVBoxLayout(m_minor);
    m_leadTrumps = makeCheck(QStringLiteral("CheckBox5"), m_minor);
    minor->addWidget(m_leadTrumps);
    layout->addWidget(m_minor);
    layout->addStretch(1);
    return page;
}

QWidget *TFormOptions::buildFontsTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet5"));
    auto *grid = new QGridLayout(page);
    m_fontSlot = makeCombo(QStringLiteral("ComboBoxFont"), 4, page);
    grid->addWidget(m_fontSlot, 0, 0, 1, 2);
    m_fontName = new QFontComboBox(page);
    m_fontName->setObjectName(QStringLiteral("FontComboBox1"));
    grid->addWidget(m_fontName, 1, 0, 1, 2);
    m_scaleLabel = new QLabel(page);
    m_fontScale = makeSpin(QStringLiteral("SpinEdit1"), MinFontScale, MaxFontScale, page);
    m_scaleLabel->setBuddy(m_fontScale);
    grid->addWidget(m_scaleLabel, 2, 0);
    grid->addWidget(m_fontScale, 2, 1, Qt::AlignLeft);
    m_fontDefault = makeButton(QStringLiteral("Button2"), page);
    m_fontDefault->setMinimumWidth(130);
    grid->addWidget(m_fontDefault, 3, 0, Qt::AlignLeft);
    m_fontWarning = new QLabel(page);
    m_fontWarning->setObjectName(QStringLiteral("LabelWarning"));
    m_fontWarning->setWordWrap(true);
    QPalette warning = m_fontWarning->palette();
    warning.setColor(QPalette::WindowText, QColor(0xa0, 0x10, 0x10));
    m_fontWarning->setPalette(warning);
    grid->addWidget(m_fontWarning, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    return page;
}

QWidget *TFormOptions::buildBackgroundTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet6"));
    auto *layout = new QVBoxLayout(page);
    m_backgroundGroup = new QGroupBox(page);
    m_backgroundGroup->setObjectName(QStringLiteral("GroupBoxBG"));
    auto *grid = new QGridLayout(m_backgroundGroup);
    m_bgPicture = makeCombo(QStringLiteral("ComboBoxBG1"), 10, m_backgroundGroup);
    m_bgPicture->setMaxVisibleItems(10);
    m_bgTint = makeCombo(QStringLiteral("ComboBoxBG2"), 7, m_backgroundGroup);
    m_bgPreview = new QLabel(m_backgroundGroup);
    m_bgPreview->setObjectName(QStringLiteral("ImageBG"));
    m_bgPreview->setFixedSize(152, 100);
    grid->addWidget(m_bgPicture, 0, 0);
    grid->addWidget(m_bgTint, 1, 0);
    grid->addWidget(m_bgPreview, 0, 1, 3, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    layout->addWidget(m_backgroundGroup);
    auto *download = new QHBoxLayout;
    download->addWidget(
        makeDownloadButton(QStringLiteral("ButtonDLLBackG_1"), OptionsPack::BackG03, page));
    download->addStretch(1);
    layout->addLayout(download);
    layout->addStretch(1);
    return page;
}

QWidget *TFormOptions::buildSaveGamesTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet7"));
    auto *grid = new QGridLayout(page);
    m_saveGif = makeCheck(QStringLiteral("CheckBoxSG1"), page);
    grid->addWidget(m_saveGif, 0, 0, 1, 2);
    m_gifContents = makeCombo(QStringLiteral("ComboBoxSG1"), 2, page);
    grid->addWidget(m_gifContents, 1, 0, 1, 2);
    m_gifDelayLabel = new QLabel(page);
    m_gifDelay = makeSpin(QStringLiteral("SpinEditSG1"), MinGifDelay, MaxGifDelay, page);
    m_gifDelay->setSingleStep(10);
    m_gifDelayLabel->setBuddy(m_gifDelay);
    grid->addWidget(m_gifDelayLabel, 2, 0);
    grid->addWidget(m_gifDelay, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget *TFormOptions::buildDllTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet8"));
    auto *layout = new QVBoxLayout(page);
    auto *grid = new QGridLayout;
    const std::array<std::pair<const char *, OptionsPack>, 9> buttons{
        {{"ButtonDLLCardsA", OptionsPack::Cards06A},
         {"ButtonDLLCardsB", OptionsPack::Cards06B},
         {"ButtonDLLCardsC", OptionsPack::Cards06C},
         {"ButtonDLLBackG", OptionsPack::BackG03},
         {"ButtonDLLCalendar", OptionsPack::Calendar01},
         {"ButtonRADRadio", OptionsPack::RadioList},
         {"ButtonDLLRadio", OptionsPack::Radio02},
         {"ButtonDLLVoice", OptionsPack::CVoice3},
         {"ButtonDLLGraph", OptionsPack::CGraph1}}};
    int i = 0;
    for (const auto &[name, pack] : buttons) {
        grid->addWidget(makeDownloadButton(QLatin1String(name), pack, page), i / 3, i % 3);
        ++i;
    }
    layout->addLayout(grid);
    m_radioGroup = new QGroupBox(page);
    m_radioGroup->setObjectName(QStringLiteral("RGRadio"));
    auto *radios = new QVBoxLayout(m_radioGroup);
    m_radioSources = new QButtonGroup(this);
    for (int k = 0; k < 2; ++k) {
        m_radioSource[static_cast<size_t>(k)] = new QRadioButton(m_radioGroup);
        m_radioSource[static_cast<size_t>(k)]->setObjectName(QStringLiteral("RGRadio_%1").arg(k));
        m_radioSources->addButton(m_radioSource[static_cast<size_t>(k)], k);
        radios->addWidget(m_radioSource[static_cast<size_t>(k)]);
    }
    layout->addWidget(m_radioGroup);
    layout->addStretch(1);
    return page;
}

QWidget *TFormOptions::buildDesignTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet9"));
    auto *grid = new QGridLayout(page);
    const std::array<const char *, 3> names{"ComboBoxD1", "ComboBoxD2", "ComboBoxD3"};
    std::array<QComboBox **, 3> combos{&m_menuDesign, &m_tableDesign, &m_auxDesign};
    for (size_t i = 0; i < 3; ++i) {
        m_designGroups[i] = new QGroupBox(page);
        m_designGroups[i]->setObjectName(QStringLiteral("GroupBoxD%1").arg(i + 1));
        auto *box = new QVBoxLayout(m_designGroups[i]);
        *combos[i] = makeCombo(QLatin1String(names[i]), i == 2 ? 4 : 2, m_designGroups[i]);
        box->addWidget(*combos[i]);
        grid->addWidget(m_designGroups[i], static_cast<int>(i) / 2, static_cast<int>(i) % 2);
    }
    m_salute = new QGroupBox(page);
    m_salute->setObjectName(QStringLiteral("GroupBoxD4"));
    auto *salute = new QVBoxLayout(m_salute);
    m_fireButtons = makeCheck(QStringLiteral("CheckBoxD1"), m_salute);
    m_fireCards = makeCheck(QStringLiteral("CheckBoxD2"), m_salute);
    salute->addWidget(m_fireButtons);
    salute->addWidget(m_fireCards);
    grid->addWidget(m_salute, 1, 1);
    auto *download = new QHBoxLayout;
    download->addWidget(
        makeDownloadButton(QStringLiteral("ButtonDLLGraph_1"), OptionsPack::CGraph1, page));
    download->addStretch(1);
    grid->addLayout(download, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    return page;
}

void TFormOptions::applyTexts()
{
    setWindowTitle(t(2));
    const std::array<int, 9> tabRows{30, 38, 39, 516, 40, 362, 292, -1, 382};
    for (int i = 0; i < m_pages->count(); ++i) {
        m_pages->setTabText(i, tabRows[static_cast<size_t>(i)] < 0
                                   ? QStringLiteral("DLL")
                                   : t(tabRows[static_cast<size_t>(i)]));
    }

    for (int i = 0; i < m_windowSize->count(); ++i) {
        const int size = m_windowSize->itemData(i).toInt();
        for (const auto &[row, value] : WindowSizeItems) {
            if (value == size) {
                m_windowSize->setItemText(i, t(row));
            }
        }
    }
    m_net->setText(t(104));
    m_multimedia->setTitle(t(32));
    m_sound->setText(t(33));
    m_music->setText(t(34));
    m_animations->setText(t(282));
    m_flying->setText(t(283));
    m_cursor->setText(t(284));
    m_newButtons->setText(t(285));
    updateSpeedCaption();
    m_passport->setText(t(163));

    for (int i = 0; i < FaceSetCount; ++i) {
        m_faceSet->setItemText(i, t(FirstFaceSetRow + i));
    }
    for (int i = 0; i < BackDesignCount; ++i) {
        m_backDesign->setItemText(i, t(BackDesignRows[static_cast<size_t>(i)]));
    }
    m_backModeGroup->setTitle(t(278));
    for (size_t i = 0; i < 3; ++i) {
        m_backMode[i]->setText(t(BackModeRows[i]));
    }

    m_minor->setTitle(t(43));
    m_leadTrumps->setText(t(689));

    m_fontSlot->setItemText(0, t(286));
    m_fontSlot->setItemText(1, t(287));
    m_fontSlot->setItemText(2, t(288) + QStringLiteral(" 1"));
    m_fontSlot->setItemText(3, t(288) + QStringLiteral(" 2"));
    m_scaleLabel->setText(t(289));
    m_fontDefault->setText(t(290));
    m_fontWarning->setText(t(291));

    m_backgroundGroup->setTitle(t(363));
    for (size_t i = 0; i < BackgroundRows.size(); ++i) {
        m_bgPicture->setItemText(static_cast<int>(i), t(BackgroundRows[i]));
    }
    for (size_t i = 0; i < TintRows.size(); ++i) {
        m_bgTint->setItemText(static_cast<int>(i), t(TintRows[i]));
    }

    m_saveGif->setText(t(293));
    m_gifContents->setItemText(0, t(294));
    m_gifContents->setItemText(1, t(295));
    m_gifDelayLabel->setText(t(296));

    m_radioGroup->setTitle(t(301));
    m_radioSource[0]->setText(t(302));
    m_radioSource[1]->setText(t(303));

    m_designGroups[0]->setTitle(t(383));
    m_designGroups[1]->setTitle(t(384));
    m_designGroups[2]->setTitle(t(385));
    for (size_t i = 0; i < MenuDesignRows.size(); ++i) {
        m_menuDesign->setItemText(static_cast<int>(i), t(MenuDesignRows[i]));
        m_tableDesign->setItemText(static_cast<int>(i), t(MenuDesignRows[i]));
    }
    for (size_t i = 0; i < AuxDesignRows.size(); ++i) {
        m_auxDesign->setItemText(static_cast<int>(i), t(AuxDesignRows[i]));
    }
    m_salute->setTitle(t(391));
    m_fireButtons->setText(t(392));
    m_fireCards->setText(t(393));

    for (const DownloadButton &d : m_downloadButtons) {
        d.button->setToolTip(t(TextDownload) + QLatin1Char(' ') + optionsPackFileName(d.pack));
    }
    updateHeader();
    // Longer captions of another language must not be cut: grow to fit them.
    if (layout()) {
        m_pages->updateGeometry(); // a hidden tab bar does not tell its widget
        layout()->activate();
        resize(size().expandedTo(sizeHint()));
    }
}

void TFormOptions::loadControls()
{
    ++m_loading;
    m_language->setCurrentIndex(std::clamp(m_settings.language, 0, texts::LanguageCount - 1));
    updateFlag();

    m_windowSize->clear();
    for (const auto &[row, size] : WindowSizeItems) {
        // The stored size stays listed even on a smaller screen, so it is shown.
        if (windowSizeFits(size, m_screen) || size == m_settings.windowSize) {
            m_windowSize->addItem(QString(), size);
        }
    }
    m_windowSize->setCurrentIndex(std::max(0, m_windowSize->findData(m_settings.windowSize)));

    m_net->setChecked(m_settings.multiplayer);
    m_sound->setChecked(m_settings.soundOn);
    m_music->setChecked(m_settings.musicOn);
    m_animations->setChecked(m_settings.animations);
    m_flying->setChecked(m_settings.flyingCards);
    m_cursor->setChecked(m_settings.ownCursor);
    m_newButtons->setChecked(m_settings.newButtons);

    m_faceSet->setCurrentIndex(std::clamp(m_settings.faceSet, 0, FaceSetCount - 1));
    updateFacePreview();
    m_backDesign->setCurrentIndex(std::clamp(m_settings.backDesign, 0, BackDesignCount - 1));
    m_backModes->button(static_cast<int>(backModeFor(m_settings)))->setChecked(true);
    updateBackModeButtons();
    updateBackPreview();

    m_leadTrumps->setChecked(m_settings.leadShowsTrumps);

    m_fontSlot->setCurrentIndex(0);
    showFontSlot(0);

    m_bgPicture->setCurrentIndex(std::clamp(m_settings.background - 1, 0, 9));
    m_bgTint->setCurrentIndex(std::clamp(m_settings.tint, 0, 6));
    updateBackgroundPreview();

    m_saveGif->setChecked(m_settings.saveGif);
    m_gifContents->setCurrentIndex(m_settings.gifContents == 2 ? 1 : 0);
    m_gifDelay->setValue(m_settings.gifDelay);
    updateGifControls();

    m_radioSource[m_settings.radioFromDiskFirst ? 1 : 0]->setChecked(true);

    m_menuDesign->setCurrentIndex(m_settings.menuDesign == 1 ? 1 : 0);
    m_tableDesign->setCurrentIndex(m_settings.tableDesign == 1 ? 1 : 0);
    m_auxDesign->setCurrentIndex(auxDesignItem(m_settings));
    updateBackgroundLists();
    updateFireworkBoxes();
    updateDownloadButtons();
    applyDesignLook();
    applyNata();
    --m_loading;
}

void TFormOptions::connectControls()
{
    // A handler acts only on a change made by the user (or a test), never on
    // the dialog setting its own controls.
    auto guarded = [this](auto handler) {
        return [this, handler](auto... args) {
            if (m_loading == 0) {
                handler(args...);
            }
        };
    };
    auto flag = [this, guarded](QCheckBox *box, bool Settings::*field, Effect effect) {
        connect(box, &QCheckBox::toggled, this, guarded([this, field, effect](bool on) {
                    m_settings.*field = on;
                    emitChanged(effect);
                }));
    };

    connect(m_language, &QComboBox::currentIndexChanged, this,
            guarded([this](int i) { onLanguage(i); }));
    connect(m_windowSize, &QComboBox::currentIndexChanged, this,
            guarded([this](int i) { onWindowSize(i); }));
    flag(m_net, &Settings::multiplayer, Effect::Multiplayer);
    flag(m_sound, &Settings::soundOn, Effect::Sound);
    flag(m_music, &Settings::musicOn, Effect::Music);
    flag(m_animations, &Settings::animations, Effect::Animations);
    flag(m_flying, &Settings::flyingCards, Effect::FlyingCards);
    flag(m_cursor, &Settings::ownCursor, Effect::Cursors);
    connect(m_newButtons, &QCheckBox::toggled, this, guarded([this](bool on) {
                m_settings.newButtons = on;
                applyNata();
                emitChanged(Effect::Buttons);
            }));
    connect(m_speed, &QPushButton::clicked, this, &TFormOptions::speedRequested);
    connect(m_passport, &QPushButton::clicked, this, &TFormOptions::passportRequested);

    connect(m_faceSet, &QComboBox::currentIndexChanged, this,
            guarded([this](int i) { onFaceSet(i); }));
    connect(m_backDesign, &QComboBox::currentIndexChanged, this,
            guarded([this](int i) { onBackDesign(i); }));
    connect(m_backModes, &QButtonGroup::idToggled, this, guarded([this](int id, bool on) {
                if (on) {
                    onBackMode(id);
                }
            }));

    flag(m_leadTrumps, &Settings::leadShowsTrumps, Effect::LeadShowsTrumps);

    connect(m_fontSlot, &QComboBox::currentIndexChanged, this,
            guarded([this](int slot) { showFontSlot(slot); }));
    connect(m_fontName, &QFontComboBox::currentFontChanged, this,
            guarded([this](const QFont &font) { onFontName(font.family()); }));
    connect(m_fontScale, &QSpinBox::valueChanged, this,
            guarded([this](int scale) { onFontScale(scale); }));
    connect(m_fontDefault, &QPushButton::clicked, this, &TFormOptions::onFontDefaults);

    connect(m_bgPicture, &QComboBox::currentIndexChanged, this,
            guarded([this](int) { onBackground(); }));
    connect(m_bgTint, &QComboBox::currentIndexChanged, this,
            guarded([this](int) { onBackground(); }));

    connect(m_saveGif, &QCheckBox::toggled, this, guarded([this](bool on) {
                m_settings.saveGif = on;
                updateGifControls();
                emitChanged(Effect::GifRecording);
            }));
    connect(m_gifContents, &QComboBox::currentIndexChanged, this, guarded([this](int i) {
                m_settings.gifContents = i + 1;
                emitChanged(Effect::GifRecording);
            }));
    connect(m_gifDelay, &QSpinBox::valueChanged, this, guarded([this](int delay) {
                if (delay < MinGifDelay || delay > MaxGifDelay) {
                    return;
                }
                m_settings.gifDelay = delay;
                emitChanged(Effect::GifRecording);
            }));

    connect(m_radioSources, &QButtonGroup::idToggled, this, guarded([this](int id, bool on) {
                if (on) {
                    m_settings.radioFromDiskFirst = id == 1;
                    emitChanged(Effect::RadioSource);
                }
            }));

    connect(m_menuDesign, &QComboBox::currentIndexChanged, this,
            guarded([this](int i) { onMenuDesign(i); }));
    connect(m_tableDesign, &QComboBox::currentIndexChanged, this,
            guarded([this](int i) { onTableDesign(i); }));
    connect(m_auxDesign, &QComboBox::currentIndexChanged, this,
            guarded([this](int i) { onAuxDesign(i); }));
    flag(m_fireButtons, &Settings::fireworkButtons, Effect::Fireworks);
    flag(m_fireCards, &Settings::fireworkCards, Effect::Fireworks);
}

void TFormOptions::emitChanged(Effect effect)
{
    emit changed(effect);
}

void TFormOptions::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        emit helpRequested(HelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormOptions::setFlightSpeed(int speed)
{
    if (speed < 1 || speed > 6) {
        return;
    }
    const bool differs = speed != m_settings.flightSpeed;
    m_settings.flightSpeed = speed;
    updateSpeedCaption();
    if (differs) {
        emitChanged(Effect::Speed);
    }
}

void TFormOptions::setPassport(const QString &nickname, const QString &country, const QString &city,
                               const QString &gender)
{
    // The same limits as the settings reader, so a later reading gives back
    // exactly what is kept now.
    m_settings.nickname = nickname.left(12);
    if (isValidCountryCode(country)) {
        m_settings.country = country;
    }
    m_settings.city = city.left(15);
    if (gender == QLatin1String("M") || gender == QLatin1String("W")) {
        m_settings.gender = gender;
    }
    emitChanged(Effect::Passport);
}

void TFormOptions::updateSpeedCaption()
{
    m_speed->setText(t(TextSpeed) + QLatin1Char('=') + QString::number(m_settings.flightSpeed));
}

void TFormOptions::updateFlag()
{
    m_flag->setPixmap(QPixmap::fromImage(m_resources.largeFlag(m_settings.language)));
}

void TFormOptions::updateHeader()
{
    const QImage picture = m_resources.formPicture(m_settings.language);
    if (!picture.isNull()) {
        m_header->setPixmap(QPixmap::fromImage(picture));
        return;
    }
    // Without the design pack: a plain strip in the design's colour.
    const Look look = lookFor(auxDesignItem(m_settings));
    QImage strip(400, 60, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&strip);
    QLinearGradient g(0, 0, 0, strip.height());
    g.setColorAt(0, look.strip.lighter(140));
    g.setColorAt(1, look.strip);
    p.fillRect(strip.rect(), g);
    QFont font = this->font();
    font.setPixelSize(28);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(strip.rect(), Qt::AlignCenter, t(2));
    p.end();
    m_header->setPixmap(QPixmap::fromImage(strip));
}

void TFormOptions::updateFacePreview()
{
    constexpr int gap = 4;
    QImage strip(4 * OptionsResources::PreviewCardWidth + 3 * gap,
                 OptionsResources::PreviewCardHeight, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    int x = 0;
    for (Card card : PreviewCards) {
        p.drawImage(x, 0, m_resources.facePicture(m_settings.faceSet, card));
        x += OptionsResources::PreviewCardWidth + gap;
    }
    p.end();
    m_facePreview->setPixmap(QPixmap::fromImage(strip));
}

void TFormOptions::updateBackPreview()
{
    m_backPreview->setPixmap(QPixmap::fromImage(m_resources.backPicture(m_settings.backDesign)));
}

void TFormOptions::updateBackgroundPreview()
{
    m_bgPreview->setPixmap(QPixmap::fromImage(m_resources.backgroundPicture(
        m_settings.background, m_settings.tint, m_bgPreview->size())));
}

void TFormOptions::updateBackModeButtons()
{
    const bool family = isBackFamily(m_settings.backDesign);
    m_backMode[0]->setEnabled(!family);
    m_backMode[1]->setEnabled(!family);
    m_backMode[2]->setEnabled(family);
}

void TFormOptions::updateGifControls()
{
    const bool small = m_settings.windowSize == 1;
    m_saveGif->setEnabled(small);
    const bool on = small && m_settings.saveGif;
    m_gifContents->setEnabled(on);
    m_gifDelay->setEnabled(on);
    m_gifDelayLabel->setEnabled(on);
}

void TFormOptions::updateBackgroundLists()
{
    const bool designOnly = m_settings.menuDesign == 1 && m_settings.tableDesign == 1;
    m_bgPicture->setEnabled(!designOnly);
    m_bgTint->setEnabled(!designOnly);
}

void TFormOptions::updateFireworkBoxes()
{
    // Without the design pack there is no firework to show: the boxes read
    // unchecked, while the preference itself is kept for when the pack comes.
    const bool present = m_resources.designAvailable();
    ++m_loading;
    m_fireButtons->setEnabled(present);
    m_fireCards->setEnabled(present);
    m_fireButtons->setChecked(present && m_settings.fireworkButtons);
    m_fireCards->setChecked(present && m_settings.fireworkCards);
    --m_loading;
}

void TFormOptions::updateDownloadButtons()
{
    for (const DownloadButton &d : m_downloadButtons) {
        d.button->setEnabled(!m_resources.present(d.pack));
    }
}

void TFormOptions::applyDesignLook()
{
    const Look look = lookFor(auxDesignItem(m_settings));
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, look.window);
    palette.setColor(QPalette::Button, look.window);
    setPalette(palette);
    setAutoFillBackground(true);
    for (TKyxCardsButton *button : m_buttons) {
        button->setColorSB(look.buttons);
    }
    updateHeader();
}

void TFormOptions::applyNata()
{
    for (TKyxCardsButton *button : m_buttons) {
        button->setNata(m_settings.newButtons);
    }
}

void TFormOptions::onLanguage(int index)
{
    if (!texts::isValidLanguage(index)) {
        return;
    }
    m_settings.language = index;
    texts::setLanguage(index);
    applyTexts();
    updateFlag();
    emitChanged(Effect::Language);
}

void TFormOptions::onWindowSize(int index)
{
    const int size = m_windowSize->itemData(index).toInt();
    if (size < 1 || size > 5) {
        return;
    }
    m_settings.windowSize = size;
    updateGifControls();
    emitChanged(Effect::WindowSize);
}

void TFormOptions::onFaceSet(int index)
{
    if (index < 0) {
        return;
    }
    if (!m_resources.faceSetAvailable(index)) {
        index = 0;
        ++m_loading;
        m_faceSet->setCurrentIndex(0);
        --m_loading;
    }
    m_settings.faceSet = index;
    updateFacePreview();
    emitChanged(Effect::FaceSet);
}

void TFormOptions::onBackDesign(int index)
{
    if (index < 0) {
        return;
    }
    if (!m_resources.backSetAvailable(index)) {
        index = 0;
        ++m_loading;
        m_backDesign->setCurrentIndex(0);
        --m_loading;
    }
    m_settings.backDesign = index;
    const auto current = static_cast<BackMode>(std::max(0, m_backModes->checkedId()));
    const BackMode mode = backModeAfterDesign(index, current);
    ++m_loading;
    m_backModes->button(static_cast<int>(mode))->setChecked(true);
    --m_loading;
    m_settings.oneBackAlways = mode == BackMode::AlwaysOne;
    updateBackModeButtons();
    updateBackPreview();
    emitChanged(Effect::Backs);
}

void TFormOptions::onBackMode(int mode)
{
    m_settings.oneBackAlways = static_cast<BackMode>(mode) == BackMode::AlwaysOne;
    emitChanged(Effect::Backs);
}

void TFormOptions::showFontSlot(int slot)
{
    if (slot < 0 || slot > 3) {
        return;
    }
    ++m_loading;
    // The stored name may be one the system lacks ("FixedSys"); it is shown as
    // it stands, and only a choice from the list replaces it.
    m_fontName->setCurrentFont(QFont(m_settings.fontName[static_cast<size_t>(slot)]));
    m_fontName->setEditText(m_settings.fontName[static_cast<size_t>(slot)]);
    m_fontScale->setValue(m_settings.fontScale[static_cast<size_t>(slot)]);
    --m_loading;
}

void TFormOptions::onFontName(const QString &family)
{
    const int slot = m_fontSlot->currentIndex();
    if (slot < 0 || family.isEmpty()) {
        return;
    }
    m_settings.fontName[static_cast<size_t>(slot)] = family;
    emitChanged(Effect::Fonts);
}

void TFormOptions::onFontScale(int scale)
{
    const int slot = m_fontSlot->currentIndex();
    if (slot < 0 || scale < MinFontScale || scale > MaxFontScale) {
        return;
    }
    m_settings.fontScale[static_cast<size_t>(slot)] = scale;
    emitChanged(Effect::Fonts);
}

void TFormOptions::onFontDefaults()
{
    const Settings defaults;
    m_settings.fontName = defaults.fontName;
    m_settings.fontScale = defaults.fontScale;
    showFontSlot(m_fontSlot->currentIndex());
    emitChanged(Effect::Fonts);
}

void TFormOptions::onBackground()
{
    int picture = m_bgPicture->currentIndex() + 1;
    int tint = m_bgTint->currentIndex();
    const bool shown = m_settings.menuDesign != 1;
    if (shown && !m_resources.backgroundAvailable(picture, tint)) {
        picture = 2;
        tint = 0;
        ++m_loading;
        m_bgPicture->setCurrentIndex(picture - 1);
        m_bgTint->setCurrentIndex(tint);
        --m_loading;
    }
    m_settings.background = picture;
    m_settings.tint = tint;
    updateBackgroundPreview();
    // With the graphical main menu the table background is not on screen.
    if (shown) {
        emitChanged(Effect::Background);
    }
}

void TFormOptions::designPackMissing()
{
    ++m_loading;
    m_menuDesign->setCurrentIndex(0);
    m_tableDesign->setCurrentIndex(0);
    m_auxDesign->setCurrentIndex(0);
    --m_loading;
    const bool menuChanged = m_settings.menuDesign != 0;
    const bool tableChanged = m_settings.tableDesign != 0;
    const bool auxChanged = auxDesignItem(m_settings) != 0;
    m_settings.menuDesign = 0;
    m_settings.tableDesign = 0;
    setAuxDesignItem(m_settings, 0);
    updateBackgroundLists();
    applyDesignLook();
    emit messageRequested(t(TextCantFind) + QLatin1Char(' ') +
                          optionsPackFileName(OptionsPack::CGraph1));
    if (menuChanged) {
        emitChanged(Effect::MenuDesign);
    }
    if (tableChanged) {
        emitChanged(Effect::TableDesign);
    }
    if (auxChanged) {
        emitChanged(Effect::AuxDesign);
    }
}

void TFormOptions::onMenuDesign(int index)
{
    if (index < 0) {
        return;
    }
    if (index == 1 && !m_resources.designAvailable()) {
        // The graphical menu needs its pictures; the plain one is taken silently.
        index = 0;
        ++m_loading;
        m_menuDesign->setCurrentIndex(0);
        --m_loading;
    }
    m_settings.menuDesign = index;
    updateBackgroundLists();
    emitChanged(Effect::MenuDesign);
}

void TFormOptions::onTableDesign(int index)
{
    if (index < 0) {
        return;
    }
    if (index == 1 && !m_resources.designAvailable()) {
        designPackMissing();
        return;
    }
    m_settings.tableDesign = index;
    updateBackgroundLists();
    emitChanged(Effect::TableDesign);
}

void TFormOptions::onAuxDesign(int index)
{
    if (index < 0) {
        return;
    }
    if (auxDesignItemNeedsPack(index) && !m_resources.designAvailable()) {
        designPackMissing();
        return;
    }
    setAuxDesignItem(m_settings, index);
    applyDesignLook();
    emitChanged(Effect::AuxDesign);
}

void TFormOptions::onDownload(OptionsPack pack)
{
    if (m_downloading || m_resources.present(pack)) {
        return;
    }
    m_downloading = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString name = optionsPackFileName(pack);
    m_downloader->start(name, QDir(m_downloadFolder).filePath(name));
}

void TFormOptions::onDownloadFinished(const QString &fileName, bool ok)
{
    Q_UNUSED(fileName);
    if (!m_downloading) {
        return;
    }
    m_downloading = false;
    QApplication::restoreOverrideCursor();
    emit soundRequested(ok ? QStringLiteral("WToMenK") : QStringLiteral("WWrongs"));
    updateDownloadButtons();
    updateFireworkBoxes();
    updateHeader();
}

} // namespace moravel::records
