// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"
#include "ai/strong.h"
#include "ai/worlds.h"
#include "table/tabledriver.h"
#include "table/tform1.h"
#include "texts/texts.h"

#include <QApplication>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// Fontconfig keeps a few pattern caches for the life of the process; they are not ours.
// The leak checker looks this name up in the program, so it stays external.
extern "C" const char *__lsan_default_suppressions();
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace moravel::table {
namespace {

using testing::TableDriver;

class TableWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "test_table";
            static char *argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }

    // A window over a new match that the fixture keeps beyond the window.
    std::unique_ptr<TForm1> makeForm(TForm1::Options options, std::uint64_t seed)
    {
        m_matches.push_back(std::make_unique<Match>(ai::makeComputerPlayer, seed));
        auto form = std::make_unique<TForm1>(*m_matches.back(), options);
        form->show();
        return form;
    }
    Match &match() { return *m_matches.back(); }

private:
    std::vector<std::unique_ptr<Match>> m_matches;
};

int cardsPlayed(const MatchState &s)
{
    return 36 - (s.HandCount[1] + s.HandCount[2] + s.HandCount[3] + s.HandCount[4]);
}

TEST_F(TableWindow, BoardsAndTheVisibleOrderThroughAWholeDeal)
{
    TForm1::Options options;
    options.speed = 6;
    auto form = makeForm(options, 11);
    TableDriver driver(*form);

    // Sounds played to the end take a while; the queue must wait for them.
    int pendingClips = 0;
    form->setSoundHook([&](const QString &, bool toEnd, std::function<void()> finished) {
        if (toEnd) {
            ++pendingClips;
            QTimer::singleShot(30, form.get(), [&pendingClips, finished] {
                --pendingClips;
                finished();
            });
        }
    });
    int cardSounds = 0;
    QObject::connect(
        form.get(), &TForm1::soundRequested, form.get(), [&](const QString &name, bool toEnd) {
            if (!name.startsWith(QLatin1String("WSays")) && name != QLatin1String("WHodsDo")) {
                return;
            }
            EXPECT_TRUE(toEnd);
            // The previous card's clip had finished before this card was played.
            EXPECT_EQ(pendingClips, 0);
            const MatchState &s = form->state();
            ++cardSounds;
            // The card has landed before it sounds, and nothing was played after it.
            EXPECT_EQ(cardsPlayed(s), cardSounds);
            int onTable = 0;
            for (int seat = 1; seat <= 4; ++seat) {
                onTable += !form->tableCard(seat).isEmpty();
            }
            EXPECT_EQ(onTable, (cardSounds - 1) % 4 + 1);
        });
    form->startMatch(QStringLiteral("Mr.X"));
    ASSERT_TRUE(driver.waitIdle());
    EXPECT_EQ(form->actionButton()->text(), texts::displayText(413));
    EXPECT_TRUE(form->actionButton()->isEnabled());
    EXPECT_FALSE(form->exitButton()->isEnabled());
    EXPECT_EQ(form->exitButton()->text(), texts::displayText(21));
    EXPECT_EQ(form->boardFace(2).line, "0+0");
    EXPECT_TRUE(form->boardFace(2).marker); // seat 4 leads the first deal of match 1

    int tricksSeen = 0;
    const bool scored = driver.playUntil(
        [&] {
            return form->state().Turn == TurnState::DealScored ||
                   form->state().Turn == TurnState::MatchDecided;
        },
        60000,
        [&] {
            const MatchState &s = form->state();
            if (s.Turn != TurnState::TrickComplete || cardsPlayed(s) / 4 == tricksSeen) {
                return;
            }
            tricksSeen = cardsPlayed(s) / 4;
            const int winner = partnershipOf(s.TrickLeader);
            const int loser = 3 - winner;
            EXPECT_EQ(pendingClips, 0);
            EXPECT_EQ(form->actionButton()->text(), QStringLiteral("Ok"));
            EXPECT_TRUE(form->actionButton()->isEnabled());
            EXPECT_TRUE(form->boardFace(winner).marker) << "trick " << tricksSeen;
            EXPECT_FALSE(form->boardFace(loser).marker) << "trick " << tricksSeen;
            for (int t = 1; t <= 2; ++t) {
                EXPECT_EQ(form->boardFace(t).line,
                          std::to_string(s.TrickPoints[t]) + "+" + std::to_string(s.TrickCards[t]));
            }
        });
    ASSERT_TRUE(scored);
    EXPECT_EQ(tricksSeen, 9);
    EXPECT_EQ(cardSounds, 36);
    const MatchState &s = form->state();
    for (int t = 1; t <= 2; ++t) {
        const BoardFace &face = form->boardFace(t);
        EXPECT_FALSE(face.marker);
        EXPECT_EQ(face.dealScore, s.DealScore[t]);
        EXPECT_EQ(face.matchScore, s.MatchScore[t]);
        EXPECT_EQ(face.line,
                  std::to_string(s.TrickPoints[t]) + "+" + std::to_string(s.TrickCards[t]));
        EXPECT_EQ(form->tableCard(t), Card());
    }
    EXPECT_EQ(form->actionButton()->text(), texts::displayText(s.MatchOver ? 427 : 417));
    EXPECT_EQ(form->helpTopic(), 10);
}

// The classic chooser of the match; with the strong level on it must never be asked.
class CountingChooser final : public CardChooser {
public:
    explicit CountingChooser(int &calls) : m_calls(calls) {}
    int chooseSlot(const MatchState &, int) override
    {
        ++m_calls;
        return 0;
    }

private:
    int &m_calls;
};

TEST_F(TableWindow, StrongComputerPlaysAWholeMatchThroughTheWorker)
{
    int classicCalls = 0;
    Match strongMatch(
        [&classicCalls](RandomSource &) { return std::make_unique<CountingChooser>(classicCalls); },
        7);
    TForm1::Options options;
    options.speed = MaxSpeed;
    TForm1 form(strongMatch, options);
    ai::StrongOptions level;
    level.worlds = 4;
    level.timeCapMs = 100;
    form.setStrongComputer(true, level);
    ASSERT_TRUE(form.strongComputer());
    form.show();
    QSignalSpy finished(&form, &TForm1::matchFinished);
    form.startMatch(QStringLiteral("Mr.X"));
    TableDriver driver(form);
    const MatchState &s = form.state();

    ASSERT_TRUE(driver.playUntil([&] { return s.MatchSummed; }, 600000));
    ASSERT_TRUE(driver.waitIdle());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_GE(std::max(s.MatchScore[1], s.MatchScore[2]), TargetScore);
    EXPECT_EQ(classicCalls, 0);
    // Every computer card of every deal came from the worker: 27 a deal.
    EXPECT_GT(form.strongCardsPlayed(), 0);
    EXPECT_EQ(form.strongCardsPlayed() % 27, 0);
    EXPECT_EQ(form.strongCardsPlayed(), 27 * s.DealNumber) << "deals " << int{s.DealNumber};

    // Leaving the table while a search runs: its card, arriving later, is dropped.
    form.startMatch(QStringLiteral("Mr.X"));
    ASSERT_TRUE(driver.playUntil([&] { return form.strongSearchPending(); }, 60000));
    const int played = form.strongCardsPlayed();
    const int onTheTable = cardsPlayed(s);
    form.abandonMatch();
    EXPECT_FALSE(form.strongSearchPending());
    QTest::qWait(2 * static_cast<int>(level.timeCapMs) + 200);
    EXPECT_EQ(form.strongCardsPlayed(), played);
    EXPECT_EQ(cardsPlayed(s), onTheTable);
}

TEST_F(TableWindow, HintFramesTheStrongLevelsCardUntilACardIsPlayed)
{
    TForm1::Options options;
    options.speed = MaxSpeed;
    auto form = makeForm(options, 11);
    ai::StrongOptions level;
    level.worlds = 4;
    level.timeCapMs = 5000; // the worlds decide, not the clock, so the card is known
    form->setHintOptions(level);
    TableDriver driver(*form);
    const MatchState &s = form->state();
    form->startMatch(QStringLiteral("Mr.X"));
    ASSERT_TRUE(driver.waitIdle());

    // Before play starts there is nothing to hint.
    QTest::keyClick(form.get(), Qt::Key_H);
    EXPECT_FALSE(form->hintSearchPending());

    for (int hints = 0; hints < 3; ++hints) {
        ASSERT_TRUE(driver.playUntil(
            [&] { return s.Phase == 2 && s.Turn == 4 && !form->presentationBusy(); }, 60000, [] {}))
            << "hint " << hints;
        QTest::keyClick(form.get(), Qt::Key_H);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->hintCard().isEmpty(); }, 20000));
        EXPECT_FALSE(form->hintSearchPending());

        ai::Solver solver;
        const Card expected = ai::chooseStrong(ai::knowledgeOf(s, 4), level, solver).card;
        EXPECT_EQ(form->hintCard(), expected) << "hint " << hints;
        int slot = 0;
        for (int i = 1; i <= 9; ++i) {
            if (s.Hands[4][i].card == expected) {
                slot = i;
            }
        }
        ASSERT_NE(slot, 0);
        EXPECT_EQ(match().checkCard(4, slot, MoveSource::Local), MoveRefusal::None);

        // Any card played drops the hint, whichever the person chose.
        driver.clickSlot(driver.firstLegalSlot());
        EXPECT_TRUE(form->hintCard().isEmpty());
    }

    // A hint still being searched when the match is left never arrives.
    ASSERT_TRUE(driver.playUntil([&] { return s.Phase == 2 && s.Turn == 4; }, 60000, [] {}));
    QTest::keyClick(form.get(), Qt::Key_H);
    EXPECT_TRUE(form->hintSearchPending());
    form->abandonMatch();
    EXPECT_FALSE(form->hintSearchPending());
    QTest::qWait(300);
    EXPECT_TRUE(form->hintCard().isEmpty());
}

TEST_F(TableWindow, ClicksOnTheOwnHand)
{
    TForm1::Options options;
    options.flyingCards = false;
    auto form = makeForm(options, 5);
    TableDriver driver(*form);
    QSignalSpy sounds(form.get(), &TForm1::soundRequested);
    form->startMatch(QStringLiteral("Mr.X"));
    ASSERT_TRUE(driver.waitIdle());

    // Before the start signal no click plays; every refused click leaves the
    // whole match as it was.
    const MatchState dealt = form->state();
    driver.clickSlot(1);
    EXPECT_EQ(form->state().HandCount[4], 9);
    EXPECT_TRUE(form->state() == dealt);
    EXPECT_EQ(form->cursorKind(), TableCursors::Arrow);

    // While seat 2 is to play, a click on a legal card of hand 4 does nothing and
    // the cursor over hand 4 stays the arrow.
    ASSERT_TRUE(driver.playUntil(
        [&] { return form->state().Turn == 2 && form->state().Phase == 2; }, 30000));
    const int before = form->state().HandCount[4];
    const MatchState othersTurn = form->state();
    QTest::mouseMove(form.get(), form->slotPoint(4, 1));
    EXPECT_EQ(form->cursorKind(), TableCursors::Arrow);
    driver.clickSlot(1);
    EXPECT_EQ(form->state().HandCount[4], before);
    EXPECT_EQ(form->state().Turn, 2);
    EXPECT_TRUE(form->state() == othersTurn);

    // An illegal card is refused with "WWrongs" and stays; the legal one is taken
    // by the middle button as by the left.
    ASSERT_TRUE(driver.playUntil(
        [&] {
            return form->state().Turn == 4 && form->state().Phase == 2 &&
                   driver.firstIllegalSlot() != 0;
        },
        120000));
    const int count = form->state().HandCount[4];
    QTest::mouseMove(form.get(), form->slotPoint(4, driver.firstIllegalSlot()));
    EXPECT_EQ(form->cursorKind(), TableCursors::Arrow);
    QTest::mouseMove(form.get(), form->slotPoint(4, driver.firstLegalSlot()));
    EXPECT_EQ(form->cursorKind(), TableCursors::Hand);
    sounds.clear();
    const MatchState beforeIllegal = form->state();
    driver.clickSlot(driver.firstIllegalSlot());
    ASSERT_EQ(sounds.count(), 1);
    EXPECT_EQ(sounds.at(0).at(0).toString(), QStringLiteral("WWrongs"));
    EXPECT_EQ(form->state().HandCount[4], count);
    EXPECT_EQ(form->state().Turn, 4);
    EXPECT_TRUE(form->state() == beforeIllegal);
    EXPECT_FALSE(form->presentationBusy()) << "nothing was presented for the refused card";

    const Card legal = form->state().Hands[4][driver.firstLegalSlot()].card;
    driver.clickSlot(driver.firstLegalSlot(), Qt::MiddleButton);
    EXPECT_EQ(form->state().HandCount[4], count - 1);
    EXPECT_NE(form->state().Turn, 4);
    ASSERT_TRUE(driver.waitIdle());
    EXPECT_EQ(form->tableCard(4), legal);
    EXPECT_EQ(form->cursorKind(), TableCursors::Arrow); // the turn has passed
}

TEST_F(TableWindow, RightClicksSpeakOnlyCardsThatCanBeSeen)
{
    TForm1::Options options;
    options.flyingCards = false;
    auto form = makeForm(options, 3);
    TableDriver driver(*form);
    QSignalSpy spoken(form.get(), &TForm1::cardSpoken);
    form->startMatch(QStringLiteral("Mr.X"), 2); // seat 1 leads the first deal of match 2
    ASSERT_TRUE(driver.waitIdle());
    const MatchState &s = form->state();
    ASSERT_EQ(s.TrickLeader, 1);
    ASSERT_EQ(s.Phase, 1);

    const auto rightClick = [&](int seat, int slot) {
        QTest::mouseClick(form.get(), Qt::RightButton, Qt::NoModifier, form->slotPoint(seat, slot));
    };
    const QString voice = texts::voiceLanguageCode();
    rightClick(1, 9);
    ASSERT_EQ(spoken.count(), 1);
    EXPECT_EQ(spoken.at(0).at(0).toString(),
              QString::fromStdString(voiceName(s.TrumpCard, voice.toStdString())));
    rightClick(1, 1);
    rightClick(2, 9); // not the first leader
    EXPECT_EQ(spoken.count(), 1);

    // Right-clicking over a hand or the table never brings the menu; elsewhere it does.
    QTest::mouseMove(form.get(), form->slotPoint(1, 3));
    EXPECT_FALSE(form->popupAttached());
    const Rect &table = form->tableLayout().table;
    QTest::mouseMove(form.get(), QPoint(table.left + 5, table.top + 5));
    EXPECT_FALSE(form->popupAttached());
    QTest::mouseMove(form.get(), QPoint(400, 140));
    EXPECT_TRUE(form->popupAttached());

    QTest::mouseClick(form->actionButton(), Qt::LeftButton); // "To Begin"
    ASSERT_TRUE(driver.waitIdle());
    rightClick(1, 9);
    EXPECT_EQ(spoken.count(), 1);

    // With a trick complete, the top place speaks seat 2's card, counted from the
    // seat that led the trick.
    ASSERT_TRUE(driver.playUntil([&] { return s.Turn == TurnState::TrickComplete; }, 30000));
    const Point top = playTarget(form->tableLayout(), 2);
    spoken.clear();
    QTest::mouseClick(form.get(), Qt::RightButton, Qt::NoModifier, QPoint(top.x + 10, top.y + 10));
    ASSERT_EQ(spoken.count(), 1);
    const Card seatTwo = s.Table[positionOfSeat(s.PrevTrickLeader, 2)];
    EXPECT_EQ(spoken.at(0).at(0).toString(),
              QString::fromStdString(voiceName(seatTwo, voice.toStdString())));
    EXPECT_EQ(form->tableCard(2), seatTwo);

    // Own hand: a right click speaks and never plays.
    const int count = s.HandCount[4];
    spoken.clear();
    rightClick(4, 1);
    EXPECT_EQ(spoken.count(), 1);
    EXPECT_EQ(s.HandCount[4], count);
}

// Records the areas the window repaints.
class PaintRecorder : public QObject {
public:
    std::vector<QRect> areas;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            areas.push_back(static_cast<QPaintEvent *>(event)->region().boundingRect());
        }
        return false;
    }
};

TEST_F(TableWindow, AFlightRepaintsOnlyAroundTheFlyingCard)
{
    TForm1::Options options;
    options.speed = 1;
    auto form = makeForm(options, 8);
    TableDriver driver(*form);
    form->startMatch(QStringLiteral("Mr.X"), 2); // seat 1 leads: its card flies first
    ASSERT_TRUE(driver.waitIdle());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    PaintRecorder recorder;
    QTest::mouseClick(form->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->flightArea().isEmpty(); }, 5000));
    form->installEventFilter(&recorder);
    recorder.areas.clear();
    const int before = form->state().HandCount[2];
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->flightArea().isEmpty(); }, 5000));
    form->removeEventFilter(&recorder);

    EXPECT_GE(recorder.areas.size(), 3u) << "the card is drawn along its way";
    const auto &card = form->tableLayout().card;
    const int window = form->width() * form->height();
    int cardSized = 0;
    for (const QRect &r : recorder.areas) {
        // Around the card (and the hand it left), never the whole window.
        EXPECT_LE(r.width() * r.height(), window / 8) << r.width() << "x" << r.height();
        cardSized += r.width() <= 2 * card.width && r.height() <= 2 * card.height;
    }
    EXPECT_GE(cardSized, static_cast<int>(recorder.areas.size()) - 1);
    // The flight held the play timer: seat 2 has not played meanwhile.
    EXPECT_EQ(form->state().HandCount[2], before);
}

TEST_F(TableWindow, LeadingShowsAllTrumpsOfAComputerLeader)
{
    TForm1::Options options;
    options.flyingCards = false;
    options.leadShowsTrumps = true;
    auto form = makeForm(options, 21);
    TableDriver driver(*form);
    QSignalSpy spoken(form.get(), &TForm1::cardSpoken);
    form->startMatch(QStringLiteral("Mr.X"), 2);
    ASSERT_TRUE(driver.waitIdle());
    const MatchState &s = form->state();
    ASSERT_EQ(s.TrickLeader, 1);
    const std::string voice = texts::voiceLanguageCode().toStdString();
    int trumps = 0;
    for (int slot = 1; slot <= 9; ++slot) {
        spoken.clear();
        QTest::mouseClick(form.get(), Qt::RightButton, Qt::NoModifier, form->slotPoint(1, slot));
        const Card card = s.Hands[1][slot].card;
        if (card.suit() == s.Trump) {
            ++trumps;
            ASSERT_EQ(spoken.count(), 1) << "slot " << slot;
            EXPECT_EQ(spoken.at(0).at(0).toString(),
                      QString::fromStdString(voiceName(card, voice)));
        } else {
            EXPECT_EQ(spoken.count(), 0) << "slot " << slot;
        }
    }
    EXPECT_GE(trumps, 1); // the trump-indicating card at least
}

TEST_F(TableWindow, IndicatorHintAndResizing)
{
    TForm1::Options options;
    options.flyingCards = false;
    auto form = makeForm(options, 1);
    TableDriver driver(*form);
    form->startMatch(QStringLiteral("Mr.X"), 23);
    ASSERT_TRUE(driver.waitIdle());
    const QString hint = form->indicatorHint();
    EXPECT_TRUE(hint.startsWith(texts::displayText(84) + QStringLiteral(" 23\n")));
    EXPECT_TRUE(hint.endsWith(texts::displayText(85) + QStringLiteral(" 3 / 20")));

    // F1 asks for the help topic of the moment: 2 while a deal is shown.
    QSignalSpy help(form.get(), &TForm1::helpRequested);
    QTest::keyClick(form.get(), Qt::Key_F1);
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.at(0).at(0).toInt(), 2);

    for (int mode : {3, 4, 5, 1}) {
        form->applyWindowSize(mode);
        const Size client = fixedClientSize(mode);
        EXPECT_EQ(form->size(), QSize(client.width, client.height));
        // The hand is laid out again for the new card size.
        const QPoint p = form->slotPoint(4, 9);
        EXPECT_TRUE(form->tableLayout().hand[4].contains(p.x(), p.y())) << "mode " << mode;
    }
}

} // namespace
} // namespace moravel::table
