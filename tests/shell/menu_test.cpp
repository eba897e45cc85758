// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/clubfile.h"
#include "records/clubrecord.h"
#include "records/settings.h"
#include "shell/gamewindow.h"
#include "shell/menudriver.h"
#include "shell/menumodel.h"
#include "table/tform1.h"
#include "texts/texts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace moravel::table {
namespace {

using records::ClubRecord;
using records::encodePassword;

// Every character the same width: the shortening rule in whole characters.
std::function<int(const QString &)> perChar(int pixels)
{
    // The width is the character count times the fixed pixel size, so "Alice" at 9 pixels measures
    // 45. The lambda captures the pixel size by value, so the returned function stays valid after
    // this call returns.
    return [pixels](const QString &s) {
        return static_cast<int>(s.size()) * pixels;
    };
}

// Each case pairs a record with a column mode and a character width. The arithmetic in the
// expected strings shows the order of shortening: padding blanks are dropped first, then letters
// of the name, with the last three remaining characters turned into "...".
TEST(MemberRowText, ColumnsAndShortening)
{
    // Judging by the expected rows, mode 1 ends with the fourth value (150) and mode 2 ends with
    // the third value (23) followed by the second value printed with two decimals (1.59).
    const ClubRecord alice = ClubRecord::make(QStringLiteral("Alice"), 1.59, 23, 150,
                                              encodePassword(QStringLiteral("abc")));
    const ClubRecord longName = ClubRecord::make(QStringLiteral("Bartholomew Smithson"), -2.5, 7,
                                                 -40, encodePassword(QStringLiteral("x")));
    struct Case {
        const char *what;
        ClubRecord record;
        int mode;
        int charWidth;
        QString expected;
    };
    // leftJustified pads a shorter name with blanks to 20 characters and leaves a longer one
    // whole. Every expected row therefore starts with a 20-character name field.
    const QString aliceName = QStringLiteral("Alice").leftJustified(20);
    // Trace of the "name cut" case: 20 name characters plus 17 column characters make 37, which is
    // 370 pixels at 10 pixels each. The name has no padding to drop, so it goes to 19 characters,
    // "Bartholomew Smit" plus "...", giving 36 characters and 360 pixels. The same name fits whole
    // in mode 2 because that column text is 16 characters long.
    const Case cases[] = {
        // 37 characters at 9 pixels: 333, narrow enough.
        {"score column", alice, 1, 9, aliceName + QStringLiteral("      3       150")},
        {"rating column", alice, 2, 9, aliceName + QStringLiteral("       23  1.59")},
        // 370 pixels: one blank of the padding goes, and nothing else changes.
        {"only padding removed", alice, 1, 10,
         aliceName.left(19) + QStringLiteral("      3       150")},
        // A letter goes: the three characters before the cut become "...".
        {"name cut", longName, 1, 10,
         QStringLiteral("Bartholomew Smit...") + QStringLiteral("      7       -40")},
        {"rating column fits", longName, 2, 10,
         QStringLiteral("Bartholomew Smithson") + QStringLiteral("        7  -2.50")},
        {"empty place", ClubRecord(), 1, 9, QString()},
    };
    // An empty expected string marks the default-constructed record. It is checked by its markers
    // rather than by exact text.
    for (const Case &c : cases) {
        const records::MemberRowView view = records::memberRowView(c.record);
        const QString text = memberRowText(view, c.mode, perChar(c.charWidth));
        if (c.expected.isEmpty()) {
            // A default ClubRecord must give a view flagged empty, and its row must carry the
            // "###" placeholder without being shortened.
            EXPECT_TRUE(view.empty) << c.what;
            EXPECT_TRUE(text.contains(QStringLiteral("###")))
                << c.what << ": " << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("..."))) << c.what;
            continue;
        }
        EXPECT_EQ(text, c.expected) << c.what;
        // Each row is measured with the same per-character function, so it must end up strictly
        // narrower than the limit.
        EXPECT_LT(perChar(c.charWidth)(text), MemberRowWidthLimit) << c.what;
    }
}

// At 100 pixels a character no row can fit. The expected text shows that shortening stops once the
// name is reduced to "..." alone, and that the 17 column characters are never cut.
TEST(MemberRowText, AVeryWideFontLeavesOnlyTheColumns)
{
    const ClubRecord alice =
        ClubRecord::make(QStringLiteral("Alice"), 1.0, 1, 10, encodePassword(QStringLiteral("a")));
    const QString text = memberRowText(records::memberRowView(alice), 1, perChar(100));
    EXPECT_EQ(text, QStringLiteral("...      1        10"));
}

// Speed, help and about are enabled in every case. Match items are enabled only at the table, and
// changing the name also needs a club player. Radio and chat are off only during the intro.
TEST(PopupItems, EnabledByDisplayState)
{
    struct Case {
        DisplayState state;
        bool clubPlayer;
        bool genCount, quit, changeName, radioAndChat;
    };
    const Case cases[] = {
        {DisplayState::Intro, true, false, false, false, false},
        {DisplayState::Menu, true, false, false, false, true},
        {DisplayState::Table, true, true, true, true, true},
        {DisplayState::Table, false, true, true, false, true},
    };
    for (const Case &c : cases) {
        const PopupItems items = popupItems(c.state, c.clubPlayer);
        EXPECT_EQ(items.genCount, c.genCount);
        EXPECT_EQ(items.quit, c.quit);
        EXPECT_EQ(items.changeName, c.changeName);
        EXPECT_TRUE(items.speed && items.help && items.about);
        EXPECT_EQ(items.radio, c.radioAndChat);
        EXPECT_EQ(items.chat, c.radioAndChat);
    }
}

// One application for the program, taken down before exit so nothing it holds
// is reported as leaked.
class OffscreenApp : public ::testing::Environment {
public:
    // The platform variable must be set before QApplication is constructed, because the platform
    // plugin is chosen then. argc and argv are static because QApplication requires them to stay
    // valid for its whole lifetime.
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_menu";
        static char *argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    // The application is destroyed here, inside the test run, rather than during static
    // destruction after main returns.
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};
// Registering the environment at static initialisation makes it run around every test in the
// program. Google Test takes ownership of the object passed in.
const auto *const App = ::testing::AddGlobalTestEnvironment(new OffscreenApp);

// The whole program window on the offscreen platform, over a folder of its own.
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language is global state. Setting it before each test keeps text comparisons in
        // English even when an earlier test switched it.
        texts::setLanguage(texts::English);
        ASSERT_TRUE(m_dir.isValid());
        // The program folder is a path inside the temporary directory. The first-start test
        // expects the window to create its files there.
        m_folder = m_dir.filePath(QStringLiteral("Moravel"));
    }

    // Every confirmation question the window asks is recorded in m_asked and answered with
    // m_answer. A test picks yes or no before the action and then checks the exact wording. The
    // seed defaults to 7.
    std::unique_ptr<GameWindow> open(std::optional<std::uint64_t> seed = 7)
    {
        GameWindow::Options options{records::ProgramFolder(m_folder), QString(), seed};
        auto game = std::make_unique<GameWindow>(options);
        game->setConfirm([this](const QString &text) {
            m_asked << text;
            return m_answer;
        });
        EXPECT_TRUE(game->start());
        return game;
    }

    // The club file is read again from disk on each call, so checks see what the window actually
    // wrote, not its in-memory state.
    records::ClubFile club() const
    {
        return records::ClubFile(QDir(m_folder).filePath(QStringLiteral("Morv.clb")));
    }

    // QTemporaryDir removes the directory and its contents when the fixture is destroyed, so each
    // test starts without club or settings files.
    QTemporaryDir m_dir;
    QString m_folder;
    QStringList m_asked;
    bool m_answer = true;
};

TEST_F(GameWindowTest, FirstStartInstallsTheClubsAndShowsTheIntroThenTheMenu)
{
    auto game = open();
    // Starting with an empty folder must create both the club file and the .net file.
    EXPECT_TRUE(QFile::exists(QDir(m_folder).filePath(QStringLiteral("Morv.clb"))));
    EXPECT_TRUE(QFile::exists(QDir(m_folder).filePath(QStringLiteral("Morv.net"))));
    EXPECT_EQ(game->displayState(), DisplayState::Intro);
    const IntroView *intro = game->intro();
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->isVisible());
    EXPECT_FALSE(game->menu().isVisible());
    // These match the Intro row of the PopupItems table: radio and chat stay off until the intro
    // ends.
    EXPECT_FALSE(game->popupAction(QStringLiteral("MRadio"))->isEnabled());
    EXPECT_FALSE(game->popupAction(QStringLiteral("MChat"))->isEnabled());

    game->endIntro();
    EXPECT_EQ(game->displayState(), DisplayState::Menu);
    EXPECT_TRUE(game->menu().isVisible());
    EXPECT_TRUE(game->menu().animating());
    // Greyed in the menu: the items of a match. The radio and the chat open once the
    // intro is over.
    for (const char *name : {"GenCount", "Quit", "ChangeName"}) {
        EXPECT_FALSE(game->popupAction(QLatin1String(name))->isEnabled()) << name;
    }
    for (const char *name : {"MSpeed", "Help", "About", "MRadio", "MChat"}) {
        EXPECT_TRUE(game->popupAction(QLatin1String(name))->isEnabled()) << name;
    }
    // Button6's caption is display text 0 in the language chosen in SetUp.
    EXPECT_EQ(game->menu().button(QStringLiteral("Button6"))->text(), texts::displayText(0));

    // Closing from the menu asks nothing and writes the settings.
    game->window().close();
    // With no match running, no confirmation is asked, but the settings file is still written.
    EXPECT_TRUE(m_asked.isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(m_folder).filePath(QStringLiteral("Morv.ini"))));
}

TEST_F(GameWindowTest, RowsFollowTheClubAndTheColumnMode)
{
    // Two members are written before start, so rows 1 and 2 are filled and rows 3 to 5 are empty.
    ASSERT_TRUE(testing::writeClub(m_folder,
                                   {ClubRecord::make(QStringLiteral("Alice"), 3.0, 21, 40,
                                                     encodePassword(QStringLiteral("a"))),
                                    ClubRecord::make(QStringLiteral("A name of twenty chr"), 2.0, 5,
                                                     -10, encodePassword(QStringLiteral("b")))}));
    auto game = open();
    game->endIntro();
    const MainMenu &menu = game->menu();
    // Menu rows are numbered from 1, while the club's member list read later is indexed from 0.
    EXPECT_TRUE(menu.row(1)->text().startsWith(QStringLiteral("Alice")));
    EXPECT_TRUE(menu.row(1)->text().trimmed().endsWith(QStringLiteral("  1        40")))
        << menu.row(1)->text().toStdString();
    EXPECT_FALSE(menu.rowEmpty(1));
    EXPECT_TRUE(menu.rowEmpty(3));
    // Every row is narrower than the limit in the menu font at height 11.
    const QFontMetrics metrics(menu.rowMeasureFont());
    for (int k = 1; k <= 5; ++k) {
        EXPECT_LT(metrics.horizontalAdvance(menu.row(k)->text()), MemberRowWidthLimit) << k;
    }
    EXPECT_EQ(menu.findChild<QLabel *>(QStringLiteral("Panel4"))->text(), texts::displayText(7));

    // Switching the column mode rebuilds the rows, changes the Panel4 header and stores mode 2 in
    // the settings.
    game->toggleColumnMode();
    EXPECT_TRUE(menu.row(1)->text().trimmed().endsWith(QStringLiteral("     21  3.00")))
        << menu.row(1)->text().toStdString();
    EXPECT_EQ(menu.findChild<QLabel *>(QStringLiteral("Panel4"))->text(),
              MainMenu::columnHeader(2));
    EXPECT_EQ(game->settings().clubColumn, 2);
    EXPECT_TRUE(MainMenu::columnHeader(2).contains(texts::displayText(217)));
    EXPECT_FALSE(MainMenu::columnHeader(2).contains(texts::displayText(19).trimmed()));
    // Padded to one length, so the centred captions keep their columns.
    for (int k = 2; k <= 5; ++k) {
        EXPECT_EQ(menu.row(k)->text().size(), menu.row(1)->text().size()) << k;
    }

    // An empty row opens nothing.
    QTest::mouseClick(menu.row(4), Qt::LeftButton);
    // The short wait lets any dialog the click might open appear before the check that none is
    // modal.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(game->displayState(), DisplayState::Menu);
}

TEST_F(GameWindowTest, LeavingAMembersMatchRemovesTheMemberOnlyOnYes)
{
    ASSERT_TRUE(testing::writeClub(
        m_folder,
        {ClubRecord::make(QStringLiteral("Anna"), 3.0, 4, 10, encodePassword(QStringLiteral("a"))),
         ClubRecord::make(QStringLiteral("Boris"), 2.0, 4, 10, encodePassword(QStringLiteral("b"))),
         ClubRecord::make(QStringLiteral("Clara"), 1.0, 4, 10,
                          encodePassword(QStringLiteral("c")))}));
    auto game = open();
    game->endIntro();

    // The handler answers the password dialog with Boris's password "b", so the click on row 2
    // opens his match.
    testing::whenModal(QStringLiteral("FormPassword"), [](QWidget *dialog) {
        testing::answerWelcome(dialog, {}, QStringLiteral("b"), false);
    });
    QTest::mouseClick(game->menu().row(2), Qt::LeftButton);
    ASSERT_EQ(game->displayState(), DisplayState::Table);
    EXPECT_EQ(game->playerSource(), 2);
    EXPECT_FALSE(game->menu().isVisible());
    // Boris was written with 4 matches played and 10 as the fourth value. The new match is number
    // 5 and starts from that score.
    EXPECT_EQ(game->window().state().MatchNumber, 5);
    EXPECT_EQ(game->window().state().ScoreBefore, 10);
    for (const char *name : {"GenCount", "Quit", "ChangeName"}) {
        EXPECT_TRUE(game->popupAction(QLatin1String(name))->isEnabled()) << name;
    }

    // Answering no must leave the match running and the club unchanged, with exactly one question
    // asked.
    m_answer = false;
    game->popupAction(QStringLiteral("Quit"))->trigger();
    EXPECT_EQ(game->displayState(), DisplayState::Table);
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_EQ(m_asked[0],
              texts::displayForm(texts::text(22) + QStringLiteral("\n\r") + texts::text(23)));
    EXPECT_EQ(club().members()->at(1).name(), QStringLiteral("Boris"));

    // On yes, Boris is removed: Clara moves up from index 2 to index 1, and the slot at index 4
    // reads as unused.
    m_answer = true;
    game->popupAction(QStringLiteral("Quit"))->trigger();
    EXPECT_EQ(game->displayState(), DisplayState::Menu);
    EXPECT_FALSE(game->window().state().TableLive);
    const auto members = club().members();
    ASSERT_TRUE(members);
    EXPECT_EQ(members->at(1).name(), QStringLiteral("Clara"));
    EXPECT_TRUE(members->at(4).isUnused());
    EXPECT_TRUE(game->menu().row(2)->text().startsWith(QStringLiteral("Clara")));
}

TEST_F(GameWindowTest, ChangingTheNameMidMatchRenamesTheMemberAndThePlate)
{
    ASSERT_TRUE(
        testing::writeClub(m_folder, {ClubRecord::make(QStringLiteral("Anna"), 3.0, 4, 10,
                                                       encodePassword(QStringLiteral("a")))}));
    auto game = open();
    game->endIntro();
    testing::whenModal(QStringLiteral("FormPassword"), [](QWidget *dialog) {
        testing::answerWelcome(dialog, {}, QStringLiteral("a"), false);
    });
    QTest::mouseClick(game->menu().row(1), Qt::LeftButton);
    ASSERT_EQ(game->displayState(), DisplayState::Table);

    // The success message that follows is answered as it comes up.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            box->accept();
        }
    });
    closer.start(20);
    testing::whenModal(QStringLiteral("FormPassword"), [](QWidget *dialog) {
        testing::answerWelcome(dialog, QStringLiteral("Anya"), QStringLiteral("z"), true);
    });
    game->popupAction(QStringLiteral("ChangeName"))->trigger();
    closer.stop();

    const auto members = club().members();
    ASSERT_TRUE(members);
    EXPECT_EQ(members->at(0).name(), QStringLiteral("Anya"));
    // Renaming keeps the played-match count of 4 and replaces the stored password with "z".
    EXPECT_EQ(members->at(0).matchesPlayed(), 4);
    EXPECT_TRUE(records::passwordMatches(QStringLiteral("z"), members->at(0).storedPassword()));
    // The name plate at seat 4 follows the new name.
    EXPECT_EQ(game->window().state().SeatName[4], "Anya");

    // Leaving now removes the member under the new name.
    game->leaveMatch();
    // Leaving is called directly, with no confirmation hook involved. The member removed is the
    // renamed one at index 0.
    EXPECT_TRUE(club().members()->at(0).isUnused());
}

TEST_F(GameWindowTest, ClosingDuringANewPlayersMatchAsksAndRemovesNobody)
{
    ASSERT_TRUE(
        testing::writeClub(m_folder, {ClubRecord::make(QStringLiteral("Anna"), 3.0, 4, 10,
                                                       encodePassword(QStringLiteral("a")))}));
    auto game = open();
    game->endIntro();
    testing::whenModal(QStringLiteral("FormPassword"), [](QWidget *dialog) {
        testing::answerWelcome(dialog, QStringLiteral("Newby"), QStringLiteral("n"), true);
    });
    // Button6 starts a match for a new player, so the match number starts at 1 and nobody in the
    // club is at risk.
    QTest::mouseClick(game->menu().button(QStringLiteral("Button6")), Qt::LeftButton);
    ASSERT_EQ(game->displayState(), DisplayState::Table);
    EXPECT_EQ(game->window().state().MatchNumber, 1);

    m_answer = false;
    // With no as the answer, close must refuse, which is reported by close returning false. The
    // question wording differs from the member case: text 24 joined with a blank, not a line
    // break.
    EXPECT_FALSE(game->window().close());
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_EQ(m_asked[0],
              texts::displayForm(texts::text(24) + QStringLiteral(" ") + texts::text(23)));
    m_answer = true;
    EXPECT_TRUE(game->window().close());
    // Anna is still at index 0, so closing during a newcomer's match removes nobody, and the
    // settings are still written.
    EXPECT_EQ(club().members()->at(0).name(), QStringLiteral("Anna"));
    EXPECT_TRUE(QFile::exists(QDir(m_folder).filePath(QStringLiteral("Morv.ini"))));
}

TEST_F(GameWindowTest, OptionsActWhileOpenAndAreKept)
{
    auto game = open();
    game->endIntro();
    QString buttonWhileOpen;
    QSize sizeWhileOpen;
    int chosen = 0;
    // The handler runs while the options dialog is open. Reading the button caption and window
    // size there shows that changes apply before the dialog closes.
    testing::whenModal(QStringLiteral("FormOptions"), [&](QWidget *dialog) {
        auto *language = dialog->findChild<QComboBox *>(QStringLiteral("ComboBoxLan"));
        language->setCurrentIndex(texts::Russian);
        buttonWhileOpen = game->menu().button(QStringLiteral("Button6"))->text();
        auto *size = dialog->findChild<QComboBox *>(QStringLiteral("ComboBoxWSize"));
        // The offscreen screen is small: whichever other size it offers.
        for (int i = 0; i < size->count() && chosen == 0; ++i) {
            if (size->itemData(i).toInt() != 1) {
                chosen = size->itemData(i).toInt();
                size->setCurrentIndex(i);
            }
        }
        sizeWhileOpen = game->window().size();
        dialog->close();
    });
    game->openOptions();
    EXPECT_EQ(buttonWhileOpen, texts::textIn(0, texts::Russian));
    EXPECT_EQ(game->popupAction(QStringLiteral("Quit"))->text(),
              texts::displayForm(texts::textIn(21, texts::Russian)));
    ASSERT_NE(chosen, 0);
    EXPECT_NE(sizeWhileOpen, QSize(DesignWidth, DesignHeight));
    EXPECT_EQ(game->menu().size(), sizeWhileOpen) << "the menu covers the resized window";
    EXPECT_EQ(game->settings().language, texts::Russian);
    EXPECT_EQ(game->settings().windowSize, chosen);
    EXPECT_EQ(game->displayState(), DisplayState::Menu);
    // The language is switched back because texts holds it globally for any later code in this
    // test run.
    texts::setLanguage(texts::English);
}

TEST_F(GameWindowTest, ADamagedClubEndsTheStartAndWritesNoSettings)
{
    QDir().mkpath(m_folder);
    QFile file(QDir(m_folder).filePath(QStringLiteral("Morv.clb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Writing arbitrary text makes the club file unreadable as a club, so start must fail.
    file.write("not a club\r\n");
    file.close();
    // The window is built directly, without open(), so no confirmation hook is installed and
    // start's result can be checked as false.
    GameWindow game({records::ProgramFolder(m_folder), QString(), 1});
    // The error box is answered as it comes up.
    QTimer closer;
    // The error box shown while starting is modal and would block start. The timer closes any
    // modal widget it finds.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            box->close();
        }
    });
    closer.start(20);
    EXPECT_FALSE(game.start());
    game.window().close();
    // A failed start must write no settings file, even after the window is closed.
    EXPECT_FALSE(QFile::exists(QDir(m_folder).filePath(QStringLiteral("Morv.ini"))));
}

// The radio symbol stays clear of every menu control and inside the window, at every
// window size that shows it; below scale 1.6 it is not shown.
TEST(MainMenuRadio, TheSymbolTakesFreeGroundFromScaleOnePointSix)
{
    struct Case {
        int mode;
        Size maximised;
    };
    // Modes 1, 3, 4 and 5 have fixed client sizes and need no maximised size. Mode 2 is tried at
    // three maximised sizes.
    const Case cases[] = {{1, {}},           {3, {}},          {4, {}},          {5, {}},
                          {2, {1920, 1050}}, {2, {1280, 700}}, {2, {2560, 1400}}};
    int shown = 0;
    for (const Case &c : cases) {
        // The trace labels any failure with the case's mode and maximised width.
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " " << c.maximised.width);
        const Scale scale = scaleFor(c.mode, c.maximised);
        // Mode 2 lays out over the maximised size it was given. Every other mode uses its fixed
        // client size.
        const Size size = c.mode == 2 ? c.maximised : fixedClientSize(c.mode);
        MainMenu menu;
        menu.layoutFor(scale, QSize(size.width, size.height));
        const QRect place = menu.radioSymbolPlace();
        // Below scale 1.6 the place must be empty. Such a case is skipped and does not count
        // toward shown.
        if (scale.s < 1.6) {
            EXPECT_TRUE(place.isEmpty());
            continue;
        }
        ++shown;
        EXPECT_EQ(place.size(), QSize(220, 125));
        EXPECT_TRUE(QRect(0, 0, size.width, size.height).contains(place));
        // Only direct children are compared, since their geometry is in the menu's coordinates,
        // the same as the symbol's place.
        for (QWidget *control : menu.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            EXPECT_FALSE(control->geometry().intersects(place))
                << control->objectName().toStdString();
        }
        EXPECT_GE(place.top(), menu.row(5)->geometry().bottom());
    }
    // At least one case must reach the placement checks, or the loop would pass without testing
    // anything.
    EXPECT_GT(shown, 0) << "no window size shows the radio";
}

} // namespace
} // namespace moravel::table
