// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/optionsdialog.h"

#include "records/computerlevel.h"
#include "records/optionsdownload.h"
#include "records/optionstabs.h"
#include "records/programfolder.h"
#include "texts/rows.h"
#include "texts/texts.h"
#include "widgets/kyxcardsbutton.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace moravel::records {
namespace {

// The text row that prefixes each download button's tooltip.
constexpr int TextDownload = 144;

// These live at file scope and are shared by every options dialog in the process. Reopening the
// dialog therefore returns to the tab last shown.
int tabCount = 0;
// tabCount stays 0 until the first dialog is built, which changes how setRememberedTab clamps.
int lastTab = 0;

// One design's colours: the dialog background, the fallback header strip and the button colour
// scheme.
struct Look {
    QColor window;
    QColor strip;
    TColorSB buttons = TColorSB::DRed;
};

// Per auxiliary design item: gray aristocratic, gray concise, gray with red
// ribbons, purple.
Look lookFor(int auxItem)
{
    // Items 1 to 3 have their own look; any other value, 0 included, gets the default one.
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

} // namespace

OptionsEnvironment OptionsEnvironment::forProgramFolder(const ProgramFolder &folder)
{
    OptionsEnvironment env;
    // Packs are looked for in the program folder first, then in its parent. Downloads are saved to
    // the parent.
    env.packFolders = {folder.path(), folder.parentPath()};
    env.downloadFolder = folder.parentPath();
    env.levelFile = folder.file(QLatin1String(ComputerLevelFileName));
    return env;
}

TFormOptions::TFormOptions(const Settings &settings, const OptionsEnvironment &environment,
                           QWidget *parent)
    : QDialog(parent), m_settings(settings), m_resources(environment.packFolders),
      m_downloadFolder(environment.downloadFolder), m_levelFile(environment.levelFile),
      m_screen(environment.screen), m_downloader(environment.downloader)
{
    setObjectName(QStringLiteral("FormOptions"));
    setModal(true);
    // An invalid screen size from the environment falls back to the primary screen's available
    // area. It stays invalid when there is no primary screen.
    if (!m_screen.isValid()) {
        if (const QScreen *screen = QApplication::primaryScreen()) {
            m_screen = screen->availableGeometry().size();
        }
    }
    // The offline downloader is parented to the dialog and dies with it. A downloader passed in is
    // only used.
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
    m_general = new OptionsTabGeneral(*this);
    m_cards = new OptionsTabCards(*this);
    m_decks = new OptionsTabDecks(*this);
    m_game = new OptionsTabGame(*this);
    m_fonts = new OptionsTabFonts(*this);
    m_background = new OptionsTabBackground(*this);
    m_saveGames = new OptionsTabSaveGames(*this);
    m_downloads = new OptionsTabDownloads(*this);
    m_design = new OptionsTabDesign(*this);
    // The tab order comes from tabs() and must stay in step with tabRows in applyTexts.
    for (OptionsTab *tab : tabs()) {
        m_pages->addTab(tab, QString());
    }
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

    // Controls are filled before the tabs connect their handlers, so loading stored values does
    // not count as a user change.
    loadControls();
    applyTexts();
    connectControls();
    // Clamping keeps a remembered index from a larger set of tabs within range.
    m_pages->setCurrentIndex(std::clamp(lastTab, 0, m_pages->count() - 1));
    connect(m_pages, &QTabWidget::currentChanged, this, [](int tab) { lastTab = tab; });
    // The dialog is never smaller than 560 × 470, even when the size hint is.
    resize(sizeHint().expandedTo(QSize(560, 470)));
}

TFormOptions::~TFormOptions()
{
    // A download still running holds the wait cursor. Its finished signal will no longer reach
    // this dialog, so the cursor is restored here.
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
    // Once a dialog exists, the value is clamped to the real tabs: 12 with 9 tabs gives 8. Before
    // that, only negative values are raised to 0.
    lastTab = tabCount > 0 ? std::clamp(tab, 0, tabCount - 1) : std::max(tab, 0);
}

QString TFormOptions::t(int row) const
{
    return texts::displayForm(texts::textIn(row, m_settings.language));
}

// Every button is kept in m_buttons so the design colour and the button style can later be applied
// to all of them together.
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
    // Also listed with its pack, so it can be enabled while the pack is missing and given its
    // tooltip.
    m_downloadButtons.push_back({button, pack});
    connect(button, &QPushButton::clicked, this, [this, pack] { onDownload(pack); });
    return button;
}

std::vector<OptionsTab *> TFormOptions::tabs() const
{
    return {m_general,    m_cards,     m_decks,     m_game,  m_fonts,
            m_background, m_saveGames, m_downloads, m_design};
}

void TFormOptions::applyTexts()
{
    setWindowTitle(t(texts::Row::Options));
    // Entry i names tab i in tabs() order. The -1 marks the downloads tab, whose caption is the
    // fixed "DLL".
    const std::array<int, 9> tabRows{30, 38, 39, 516, 40, 362, 292, -1, 382};
    for (int i = 0; i < m_pages->count(); ++i) {
        m_pages->setTabText(i, tabRows[static_cast<size_t>(i)] < 0
                                   ? QStringLiteral("DLL")
                                   : t(tabRows[static_cast<size_t>(i)]));
    }

    for (OptionsTab *tab : tabs()) {
        tab->applyTexts();
    }

    // The tooltip is text 144, a blank and the pack's file name.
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
    // m_loading is a counter, so a nested load keeps it above zero until the outermost load ends.
    ++m_loading;
    for (OptionsTab *tab : tabs()) {
        tab->loadControls();
    }
    updateDownloadButtons();
    applyDesignLook();
    applyNata();
    --m_loading;
}

void TFormOptions::connectControls()
{
    for (OptionsTab *tab : tabs()) {
        tab->connectControls();
    }
}

void TFormOptions::emitChanged(Effect effect)
{
    emit changed(effect);
}

void TFormOptions::keyPressEvent(QKeyEvent *event)
{
    // F1 asks for help and is consumed. Other keys keep the dialog's default handling, such as
    // Escape closing it.
    if (event->key() == Qt::Key_F1) {
        emit helpRequested(HelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormOptions::setFlightSpeed(int speed)
{
    // Speeds outside 1 to 6 are ignored entirely.
    if (speed < 1 || speed > 6) {
        return;
    }
    const bool differs = speed != m_settings.flightSpeed;
    m_settings.flightSpeed = speed;
    // The caption is refreshed even for an unchanged speed, but changed is emitted only when the
    // speed really differs.
    m_general->updateSpeedCaption();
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
    // An invalid country or a gender other than "M" or "W" keeps the previous value. changed is
    // still emitted.
    if (isValidCountryCode(country)) {
        m_settings.country = country;
    }
    m_settings.city = city.left(15);
    if (gender == QLatin1String("M") || gender == QLatin1String("W")) {
        m_settings.gender = gender;
    }
    emitChanged(Effect::Passport);
}

void TFormOptions::updateHeader()
{
    // A picture for the current language from the packs wins over the drawn strip.
    const QImage picture = m_resources.formPicture(m_settings.language);
    if (!picture.isNull()) {
        m_header->setPixmap(QPixmap::fromImage(picture));
        return;
    }
    // Without the design pack: a plain strip in the design's colour.
    const Look look = lookFor(auxDesignItem(m_settings));
    // The fallback is a 400 × 60 gradient, 40% lighter at the top than the design's strip colour
    // at the bottom, with the title in white bold 28-pixel text.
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
    p.drawText(strip.rect(), Qt::AlignCenter, t(texts::Row::Options));
    p.end();
    m_header->setPixmap(QPixmap::fromImage(strip));
}

void TFormOptions::updateDownloadButtons()
{
    for (const DownloadButton &d : m_downloadButtons) {
        // A button stays enabled only while its pack is missing.
        d.button->setEnabled(!m_resources.present(d.pack));
    }
}

void TFormOptions::applyDesignLook()
{
    const Look look = lookFor(auxDesignItem(m_settings));
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, look.window);
    palette.setColor(QPalette::Button, look.window);
    // Starts from the application palette, so only the window and button colours differ from the
    // rest of the program.
    setPalette(palette);
    setAutoFillBackground(true);
    for (TKyxCardsButton *button : m_buttons) {
        button->setColorSB(look.buttons);
    }
    // The header is redrawn because the fallback strip takes the design's colour.
    updateHeader();
}

void TFormOptions::applyNata()
{
    for (TKyxCardsButton *button : m_buttons) {
        button->setNata(m_settings.newButtons);
    }
}

void TFormOptions::onDownload(OptionsPack pack)
{
    // Only one download runs at a time, and a pack already present is not fetched again.
    if (m_downloading || m_resources.present(pack)) {
        return;
    }
    m_downloading = true;
    // The wait cursor stays until onDownloadFinished or the destructor restores it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString name = optionsPackFileName(pack);
    m_downloader->start(name, QDir(m_downloadFolder).filePath(name));
}

void TFormOptions::onDownloadFinished(const QString &fileName, bool ok)
{
    Q_UNUSED(fileName);
    // A finished signal with no download of this dialog running changes nothing.
    if (!m_downloading) {
        return;
    }
    m_downloading = false;
    QApplication::restoreOverrideCursor();
    emit soundRequested(ok ? QStringLiteral("WToMenK") : QStringLiteral("WWrongs"));
    // A new pack can disable its button, and can supply firework choices and the header picture,
    // so all three are refreshed.
    updateDownloadButtons();
    m_design->updateFireworkBoxes();
    updateHeader();
}

} // namespace moravel::records
