// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "shell/gamewindow.h"

#include "ai/players.h"
#include "core/match.h"
#include "extras/radio.h"
#include "extras/radiocorner.h"
#include "history/hisstr.h"
#include "history/historyfolder.h"
#include "lan/chatpanelwidget.h"
#include "lan/lansession.h"
#include "online/serviceaddresses.h"
#include "online/tfacc1.h"
#include "online/userfile.h"
#include "online/webaccountservice.h"
#include "online/webservices.h"
#include "records/computerlevel.h"
#include "records/evaluation.h"
#include "resources/store.h"
#include "shell/introview.h"
#include "shell/mainmenu.h"
#include "table/tform1.h"
#include "texts/rows.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

namespace moravel::table {

namespace {

bool isMember(int source)
{
    return source >= 1 && source <= records::MemberCount;
}

QString quotedPath(const QString &path)
{
    return QStringLiteral(" \"") + QDir::toNativeSeparators(path) + QStringLiteral("\"!");
}

bool radioPackPresent(const records::ProgramFolder &folder)
{
    QStringList folders{folder.path(), folder.parentPath()};
    folders << resources::defaultPackFolders();
    return resources::ResourceStore(folders).available(resources::Pack::Radio02);
}

} // namespace

GameWindow::GameWindow(Options options) : m_options(std::move(options))
{
    TableOptions tableOptions;
    // Packs beside the program folder in use come first, then the standard places.
    tableOptions.packFolders = {m_options.folder.path(), m_options.folder.parentPath()};
    for (const QString &folder : resources::defaultPackFolders()) {
        if (!tableOptions.packFolders.contains(folder)) {
            tableOptions.packFolders << folder;
        }
    }
    m_match = std::make_unique<Match>(ai::makeComputerPlayer, m_options.seed);
    m_form = std::make_unique<TForm1>(*m_match, tableOptions);
    m_form->installEventFilter(this);

    m_intro = new IntroView(m_form.get());
    m_menu = new MainMenu(m_form.get());
    m_menu->hide();
    m_intro->hide();

    connect(m_intro, &IntroView::finished, this, [this] { endIntro(); });
    connect(m_menu, &MainMenu::memberClicked, this, [this](int k) { memberRowClicked(k); });
    connect(m_menu, &MainMenu::newPlayerClicked, this, [this] { memberRowClicked(6); });
    connect(m_menu, &MainMenu::topTenClicked, this, [this] {
        playSound(QStringLiteral("WOpenFo"));
        // The world top ten is an online service; the local one stands in for it.
        dialogs::topTen(m_form.get(), club(), clubKind());
    });
    connect(m_menu, &MainMenu::historyClicked, this, [this] {
        playSound(QStringLiteral("WOpenFo"));
        dialogs::history(m_form.get(), m_options.folder.file(QStringLiteral("History")));
    });
    connect(m_menu, &MainMenu::optionsClicked, this, [this] { openOptions(); });
    connect(m_menu, &MainMenu::modeClicked, this, [this] { toggleColumnMode(); });
    connect(m_menu, &MainMenu::exitClicked, m_form.get(), &QWidget::close);
    connect(m_menu, &MainMenu::accountClicked, this, [this] { openAccount(); });
    connect(m_menu, &MainMenu::popupRequested, this,
            [this](QPoint at) { m_form->popupMenu()->popup(at); });

    connect(m_form.get(), &TForm1::matchFinished, this, [this] {
        // After the queue step that announced it, so the table is idle meanwhile.
        QMetaObject::invokeMethod(
            this, [this] { showGameCount(); }, Qt::QueuedConnection);
    });
    connect(m_form.get(), &TForm1::leaveRequested, this, [this] { recordAndReturn(); });
    connect(m_form.get(), &TForm1::quitRequested, this, [this] { leaveMatch(); });
    connect(m_form.get(), &TForm1::helpRequested, this, [this](int topic) { openHelp(topic); });

    m_form->setSoundHook([this](const QString &name, bool toEnd, std::function<void()> done) {
        m_sound.play(name, toEnd, std::move(done));
    });
    m_form->setVoiceHook(
        [this](Card card, const QString &language) { m_sound.speak(card, language); });
    buildPopup();
    setDisplay(DisplayState::Intro);
}

GameWindow::~GameWindow()
{
    if (m_radio) {
        m_radio->saveRadio();
        m_radio.reset();
    }
    // The dialog talks to the services, which go before the session they fill.
    delete m_accountDialog.data();
    m_accountService.reset();
    m_web.reset();
    // The sessions drive the match, which goes last.
    m_session.reset();
    for (const QPointer<lan::LanSession> &session : m_leaving) {
        delete session.data();
    }
    // The window goes first: whatever it still plays must not reach the sound
    // output, which is taken down after it.
    m_form->removeEventFilter(this);
    m_form->setSoundHook({});
    m_form->setVoiceHook({});
    m_form.reset();
}

records::ClubFile &GameWindow::club() const
{
    return m_settings.multiplayer ? *m_networkClub : *m_computerClub;
}

records::ClubKind GameWindow::clubKind() const
{
    return m_settings.multiplayer ? records::ClubKind::Network : records::ClubKind::Computer;
}

bool GameWindow::start()
{
    const records::ProgramFolder &folder = m_options.folder;
    QDir().mkpath(folder.path());
    records::installDefaultClubFiles(m_options.installFolder, folder.path());

    m_settingsFile = std::make_unique<records::SettingsFile>(
        folder.file(QLatin1String(records::SettingsFileName)));
    m_settings = m_settingsFile->read().settings;
    texts::setLanguage(m_settings.language);
    m_sound.setSoundOn(m_settings.soundOn);

    m_computerClub = std::make_unique<records::ClubFile>(
        folder.file(records::clubFileName(records::ClubKind::Computer)));
    m_networkClub = std::make_unique<records::ClubFile>(
        folder.file(records::clubFileName(records::ClubKind::Network)));
    for (records::ClubFile *file : {m_computerClub.get(), m_networkClub.get()}) {
        const records::ClubCheck check = file->check();
        if (check.status == records::ClubCheck::Status::Missing) {
            m_settingsFile->setWriteBlocked(true);
            QMessageBox::critical(nullptr, QStringLiteral("Moravel"),
                                  texts::displayText(texts::Row::CantFindFile) +
                                      quotedPath(file->path()));
            return false;
        }
        if (check.status == records::ClubCheck::Status::Incorrect) {
            m_settingsFile->setWriteBlocked(true);
            QMessageBox::critical(nullptr, QStringLiteral("Moravel"),
                                  texts::displayText(texts::Row::IncorrectFile) +
                                      quotedPath(file->path()));
            return false;
        }
        if (check.wrongAttributes) {
            QMessageBox::critical(nullptr, QStringLiteral("Moravel"),
                                  texts::displayText(texts::Row::FileQuoteOpen) +
                                      QDir::toNativeSeparators(file->path()) +
                                      texts::displayText(texts::Row::FileHasIncorrectAttributes));
        }
    }

    m_form->setWindowTitle(QStringLiteral("Moravel"));
    m_form->applyWindowSize(1); // the intro is drawn at the design size
    m_form->move(0, 0);
    layoutOverlays();
    m_form->show();
    m_intro->show();
    m_intro->raise();
    m_intro->setFocus();
    setDisplay(DisplayState::Intro);
    startOnline();
    startRadio();
    return true;
}

void GameWindow::startRadio()
{
    extras::RadioCorner::Setup setup;
    setup.programFolder = m_options.folder.path();
    setup.parentFolder = m_options.folder.parentPath();
    setup.server = QUrl(m_web->addresses().directory);
    setup.listFromDisk = m_settings.radioFromDiskFirst;
    setup.packPresent = radioPackPresent(m_options.folder);
    m_radio = std::make_unique<extras::RadioCorner>(setup, m_form.get(), m_menu);
    m_radio->start();
    layoutOverlays();
}

void GameWindow::startOnline()
{
    m_web = std::make_unique<online::WebServices>(online::loadServiceAddresses(
        m_options.folder.path(), m_settings.topTenAddress, m_settings.statsAddress));
    m_accountService = std::make_unique<online::WebAccountService>(*m_web);
    showAccount();
    // Both run on the event loop: without a server the game starts as it always did.
    m_web->lookUpDirectory([this](bool, const online::DirectoryFlags &) {
        online::autoLogin(
            *m_accountService, online::UserFile(online::userFilePath(m_options.folder)), m_account,
            [this](bool loggedIn) {
                if (!loggedIn) {
                    m_onlineStartDone = true;
                    showAccount();
                    return;
                }
                // Row 5 shows the account's rating and game count.
                m_accountService->gameRead(m_account.user.Nick, m_account.user.Pw,
                                           [this](bool ok, const online::TKyxGame &game) {
                                               m_account.gameRead = ok;
                                               if (ok) {
                                                   m_account.game = game;
                                               }
                                               m_onlineStartDone = true;
                                               showAccount();
                                           });
            });
    });
}

void GameWindow::showAccount()
{
    QImage photo;
    if (m_account.loggedIn() && !m_account.ownPhoto.isEmpty()) {
        photo = QImage::fromData(m_account.ownPhoto);
    }
    m_menu->setAccountPicture(photo.isNull()
                                  ? widgets::dialogPicture(m_account.user.Sex == u'W'
                                                               ? QStringLiteral("GAcNoF")
                                                               : QStringLiteral("GAcNoM"),
                                                           QSize(80, 100))
                                  : QPixmap::fromImage(photo));
    m_menu->accountImage()->setToolTip(m_account.loggedIn() ? m_account.user.Nick : QString());
    if (m_display == DisplayState::Menu) {
        redrawRows();
    }
}

online::TFAcc1 *GameWindow::accountDialog() const
{
    return m_accountDialog.data();
}

void GameWindow::openAccount()
{
    if (m_display != DisplayState::Menu || m_accountDialog || !m_accountService) {
        return;
    }
    playSound(QStringLiteral("WOpenFo"));
    auto *dialog = new online::TFAcc1(*m_accountService, m_account,
                                      online::UserFile(online::userFilePath(m_options.folder)),
                                      QStringLiteral("Moravel"), m_form.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_accountDialog = dialog;
    connect(dialog, &online::TFAcc1::messageRequested, this, [this, dialog](const QString &text) {
        if (m_accountMessage) {
            m_accountMessage(text);
        } else {
            QMessageBox::information(dialog, QStringLiteral("Moravel"), text);
        }
    });
    connect(dialog, &online::TFAcc1::sessionChanged, this, [this] { showAccount(); });
    connect(dialog, &QDialog::finished, this, [this] { showAccount(); });
    // Window-modal without a nested loop: the menu waits, replies keep arriving.
    dialog->open();
    dialog->readAll();
}

void GameWindow::buildPopup()
{
    QMenu *popup = m_form->popupMenu();
    QAction *quit = popup->findChild<QAction *>(QStringLiteral("Quit"));
    const auto add = [popup](const char *name, int row) {
        auto *a = new QAction(row >= 0 ? texts::displayText(row) : QString(), popup);
        a->setObjectName(QLatin1String(name));
        popup->addAction(a);
        return a;
    };
    QAction *genCount = new QAction(texts::displayText(texts::Row::GeneralScore), popup);
    genCount->setObjectName(QStringLiteral("GenCount"));
    popup->insertAction(quit, genCount);
    connect(genCount, &QAction::triggered, this, [this] { showGameCount(); });
    connect(add("ChangeName", 26), &QAction::triggered, this, [this] {
        if (m_display != DisplayState::Table) {
            return;
        }
        if (const auto renamed =
                dialogs::rename(m_form.get(), club(), m_settings, m_source, m_player)) {
            m_source = renamed->source;
            m_player = renamed->player;
            m_form->renameLocalPlayer(m_player.asRecord().name());
        }
    });
    connect(add("MSpeed", 298), &QAction::triggered, this, [this] {
        dialogs::flightSpeed(m_form.get(), m_settings,
                             [this](int speed) { m_form->setFlySpeed(speed); });
        m_form->setFlySpeed(m_settings.flightSpeed);
    });
    connect(add("Help", 27), &QAction::triggered, this, [this] { openHelp(0); });
    connect(add("About", 29), &QAction::triggered, this, [this] {
        QMessageBox::about(m_form.get(), texts::displayText(texts::Row::About),
                           QStringLiteral("Moravel ") + QLatin1String(VersionText) +
                               QStringLiteral("\n\nA card game for four players in two "
                                              "partnerships.\nGPL-3.0-or-later."));
    });
    connect(add("MRadio", 1016), &QAction::triggered, this, [this] {
        if (m_radio) {
            m_radio->openRadioWindow();
        }
    });
    add("MChat", 178);
}

QAction *GameWindow::popupAction(const QString &objectName) const
{
    return m_form->popupMenu()->findChild<QAction *>(objectName);
}

void GameWindow::updatePopup()
{
    const bool clubPlayer = !m_form->state().Network && m_source >= 1 && m_source <= 6;
    const PopupItems items = popupItems(m_display, clubPlayer);
    const std::pair<const char *, bool> states[] = {
        {"GenCount", items.genCount}, {"Quit", items.quit},  {"ChangeName", items.changeName},
        {"MSpeed", items.speed},      {"Help", items.help},  {"About", items.about},
        {"MRadio", items.radio},      {"MChat", items.chat},
    };
    for (const auto &[name, enabled] : states) {
        if (QAction *a = popupAction(QLatin1String(name))) {
            a->setEnabled(enabled);
        }
    }
}

void GameWindow::setDisplay(DisplayState state)
{
    m_display = state;
    updatePopup();
}

void GameWindow::layoutOverlays()
{
    const QSize client = m_form->size();
    m_menu->layoutFor(m_form->tableLayout().scale, client);
    if (m_intro) {
        m_intro->setGeometry(0, 0, client.width(), client.height());
    }
    placeChatPanel();
    if (m_radio) {
        m_radio->layout(m_menu->radioSymbolPlace(), m_form->tableLayout().scale.s, client);
    }
}

void GameWindow::applySettingsToWindow()
{
    m_sound.setSoundOn(m_settings.soundOn);
    m_form->setFlySpeed(m_settings.flightSpeed);
    m_form->setFlyingCards(m_settings.flyingCards);
    m_form->setOwnCursors(m_settings.ownCursor);
    m_form->setLeadShowsTrumps(m_settings.leadShowsTrumps);
    dialogs::setButtonsNata(m_form.get(), m_settings.newButtons);
    applyArt();
}

void GameWindow::applyArt()
{
    const ArtChoice choice{m_settings.faceSet, m_settings.backDesign, m_settings.background,
                           m_settings.tint};
    if (const auto missing = m_form->setArtChoice(choice)) {
        // Not waited for: the table goes on with its stand-in pictures meanwhile.
        auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Moravel"),
                                    texts::displayText(texts::Row::CantFindFile) +
                                        QLatin1Char(' ') + missing->fileName,
                                    QMessageBox::Ok, m_form.get());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void GameWindow::endIntro()
{
    if (m_display != DisplayState::Intro) {
        return;
    }
    if (m_intro) {
        m_intro->hide();
        m_intro->deleteLater();
    }
    applySettingsToWindow();
    showMainMenu();
    if (m_radio) {
        m_radio->endIntro();
        if (m_radio->radio().state().playing) {
            m_music.stop(); // the radio plays instead of the menu music
        }
    }
}

void GameWindow::showMainMenu()
{
    m_form->applyWindowSize(m_settings.windowSize);
    if (m_settings.windowSize != 2) {
        const QScreen *screen =
            m_form->screen() ? m_form->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame = m_form->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_form->move(frame.topLeft());
        }
    }
    layoutOverlays();
    m_menu->retranslate();
    redrawRows();
    m_menu->show();
    m_menu->raise();
    setDisplay(DisplayState::Menu);
    if (m_settings.musicOn) {
        startMusic();
    }
}

void GameWindow::startMusic()
{
    if (m_music.start() || m_music.error().isEmpty() || m_musicErrorShown) {
        return;
    }
    // The song file could not be written: say so once; the game goes on silent.
    m_musicErrorShown = true;
    QMessageBox::warning(m_form.get(), QStringLiteral("Moravel"),
                         texts::displayText(texts::Row::CantCreateMusicFile));
}

void GameWindow::redrawRows()
{
    const int mode = m_settings.clubColumn == 2 ? 2 : 1;
    m_menu->setColumnMode(mode);
    const auto members = club().members();
    const QFontMetrics metrics(m_menu->rowMeasureFont());
    const auto width = [&metrics](const QString &text) {
        return metrics.horizontalAdvance(text);
    };
    std::array<QString, records::MemberCount> rows;
    std::array<bool, records::MemberCount> empty{};
    qsizetype longest = 0;
    for (int k = 1; k <= records::MemberCount; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        empty[i] = true;
        if (members) {
            const records::MemberRowView view = records::memberRowView((*members)[i]);
            rows[i] = memberRowText(view, mode, width);
            empty[i] = view.empty;
        }
        longest = std::max(longest, rows[i].size());
    }
    if (m_account.loggedIn() && !m_settings.multiplayer) {
        const online::TKyxGame &game = m_account.game;
        rows[4] = m_account.user.Nick.leftJustified(20) + QStringLiteral("  ") +
                  (m_account.gameRead ? QString::number(game.Kon).rightJustified(7) +
                                            QStringLiteral("  ") + online::formatRating(game.Rating)
                                      : QString());
        empty[4] = false;
        longest = std::max(longest, rows[4].size());
    }
    // The captions are centred; rows of one length keep their columns aligned.
    for (int k = 1; k <= records::MemberCount; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        m_menu->setRow(k, rows[i].leftJustified(longest), empty[i]);
    }
}

void GameWindow::toggleColumnMode()
{
    playSound(QStringLiteral("WOpenFo"));
    m_settings.clubColumn = m_settings.clubColumn == 2 ? 1 : 2;
    redrawRows();
}

void GameWindow::memberRowClicked(int source)
{
    if (m_display != DisplayState::Menu) {
        return;
    }
    if (isMember(source) && m_menu->rowEmpty(source)) {
        return;
    }
    if (source == records::MemberCount && m_account.loggedIn() && !m_settings.multiplayer) {
        // The account's place: its record lives on the server, not in the club.
        openAccount();
        return;
    }
    playSound(QStringLiteral("WOpenFo"));
    if (m_settings.multiplayer) {
        startNetworkMatch(source);
        return;
    }
    const auto player = dialogs::welcome(m_form.get(), club(), m_settings, source);
    if (!player) {
        return;
    }
    m_player = *player;
    m_source = source;
    m_menu->hide();
    setDisplay(DisplayState::Table);
    MatchStart start;
    start.playerName = m_player.asRecord().name().toStdString();
    start.matchNumber = m_player.matchNumber();
    start.scoreBefore = m_player.cycleScore;
    start.rating = m_player.rating;
    applyComputerLevel();
    m_form->startMatch(start, static_cast<PlayerSource>(source));
    m_form->setFocus();
}

void GameWindow::applyComputerLevel()
{
    const bool strong = records::readComputerLevel(m_options.folder.file(QLatin1String(
                            records::ComputerLevelFileName))) == records::ComputerLevel::Strong;
    if (strong != m_form->strongComputer()) {
        m_form->setStrongComputer(strong);
    }
}

void GameWindow::startNetworkMatch(int source)
{
    // A session from the last game may still be saying goodbye; the match is
    // about to be driven by the new one.
    for (const QPointer<lan::LanSession> &session : m_leaving) {
        delete session.data();
    }
    m_leaving.clear();

    applyComputerLevel(); // the computer seats of a game hosted here
    m_form->prepareNetworkMatch(static_cast<PlayerSource>(source));
    m_session = std::make_unique<lan::LanSession>(*m_match);
    lan::LanSession &session = *m_session;

    const auto setup =
        lan::runNetworkSetup(m_form.get(), club(), m_settings, source, session, m_networkOptions);
    writeSettings(); // the address, port and name last used
    if (!setup) {
        m_session.reset();
        return;
    }
    m_player = setup->player;
    m_source = source;
    m_menu->hide();
    setDisplay(DisplayState::Table);

    connect(&session, &lan::LanSession::failed, this,
            [this](lan::LanFailure failure, const QString &) { networkFailed(failure); });
    connect(&session, &lan::LanSession::seatNamesChanged, this,
            [this] { m_form->seatNamesChanged(); });
    m_form->seatNamesChanged();

    m_chat = new lan::ChatPanelWidget(m_form.get());
    m_chat->setObjectName(QStringLiteral("ChatPanel"));
    m_chat->setSession(&session);
    connect(m_chat, &lan::ChatPanelWidget::allHandsToggled, m_form.get(),
            [this](bool shown) { m_form->setAllHandsShown(shown); });
    placeChatPanel();
    m_chat->show();
    m_form->setFocus();
}

lan::ChatPanelWidget *GameWindow::chatPanel() const
{
    return m_chat;
}

void GameWindow::placeChatPanel()
{
    if (!m_chat) {
        return;
    }
    const TableLayout &layout = m_form->tableLayout();
    const auto rect = [](const Rect &r) {
        return QRect(r.left, r.top, r.width, r.height);
    };
    lan::ChatPlacement placement;
    placement.memo = rect(layout.memo);
    placement.line = rect(layout.chatLine);
    placement.button = rect(layout.sendButton);
    placement.scale = layout.scale.s;
    m_chat->place(placement);
}

void GameWindow::networkFailed(lan::LanFailure failure)
{
    Q_UNUSED(failure); // every failure ends the game the same way
    if (m_display != DisplayState::Table || !m_session) {
        return;
    }
    playSound(QStringLiteral("WWrongs"));
    const QString text =
        texts::displayForm(texts::text(lan::DisconnectTextRows[0]) + QStringLiteral(" ") +
                           texts::text(lan::DisconnectTextRows[1]) + QStringLiteral("\n\r") +
                           texts::text(lan::DisconnectTextRows[2]));
    // The box waits for the user; what the peers sent meanwhile no longer counts.
    endNetworkGame();
    m_form->abandonMatch();
    if (m_errorBox) {
        m_errorBox(text);
    } else {
        QMessageBox::critical(m_form.get(), QStringLiteral("Moravel"), text);
    }
    showMainMenu();
}

void GameWindow::endNetworkGame()
{
    if (m_chat) {
        m_chat->setSession(nullptr);
        m_chat->hide();
        m_chat->deleteLater();
        m_chat = nullptr;
    }
    m_form->setAllHandsShown(false);
    if (!m_session) {
        return;
    }
    lan::LanSession *session = m_session.release();
    session->disconnect(this);
    m_leaving.emplace_back(session);
    connect(session, &lan::LanSession::closed, session, &QObject::deleteLater);
    session->leave();
}

void GameWindow::showGameCount()
{
    if (m_display != DisplayState::Table) {
        return;
    }
    dialogs::gameCount(m_form.get(), records::clubCount(m_form->state()),
                       m_player.asRecord().name());
}

void GameWindow::recordAndReturn()
{
    const MatchState &state = m_form->state();
    if (m_display != DisplayState::Table || !state.MatchOver) {
        return;
    }
    const records::MatchEvaluation evaluation =
        records::evaluateMatch(records::outcomeOf(state, m_player));

    const history::HistoryFolder history(m_options.folder.file(QStringLiteral("History")));
    QDir().mkpath(history.folder());
    if (!history.append({history::historyEntryFor(state, evaluation.rating)}).ok) {
        QMessageBox::warning(m_form.get(), QStringLiteral("Moravel"),
                             QStringLiteral("Cann`t save history!"));
    }
    if (!evaluation.sound.isEmpty()) {
        playSound(evaluation.sound);
    }
    records::ClubFile::RecordResult result;
    if (evaluation.recordInClub) {
        result = club().recordMatch(m_source, evaluation.record, evaluation.cycleComplete);
        if (result.status == records::ClubFile::Status::WriteFailed) {
            QMessageBox::critical(m_form.get(), QStringLiteral("Moravel"),
                                  texts::displayText(texts::Row::DiskWriteError));
        }
    }
    if (evaluation.showEndOfCycle) {
        const records::GameKind kind =
            state.Network ? records::GameKind::Network : records::GameKind::Computer;
        dialogs::endOfCycle(
            m_form.get(), records::endOfCycleView(kind, result.topTenPlace, result.cycleScore),
            m_settings.animations, [this](const QString &name) { playSound(name); });
    }
    endNetworkGame();
    m_form->abandonMatch();
    showMainMenu();
}

void GameWindow::leaveMatch()
{
    playSound(QStringLiteral("WOpenFo"));
    if (m_display != DisplayState::Table) {
        return;
    }
    if (!confirm(texts::text(texts::Row::LeaveToMainMenu) + QStringLiteral("\n\r") +
                 texts::text(texts::Row::DataWillBeLost))) {
        return;
    }
    removePlayerOfMatch();
    endNetworkGame();
    m_form->abandonMatch();
    showMainMenu();
}

void GameWindow::removePlayerOfMatch()
{
    // Only a member has a line to lose; a new player has none yet.
    if (isMember(m_source)) {
        club().removePlayer(m_source, m_player.asRecord());
    }
}

bool GameWindow::confirm(const QString &text)
{
    const QString shown = texts::displayForm(text);
    if (m_confirm) {
        return m_confirm(shown);
    }
    return QMessageBox::question(m_form.get(), QStringLiteral("Moravel"), shown,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool GameWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_form.get()) {
        return false;
    }
    if (event->type() == QEvent::Resize) {
        layoutOverlays();
    } else if (event->type() == QEvent::KeyPress && m_display != DisplayState::Table &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        // The table keeps the topic of the match it last showed; the menu's is 1.
        openHelp(1);
        return true;
    } else if (event->type() == QEvent::Close && !m_closing) {
        const bool inMatch = m_display == DisplayState::Table;
        if (inMatch) {
            playSound(QStringLiteral("WOpenFo"));
            if (!confirm(texts::text(texts::Row::LeaveTheGame) + QStringLiteral(" ") +
                         texts::text(texts::Row::DataWillBeLost))) {
                event->ignore();
                return true;
            }
        }
        m_closing = true;
        m_sound.stop();
        writeSettings();
        if (inMatch) {
            removePlayerOfMatch();
            endNetworkGame();
            m_form->abandonMatch();
        }
    }
    return false;
}

bool GameWindow::writeSettings()
{
    if (!m_settingsFile) {
        return false;
    }
    const auto written = m_settingsFile->write(m_settings);
    if (written == records::SettingsFile::WriteResult::Failed) {
        QMessageBox::warning(m_form.get(), QStringLiteral("Moravel"),
                             texts::displayText(texts::Row::CantSaveOptions));
        return false;
    }
    return written == records::SettingsFile::WriteResult::Written;
}

void GameWindow::openOptions()
{
    playSound(QStringLiteral("WOpenFo"));
    dialogs::OptionsHooks hooks;
    hooks.changed = [this](const records::Settings &now, dialogs::OptionsChange change) {
        onOptionsChange(now, change);
    };
    hooks.sound = [this](const QString &name) {
        playSound(name);
    };
    hooks.help = [this](int topic) {
        openHelp(topic);
    };
    m_settings = dialogs::options(m_form.get(), m_settings, m_options.folder, hooks);
    applySettingsToWindow();
    if (m_display == DisplayState::Menu) {
        showMainMenu();
    }
}

void GameWindow::onOptionsChange(const records::Settings &now, dialogs::OptionsChange change)
{
    m_settings = now;
    using Change = dialogs::OptionsChange;
    switch (change) {
    case Change::Language:
        texts::setLanguage(now.language);
        m_menu->retranslate();
        for (const auto &[name, row] :
             {std::pair{"GenCount", 25}, std::pair{"Quit", 21}, std::pair{"ChangeName", 26},
              std::pair{"MSpeed", 298}, std::pair{"Help", 27}, std::pair{"About", 29},
              std::pair{"MRadio", 1016}, std::pair{"MChat", 178}}) {
            if (QAction *a = popupAction(QLatin1String(name))) {
                a->setText(texts::displayText(row));
            }
        }
        redrawRows();
        break;
    case Change::WindowSize:
        if (m_display == DisplayState::Menu) {
            showMainMenu();
        } else {
            m_form->applyWindowSize(now.windowSize);
            layoutOverlays();
        }
        break;
    case Change::Club:
        redrawRows();
        break;
    case Change::Sound:
        m_sound.setSoundOn(now.soundOn);
        break;
    case Change::Music:
        if (now.musicOn) {
            startMusic();
        } else {
            m_music.stop();
        }
        break;
    case Change::Cursors:
        m_form->setOwnCursors(now.ownCursor);
        break;
    case Change::Buttons:
        dialogs::setButtonsNata(m_form.get(), now.newButtons);
        break;
    case Change::Speed:
        m_form->setFlySpeed(now.flightSpeed);
        break;
    case Change::Redraw:
        applyArt();
        break;
    case Change::Game:
        m_form->setFlyingCards(now.flyingCards);
        m_form->setLeadShowsTrumps(now.leadShowsTrumps);
        break;
    case Change::Radio:
        if (m_radio) {
            m_radio->recheck(now.radioFromDiskFirst, radioPackPresent(m_options.folder));
        }
        break;
    case Change::Other:
        break;
    }
}

void GameWindow::playSound(const QString &name)
{
    m_sound.play(name, false, {});
}

QString GameWindow::helpFile(const QString &page) const
{
    const QString language =
        texts::language() == texts::Russian ? QStringLiteral("ru") : QStringLiteral("en");
    const QString bin = QCoreApplication::applicationDirPath();
    QStringList roots;
    if (!m_options.installFolder.isEmpty()) {
        roots << m_options.installFolder + QStringLiteral("/help");
    }
    roots << bin + QStringLiteral("/../share/moravel/help")
          << bin + QStringLiteral("/../../docs/help");
    for (const QString &root : roots) {
        const QFileInfo file(root + QLatin1Char('/') + language + QLatin1Char('/') + page);
        if (file.exists()) {
            return file.canonicalFilePath();
        }
    }
    return {};
}

void GameWindow::openHelp(int topic) const
{
    // Topic 0 is the contents page. English pages exist, so no note about a
    // missing translation comes first.
    const QString file = helpFile(topic > 0 ? QStringLiteral("topic-%1.html").arg(topic)
                                            : QStringLiteral("index.html"));
    if (!file.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    }
}

} // namespace moravel::table
