// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/infotexts.h"
#include "records/clubrecord.h"
#include "records/settings.h"
#include "shell/gamewindow.h"
#include "shell/menudriver.h"
#include "table/layout.h"
#include "table/tform1.h"
#include "table/xvfbenvironment.h"
#include "texts/texts.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <cstdio>

namespace moravel::table {
namespace {

// Exercises the main menu's extra widgets and popup windows on a real game window. It covers the
// calendar tiles, the analog and digital clocks, the club header at every window size, control
// placement, the popup's language, the information dialogs and the web-link filter. MenuExtrasTest
// gives each test a fresh temporary program folder, and open() starts a window past its intro with
// every confirmation answered yes. Dates and times come from a clock injected with setClock, so
// results do not depend on the real date. countPixels, drawnSpan and numberRuns read rendered
// pixels and row text to check what is actually drawn and where.
const auto *const Xvfb = ::testing::AddGlobalTestEnvironment(new testing::XvfbEnvironment);

using records::ClubRecord;
using records::encodePassword;

// Builds a local date-time for the injected clocks. The time defaults to 12:34:56.
QDateTime at(int year, int month, int day, int h = 12, int m = 34, int s = 56)
{
    return QDateTime(QDate(year, month, day), QTime(h, m, s));
}

// Pixels in `area` of the colour family: gold (the clocks' rim and digits) or red.
int countPixels(const QImage &image, const QRect &area, bool red)
{
    // Both bounds of `area` are inclusive. Red means R above 170 with G and B below 90. Gold means
    // R above 150, G above 110, B at least 20 below G and R more than 60 above B. For example,
    // (220, 180, 60) counts as gold.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += red ? (c.red() > 170 && c.green() < 90 && c.blue() < 90)
                     : (c.red() > 150 && c.green() > 110 && c.blue() < c.green() - 20 &&
                        c.red() > c.blue() + 60);
        }
    }
    return n;
}

QImage saved(QWidget &widget, const QString &name)
{
    // The widget renders itself through grab(), so this works whether or not the window is on
    // screen. Each image is saved to the temporary folder and its path printed.
    const QImage image = widget.grab().toImage();
    const QString path = QDir::temp().filePath(name);
    image.save(path);
    std::printf("screenshot: %s (%dx%d)\n", qPrintable(path), image.width(), image.height());
    return image;
}

class MenuExtrasTest : public ::testing::Test {
protected:
    // Only the folder path is set. Tests that need settings create the folder and write Morv.ini
    // before calling open().
    void SetUp() override
    {
        texts::setLanguage(texts::English);
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.filePath(QStringLiteral("Moravel"));
    }
    // The language is global state, and one test switches to Russian. Resetting it keeps the tests
    // that follow in English.
    void TearDown() override { texts::setLanguage(texts::English); }

    // Starts a window on the fixture's folder, past its intro, with every confirmation answered
    // yes. It uses EXPECT_TRUE rather than ASSERT_TRUE because googletest's ASSERT_* macros only
    // work in functions that return void.
    std::unique_ptr<GameWindow> open()
    {
        auto game = std::make_unique<GameWindow>(
            GameWindow::Options{records::ProgramFolder(m_folder), QString(), 7});
        game->setConfirm([](const QString &) { return true; });
        EXPECT_TRUE(game->start());
        game->endIntro();
        return game;
    }

    QTemporaryDir m_dir;
    QString m_folder;
};

TEST_F(MenuExtrasTest, CalendarTilesRotateThroughTheDaysHolidays)
{
    auto game = open();
    MainMenu &menu = game->menu();
    // A Sunday with both Easters.
    menu.setClock([] { return at(2025, 4, 20); });
    ASSERT_TRUE(menu.calendarShown());
    auto *left = menu.findChild<QLabel *>(QStringLiteral("ImCalL"));
    auto *right = menu.findChild<QLabel *>(QStringLiteral("ImCalR"));
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(left->isVisible());
    EXPECT_TRUE(right->isVisible());
    EXPECT_EQ(left->size(), QSize(60, 100));
    EXPECT_EQ(menu.calendar().count, 4);
    EXPECT_EQ(left->toolTip(), QStringLiteral("Aries"));

    // The right tile starts with the year and moves on every tick, back to the year.
    const QStringList expected{
        QStringLiteral("Year Of The Snake"), QStringLiteral("Easter (The Orthodox holiday)"),
        QStringLiteral("Easter (Catholic feast)"), QStringLiteral("Year Of The Snake")};
    // The first entry is the tooltip before any tick. Three ticks then step through the two
    // Easters and back to the year, giving four entries.
    QStringList shown{right->toolTip()};
    for (int tick = 0; tick < 3; ++tick) {
        menu.calendarTick();
        shown << right->toolTip();
    }
    EXPECT_EQ(shown, expected);
    auto *timer = menu.findChild<QTimer *>(QStringLiteral("TimerCal"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    // The calendar timer ticks every 10 s.
    EXPECT_EQ(timer->interval(), 10'000);

    // A Sunday's date is red; a Monday's is not.
    const QImage sunday = left->pixmap().toImage();
    // The band from y 20 to 59 of the left tile holds the date. A Sunday must show more than 10
    // red pixels there; a Monday none.
    EXPECT_GT(countPixels(sunday, QRect(0, 20, 60, 40), true), 10);
    menu.setClock([] { return at(2025, 5, 19); });
    EXPECT_EQ(countPixels(left->pixmap().toImage(), QRect(0, 20, 60, 40), true), 0);
    saved(menu, QStringLiteral("moravel-menu-extras.png"));

    // The next day's tiles come with the first tick after midnight.
    QDateTime now = at(2025, 5, 8, 23, 59, 55);
    // The lambda captures `now` by reference, so assigning to it moves the clock without calling
    // setClock again.
    menu.setClock([&now] { return now; });
    EXPECT_EQ(menu.calendar().count, 3);
    EXPECT_EQ(menu.calendar().Hint[2], QStringLiteral("Victory day (French holiday)"));
    now = at(2025, 5, 9, 0, 0, 5);
    // The date has changed, but the tiles follow only at the next tick.
    menu.calendarTick();
    EXPECT_EQ(menu.calendar().count, 3);
    EXPECT_EQ(menu.calendar().Hint[2],
              QStringLiteral("Victory day in Great Patriotic war (80-th anniversary, "
                             "Russian Festival)"));
    EXPECT_EQ(left->toolTip(), QStringLiteral("Taurus"));

    // The tiles speak the language chosen.
    texts::setLanguage(texts::Russian);
    // retranslate redraws the tooltips and hints in the language set just before.
    menu.retranslate();
    EXPECT_EQ(left->toolTip(), QStringLiteral("Телец"));
    EXPECT_EQ(menu.calendar().Hint[1], QStringLiteral("Год Змеи"));
}

TEST_F(MenuExtrasTest, WithoutTheCalendarPackTheTilesAreHidden)
{
    auto game = open();
    MainMenu &menu = game->menu();
    ASSERT_TRUE(menu.calendarShown());
    QTemporaryDir empty;
    // A pack folder list with no calendar pack hides both tiles and stops the timer.
    menu.setPackFolders({empty.path()});
    EXPECT_FALSE(menu.calendarShown());
    EXPECT_FALSE(menu.findChild<QLabel *>(QStringLiteral("ImCalL"))->isVisible());
    EXPECT_FALSE(menu.findChild<QLabel *>(QStringLiteral("ImCalR"))->isVisible());
    EXPECT_FALSE(menu.findChild<QTimer *>(QStringLiteral("TimerCal"))->isActive());
    // A tick with no pack must not bring the tiles back.
    menu.calendarTick(); // a tick without tiles changes nothing
    EXPECT_FALSE(menu.findChild<QLabel *>(QStringLiteral("ImCalR"))->isVisible());
}

TEST_F(MenuExtrasTest, ClocksShowTheTimeInTheMenusGold)
{
    auto game = open();
    MainMenu &menu = game->menu();
    QDateTime now = at(2026, 12, 13, 9, 41, 7);
    menu.setClock([&now] { return now; });
    // The digital clock shows HH:mm:ss, zero-padded.
    EXPECT_EQ(menu.digitalClockText(), QStringLiteral("09:41:07"));
    const QImage before = menu.grab().toImage();
    for (const QRect &clock : {menu.analogClockArea(), menu.digitalClockArea()}) {
        ASSERT_TRUE(menu.rect().contains(clock));
        // Each clock area must lie inside the menu and hold more gold pixels than twice its width.
        EXPECT_GT(countPixels(before, clock, false), clock.width() * 2) << "gold drawn";
    }
    // The clocks stay clear of the calendar tiles and the club.
    for (const char *tile : {"ImCalL", "ImCalR"}) {
        const QRect tileRect = menu.findChild<QLabel *>(QLatin1String(tile))->geometry();
        EXPECT_FALSE(tileRect.intersects(menu.analogClockArea())) << tile;
        EXPECT_FALSE(tileRect.intersects(menu.digitalClockArea())) << tile;
    }
    EXPECT_FALSE(menu.row(1)->geometry().intersects(menu.digitalClockArea()));

    // Twenty seconds later the second hand and the digits have moved.
    now = now.addSecs(20);
    // Waiting three menu ticks gives the clocks time to repaint after the 20 s jump.
    QTest::qWait(3 * MainMenu::TickMs);
    EXPECT_EQ(menu.digitalClockText(), QStringLiteral("09:41:27"));
    const QImage after = menu.grab().toImage();
    // Both clock areas must differ pixel for pixel from the earlier grab.
    EXPECT_NE(before.copy(menu.analogClockArea()), after.copy(menu.analogClockArea()));
    EXPECT_NE(before.copy(menu.digitalClockArea()), after.copy(menu.digitalClockArea()));
}

// Where the characters [from, to) of row 1 are drawn: the columns whose pixels
// change when those characters are blanked.
std::pair<int, int> drawnSpan(MainMenu &menu, int from, int to)
{
    // Grabs row 1 twice: once as it is, and once with the characters in [from, to) replaced by the
    // same number of spaces so the rest of the row keeps its place. The original text is put back
    // at once. The leftmost and rightmost differing columns are shifted by the row's x, so the
    // span is in menu coordinates.
    QAbstractButton *row = menu.row(1);
    const QString text = row->text();
    const QImage withText = row->grab().toImage();
    QString blanked = text;
    blanked.replace(from, to - from, QString(to - from, QLatin1Char(' ')));
    menu.setRow(1, blanked, false);
    const QImage without = row->grab().toImage();
    menu.setRow(1, text, false);
    int left = INT_MAX;
    int right = INT_MIN;
    for (int y = 0; y < withText.height(); ++y) {
        for (int x = 0; x < withText.width(); ++x) {
            if (withText.pixel(x, y) != without.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {row->x() + left, row->x() + right};
}

// The digit runs of a row after its name field: the games, then the score or rating.
QList<std::pair<int, int>> numberRuns(const QString &text)
{
    QList<std::pair<int, int>> runs;
    // Skips the first 20 characters, the name field. A run starts at a digit, '-' or '.' and ends
    // at the next space. For example, "  23  150" after the name gives two runs, one for 23 and
    // one for 150.
    for (int i = 20; i < text.size();) {
        if (text[i].isDigit() || text[i] == QLatin1Char('-') || text[i] == QLatin1Char('.')) {
            int end = i;
            while (end < text.size() && !text[end].isSpace()) {
                ++end;
            }
            runs.append({i, end});
            i = end;
        } else {
            ++i;
        }
    }
    return runs;
}

TEST_F(MenuExtrasTest, HeaderTitlesStandOverTheirColumnsAtEveryWindowSize)
{
    // One member with 23 games, so row 1 has a games run and a score or rating run to locate.
    ASSERT_TRUE(testing::writeClub(
        m_folder, {ClubRecord::make(QStringLiteral("Alice"), 3.25, 23, 150, encodePassword("a"))}));
    auto game = open();
    MainMenu &menu = game->menu();
    struct Size {
        int mode;
        table::Size maximised;
    };
    // Modes 1, 3, 4 and 5 use fixed client sizes. Mode 2 is maximised and tried at two screen
    // sizes that the test supplies.
    const Size sizes[] = {{1, {}}, {3, {}}, {4, {}}, {5, {}}, {2, {1920, 1150}}, {2, {1366, 740}}};
    for (int columnMode : {1, 2}) {
        // toggleColumnMode switches only when needed, so both column modes are covered whatever
        // the settings start with.
        if (game->settings().clubColumn != columnMode) {
            game->toggleColumnMode();
        }
        for (const Size &size : sizes) {
            const table::Size client =
                size.mode == 2 ? size.maximised : table::fixedClientSize(size.mode);
            // layoutFor is called directly with each scale and size, so the window itself is never
            // resized.
            menu.layoutFor(scaleFor(size.mode, size.maximised), QSize(client.width, client.height));
            const std::string where = "column mode " + std::to_string(columnMode) +
                                      ", window size " + std::to_string(size.mode) + " " +
                                      std::to_string(client.width);
            const QList<std::pair<int, int>> runs = numberRuns(menu.row(1)->text());
            ASSERT_EQ(runs.size(), 2) << where << ": " << menu.row(1)->text().toStdString();
            const auto games = drawnSpan(menu, runs[0].first, runs[0].second);
            const auto score = drawnSpan(menu, runs[1].first, runs[1].second);
            // Three titles: the club's, the games column's and the score column's.
            const QList<QRect> titles = menu.headerTitleRects();
            ASSERT_EQ(titles.size(), 3) << where;
            const auto centre = [](std::pair<int, int> span) {
                return (span.first + span.second) / 2;
            };
            for (int i : {1, 2}) {
                const QRect title = titles[i];
                const auto own = i == 1 ? games : score;
                const auto other = i == 1 ? score : games;
                // A title must overlap its own column's drawn span. Its centre must also be nearer
                // that column's centre than the other column's.
                EXPECT_TRUE(title.left() <= own.second && title.right() >= own.first)
                    << where << ": title " << i << " at " << title.left() << ".." << title.right()
                    << ", its column at " << own.first << ".." << own.second;
                EXPECT_LT(std::abs(title.center().x() - centre(own)),
                          std::abs(title.center().x() - centre(other)))
                    << where << ": title " << i;
            }
            // The clocks share the corners with nothing else the menu shows.
            for (const char *other : {"Shelf", "ImageNews", "ImageChat", "Button9", "ImCalL"}) {
                const QWidget *w = menu.findChild<QWidget *>(QLatin1String(other));
                ASSERT_NE(w, nullptr) << other;
                EXPECT_FALSE(w->isVisible() && w->geometry().intersects(menu.analogClockArea()))
                    << where << ": " << other;
            }
            for (const char *other : {"ImageStat", "Button10", "ImCalR", "ImageAcc"}) {
                const QWidget *w = menu.findChild<QWidget *>(QLatin1String(other));
                ASSERT_NE(w, nullptr) << other;
                EXPECT_FALSE(w->isVisible() && w->geometry().intersects(menu.digitalClockArea()))
                    << where << ": " << other;
            }
            // The club's title stays left of the columns, all inside the header.
            EXPECT_LT(titles[0].right(), titles[1].left()) << where;
            const QRect header = menu.findChild<QLabel *>(QStringLiteral("Panel4"))->geometry();
            for (const QRect &title : titles) {
                EXPECT_TRUE(header.contains(title.left(), header.center().y()) &&
                            header.contains(title.right(), header.center().y()))
                    << where;
            }
            // Each title is really drawn where it is said to be.
            const QImage image = menu.grab(header).toImage();
            for (const QRect &title : titles) {
                const QRect local = title.translated(-header.topLeft()).intersected(image.rect());
                int light = 0;
                for (int y = local.top(); y <= local.bottom(); ++y) {
                    for (int x = local.left(); x <= local.right(); ++x) {
                        light += qGray(image.pixel(x, y)) > 180;
                    }
                }
                EXPECT_GT(light, 5) << where;
            }
        }
    }
    saved(menu, QStringLiteral("moravel-menu-header.png"));
}

TEST_F(MenuExtrasTest, MenuControlsKeepApartAndInsideTheWindowAtEverySize)
{
    // Pictures meant to sit on top of one another: the shelf under its icons and
    // sirens, each siren on its icon.
    const auto meantToOverlap = [](const QString &a, const QString &b) {
        const QStringList onShelf{QStringLiteral("ImageNews"), QStringLiteral("ImageChat"),
                                  QStringLiteral("SirenNews"), QStringLiteral("SirenChat")};
        const auto pair = [&](const QString &x, const QString &y) {
            return (a == x && b == y) || (a == y && b == x);
        };
        return (a == QLatin1String("Shelf") && onShelf.contains(b)) ||
               (b == QLatin1String("Shelf") && onShelf.contains(a)) ||
               pair(QStringLiteral("SirenNews"), QStringLiteral("ImageNews")) ||
               pair(QStringLiteral("SirenChat"), QStringLiteral("ImageChat"));
    };
    // Each size writes its own settings and opens a new window. Mode 2 comes last, full screen.
    for (int mode : {1, 3, 4, 5, 2}) {
        records::Settings settings;
        settings.windowSize = mode;
        QDir().mkpath(m_folder);
        ASSERT_EQ(records::SettingsFile(QDir(m_folder).filePath(QStringLiteral("Morv.ini")))
                      .write(settings),
                  records::SettingsFile::WriteResult::Written);
        auto game = open();
        MainMenu &menu = game->menu();
        if (mode != 2) {
            const table::Size client = table::fixedClientSize(mode);
            ASSERT_EQ(menu.size(), QSize(client.width, client.height)) << "window size " << mode;
        } else {
            // The full-screen menu must grow wider than 1520, the width of mode 5.
            ASSERT_TRUE(QTest::qWaitFor([&] { return menu.width() > 1520; }, 5000))
                << "full screen: " << menu.width();
        }
        // Raised sirens are shown at every size.
        menu.setSirenFlag(MainMenu::NewsSiren, true);
        menu.setSirenFlag(MainMenu::ChatSiren, true);
        QList<QWidget *> shown;
        // Only the menu's visible direct children with object names are compared, and more than 15
        // of them are required.
        for (QWidget *w : menu.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible() && !w->objectName().isEmpty()) {
                shown << w;
            }
        }
        ASSERT_GT(shown.size(), 15) << "window size " << mode;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QString a = shown[i]->objectName();
            EXPECT_TRUE(menu.rect().contains(shown[i]->geometry()))
                << "window size " << mode << ": " << a.toStdString() << " leaves the window";
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                const QString b = shown[j]->objectName();
                EXPECT_TRUE(!shown[i]->geometry().intersects(shown[j]->geometry()) ||
                            meantToOverlap(a, b))
                    << "window size " << mode << ": " << a.toStdString() << " covers "
                    << b.toStdString();
            }
        }
        // The account's picture fills its box on a large window too.
        auto *account = qobject_cast<QToolButton *>(menu.accountImage());
        ASSERT_NE(account, nullptr);
        const QSize drawn = account->icon().pixmap(account->iconSize()).size();
        // The picture must fill at least 95 % of its box in one dimension. For example, a 57x40
        // picture in a 60x60 box gives 57*100/60 = 95 and passes.
        EXPECT_GE(std::max(drawn.width() * 100 / account->iconSize().width(),
                           drawn.height() * 100 / account->iconSize().height()),
                  95)
            << "window size " << mode << ": the picture is " << drawn.width() << "x"
            << drawn.height() << " in a box of " << account->iconSize().width() << "x"
            << account->iconSize().height();
        if (mode == 1) {
            saved(game->window(), QStringLiteral("moravel-menu-mode1.png"));
        }
        game->window().close();
    }
}

TEST_F(MenuExtrasTest, ThePopupSpeaksTheLanguageOfTheSettingsFromTheStart)
{
    records::Settings settings;
    settings.language = texts::German;
    QDir().mkpath(m_folder);
    ASSERT_EQ(
        records::SettingsFile(QDir(m_folder).filePath(QStringLiteral("Morv.ini"))).write(settings),
        records::SettingsFile::WriteResult::Written);
    auto game = open();
    // Each popup item is paired with its text row. The item's text must equal that row's German
    // display form and differ from the English one, so identical strings cannot pass by chance.
    for (const auto &[name, row] :
         {std::pair{"GenCount", 25}, std::pair{"Quit", 21}, std::pair{"MSpeed", 298},
          std::pair{"Help", 27}, std::pair{"About", 29}}) {
        QAction *item = game->popupAction(QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->text(), texts::displayForm(texts::textIn(row, texts::German))) << name;
        EXPECT_NE(item->text(), texts::displayForm(texts::textIn(row, texts::English))) << name;
    }
    QAction *links = game->popupAction(QStringLiteral("MLinks"));
    ASSERT_NE(links, nullptr);
    // The links item takes its text from the German info text rather than from the text table.
    EXPECT_EQ(links->text(),
              QString::fromUtf8(extras::infoText(extras::InfoText::Links, texts::German).data()));
}

TEST_F(MenuExtrasTest, InformationWindowsOpenFromThePopup)
{
    auto game = open();
    QList<QUrl> opened;
    // Records each URL and reports success, so no browser is started.
    game->setLinkOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });

    QString version;
    QString licence;
    QString credits;
    testing::whenModal(QStringLiteral("FormAbout"), [&](QWidget *dialog) {
        version = dialog->findChild<QLabel *>(QStringLiteral("Version"))->text();
        licence = dialog->findChild<QLabel *>(QStringLiteral("Licence"))->text();
        credits = dialog->findChild<QTextBrowser *>(QStringLiteral("Attributions"))->toPlainText();
        saved(*dialog, QStringLiteral("moravel-about.png"));
        // Emitting linkActivated directly reaches the opener the same way a click on the licence
        // link would.
        Q_EMIT dialog->findChild<QLabel *>(QStringLiteral("Link"))
            ->linkActivated(QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html"));
        dialog->close();
    });
    game->popupAction(QStringLiteral("About"))->trigger();
    EXPECT_TRUE(version.contains(QStringLiteral("5.7"))) << version.toStdString();
    EXPECT_TRUE(licence.contains(QStringLiteral("GPL-3.0-or-later")));
    EXPECT_TRUE(credits.contains(QStringLiteral("gnome-cards-data")));
    EXPECT_TRUE(credits.contains(QStringLiteral("iso-flags-svg")));
    EXPECT_FALSE(credits.contains(QStringLiteral("SPDX")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].host(), QStringLiteral("www.gnu.org"));

    // Links: web pages open; a forged activation of anything else does not.
    opened.clear();
    int linkLabels = 0;
    testing::whenModal(QStringLiteral("FormLinks"), [&](QWidget *dialog) {
        const QList<QLabel *> labels = dialog->findChildren<QLabel *>(QStringLiteral("Link"));
        linkLabels = static_cast<int>(labels.size());
        for (QLabel *label : labels) {
            // Every link label gets a file URL and a javascript URL, and none of them may reach
            // the opener.
            Q_EMIT label->linkActivated(QStringLiteral("file:///etc/passwd"));
            Q_EMIT label->linkActivated(QStringLiteral("javascript:alert(1)"));
        }
        Q_EMIT labels.first()->linkActivated(QStringLiteral("http://127.0.0.1:8035/news"));
        dialog->close();
    });
    game->popupAction(QStringLiteral("MLinks"))->trigger();
    // Three link labels, and only the http URL was opened.
    EXPECT_EQ(linkLabels, 3);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://127.0.0.1:8035/news")));

    // Other games: the folders beside the program folder.
    QDir(m_dir.path()).mkpath(QStringLiteral("Solitaire"));
    // Texts read from the dialog: the games list and the shared folder.
    QString games, shared;
    testing::whenModal(QStringLiteral("FormOtherGames"), [&](QWidget *dialog) {
        games = dialog->findChild<QLabel *>(QStringLiteral("Games"))->text();
        shared = dialog->findChild<QLabel *>(QStringLiteral("Folder"))->text();
        dialog->close();
    });
    game->popupAction(QStringLiteral("MOtherGames"))->trigger();
    // The Solitaire folder is listed. The program's own folder is not, and the label shows the
    // parent folder in native separators.
    EXPECT_TRUE(games.contains(QStringLiteral("Solitaire"))) << games.toStdString();
    EXPECT_FALSE(games.contains(QStringLiteral("Moravel")));
    EXPECT_EQ(shared, QDir::toNativeSeparators(m_dir.path())) << "the folder the games share";

    QString details;
    testing::whenModal(QStringLiteral("FormSupport"), [&](QWidget *dialog) {
        details = dialog->findChild<QPlainTextEdit *>(QStringLiteral("Details"))->toPlainText();
        dialog->close();
    });
    game->popupAction(QStringLiteral("MSupport"))->trigger();
    // The support details begin with the program name and version and include the program folder's
    // path.
    EXPECT_TRUE(details.startsWith(QStringLiteral("Moravel 5.7"))) << details.toStdString();
    EXPECT_TRUE(details.contains(QDir::toNativeSeparators(m_folder)));
}

TEST(WebLinks, OnlyHttpAndHttpsWithAHost)
{
    struct Case {
        const char *url;
        bool web;
    };
    // The scheme is matched without regard to case, and a host is required. Other schemes, a
    // missing host and an empty URL are all rejected.
    const Case cases[] = {
        {"https://www.gnu.org/licenses/gpl-3.0.html", true},
        {"http://127.0.0.1:8035/news", true},
        {"HTTP://127.0.0.1/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://127.0.0.1:8021/", false},
        {"http:///nohost", false},
        {"mailto:someone@example.org", false},
        {"", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(info::isWebLink(QUrl(QString::fromLatin1(c.url))), c.web) << c.url;
    }
    // Links built from a news address that is no web page offer neither it nor downloads.
    const QList<info::Link> links = info::gameLinks(QStringLiteral("file:///tmp/news"));
    // With a file news address, only two links are built and the second is not a web link. A
    // served address gives three, the third being its downloads/ folder.
    ASSERT_EQ(links.size(), 2);
    EXPECT_FALSE(info::isWebLink(links[1].url));
    const QList<info::Link> served = info::gameLinks(QStringLiteral("http://127.0.0.1:8035/news"));
    ASSERT_EQ(served.size(), 3);
    EXPECT_EQ(served[2].url, QUrl(QStringLiteral("http://127.0.0.1:8035/downloads/")));
}

} // namespace
} // namespace moravel::table
