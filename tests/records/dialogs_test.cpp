// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/countdialog.h"
#include "records/dialogshots.h"
#include "records/endgamedialog.h"
#include "records/evaluation.h"
#include "records/passworddialog.h"
#include "records/settings.h"
#include "records/speeddialog.h"
#include "records/testfiles.h"
#include "records/toptendialog.h"
#include "texts/texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>
#include <QTemporaryDir>
#include <QValidator>
#include <gtest/gtest.h>

namespace moravel::records {
namespace {

using testdialogs::onNextModal;
using testdialogs::saveShot;

// A club with Anna (password "abc") on line 1 and Boris (no password) on line 2.
class ClubFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClubData data = ClubData::fromBytes(defaultClubFile(ClubKind::Computer));
        data.insertMember(ClubRecord::make(QStringLiteral("Anna"), 2.0, 9, 30,
                                           encodePassword(QStringLiteral("abc"))));
        data.insertMember(
            ClubRecord::make(QStringLiteral("Boris"), 1.0, 25, -40, encodePassword({})));
        path = dir.filePath(QStringLiteral("Morv.clb"));
        testfiles::writePath(path, data.toBytes());
        club.check();
    }

    QTemporaryDir dir;
    QString path;
    ClubFile club{QString()};
    Settings settings;

    // Restores English, since Shots switches the language and other tests compare English texts.
    void TearDown() override { texts::setLanguage(texts::English); }
};

class WelcomeTest : public ClubFixture {
protected:
    // Reopens club on the fixture's file and checks it, since ClubFixture alone leaves club on an
    // empty path.
    void SetUp() override
    {
        ClubFixture::SetUp();
        club = ClubFile(path);
        club.check();
    }
};

TEST_F(WelcomeTest, ChecksNameAndPasswords)
{
    struct Case {
        int source;
        const char *name; // ignored for members: their box is locked
        const char *password;
        const char *again;
        // The row is also the text shown in Status: 67 for a bad name, 68 when the password boxes
        // differ, 69 for a wrong member password.
        int refusal; // text row, 0 accepted
        const char *focus;
    };
    // A name starting with '#' is refused like a blank one; a newcomer may have an empty password
    // when both boxes agree.
    const Case cases[] = {
        {6, "", "ab", "ab", 67, "EditName"},
        {6, "   ", "ab", "ab", 67, "EditName"},
        {6, "#Bob", "ab", "ab", 67, "EditName"},
        {6, "Bob", "ab", "ac", 68, "EditPassword"},
        {6, "Bob", "ab", "", 68, "EditPassword"},
        {6, "Bob", "ab", "ab", 0, nullptr},
        {6, "Bob", "", "", 0, nullptr},
        {1, "", "abc", "", 0, nullptr},
        {1, "", "abc  ", "", 0, nullptr},
        {1, "", "abd", "", 69, "EditPassword"},
        {1, "", "", "", 69, "EditPassword"},
        {1, "", "ABC", "", 69, "EditPassword"},
        {2, "", "", "", 0, nullptr},
        {2, "", "x", "", 69, "EditPassword"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("source ") + std::to_string(c.source) + " name '" + c.name +
                     "' password '" + c.password + "'");
        // A fresh dialog per case, so no status or focus carries over.
        TFormPassword dialog(club, settings, c.source);
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("EditName"));
        auto *again = dialog.findChild<QLineEdit *>(QStringLiteral("EditPassword2"));
        if (c.source == 6) {
            name->setText(QString::fromUtf8(c.name));
            again->setText(QString::fromUtf8(c.again));
        }
        dialog.findChild<QLineEdit *>(QStringLiteral("EditPassword"))
            ->setText(QString::fromUtf8(c.password));
        dialog.confirm();
        EXPECT_EQ(dialog.statusRow(), c.refusal);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.refusal == 0);
        const auto *status = dialog.findChild<QLabel *>(QStringLiteral("Status"));
        EXPECT_EQ(status->text(), c.refusal ? texts::displayText(c.refusal) : QString());
        // After a refusal focus lands on the box the player must retype.
        if (c.focus) {
            EXPECT_EQ(dialog.focusWidget()->objectName(), QLatin1String(c.focus));
        }
    }
}

TEST_F(WelcomeTest, MemberBoxesAndConfirmedRecord)
{
    // The club line wins over the remembered name and is shown in a disabled box.
    settings.playerName = QStringLiteral("Somebody");
    TFormPassword dialog(club, settings, 1);
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("EditName"));
    EXPECT_EQ(name->text(), QStringLiteral("Anna"));
    EXPECT_FALSE(name->isEnabled());
    EXPECT_FALSE(dialog.findChild<QLineEdit *>(QStringLiteral("EditPassword2"))->isEnabled());
    EXPECT_EQ(dialog.focusWidget()->objectName(), QStringLiteral("EditPassword"));

    // A refused password still remembers the name for the next welcome.
    dialog.findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(QStringLiteral("zzz"));
    dialog.confirm();
    EXPECT_EQ(settings.playerName, QStringLiteral("Anna"));

    dialog.findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(QStringLiteral("abc"));
    dialog.confirm();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // player() gives the club line's values, the name in its padded twenty-character field.
    EXPECT_EQ(dialog.player().nameField, clubNameField(QStringLiteral("Anna")));
    EXPECT_EQ(dialog.player().matchesPlayed, 9);
    EXPECT_EQ(dialog.player().cycleScore, 30);
    EXPECT_DOUBLE_EQ(dialog.player().rating, 2.0);
    EXPECT_EQ(dialog.player().storedPassword, encodePassword(QStringLiteral("abc")));
}

TEST_F(WelcomeTest, NewPlayerStartsFromTheLastNameTyped)
{
    settings.playerName = QStringLiteral("Mr.X");
    // A newcomer's name box starts from settings.playerName and the second password box is
    // enabled.
    TFormPassword dialog(club, settings, 6);
    EXPECT_EQ(dialog.typedName(), QStringLiteral("Mr.X"));
    EXPECT_TRUE(dialog.findChild<QLineEdit *>(QStringLiteral("EditPassword2"))->isEnabled());
    dialog.findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(QString::fromUtf8("Вася"));
    dialog.confirm();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // The accepted name is saved for the next welcome.
    EXPECT_EQ(settings.playerName, QString::fromUtf8("Вася"));
    EXPECT_EQ(dialog.player().nameField, clubNameField(QString::fromUtf8("Вася")));
    // A newcomer's first match is number 1, stored with the empty password's digits.
    EXPECT_EQ(dialog.player().matchNumber(), 1);
    EXPECT_EQ(dialog.player().storedPassword, encodePassword({}));
}

// Each box takes Latin and Cyrillic but refuses a CJK character and a tab.
TEST_F(WelcomeTest, BoxesRefuseWhatTheClubCannotStore)
{
    TFormPassword dialog(club, settings, 6);
    for (const char *box : {"EditName", "EditPassword", "EditPassword2"}) {
        const QValidator *validator =
            dialog.findChild<QLineEdit *>(QLatin1String(box))->validator();
        ASSERT_NE(validator, nullptr);
        struct Input {
            const char *text;
            QValidator::State state;
        };
        for (const Input in :
             {Input{"Вася", QValidator::Acceptable}, Input{"Bob", QValidator::Acceptable},
              Input{"李", QValidator::Invalid}, Input{"a\tb", QValidator::Invalid}}) {
            QString text = QString::fromUtf8(in.text);
            int pos = 0;
            EXPECT_EQ(validator->validate(text, pos), in.state) << box << " " << in.text;
        }
    }
    // The box lengths equal the club field widths, so typed text is never cut when stored.
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("EditName"))->maxLength(), NameWidth);
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("EditPassword"))->maxLength(),
              PasswordLength);
}

TEST_F(WelcomeTest, NetworkStepRunsOnlyAfterTheChecksPass)
{
    TFormPassword dialog(club, settings, 1);
    // Without a network step the network panel stays hidden.
    EXPECT_TRUE(dialog.networkPanel()->isHidden());
    int calls = 0;
    bool joined = false;
    // The step counts calls and answers joined, so the test can hold the dialog open and then let
    // it close.
    dialog.setNetworkStep([&] {
        ++calls;
        return joined;
    });
    EXPECT_FALSE(dialog.networkPanel()->isHidden());
    auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("EditPassword"));
    password->setText(QStringLiteral("bad"));
    dialog.confirm();
    // A wrong password is refused before the network step is reached.
    EXPECT_EQ(calls, 0);
    password->setText(QStringLiteral("abc"));
    dialog.confirm();
    EXPECT_EQ(calls, 1);
    EXPECT_NE(dialog.result(), QDialog::Accepted); // the network half kept it open
    joined = true;
    // With joined true the next confirm runs the step again and accepts.
    dialog.confirm();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(WelcomeTest, NetworkNamesAreFourCharacters)
{
    // With a network step a newcomer's name is limited to four characters; a remembered name
    // longer than that gives way to "Mr.X".
    for (const auto &[last, offered] : {std::pair{"Ivan", "Ivan"}, std::pair{"Ivana", "Mr.X"}}) {
        settings.playerName = QLatin1String(last);
        TFormPassword dialog(club, settings, 6);
        dialog.setNetworkStep([] { return true; });
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("EditName"));
        EXPECT_EQ(name->text(), QLatin1String(offered));
        EXPECT_EQ(name->maxLength(), 4);
    }
    // A member keeps the name of the club line.
    TFormPassword member(club, settings, 2);
    member.setNetworkStep([] { return true; });
    // Boris has five characters, more than the network limit, yet a member keeps his line's name.
    EXPECT_EQ(member.typedName(), QStringLiteral("Boris"));
}

TEST_F(WelcomeTest, RenamingAMemberRewritesTheLineAndKeepsTheStanding)
{
    const PlayerRecord boris = *club.loadStanding(2);
    // Every step closes what it answered, so a failure cannot leave exec() waiting.
    onNextModal([](QWidget *w) {
        auto *dialog = qobject_cast<TFormPassword *>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(QStringLiteral("Zed"));
        for (const char *box : {"EditPassword", "EditPassword2"}) {
            dialog->findChild<QLineEdit *>(QLatin1String(box))->setText(QStringLiteral("pw"));
        }
        // The confirmation box is answered from inside the first handler, before confirm() opens
        // it; its text is row 76 followed by the name.
        onNextModal(
            [](QWidget *box) {
                auto *message = qobject_cast<QMessageBox *>(box);
                EXPECT_NE(message, nullptr);
                if (message) {
                    EXPECT_EQ(message->text(), texts::displayText(76) + QStringLiteral("Zed"));
                }
                static_cast<QDialog *>(box)->done(QDialog::Accepted);
            },
            dialog);
        // A dialog still visible after confirm means the name or passwords were refused.
        dialog->confirm();
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the new name was refused";
            dialog->reject();
        }
    });
    const auto renamed = renamePlayer(nullptr, club, settings, 2, boris);
    ASSERT_TRUE(renamed.has_value());
    // Zed keeps rating 1.0 below Anna, so the source stays 2.
    EXPECT_EQ(renamed->source, 2);
    EXPECT_EQ(renamed->player.nameField, clubNameField(QStringLiteral("Zed")));
    const ClubRecord line = (*club.members())[1];
    EXPECT_EQ(line.name(), QStringLiteral("Zed"));
    EXPECT_TRUE(passwordMatches(QStringLiteral("pw"), line.storedPassword()));
    EXPECT_EQ(line.matchesPlayed(), 25);
    EXPECT_EQ(line.cycleScore(), -40);
    EXPECT_EQ((*club.members())[0].name(), QStringLiteral("Anna"));
}

TEST(CountRecord, RatingText)
{
    // Six characters, two decimals, comma mark; -0.004 rounds to zero and shows no minus sign.
    const std::pair<double, const char *> cases[] = {
        {-0.5, " -0,50"},   {0.0, "  0,00"},   {0.05, "  0,05"},   {12.34, " 12,34"},
        {-99.99, "-99,99"}, {99.99, " 99,99"}, {-0.004, "  0,00"}, {1.5, "  1,50"},
    };
    for (const auto &[rating, text] : cases) {
        EXPECT_EQ(countRatingText(rating), QLatin1String(text)) << rating;
    }
}

TEST(CountRecord, DialogShowsTheStandingOfTheMatch)
{
    MatchState state;
    state.MatchNumber = 40;
    state.Rating = -0.5;
    state.ScoreBefore = 120;
    state.MatchResult = 0; // shown from the menu during the match
    const TCount count = clubCount(state);
    // Match 40 shows 20 as its match within the cycle, then score before, result, their sum 120,
    // and the start and current ratings.
    EXPECT_EQ(count, (TCount{"40", "20", "120", "0", "120", " -0,50", " -0,49"}));
    TFormCount dialog(count, QStringLiteral("Anna                "));
    // The title drops the blank padding of the name field.
    EXPECT_EQ(dialog.windowTitle(), texts::displayText(79) + QStringLiteral(":  Anna"));
    EXPECT_EQ(dialog.value("Count_KonAll"), QStringLiteral("40"));
    EXPECT_EQ(dialog.value("Count_KonCur"), QStringLiteral("20"));
    EXPECT_EQ(dialog.value("Count_ScoAll"), QStringLiteral("120"));
    // value() trims leading blanks, so " -0,50" reads "-0,50".
    EXPECT_EQ(dialog.value("Count_ReiBeg"), QStringLiteral("-0,50"));
    EXPECT_EQ(dialog.value("Count_ReiCur"), QStringLiteral("-0,49"));

    // After the summary: a win of 100 in match 7 at rating 1.0.
    EXPECT_EQ(clubCount(7, 1.0, 100, 50),
              (TCount{"7", "7", "50", "100", "150", "  1,00", "  1,00"}));
    EXPECT_EQ(clubCount(1, 0.0, -210, 0).Count_ReiCur, QStringLiteral(" -2,10"));
    // Account and tournament counts show "?" for the current rating, and the tournament count "-"
    // for the match within the cycle.
    EXPECT_EQ(accountCount(33, 13, 4.6, 20, 5), (TCount{"33", "13", "5", "20", "25", "5", "?"}));
    EXPECT_EQ(tournamentCount(3, 300, -50, 12.4),
              (TCount{"3", "-", "300", "-50", "250", "12", "?"}));
}

TEST(SpeedDialog, BarSetsThePreferenceAndThePace)
{
    // Speeds 1 to 6 map to falling intervals; values outside are held at the ends, 0 giving 110
    // and 9 giving 25.
    const int expected[] = {110, 95, 80, 65, 40, 25};
    for (int s = 1; s <= 6; ++s) {
        EXPECT_EQ(speedAnimationInterval(s), expected[s - 1]);
    }
    EXPECT_EQ(speedAnimationInterval(0), 110);
    EXPECT_EQ(speedAnimationInterval(9), 25);

    Settings settings;
    {
        TFormSpeed dialog(settings);
        // A default Settings opens the bar at 4, interval 65.
        EXPECT_EQ(dialog.trackBar()->value(), 4);
        EXPECT_EQ(dialog.animationInterval(), 65);
        dialog.accept();
    }
    EXPECT_EQ(settings.flightSpeed, 4); // closed without moving the bar

    TFormSpeed dialog(settings);
    int signalled = 0;
    QObject::connect(&dialog, &TFormSpeed::speedChanged, [&](int s) { signalled = s; });
    // Moving the bar writes the preference and emits speedChanged at once, without accept().
    dialog.trackBar()->setValue(6);
    EXPECT_EQ(settings.flightSpeed, 6);
    EXPECT_EQ(signalled, 6);
    EXPECT_EQ(dialog.animationInterval(), 25);
    dialog.trackBar()->setValue(1);
    EXPECT_EQ(settings.flightSpeed, 1);
    EXPECT_EQ(dialog.animationInterval(), 110);
    dialog.trackBar()->setValue(0); // below the bar's range
    // QSlider keeps its value inside its range, so the setting stays 1.
    EXPECT_EQ(settings.flightSpeed, 1);
}

TEST_F(ClubFixture, TopTenShowsTheClubsRows)
{
    club = ClubFile(path);
    // topTenView adds the heading for the club kind to the club's ten entries.
    const TopTenView view = topTenView(ClubKind::Computer, *club.topTen());
    TFormTopTen dialog(view);
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("Heading"))->text(),
              QStringLiteral("WINDOWS. LOCAL GAMES WITH PC"));
    EXPECT_EQ(dialog.row(1), (QStringList{"1.", "Anna", "1000"}));
    EXPECT_EQ(dialog.row(10), (QStringList{"10.", "Jonas", "100"}));
    for (int place = 1; place <= 10; ++place) {
        const QString colour =
            dialog.findChild<QLabel *>(QStringLiteral("Name%1").arg(place))->styleSheet();
        // Only the first three names are drawn in #C00000.
        EXPECT_EQ(colour.contains(QLatin1String("#C00000")), place <= 3) << place;
    }
    // A club that could not be read still shows its ten places.
    TFormTopTen empty(topTenView(ClubKind::Network, {}));
    EXPECT_EQ(empty.row(4), (QStringList{"4.", "", ""}));
    EXPECT_EQ(empty.findChild<QLabel *>(QStringLiteral("Heading"))->text(),
              QStringLiteral("WINDOWS. NET GAMES"));
}

TEST(EndOfCycle, VerdictPerPlace)
{
    using texts::displayText;
    struct Case {
        GameKind kind;
        int place;
        QStringList texts;
        bool medal;
        QString sound;
    };
    // Every verdict's third line is row 58 followed by the cycle score, 345.
    const QString result = displayText(58) + QStringLiteral("345");
    // Place 1 is best, with a closing row per kind (65, 66, 61); 2 to 10 are good; 0 and places
    // past ten are bad, and an account's bad place is also named.
    const Case cases[] = {
        {GameKind::Computer,
         1,
         {displayText(50), displayText(51), result, displayText(65)},
         true,
         "WFiBest"},
        {GameKind::Network,
         1,
         {displayText(50), displayText(51), result, displayText(66)},
         true,
         "WFiBest"},
        {GameKind::Account,
         1,
         {displayText(50), displayText(51), result, displayText(61)},
         true,
         "WFiBest"},
        {GameKind::Computer,
         2,
         {displayText(50), displayText(53), result, displayText(54)},
         true,
         "WFiGood"},
        {GameKind::Network,
         10,
         {displayText(50), displayText(53), result, displayText(54)},
         true,
         "WFiGood"},
        {GameKind::Computer,
         0,
         {displayText(55), displayText(56), result, displayText(57)},
         false,
         "WFiBads"},
        {GameKind::Account,
         17,
         {displayText(55), displayText(56),
          result + QStringLiteral(" ; ") + displayText(59) + QStringLiteral("17"), displayText(57)},
         false,
         "WFiBads"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.place);
        const EndOfCycleView view = endOfCycleView(c.kind, c.place, 345);
        EXPECT_EQ(verdictTexts(view), c.texts);
        // false asks for no animation, so the dialog stays on the view's still frame.
        TFormEndGame dialog(view, false);
        EXPECT_EQ(dialog.sound(), c.sound);
        // The medal shows for places 1 to 10 only.
        EXPECT_EQ(!dialog.findChild<QLabel *>(QStringLiteral("Medal"))->isHidden(), c.medal);
        EXPECT_EQ(dialog.animationFrame(), view.stillFrame);
        for (int i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("Verdict%1").arg(i))->text(),
                      c.texts[i]);
        }
        // Without an award there is no Award label at all.
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("Award")), nullptr);
    }
    // Animated, the dialog starts from frame 1.
    TFormEndGame animated(endOfCycleView(GameKind::Computer, 3, 10), true);
    EXPECT_EQ(animated.animationFrame(), 1);
}

TEST(EndOfCycle, AccountAward)
{
    // The fourth argument, 25, is the award; its label reads row 245, the amount, row 230 and
    // "!!!".
    TFormEndGame dialog(endOfCycleView(GameKind::Account, 4, 500, 25), false);
    const auto *award = dialog.findChild<QLabel *>(QStringLiteral("Award"));
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->text(), texts::displayText(245) + QStringLiteral(" 25 ") +
                                 texts::displayText(230) + QStringLiteral("!!!"));
    // No award gives an empty text.
    EXPECT_EQ(awardText(0), QString());
}

#ifdef MORAVEL_DIALOG_SHOTS_TOOL
// Not a test: the dialogshots tool draws every dialog in four scripts into the
// folder MORAVEL_DIALOG_SHOTS names, for looking at the layouts by eye.
TEST_F(ClubFixture, Shots)
{
    // Without the folder name the pictures have nowhere to go, so the run stops here.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("MORAVEL_DIALOG_SHOTS"))
        << "set MORAVEL_DIALOG_SHOTS to the folder for the pictures";
    club = ClubFile(path);
    for (const int lang : {texts::English, texts::Russian, texts::Chinese, texts::German}) {
        texts::setLanguage(lang);
        // The language number ends each file name, so the four scripts do not overwrite each
        // other.
        const QString suffix = QStringLiteral("_%1").arg(lang);
        TFormPassword member(club, settings, 1);
        EXPECT_TRUE(saveShot(member, QStringLiteral("password_member") + suffix));
        TFormPassword newcomer(club, settings, 6);
        // The name box is emptied and confirmed so the picture shows a refusal.
        newcomer.findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(QString());
        newcomer.confirm();
        EXPECT_TRUE(saveShot(newcomer, QStringLiteral("password_new") + suffix));
        TFormCount count(clubCount(40, -0.5, 210, 120), QStringLiteral("Anna"));
        EXPECT_TRUE(saveShot(count, QStringLiteral("count") + suffix));
        TFormSpeed speed(settings);
        EXPECT_TRUE(saveShot(speed, QStringLiteral("speed") + suffix));
        TFormTopTen top(topTenView(ClubKind::Computer, *club.topTen()));
        EXPECT_TRUE(saveShot(top, QStringLiteral("topten") + suffix));
        TFormEndGame best(endOfCycleView(GameKind::Computer, 1, 345), false);
        EXPECT_TRUE(saveShot(best, QStringLiteral("endgame_best") + suffix));
        TFormEndGame good(endOfCycleView(GameKind::Account, 4, 500, 25), false);
        EXPECT_TRUE(saveShot(good, QStringLiteral("endgame_good") + suffix));
        TFormEndGame bad(endOfCycleView(GameKind::Account, 17, -20), false);
        EXPECT_TRUE(saveShot(bad, QStringLiteral("endgame_bad") + suffix));
    }
}
#endif

} // namespace
} // namespace moravel::records
