// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "shell/gamewindow.h"

#include "ai/players.h"
#include "core/match.h"
#include "extras/infotexts.h"
#include "extras/radio.h"
#include "extras/radiocorner.h"
#include "history/hisstr.h"
#include "history/historyfolder.h"
#include "lan/chatpanelwidget.h"
#include "lan/lansession.h"
#include "online/playrules.h"
#include "online/ratedgames.h"
#include "online/serviceaddresses.h"
#include "online/tfacc1.h"
#include "online/userfile.h"
#include "online/webaccountservice.h"
#include "online/webservices.h"
#include "online/worldwindows.h"
#include "records/computerlevel.h"
#include "records/evaluation.h"
#include "records/fileio.h"
#include "resources/store.h"
#include "shell/infowindows.h"
#include "shell/introview.h"
#include "shell/mainmenu.h"
#include "shell/tournamentgame.h"
#include "table/tform1.h"
#include "texts/rows.h"
#include "texts/texts.h"
#include "tournament/tourlink.h"
#include "tournament/tourlobbyservice.h"
#include "tournament/tourtopten.h"
#include "tournament/webtourservice.h"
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

// The world viewer's page of the online tournament's top ten.
constexpr int TournamentCategory = 5;

// True only for sources 1 to MemberCount, the club's member rows. The empty-row check in
// memberRowClicked and removePlayerOfMatch rely on it.
bool isMember(int source)
{
    return source >= 1 && source <= records::MemberCount;
}

// Gives the path with the platform's separators, after a space and an opening quote and followed
// by a closing quote and an exclamation mark, ready to append to a message text.
QString quotedPath(const QString &path)
{
    return QStringLiteral(" \"") + QDir::toNativeSeparators(path) + QStringLiteral("\"!");
}

// Builds a temporary store over the program folder, its parent and the default folders, only to
// ask whether the radio pack can be found in any of them.
bool radioPackPresent(const records::ProgramFolder &folder)
{
    QStringList folders{folder.path(), folder.parentPath()};
    folders << resources::defaultPackFolders();
    return resources::ResourceStore(folders).available(resources::Pack::Radio02);
}

} // namespace

// Creates the match, the table window and the intro and menu overlays. Settings, clubs and online
// services are read later, in start(), so until then everything runs on defaults. The event filter
// installed here lets this object see the table's resizes, F1 presses and close requests.
GameWindow::GameWindow(Options options) : m_options(std::move(options))
{
    TableOptions tableOptions;
    // Packs beside the program folder in use come first, then the standard places.
    tableOptions.packFolders = {m_options.folder.path(), m_options.folder.parentPath()};
    // A default folder that equals the program folder or its parent is skipped, so each place is
    // searched once and keeps its earlier position.
    for (const QString &folder : resources::defaultPackFolders()) {
        if (!tableOptions.packFolders.contains(folder)) {
            tableOptions.packFolders << folder;
        }
    }
    m_match = std::make_unique<Match>(ai::makeComputerPlayer, m_options.seed);
    m_form = std::make_unique<TForm1>(*m_match, tableOptions);
    m_form->installEventFilter(this);

    // The intro and the menu are children of the table window, laid over it. Both stay hidden
    // until start() shows the intro.
    m_intro = new IntroView(m_form.get());
    m_menu = new MainMenu(m_form.get());
    m_menu->hide();
    m_menu->setPackFolders(tableOptions.packFolders);
    m_intro->hide();

    connect(m_intro, &IntroView::finished, this, [this] { endIntro(); });
    connect(m_menu, &MainMenu::memberClicked, this, [this](int k) { memberRowClicked(k); });
    // The new-player button is handled as source 6 by memberRowClicked.
    connect(m_menu, &MainMenu::newPlayerClicked, this, [this] { memberRowClicked(6); });
    // With auxDesign4 set, the top-ten button opens the online world viewer. Otherwise it opens
    // the local top ten of the club in use.
    connect(m_menu, &MainMenu::topTenClicked, this, [this] {
        if (m_settings.auxDesign4) {
            openWorldTopTen();
            return;
        }
        playSound(QStringLiteral("WOpenFo"));
        dialogs::topTen(m_form.get(), club(), clubKind());
    });
    connect(m_menu, &MainMenu::statisticsClicked, this, [this] { openStatistics(); });
    connect(m_menu, &MainMenu::chatClicked, this, [this] { openChat(); });
    connect(m_menu, &MainMenu::newsClicked, this, [this] { openNews(); });
    // The timer ticks every 10 seconds once the menu has first been shown. pollNewsAndChat spaces
    // its checks out by counting these ticks.
    m_pollTimer.setInterval(10000);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { pollNewsAndChat(); });
    connect(m_menu, &MainMenu::historyClicked, this, [this] {
        playSound(QStringLiteral("WOpenFo"));
        dialogs::history(m_form.get(), m_options.folder.file(QStringLiteral("History")));
    });
    connect(m_menu, &MainMenu::optionsClicked, this, [this] { openOptions(); });
    connect(m_menu, &MainMenu::modeClicked, this, [this] { toggleColumnMode(); });
    // Exit closes the table window, so the close passes through eventFilter's confirmation and
    // clean-up.
    connect(m_menu, &MainMenu::exitClicked, m_form.get(), &QWidget::close);
    connect(m_menu, &MainMenu::accountClicked, this, [this] { openAccount(); });
    connect(m_menu, &MainMenu::tournamentClicked, this, [this] { openTournament(); });
    connect(m_menu, &MainMenu::popupRequested, this,
            [this](QPoint at) { m_form->popupMenu()->popup(at); });

    connect(m_form.get(), &TForm1::matchFinished, this, [this] {
        if (m_form->state().Tournament) {
            return; // the game count is not shown after a tournament match
        }
        // After the queue step that announced it, so the table is idle meanwhile.
        QMetaObject::invokeMethod(
            this, [this] { showGameCount(); }, Qt::QueuedConnection);
    });
    // A tournament game in progress goes back to the lobby. Any other match is recorded, and the
    // menu returns.
    connect(m_form.get(), &TForm1::leaveRequested, this, [this] {
        if (m_tournament && m_tournament->playing()) {
            leaveTournamentTable();
            return;
        }
        recordAndReturn();
    });
    connect(m_form.get(), &TForm1::quitRequested, this, [this] { leaveMatch(); });
    connect(m_form.get(), &TForm1::helpRequested, this, [this](int topic) { openHelp(topic); });

    // Sounds and card voices asked for by the table go through this object's sound player, so its
    // sound-on setting holds for them too.
    m_form->setSoundHook([this](const QString &name, bool toEnd, std::function<void()> done) {
        m_sound.play(name, toEnd, std::move(done));
    });
    m_form->setVoiceHook(
        [this](Card card, const QString &language) { m_sound.speak(card, language); });
    // The pop-up menu already holds the table's Quit action, which buildPopup uses as its
    // insertion point.
    buildPopup();
    setDisplay(DisplayState::Intro);
}

GameWindow::~GameWindow()
{
    // The tournament's link and lobby talk to the services and drive the match.
    m_tournament.reset();
    m_tourService.reset();
    if (m_radio) {
        // The radio saves its state before it is destroyed.
        m_radio->saveRadio();
        m_radio.reset();
    }
    // The dialog talks to the services, which go before the session they fill.
    delete m_accountDialog.data();
    delete m_worldDialog.data();
    delete m_submitDialog.data();
    delete m_statDialog.data();
    delete m_chatWindow.data();
    // Stopped before the web services go, since its ticks call into them.
    m_pollTimer.stop();
    m_rated.reset();
    m_accountService.reset();
    m_web.reset();
    // The sessions drive the match, which goes last.
    m_session.reset();
    // Sessions still saying goodbye after the last network game are deleted here. A session that
    // already closed and deleted itself gives a null pointer.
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

// The club in use follows the multiplayer setting. Both club files are created in start(), so this
// must not be called before it.
records::ClubFile &GameWindow::club() const
{
    return m_settings.multiplayer ? *m_networkClub : *m_computerClub;
}

records::ClubKind GameWindow::clubKind() const
{
    return m_settings.multiplayer ? records::ClubKind::Network : records::ClubKind::Computer;
}

// Creates the program folder, installs the default club files and reads the settings, then checks
// both club files. A missing or incorrect club shows an error, blocks settings writes and returns
// false. Only after both checks does the window appear with the intro, followed by the online and
// radio parts.
bool GameWindow::start()
{
    const records::ProgramFolder &folder = m_options.folder;
    QDir().mkpath(folder.path());
    records::installDefaultClubFiles(m_options.installFolder, folder.path());

    m_settingsFile = std::make_unique<records::SettingsFile>(
        folder.file(QLatin1String(records::SettingsFileName)));
    m_settings = m_settingsFile->read().settings;
    // The language must be set before any text is shown or translated below.
    texts::setLanguage(m_settings.language);
    // The pop-up was built in the language of before the settings.
    retranslatePopup();
    m_sound.setSoundOn(m_settings.soundOn);

    m_computerClub = std::make_unique<records::ClubFile>(
        folder.file(records::clubFileName(records::ClubKind::Computer)));
    m_networkClub = std::make_unique<records::ClubFile>(
        folder.file(records::clubFileName(records::ClubKind::Network)));
    for (records::ClubFile *file : {m_computerClub.get(), m_networkClub.get()}) {
        const records::ClubCheck check = file->check();
        if (check.status == records::ClubCheck::Status::Missing) {
            // With writes blocked, the settings file is left as it was read when the program stops
            // after this failure.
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
        // Wrong attributes only give a warning; the loop and the start go on.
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
    // startOnline must come first: startRadio reads the directory address from the web services
    // that it creates.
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
    // The radio is told whether its pack exists in the program folder, its parent or the default
    // places.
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
    // The passport used by the online dialogs starts from the saved settings. Its keep hook writes
    // any change back through keepPassport.
    m_passport.passport = {m_settings.nickname, m_settings.city, m_settings.country,
                           m_settings.gender};
    m_passport.keep = [this](const online::Passport &passport) {
        keepPassport(passport);
    };
    m_chatState.filePath = online::chatFilePath(m_options.folder);
    m_chatState.load();
    online::RatedGames::Hooks hooks;
    hooks.sound = [this](const QString &name) {
        playSound(name);
    };
    hooks.ask = [this](const QString &text) {
        return confirm(text);
    };
    hooks.message = [this](const QString &text) {
        message(text);
    };
    // The rated-game logic shares the account session with this window. Its sounds, questions and
    // messages come back through the hooks above.
    m_rated = std::make_unique<online::RatedGames>(*m_accountService, *m_web, m_account,
                                                   std::move(hooks));
    showAccount();
    // Both run on the event loop: without a server the game starts as it always did.
    m_web->lookUpDirectory([this](bool, const online::DirectoryFlags &flags) {
        m_directory = flags;
        // After the look-up: the directory may have moved the statistics service.
        reportStart();
        online::autoLogin(
            *m_accountService, online::UserFile(online::userFilePath(m_options.folder)), m_account,
            [this](bool loggedIn) {
                // After a failed or skipped login the online start is marked done at once. After a
                // login it is marked done only when the game record read returns, whether or not
                // that read succeeded.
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

// The account picture is the player's own photo when logged in and the bytes decode. Otherwise it
// is a default picture chosen by the sex field, where W gives the female one. Rows are redrawn
// only while the menu is shown, since the account's row depends on the login.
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
    // The rated mark is shown when the next game will be rated or a rated game is still in
    // progress.
    m_menu->setRatedMark(m_account.state == online::AccountSession::State::RatedNext ||
                         m_account.ratedGameInProgress);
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
    // Opens only from the menu, only one dialog at a time, and only after startOnline has made the
    // account service.
    if (m_display != DisplayState::Menu || m_accountDialog || !m_accountService) {
        return;
    }
    playSound(QStringLiteral("WOpenFo"));
    auto *dialog = new online::TFAcc1(*m_accountService, m_account,
                                      online::UserFile(online::userFilePath(m_options.folder)),
                                      QStringLiteral("Moravel"), m_form.get());
    // The dialog deletes itself on close. Its guarded pointer then becomes null, which lets a new
    // one open.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_accountDialog = dialog;
    // An installed m_accountMessage hook takes the dialog's messages instead of a message box
    // parented to the dialog.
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

// Opens only from the menu and requires a login. The tournament service and the tournament game
// are created on first use and kept, so later calls only reopen the lobby.
void GameWindow::openTournament()
{
    if (m_display != DisplayState::Menu) {
        return;
    }
    playSound(QStringLiteral("WOpenFo"));
    if (!m_account.loggedIn()) {
        tournamentMessage(QStringLiteral("Moravel"), texts::displayText(1044));
        return;
    }
    if (!m_tourService) {
        m_tourService = tournament::makeWebTourService(*m_web);
    }
    if (!m_tournament) {
        TournamentGame::Hooks hooks;
        hooks.sound = [this](const QString &name) {
            playSound(name);
        };
        hooks.message = [this](const QString &title, const QString &text) {
            tournamentMessage(title, text);
        };
        hooks.enterTable = [this] {
            enterTournamentTable();
        };
        // With the graphical design the lobby's top ten is the world viewer's tournament page.
        hooks.topTen = [this](QWidget *lobby) {
            if (!m_settings.auxDesign4) {
                return false;
            }
            openWorldTopTen(lobby, TournamentCategory);
            return true;
        };
        hooks.photo = [this](const QString &nick,
                             std::function<void(std::optional<QByteArray>)> done) {
            m_web->accPhotoGet(nick, [done = std::move(done)](const online::Parsed<QByteArray> &r) {
                done(r.ok ? std::optional<QByteArray>(r.value) : std::nullopt);
            });
        };
        m_tournament = std::make_unique<TournamentGame>(
            *m_form, *m_match, *m_tourService, m_options.folder.file(QStringLiteral("History")),
            std::move(hooks));
    }
    tournament::SeatRecord own;
    own.nick = m_account.user.Nick;
    // An empty country or city is sent as X.
    own.country = m_account.user.Country2.isEmpty() ? QStringLiteral("X") : m_account.user.Country2;
    own.city = m_account.user.City.isEmpty() ? QStringLiteral("X") : m_account.user.City;
    own.sex = m_account.user.Sex;
    // The web site of the tournament service tells the player's public address.
    m_tournament->openLobby(
        own,
        tournament::readAdministrator(
            m_options.folder.file(QLatin1String(tournament::AdministratorFileName))),
        QUrl(m_web->addresses().tournament).resolved(QUrl(QStringLiteral("/"))));
}

// Moves from the lobby to the table. The player record is cleared, since a tournament seat is not
// a club member.
void GameWindow::enterTournamentTable()
{
    m_source = static_cast<int>(PlayerSource::Tournament);
    m_player = {};
    m_menu->hide();
    setDisplay(DisplayState::Table);
    layoutOverlays();
    m_form->setFocus();
}

void GameWindow::leaveTournamentTable()
{
    const MatchState &state = m_form->state();
    // History is written only for a match that reached its end. A game left early leaves no entry.
    if (state.MatchOver) {
        const history::HistoryFolder history(m_options.folder.file(QStringLiteral("History")));
        QDir().mkpath(history.folder());
        if (!history.append({history::historyEntryFor(state, state.Rating)}).ok) {
            QMessageBox::warning(m_form.get(), QStringLiteral("Moravel"),
                                 QStringLiteral("Cann`t save history!"));
        }
    }
    // The tournament leaves the table before the match is abandoned, and the menu is shown before
    // openTournament, which opens only from the menu.
    m_tournament->leaveTable();
    m_form->abandonMatch();
    showMainMenu();
    // After a tournament game the lobby opens again.
    openTournament();
}

void GameWindow::tournamentMessage(const QString &title, const QString &text)
{
    if (m_tournamentMessage) {
        m_tournamentMessage(title, text);
    } else {
        QMessageBox::information(m_form.get(), title, text);
    }
}

// GenCount goes in before the existing Quit action, and the other items are appended in order.
// Each action is later found by its object name for translation and enabling, so these names must
// match those in retranslatePopup and updatePopup.
void GameWindow::buildPopup()
{
    QMenu *popup = m_form->popupMenu();
    QAction *quit = popup->findChild<QAction *>(QStringLiteral("Quit"));
    // A negative row leaves the text empty until the next translation.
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
    // Renaming works only at the table. A confirmed rename updates the source, the player and the
    // name shown at the table.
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
    // The dialog applies each chosen speed through the callback. Afterwards the speed held in
    // m_settings is applied once more.
    connect(add("MSpeed", 298), &QAction::triggered, this, [this] {
        dialogs::flightSpeed(m_form.get(), m_settings,
                             [this](int speed) { m_form->setFlySpeed(speed); });
        m_form->setFlySpeed(m_settings.flightSpeed);
    });
    connect(add("Help", 27), &QAction::triggered, this, [this] { openHelp(0); });
    connect(add("About", 29), &QAction::triggered, this,
            [this] { info::about(m_form.get(), m_linkOpener); });
    connect(add("MRadio", 1016), &QAction::triggered, this, [this] {
        if (m_radio) {
            m_radio->openRadioWindow();
        }
    });
    connect(add("MChat", 178), &QAction::triggered, this, [this] { openChat(); });
    addInfoItems();
}

void GameWindow::addInfoItems()
{
    QMenu *popup = m_form->popupMenu();
    popup->addSeparator();
    // Each info item plays the opening sound before its action. Their texts are set by
    // retranslateInfoItems, not here.
    const auto add = [this, popup](const char *name, std::function<void()> open) {
        auto *a = new QAction(popup);
        a->setObjectName(QLatin1String(name));
        popup->addAction(a);
        connect(a, &QAction::triggered, this, [this, open = std::move(open)] {
            playSound(QStringLiteral("WOpenFo"));
            open();
        });
    };
    add("MOtherGames", [this] {
        const QString own = m_options.folder.path();
        info::otherGames(m_form.get(), QFileInfo(own).absolutePath(), info::familyGames(own));
    });
    add("MSupport", [this] {
        info::support(m_form.get(), info::supportDetails(m_options.folder.path()),
                      [this] { openHelp(0); });
    });
    add("MLinks", [this] {
        // Without online services the default news address is used.
        const QString news =
            m_web ? m_web->addresses().news : online::ServiceAddresses::defaults().news;
        info::links(m_form.get(), info::gameLinks(news), m_linkOpener);
    });
    retranslateInfoItems();
}

void GameWindow::retranslatePopup()
{
    // The same rows as buildPopup, plus 21 for Quit, so a language change reaches every item.
    for (const auto &[name, row] :
         {std::pair{"GenCount", 25}, std::pair{"Quit", 21}, std::pair{"ChangeName", 26},
          std::pair{"MSpeed", 298}, std::pair{"Help", 27}, std::pair{"About", 29},
          std::pair{"MRadio", 1016}, std::pair{"MChat", 178}}) {
        if (QAction *a = popupAction(QLatin1String(name))) {
            a->setText(texts::displayText(row));
        }
    }
    retranslateInfoItems();
}

void GameWindow::retranslateInfoItems()
{
    using extras::InfoText;
    for (const auto &[name, text] :
         {std::pair{"MOtherGames", InfoText::OtherGames}, std::pair{"MSupport", InfoText::Support},
          std::pair{"MLinks", InfoText::Links}}) {
        if (QAction *a = popupAction(QLatin1String(name))) {
            // The bytes are read as UTF-8 up to their first NUL.
            a->setText(QString::fromUtf8(extras::infoText(text, texts::language()).data()));
        }
    }
}

// Gives null when no action has that name; every caller then skips the item.
QAction *GameWindow::popupAction(const QString &objectName) const
{
    return m_form->popupMenu()->findChild<QAction *>(objectName);
}

void GameWindow::updatePopup()
{
    // A club player is one in a local match whose source is 1 to 6. popupItems combines this with
    // the display state.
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

// Every change of display state refreshes which pop-up items are enabled.
void GameWindow::setDisplay(DisplayState state)
{
    m_display = state;
    updatePopup();
}

// Fits the menu, intro, chat panel, tournament views and radio to the table's current size and
// scale. It is called after every size change, including Resize events seen in eventFilter.
void GameWindow::layoutOverlays()
{
    const QSize client = m_form->size();
    m_menu->layoutFor(m_form->tableLayout().scale, client);
    if (m_intro) {
        m_intro->setGeometry(0, 0, client.width(), client.height());
    }
    placeChatPanel();
    if (m_tournament) {
        m_tournament->layout();
    }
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
    // Recording is offered in the small window only; elsewhere the setting is kept, unused.
    m_form->gifRecording().setOptions({m_settings.saveGif && m_settings.windowSize == 1,
                                       m_settings.gifContents, m_settings.gifDelay,
                                       m_options.folder.file(QStringLiteral("GIFGame"))});
    dialogs::setButtonsNata(m_form.get(), m_settings.newButtons);
    applyArt();
}

// setArtChoice gives the missing pack, if any, for the chosen faces, backs, background and tint.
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

// Runs once: the display check ignores any later finished signal. The intro is deleted later
// rather than at once, because this runs from its own signal.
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
    // Window size 2 keeps its position. Any other size centres the frame on the available area of
    // the table's screen, or of the primary screen when the table has none.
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
    showIndicators();
    // The poll timer starts once and keeps running, at the table too. News and chat are also
    // checked on every return to the menu.
    if (m_web) {
        if (!m_pollTimer.isActive()) {
            m_pollTimer.start();
        }
        checkNews();
        checkChat(false);
    }
}

void GameWindow::startMusic()
{
    // Returns on success, on a failure with no error text, or when the error has already been
    // shown, so the warning appears at most once per run.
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
    // Any clubColumn value other than 2 gives mode 1.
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
        // When the club's members cannot be read, every row is left empty.
        if (members) {
            const records::MemberRowView view = records::memberRowView((*members)[i]);
            rows[i] = memberRowText(view, mode, width);
            empty[i] = view.empty;
        }
        longest = std::max(longest, rows[i].size());
    }
    // In a computer game with an account, row 5 (index 4) shows the nick padded to 20 characters,
    // then the match count right-aligned in 7 and the rating. For example, a count of 12 gives
    // five spaces and 12. Without a read game record only the nick is shown.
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
    // Switches between 1 and 2, and any other value becomes 2. The change stays in m_settings and
    // is written with the other settings.
    m_settings.clubColumn = m_settings.clubColumn == 2 ? 1 : 2;
    redrawRows();
}

void GameWindow::memberRowClicked(int source)
{
    if (m_display != DisplayState::Menu) {
        return;
    }
    // A click on an empty member row does nothing, without even a sound.
    if (isMember(source) && m_menu->rowEmpty(source)) {
        return;
    }
    if (source == records::MemberCount && m_account.loggedIn() && !m_settings.multiplayer) {
        // The account's place: its record lives on the server, not in the club.
        openAccountBeforePlay();
        return;
    }
    playSound(QStringLiteral("WOpenFo"));
    // In multiplayer every row leads to the network setup instead of the welcome dialog.
    if (m_settings.multiplayer) {
        startNetworkMatch(source);
        return;
    }
    // welcome gives nothing when cancelled, and the menu stays.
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

// The level file is read each time, so a change made to it applies at the next match. The table is
// told only when the level differs.
void GameWindow::applyComputerLevel()
{
    const bool strong = records::readComputerLevel(m_options.folder.file(QLatin1String(
                            records::ComputerLevelFileName))) == records::ComputerLevel::Strong;
    if (strong != m_form->strongComputer()) {
        m_form->setStrongComputer(strong);
    }
}

// Clears any sessions still leaving, prepares the table and runs the setup dialog with a fresh
// session. A cancelled setup drops the session and keeps the menu. A completed one switches to the
// table, wires the session's failure and seat-name signals, and adds a chat panel for this game.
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
    // Settings are written whether the setup was completed or cancelled.
    writeSettings(); // the address, port and name last used
    if (!setup) {
        m_session.reset();
        return;
    }
    m_player = setup->player;
    m_source = source;
    m_menu->hide();
    setDisplay(DisplayState::Table);

    // The failure text is not used; networkFailed treats every failure alike.
    connect(&session, &lan::LanSession::failed, this,
            [this](lan::LanFailure failure, const QString &) { networkFailed(failure); });
    connect(&session, &lan::LanSession::seatNamesChanged, this,
            [this] { m_form->seatNamesChanged(); });
    // Called once directly, so the names already known from the setup appear before any change
    // arrives.
    m_form->seatNamesChanged();

    // A chat panel is made for each network game and removed in endNetworkGame.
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
    // The table's layout rectangles are converted to widget rectangles and scaled by the panel
    // from layout.scale.s.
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
    // A failure that arrives after the game ended, or when there is no session, is ignored.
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

// Removes the chat panel and hides all hands. The session is not deleted here: it is moved to
// m_leaving and cut off from this object's slots, so no further failure arrives. It deletes itself
// once it reports closed. A new network game or the destructor deletes any session still there.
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

// Shown only at the table, since the count belongs to the match in progress.
void GameWindow::showGameCount()
{
    if (m_display != DisplayState::Table) {
        return;
    }
    dialogs::gameCount(m_form.get(), records::clubCount(m_form->state()),
                       m_player.asRecord().name());
}

// Runs only at the table after the match has ended. It evaluates the outcome, reports it, appends
// to the history, plays the evaluation's sound, records in the club and shows the end of a cycle.
// Then it clears the table and shows the menu. Settling a rated game or offering the cycle result
// comes last, once the menu is up.
void GameWindow::recordAndReturn()
{
    const MatchState &state = m_form->state();
    if (m_display != DisplayState::Table || !state.MatchOver) {
        return;
    }
    const records::MatchEvaluation evaluation =
        records::evaluateMatch(records::outcomeOf(state, m_player));
    reportMatch(state);

    const history::HistoryFolder history(m_options.folder.file(QStringLiteral("History")));
    QDir().mkpath(history.folder());
    if (!history.append({history::historyEntryFor(state, evaluation.rating)}).ok) {
        QMessageBox::warning(m_form.get(), QStringLiteral("Moravel"),
                             QStringLiteral("Cann`t save history!"));
    }
    if (!evaluation.sound.isEmpty()) {
        playSound(evaluation.sound);
    }
    // When nothing is recorded, the result keeps its default top-ten place and cycle score for the
    // dialogs below.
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
    const bool offer = evaluation.openWorldSubmission && !state.Network && !state.Tournament;
    const bool rated = state.Source == PlayerSource::OnlineAccount;
    // A copy is taken before the table abandons the match, so settleRatedGame does not read the
    // table's state after that.
    const MatchState finished = state;
    endNetworkGame();
    m_form->abandonMatch();
    showMainMenu();
    // A rated account game is settled with the service. Only an unrated game may offer its cycle
    // result to the world list.
    if (rated) {
        settleRatedGame(finished);
    } else if (offer) {
        offerCycleResult(result.cycleScore);
    }
}

void GameWindow::leaveMatch()
{
    // The sound plays even when the check below returns.
    playSound(QStringLiteral("WOpenFo"));
    if (m_display != DisplayState::Table) {
        return;
    }
    if (!confirm(texts::text(texts::Row::LeaveToMainMenu) + QStringLiteral("\n\r") +
                 texts::text(texts::Row::DataWillBeLost))) {
        return;
    }
    // Leaving early removes a club member's line, as the confirmation text warns.
    removePlayerOfMatch();
    if (m_form->state().Source == PlayerSource::OnlineAccount) {
        // The booking stays on the service; the next rated game is chosen anew.
        m_account.ratedGameInProgress = false;
        if (m_account.state == online::AccountSession::State::RatedNext) {
            m_account.state = online::AccountSession::State::LoggedIn;
        }
    }
    endNetworkGame();
    if (m_tournament && m_tournament->playing()) {
        m_tournament->leaveTable();
    }
    m_form->abandonMatch();
    showMainMenu();
    showAccount();
}

// The player removed is the one recorded when the match started, at source m_source.
void GameWindow::removePlayerOfMatch()
{
    // Only a member has a line to lose; a new player has none yet.
    if (isMember(m_source)) {
        club().removePlayer(m_source, m_player.asRecord());
    }
}

// The text is put into display form first. An installed m_confirm hook answers instead of the
// message box.
bool GameWindow::confirm(const QString &text)
{
    const QString shown = texts::displayForm(text);
    if (m_confirm) {
        return m_confirm(shown);
    }
    return QMessageBox::question(m_form.get(), QStringLiteral("Moravel"), shown,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Handles only the table window's events. It returns true only for F1 outside a match and for a
// close the player refused; everything else goes on to the table.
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
                // Ignoring the event keeps the window open.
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
            if (m_tournament && m_tournament->playing()) {
                m_tournament->leaveTable();
            }
            m_form->abandonMatch();
        }
    }
    return false;
}

// Returns false before start() has created the settings file. A failed write warns the player, and
// any result other than Written returns false without a message.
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

// The options dialog returns the whole settings. Changes made while it is open are applied through
// onOptionsChange, and on return everything is applied again and the menu is redrawn.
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
    // m_settings is updated first, so the helpers called below read the new values.
    m_settings = now;
    using Change = dialogs::OptionsChange;
    switch (change) {
    case Change::Language:
        texts::setLanguage(now.language);
        m_menu->retranslate();
        retranslatePopup();
        redrawRows();
        break;
    // At the menu, showMainMenu resizes and recentres the window. At the table the window is only
    // resized, and the overlays are refitted.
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

// The language folder is ru for Russian and en otherwise. The install folder's help is searched
// first, then share/moravel/help and docs/help relative to the executable. The first existing file
// wins, and none gives an empty path. For example, topic 3 in Russian looks for ru/topic-3.html in
// each root.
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
    // When no help file is found, nothing opens.
    if (!file.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    }
}

void GameWindow::message(const QString &text)
{
    if (m_accountMessage) {
        m_accountMessage(text);
    } else {
        QMessageBox::information(m_form.get(), QStringLiteral("Moravel"), text);
    }
}

// Copies the passport into the settings and writes them at once, so the change survives an abrupt
// end.
void GameWindow::keepPassport(const online::Passport &passport)
{
    m_settings.nickname = passport.name;
    m_settings.city = passport.city;
    m_settings.country = passport.country;
    m_settings.gender = passport.sex;
    writeSettings();
}

// ratingCheckAllowed is true only while this account dialog is open. When it closes with the state
// RatedNext, a rated game is booked, and if booking succeeds while the menu is still shown, the
// account match starts.
void GameWindow::openAccountBeforePlay()
{
    if (m_display != DisplayState::Menu || m_accountDialog || !m_accountService) {
        return;
    }
    m_account.ratingCheckAllowed = true;
    openAccount();
    online::TFAcc1 *dialog = m_accountDialog.data();
    if (!dialog) {
        m_account.ratingCheckAllowed = false;
        return;
    }
    connect(dialog, &QDialog::finished, this, [this] {
        m_account.ratingCheckAllowed = false;
        if (m_account.state != online::AccountSession::State::RatedNext) {
            return;
        }
        m_rated->start([this](bool booked) {
            showAccount();
            if (booked && m_display == DisplayState::Menu) {
                startAccountMatch();
            }
        });
    });
}

// Builds a player record from the account's game record. The nick is converted to CP1251, padded
// and cut to NameWidth. The match number is the played count plus one, so a count of 4 starts
// match 5.
void GameWindow::startAccountMatch()
{
    const online::TKyxGame &game = m_account.game;
    m_player = records::PlayerRecord{};
    m_player.nameField = records::toCp1251(m_account.user.Nick.leftJustified(records::NameWidth))
                             .left(records::NameWidth);
    m_player.matchesPlayed = game.KonL;
    m_player.cycleScore = game.Score;
    m_player.rating = game.Rating;
    m_source = static_cast<int>(PlayerSource::OnlineAccount);
    m_menu->hide();
    setDisplay(DisplayState::Table);
    MatchStart start;
    start.playerName = m_account.user.Nick.toStdString();
    start.matchNumber = game.KonL + 1;
    start.scoreBefore = game.Score;
    start.rating = game.Rating;
    applyComputerLevel();
    m_form->startMatch(start, PlayerSource::OnlineAccount);
    m_form->setFocus();
}

// m_ratedSettled stays false until every reply has arrived. A cycle reward is asked for only after
// a successful settle of a game that is neither network nor tournament, and only when the played
// count is 0 afterwards, which marks a finished cycle.
void GameWindow::settleRatedGame(const MatchState &state)
{
    m_ratedSettled = false;
    if (!m_rated || !m_account.ratedGameInProgress) {
        m_ratedSettled = true;
        return;
    }
    const int result = state.MatchResult;
    const int cycleScore = state.ScoreAfter;
    const bool cycleGame = !state.Network && !state.Tournament;
    m_rated->settle(result, cycleScore, [this, cycleScore, cycleGame](bool settled) {
        showAccount();
        if (!settled || !cycleGame || m_account.game.KonL != 0) {
            m_ratedSettled = true;
            return;
        }
        m_rated->cycleReward(cycleScore, [this, cycleScore](int place, int reward) {
            m_accountCycle = {place, reward};
            m_ratedSettled = true;
            showAccount();
            // A negative place means no place in the cycle list, so no dialog is shown.
            if (place < 0) {
                return;
            }
            dialogs::endOfCycle(
                m_form.get(),
                records::endOfCycleView(records::GameKind::Account, place, cycleScore, reward),
                m_settings.animations, [this](const QString &name) { playSound(name); });
        });
    });
}

void GameWindow::reportStart()
{
    // A computer club file with the distribution tag idd means the start is not reported.
    if (m_computerClub) {
        if (const auto bytes = records::readWholeFile(m_computerClub->path());
            bytes && records::ClubData::fromBytes(*bytes).distributionTag() == "idd") {
            return;
        }
    }
    // The first report carries flag 1 until the service confirms one, which is then remembered in
    // the settings. Later starts send 0.
    if (!m_settings.firstReportMade) {
        m_web->statStart(online::GameId, 1, 1, [this](bool ok) {
            m_settings.firstReportMade = ok;
            if (ok) {
                writeSettings();
            }
        });
    } else {
        m_web->statStart(online::GameId, 1, 0, [](bool) {});
    }
}

void GameWindow::reportMatch(const MatchState &state)
{
    if (!m_web) {
        return;
    }
    online::MatchReport report;
    using Kind = online::MatchReport::Kind;
    // Tournament takes precedence over network, and network over computer. NetRole 1 is reported
    // as the host.
    report.kind = state.Tournament ? Kind::Tournament
                  : state.Network  ? (state.NetRole == 1 ? Kind::NetworkHost : Kind::NetworkJoined)
                                   : Kind::Computer;
    report.matchResult = state.MatchResult;
    report.matchNumber = state.MatchNumber;
    report.tournamentFirstPlace = state.TourPlace == 1;
    m_web->statResult(online::GameId, online::matchReportValues(report), [](bool) {});
}

// Category 7 reads the network club and any other category reads the computer club. An unreadable
// top ten gives an empty list.
QList<records::TopTenRow> GameWindow::localTopTen(int category) const
{
    records::ClubFile &file = category == 7 ? *m_networkClub : *m_computerClub;
    const auto entries = file.topTen();
    if (!entries) {
        return {};
    }
    return records::topTenView(
               category == 7 ? records::ClubKind::Network : records::ClubKind::Computer, *entries)
        .rows;
}

void GameWindow::openWorldTopTen(QWidget *parent, int category)
{
    playSound(QStringLiteral("WOpenFo"));
    // The sound plays before the checks. The viewer opens only from the menu, needs the web
    // services, and opens one at a time.
    if (m_display != DisplayState::Menu || !m_web || m_worldDialog) {
        return;
    }
    // While the directory marks the top ten as paused, a message is shown instead.
    if (m_directory.topTenPaused) {
        message(texts::displayText(154));
        return;
    }
    auto *dialog = new online::TFormServerRead(
        *m_web, m_passport, m_account.loggedIn() ? m_account.user.Nick : QString(),
        m_account.loggedIn() ? m_account.user.City : QString(),
        [this](int local) { return localTopTen(local); },
        parent != nullptr ? parent : m_form.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTournamentBoard([this](auto done) {
        if (!m_tourService) {
            m_tourService = tournament::makeWebTourService(*m_web);
        }
        // The list by the measure chosen last; no own place, as the viewer knows no
        // tournament standing of the player.
        tournament::TourTopTenSource source = tournament::topTenSource(*m_tourService);
        // The answer is no place, given on a later turn of the event loop rather than inside the
        // call.
        source.readPlace = [](QChar, int, std::function<void(std::optional<int>)> answer) {
            QTimer::singleShot(0, [answer = std::move(answer)] { answer(std::nullopt); });
        };
        tournament::readTourTopTen(source, tournament::rememberedMeasure(), {},
                                   [done](const tournament::TourTopTen &topTen) {
                                       done([topTen](QPainter &p, const QRect &r) {
                                           tournament::paintTourTopTen(p, r, topTen);
                                       });
                                   });
    });
    m_worldDialog = dialog;
    // Category 0 keeps the viewer's own first page.
    if (category != 0) {
        dialog->showCategory(category);
    }
    dialog->open();
}

void GameWindow::offerCycleResult(int score)
{
    // Without online services, or while a submission dialog is open, nothing is offered.
    if (!m_web || m_submitDialog) {
        return;
    }
    auto *dialog = new online::TFormServerWrite(*m_web, m_passport, score, m_form.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &online::TFormServerWrite::messageRequested, this,
            [this](const QString &text) { message(text); });
    m_submitDialog = dialog;
    dialog->open();
}

void GameWindow::openStatistics()
{
    playSound(QStringLiteral("WOpenFo"));
    if (m_display != DisplayState::Menu || !m_web || m_statDialog) {
        return;
    }
    auto *dialog = new online::TFStat(
        *m_web, m_passport, m_settings.likeSent, [this] { writeSettings(); }, m_form.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_statDialog = dialog;
    dialog->open();
}

void GameWindow::openChat()
{
    playSound(QStringLiteral("WOpenFo"));
    // Unlike the other online windows, chat can open at the table as well as the menu.
    if (!m_web || m_chatWindow) {
        return;
    }
    if (m_directory.chatPaused) {
        message(texts::displayText(155));
        return;
    }
    // The state is saved before the window opens. When it closes, the new-chat flag is cleared and
    // the sirens are refreshed.
    m_chatState.save();
    showIndicators();
    auto *chat = new online::TFormChat(*m_web, m_passport, m_chatState, QStringLiteral("Moravel"),
                                       m_form.get());
    chat->setAttribute(Qt::WA_DeleteOnClose);
    connect(chat, &online::TFormChat::messageRequested, this,
            [this](const QString &text) { message(text); });
    connect(chat, &QDialog::finished, this, [this] {
        m_chatState.newChat = false;
        showIndicators();
    });
    m_chatWindow = chat;
    chat->open();
}

void GameWindow::openNews()
{
    // The current page number is written as seen before the page opens, so the news flag stays off
    // until a newer page appears.
    online::writeNewsFile(online::newsFilePath(m_options.folder), m_newsPage);
    playSound(QStringLiteral("WOpenFo"));
    if (m_web && !m_web->addresses().news.isEmpty()) {
        const QUrl url(m_web->addresses().news);
        if (m_openUrl) {
            m_openUrl(url);
        } else {
            QDesktopServices::openUrl(url);
        }
    }
    m_newsFlag = false;
    showIndicators();
}

void GameWindow::showIndicators()
{
    m_menu->setSirenFlag(MainMenu::NewsSiren, m_newsFlag);
    m_menu->setSirenFlag(MainMenu::ChatSiren, m_chatState.newChat);
}

void GameWindow::pollNewsAndChat()
{
    // With 10-second ticks, news is checked every third tick (30 s), only at the menu and while no
    // news is flagged. Chat is checked every ninetieth tick (15 min) unless new chat is already
    // flagged.
    ++m_pollTicks;
    if (m_pollTicks % 3 == 0 && !m_newsFlag && m_display == DisplayState::Menu) {
        checkNews();
    }
    if (m_pollTicks % 90 == 0 && !m_chatState.newChat) {
        checkChat(true);
    }
}

void GameWindow::checkNews()
{
    if (!m_web) {
        return;
    }
    const int seen = online::readNewsFile(online::newsFilePath(m_options.folder));
    QPointer<MainMenu> menu(m_menu);
    // The guarded menu pointer drops a reply that arrives after the menu is gone.
    m_web->newsNumber([this, seen, menu](const online::Parsed<int> &page) {
        if (!menu) {
            return;
        }
        // A failed read gives page 0, so no news is flagged unless the seen number is negative.
        m_newsPage = page.ok ? page.value : 0;
        m_newsFlag = seen < m_newsPage;
        showIndicators();
    });
}

void GameWindow::checkChat(bool fromTimer)
{
    if (!m_web) {
        return;
    }
    // The state is reloaded first, so lastSeen includes anything saved by the chat window.
    m_chatState.load();
    QPointer<MainMenu> menu(m_menu);
    m_web->wtRead(online::ChatGameId, [this, fromTimer,
                                       menu](const online::Parsed<online::RecordList> &read) {
        if (!menu) {
            return;
        }
        // The newest message number is the first record's Score. A failed read or an empty first
        // record gives 0.
        const int newest = read.ok && !read.value[0].isEmpty() ? read.value[0].Score : 0;
        m_chatState.newestShown = newest;
        const bool fresh = m_chatState.lastSeen < newest;
        m_chatState.newChat = fresh;
        showIndicators();
        // The sound and the automatic opening happen only for timer checks, not on return to the
        // menu. Chat opens by itself only at the table, when openOnNew is set and no chat window
        // is open.
        if (fresh && fromTimer) {
            playSound(QStringLiteral("WToMenK"));
            if (m_display == DisplayState::Table && m_chatState.openOnNew && !m_chatWindow) {
                openChat();
            }
        }
    });
}

} // namespace moravel::table
