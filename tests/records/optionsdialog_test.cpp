// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/computerlevel.h"
#include "records/optionsdialog.h"
#include "records/optionsdownload.h"
#include "records/programfolder.h"
#include "texts/texts.h"
#include "widgets/kyxcardsbutton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace moravel::records {
namespace {

using Effect = TFormOptions::Effect;

// A download that succeeds by writing the file where it was asked to go.
class WritingDownloader : public PackDownloader {
public:
    using PackDownloader::PackDownloader;
    // Records where the pack was asked to go and writes four bytes there. It reports success only
    // if the file opened and all four bytes were written. finished is emitted before start
    // returns, so the dialog has handled the download by the time the button's click() comes back,
    // and the download tests rely on that.
    void start(const QString &fileName, const QString &targetPath) override
    {
        requested = targetPath;
        QFile file(targetPath);
        const bool ok = file.open(QIODevice::WriteOnly) && file.write("pack") == 4;
        file.close();
        emit finished(fileName, ok);
    }
    // Empty until start is called.
    QString requested;
};

// A program folder "Moravel" inside a temporary parent, and a dialog on it.
class OptionsDialogTest : public ::testing::Test {
public:
    // The language and the remembered tab are process-wide, and other tests change both, so each
    // test starts from English and the first tab. The program folder is a subfolder so that its
    // parent, where addPack puts packs by default, also lies inside the temporary root.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("Moravel")));
        texts::setLanguage(texts::English);
        TFormOptions::setRememberedTab(0);
    }
    // Restores English for the next test, since a test may leave another language set.
    void TearDown() override { texts::setLanguage(texts::English); }

    ProgramFolder folder() const
    {
        return ProgramFolder(m_root.filePath(QStringLiteral("Moravel")));
    }

    // Only the file's presence matters to the tests, and its four bytes are a placeholder. Packs
    // go to the parent folder unless inParent is false, and the download-button test shows that
    // either place counts.
    void addPack(OptionsPack pack, bool inParent = true)
    {
        const QString dir = inParent ? folder().parentPath() : folder().path();
        QFile file(QDir(dir).filePath(optionsPackFileName(pack)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("pack");
    }

    // Builds a new dialog, replacing any earlier one, on the program folder's environment with the
    // given screen size and downloader. The spy is attached after the constructor returns, so it
    // records only what a test does once the dialog is open. With no downloader, the
    // refused-download test expects clicks on download buttons to fail.
    TFormOptions &open(const Settings &settings = {}, QSize screen = QSize(1920, 1080),
                       PackDownloader *downloader = nullptr)
    {
        OptionsEnvironment env = OptionsEnvironment::forProgramFolder(folder());
        env.screen = screen;
        env.downloader = downloader;
        m_dialog = std::make_unique<TFormOptions>(settings, env);
        m_effects = std::make_unique<QSignalSpy>(m_dialog.get(), &TFormOptions::changed);
        return *m_dialog;
    }

    // Looks a widget up by object name. A missing name is reported with EXPECT because gtest's
    // ASSERT macros can be used only in functions that return void.
    template <typename T> T *child(const char *name)
    {
        T *widget = m_dialog->findChild<T *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Lists the Effect carried as the first argument of each changed signal caught since the spy
    // was attached or last cleared, in the order the signals were emitted.
    std::vector<Effect> effects() const
    {
        std::vector<Effect> out;
        for (const QList<QVariant> &args : *m_effects) {
            out.push_back(args.at(0).value<Effect>());
        }
        return out;
    }

    // Members are destroyed in reverse order, so the spy and the dialog go before the temporary
    // folder is removed.
    QTemporaryDir m_root;
    std::unique_ptr<TFormOptions> m_dialog;
    std::unique_ptr<QSignalSpy> m_effects;
};

// One control to exercise: the packs to install before opening, the action on the dialog, the
// change expected in a copy of the starting settings, and the single effect the control must
// announce.
struct ControlCase {
    const char *name;
    std::vector<OptionsPack> packs;
    std::function<void(OptionsDialogTest &)> act;
    std::function<void(Settings &)> expect; // applied to the starting settings
    Effect effect;
};

void setCombo(OptionsDialogTest &t, const char *name, int index)
{
    t.child<QComboBox>(name)->setCurrentIndex(index);
}
void setCheck(OptionsDialogTest &t, const char *name, bool on)
{
    t.child<QCheckBox>(name)->setChecked(on);
}
void setSpin(OptionsDialogTest &t, const char *name, int value)
{
    t.child<QSpinBox>(name)->setValue(value);
}
// click() emits clicked as well as toggled, as a user's click would, which setChecked alone does
// not.
void clickRadio(OptionsDialogTest &t, const char *name)
{
    t.child<QRadioButton>(name)->click();
}

// Each control changes exactly its own field(s), at once, and announces one effect.
TEST_F(OptionsDialogTest, EveryControlChangesItsFieldAndAnnouncesItsEffect)
{
    // Several lists store something other than their index. Window size index 4 is size 5 on the
    // 1920×1080 screen, background index 6 is background 7 and gif contents index 1 is 2. The
    // auxiliary list runs 2, 1, 3 and then design 4, so the start has auxDesign 2 at index 0 and
    // each case picks a different item.
    const std::vector<ControlCase> cases{
        {"language",
         {},
         [](auto &t) { setCombo(t, "ComboBoxLan", 7); },
         [](Settings &s) { s.language = 7; },
         Effect::Language},
        {"window size",
         {},
         [](auto &t) { setCombo(t, "ComboBoxWSize", 4); },
         [](Settings &s) { s.windowSize = 5; },
         Effect::WindowSize},
        {"multiplayer",
         {},
         [](auto &t) { setCheck(t, "CheckBoxNet", true); },
         [](Settings &s) { s.multiplayer = true; },
         Effect::Multiplayer},
        {"sound",
         {},
         [](auto &t) { setCheck(t, "CheckBox1", false); },
         [](Settings &s) { s.soundOn = false; },
         Effect::Sound},
        {"music",
         {},
         [](auto &t) { setCheck(t, "CheckBox2", false); },
         [](Settings &s) { s.musicOn = false; },
         Effect::Music},
        {"animations",
         {},
         [](auto &t) { setCheck(t, "CheckBox3", false); },
         [](Settings &s) { s.animations = false; },
         Effect::Animations},
        {"flying cards",
         {},
         [](auto &t) { setCheck(t, "CheckBox4", false); },
         [](Settings &s) { s.flyingCards = false; },
         Effect::FlyingCards},
        {"cursor",
         {},
         [](auto &t) { setCheck(t, "CheckBoxCur", false); },
         [](Settings &s) { s.ownCursor = false; },
         Effect::Cursors},
        {"new buttons",
         {},
         [](auto &t) { setCheck(t, "CheckBoxBut", true); },
         [](Settings &s) { s.newButtons = true; },
         Effect::Buttons},
        {"face set",
         {OptionsPack::Cards06C},
         [](auto &t) { setCombo(t, "ComboBox1", 44); },
         [](Settings &s) { s.faceSet = 44; },
         Effect::FaceSet},
        {"back design",
         {OptionsPack::Cards06B},
         [](auto &t) { setCombo(t, "ComboBox2", 5); },
         [](Settings &s) { s.backDesign = 5; },
         Effect::Backs},
        {"always one back",
         {},
         [](auto &t) { clickRadio(t, "RadioGroup2_1"); },
         [](Settings &s) { s.oneBackAlways = true; },
         Effect::Backs},
        {"lead shows trumps",
         {},
         [](auto &t) { setCheck(t, "CheckBox5", true); },
         [](Settings &s) { s.leadShowsTrumps = true; },
         Effect::LeadShowsTrumps},
        {"font scale",
         {},
         [](auto &t) { setSpin(t, "SpinEdit1", 120); },
         [](Settings &s) { s.fontScale[0] = 120; },
         Effect::Fonts},
        {"font name",
         {},
         [](auto &t) {
             // The slot is chosen first. Choosing it writes nothing and announces nothing, so the
             // single Fonts effect comes from the font name landing in slot 3.
             setCombo(t, "ComboBoxFont", 3);
             // t is a generic lambda parameter, so calling its member template needs the template
             // keyword.
             t.template child<QFontComboBox>("FontComboBox1")
                 ->setCurrentFont(QFont(QStringLiteral("DejaVu Sans")));
         },
         [](Settings &s) { s.fontName[3] = QStringLiteral("DejaVu Sans"); },
         Effect::Fonts},
        {"background",
         {OptionsPack::BackG03},
         [](auto &t) { setCombo(t, "ComboBoxBG1", 6); },
         [](Settings &s) { s.background = 7; },
         Effect::Background},
        {"tint",
         {OptionsPack::BackG03},
         [](auto &t) { setCombo(t, "ComboBoxBG2", 6); },
         [](Settings &s) { s.tint = 6; },
         Effect::Background},
        {"save gif",
         {},
         [](auto &t) { setCheck(t, "CheckBoxSG1", true); },
         [](Settings &s) { s.saveGif = true; },
         Effect::GifRecording},
        {"gif contents",
         {},
         [](auto &t) { setCombo(t, "ComboBoxSG1", 1); },
         [](Settings &s) { s.gifContents = 2; },
         Effect::GifRecording},
        {"gif delay",
         {},
         [](auto &t) { setSpin(t, "SpinEditSG1", 250); },
         [](Settings &s) { s.gifDelay = 250; },
         Effect::GifRecording},
        {"radio from disk",
         {},
         [](auto &t) { clickRadio(t, "RGRadio_1"); },
         [](Settings &s) { s.radioFromDiskFirst = true; },
         Effect::RadioSource},
        {"menu design",
         {OptionsPack::CGraph1},
         [](auto &t) { setCombo(t, "ComboBoxD1", 1); },
         [](Settings &s) { s.menuDesign = 1; },
         Effect::MenuDesign},
        {"table design",
         {OptionsPack::CGraph1},
         [](auto &t) { setCombo(t, "ComboBoxD2", 1); },
         [](Settings &s) { s.tableDesign = 1; },
         Effect::TableDesign},
        {"aux design 1",
         {OptionsPack::CGraph1},
         [](auto &t) { setCombo(t, "ComboBoxD3", 1); },
         [](Settings &s) { s.auxDesign = 1; },
         Effect::AuxDesign},
        {"aux design 3",
         {OptionsPack::CGraph1},
         [](auto &t) { setCombo(t, "ComboBoxD3", 2); },
         [](Settings &s) { s.auxDesign = 3; },
         Effect::AuxDesign},
        // Design 4 is a flag of its own: the number beside it is kept.
        {"aux design 4",
         {OptionsPack::CGraph1},
         [](auto &t) { setCombo(t, "ComboBoxD3", 3); },
         [](Settings &s) { s.auxDesign4 = true; },
         Effect::AuxDesign},
        {"firework buttons",
         {OptionsPack::CGraph1},
         [](auto &t) { setCheck(t, "CheckBoxD1", false); },
         [](Settings &s) { s.fireworkButtons = false; },
         Effect::Fireworks},
        {"firework cards",
         {OptionsPack::CGraph1},
         [](auto &t) { setCheck(t, "CheckBoxD2", false); },
         [](Settings &s) { s.fireworkCards = false; },
         Effect::Fireworks},
    };
    // Pack files left by an earlier case are removed from the parent folder first, so each case
    // sees only its own packs. Comparing the whole Settings catches any field that changed besides
    // the expected one. The language is reset because the language case switches it globally.
    for (const ControlCase &c : cases) {
        SCOPED_TRACE(c.name);
        QDir parent(folder().parentPath());
        for (OptionsPack pack : AllOptionsPacks) {
            parent.remove(optionsPackFileName(pack));
        }
        for (OptionsPack pack : c.packs) {
            addPack(pack);
        }
        Settings start;
        start.auxDesign = 2;
        open(start);
        c.act(*this);
        Settings expected = start;
        c.expect(expected);
        EXPECT_TRUE(m_dialog->settings() == expected);
        EXPECT_EQ(effects(), std::vector<Effect>{c.effect});
        texts::setLanguage(texts::English);
    }
}

// Opening must show stored values as they are, even ones the controls would not offer. These are a
// face set without its pack, a back family, font scales outside 50 to 150 and a gif delay below
// 10. Window size 4 is shown on an 800×600 screen, which is smaller than the 1024×768 that lists
// only sizes 1 to 3. No effect may be announced.
TEST_F(OptionsDialogTest, ShowingTheStoredSettingsChangesNothing)
{
    Settings stored;
    stored.language = texts::Czech;
    stored.windowSize = 4;
    stored.faceSet = 12;                    // its pack is missing: shown, not reset
    stored.backDesign = 10;                 // a family
    stored.fontScale = {300, 40, 100, 100}; // out of range in the file
    stored.gifDelay = 7;
    stored.menuDesign = 1;
    stored.tableDesign = 1;
    stored.auxDesign4 = true;
    open(stored, QSize(800, 600));
    EXPECT_TRUE(m_dialog->settings() == stored);
    EXPECT_TRUE(effects().empty());
    // Back design 10 is a family, so the random choice is shown, and auxDesign4 selects the last
    // item of the auxiliary list.
    EXPECT_EQ(child<QComboBox>("ComboBox2")->currentIndex(), 10);
    EXPECT_TRUE(child<QRadioButton>("RadioGroup2_2")->isChecked());
    EXPECT_EQ(child<QComboBox>("ComboBoxD3")->currentIndex(), 3);
    // The stored size stays listed although the screen is too small for it.
    EXPECT_EQ(child<QComboBox>("ComboBoxWSize")->currentData().toInt(), 4);
    // With tableDesign 1 the picture list is disabled, as BackgroundListsFollowTheDesigns also
    // shows.
    EXPECT_FALSE(child<QComboBox>("ComboBoxBG1")->isEnabled());
    EXPECT_EQ(child<QComboBox>("ComboBoxLan")->currentText(), QStringLiteral("Čeština"));
}

// The strong-level box writes its file at once and touches neither Settings nor the changed
// signal. A missing file reads as classic, and a reopened dialog shows what the file holds.
TEST_F(OptionsDialogTest, TheComputerLevelIsKeptInItsOwnFileNotInTheSettings)
{
    ASSERT_TRUE(QDir().mkpath(folder().path()));
    const QString levelFile = folder().file(QLatin1String(ComputerLevelFileName));
    open();
    auto *strong = child<QCheckBox>("CheckBoxStrongLevel");
    EXPECT_FALSE(strong->isChecked()) << "no file: classic";
    strong->setChecked(true);
    EXPECT_EQ(readComputerLevel(levelFile), ComputerLevel::Strong);
    EXPECT_TRUE(m_dialog->settings() == Settings{});
    EXPECT_TRUE(effects().empty());

    open();
    strong = child<QCheckBox>("CheckBoxStrongLevel");
    EXPECT_TRUE(strong->isChecked()) << "shown as stored";
    strong->setChecked(false);
    EXPECT_EQ(readComputerLevel(levelFile), ComputerLevel::Classic);

    // A file that cannot be written: the box shows what is stored and the user is told.
    ASSERT_TRUE(QFile::remove(levelFile));
    // A directory with the file's name makes the write fail. The box must then return to the
    // stored level, unchecked, and ask for exactly one message.
    ASSERT_TRUE(QDir().mkpath(levelFile));
    open();
    strong = child<QCheckBox>("CheckBoxStrongLevel");
    QSignalSpy messages(m_dialog.get(), &TFormOptions::messageRequested);
    strong->setChecked(true);
    EXPECT_FALSE(strong->isChecked());
    EXPECT_EQ(messages.count(), 1);
}

// The language list's index is the language number itself, since texts::Russian is passed as an
// index. The switch must change every caption, list item, button text and tooltip. Each selection
// must keep its place, and only the Language effect may be announced.
TEST_F(OptionsDialogTest, LanguageSwitchRenamesTabsAndListItemsAtOnce)
{
    Settings start;
    start.faceSet = 0;
    start.windowSize = 3;
    open(start);
    auto *pages = child<QTabWidget>("PageControl1");
    auto *faces = child<QComboBox>("ComboBox1");
    auto *sizes = child<QComboBox>("ComboBoxWSize");
    auto *backs = child<QComboBox>("ComboBox2");
    ASSERT_EQ(pages->count(), 9);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(faces->itemText(29), QStringLiteral("Skat - German suits"));

    setCombo(*this, "ComboBoxLan", texts::Russian);
    EXPECT_EQ(texts::language(), texts::Russian);
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Опции"));
    // The text number for each of the nine tabs in order, where -1 marks the tab whose caption
    // stays the literal DLL.
    const std::array<int, 9> tabRows{30, 38, 39, 516, 40, 362, 292, -1, 382};
    for (int i = 0; i < 9; ++i) {
        const int row = tabRows[static_cast<size_t>(i)];
        EXPECT_EQ(pages->tabText(i), row < 0 ? QStringLiteral("DLL") : texts::text(row)) << i;
    }
    EXPECT_EQ(faces->itemText(0), texts::textIn(304, texts::Russian));
    EXPECT_EQ(backs->itemText(8), QStringLiteral("Животные"));
    EXPECT_EQ(sizes->currentText(), QStringLiteral("Среднее окно 1"));
    EXPECT_EQ(child<QRadioButton>("RadioGroup2_2")->text(), QStringLiteral("Случайно"));
    EXPECT_EQ(child<QComboBox>("ComboBoxFont")->itemText(3), QStringLiteral("Особый шрифт 2"));
    EXPECT_TRUE(child<TKyxCardsButton>("Button3")->text().startsWith(QStringLiteral("Скорость=")));
    EXPECT_EQ(child<TKyxCardsButton>("ButtonDLLVoice")->toolTip(),
              QStringLiteral("Скачать KyxCVoice3.rcc"));
    // Renaming keeps every choice where it was.
    EXPECT_EQ(sizes->currentData().toInt(), 3);
    EXPECT_EQ(m_dialog->settings().windowSize, 3);
    EXPECT_EQ(effects(), std::vector<Effect>{Effect::Language});
    // The longer captions are not cut off.
    EXPECT_GE(m_dialog->width(), pages->tabBar()->sizeHint().width());

    setCombo(*this, "ComboBoxLan", texts::Japanese);
    EXPECT_EQ(pages->tabText(2), QStringLiteral("裏面"));
    EXPECT_EQ(child<QCheckBox>("CheckBox5")->text(), texts::textIn(689, texts::Japanese));
}

// QSpinBox::setValue clamps to the box's range. Each case types one past an end, which pins the
// ranges at 50 to 150 for the font scale and 10 to 5000 for the gif delay.
TEST_F(OptionsDialogTest, SpinBoxesTakeOnlyValuesWithinTheirRange)
{
    open();
    struct Case {
        const char *spin;
        int typed;
        int kept;
    };
    const std::array<Case, 4> cases{{{"SpinEdit1", 151, 150},
                                     {"SpinEdit1", 49, 50},
                                     {"SpinEditSG1", 9, 10},
                                     {"SpinEditSG1", 5001, 5000}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spin);
        setSpin(*this, c.spin, c.typed);
        const Settings &s = m_dialog->settings();
        EXPECT_EQ(std::string(c.spin) == "SpinEdit1" ? s.fontScale[0] : s.gifDelay, c.kept);
    }
}

// ComboBoxFont picks one of four font slots, and the name and scale controls then show that slot's
// values without writing them. The loop ends on slot index 3, so the scale of 140 lands only in
// fontScale[3]. Button2 then returns every slot to the defaults.
TEST_F(OptionsDialogTest, FontSlotsShowTheirOwnValuesAndDefaultRestoresAll)
{
    Settings start;
    start.fontName = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                      QStringLiteral("D")};
    start.fontScale = {60, 70, 80, 90};
    open(start);
    auto *names = child<QFontComboBox>("FontComboBox1");
    auto *scale = child<QSpinBox>("SpinEdit1");
    for (int slot = 0; slot < 4; ++slot) {
        setCombo(*this, "ComboBoxFont", slot);
        EXPECT_EQ(names->currentText(), start.fontName[static_cast<size_t>(slot)]);
        EXPECT_EQ(scale->value(), start.fontScale[static_cast<size_t>(slot)]);
    }
    EXPECT_TRUE(m_dialog->settings() == start) << "showing a slot must not change it";
    setSpin(*this, "SpinEdit1", 140); // slot 4
    EXPECT_EQ(m_dialog->settings().fontScale[3], 140);
    EXPECT_EQ(m_dialog->settings().fontScale[0], 60);

    child<TKyxCardsButton>("Button2")->click();
    const Settings defaults;
    EXPECT_EQ(m_dialog->settings().fontName, defaults.fontName);
    EXPECT_EQ(m_dialog->settings().fontScale, defaults.fontScale);
    EXPECT_EQ(names->currentText(), QStringLiteral("Courier New"));
    EXPECT_EQ(scale->value(), 100);
}

// At the start always-one is checked and random is disabled for a plain design. Picking a family
// forces random, disables the other two choices and clears oneBackAlways. Going back to a plain
// design checks change, and the flag stays false.
TEST_F(OptionsDialogTest, BackFamiliesForceRandomAndOtherDesignsRestoreTheChoice)
{
    addPack(OptionsPack::Cards06B);
    Settings start;
    start.oneBackAlways = true;
    open(start);
    auto *change = child<QRadioButton>("RadioGroup2_0");
    auto *one = child<QRadioButton>("RadioGroup2_1");
    auto *random = child<QRadioButton>("RadioGroup2_2");
    EXPECT_TRUE(one->isChecked());
    EXPECT_FALSE(random->isEnabled());

    // Another plain design keeps "Always one".
    setCombo(*this, "ComboBox2", 3);
    EXPECT_TRUE(one->isChecked());
    EXPECT_TRUE(m_dialog->settings().oneBackAlways);

    setCombo(*this, "ComboBox2", 8); // Animals
    EXPECT_TRUE(random->isChecked());
    EXPECT_TRUE(random->isEnabled());
    EXPECT_FALSE(change->isEnabled());
    EXPECT_FALSE(one->isEnabled());
    EXPECT_FALSE(m_dialog->settings().oneBackAlways);

    setCombo(*this, "ComboBox2", 5); // Chess
    EXPECT_TRUE(change->isChecked());
    EXPECT_TRUE(change->isEnabled());
    EXPECT_TRUE(one->isEnabled());
    EXPECT_FALSE(random->isEnabled());
    EXPECT_EQ(m_dialog->settings().backDesign, 5);
    EXPECT_FALSE(m_dialog->settings().oneBackAlways);

    // The last plain design, after the families, is no family.
    setCombo(*this, "ComboBox2", 12);
    EXPECT_TRUE(change->isChecked());
    EXPECT_FALSE(random->isEnabled());
}

// No pack is installed, so each choice falls back to the first item yet still announces its effect
// once. A tint that needs the missing background pack also resets the tint list, and background
// then reads 2.
TEST_F(OptionsDialogTest, ChoicesWhosePicturesAreMissingFallBackToTheFirst)
{
    open();
    setCombo(*this, "ComboBox1", 20);
    EXPECT_EQ(m_dialog->settings().faceSet, 0);
    EXPECT_EQ(child<QComboBox>("ComboBox1")->currentIndex(), 0);

    // A family cannot be had either; the fallback is a plain design.
    setCombo(*this, "ComboBox2", 9);
    EXPECT_EQ(m_dialog->settings().backDesign, 0);
    EXPECT_TRUE(child<QRadioButton>("RadioGroup2_0")->isChecked());
    EXPECT_FALSE(child<QRadioButton>("RadioGroup2_2")->isEnabled());

    setCombo(*this, "ComboBoxBG2", 3);
    EXPECT_EQ(m_dialog->settings().background, 2);
    EXPECT_EQ(m_dialog->settings().tint, 0);
    EXPECT_EQ(child<QComboBox>("ComboBoxBG2")->currentIndex(), 0);
    EXPECT_EQ(effects(), (std::vector<Effect>{Effect::FaceSet, Effect::Backs, Effect::Background}));

    // The built-in background needs no pack.
    setCombo(*this, "ComboBoxBG1", 1);
    // Index 1 of the picture list is background 2, the same value the tint fallback left.
    EXPECT_EQ(m_dialog->settings().background, 2);
}

// Without KyxCGraph1.rcc the menu design falls back without a message. A table design asks for a
// message and leaves both the table and auxiliary lists at index 0. For the auxiliary list index 0
// means auxDesign 2, so the stored 3 is replaced.
TEST_F(OptionsDialogTest, DesignsWithoutTheDesignPack)
{
    Settings start;
    start.auxDesign = 3; // chosen while the pack was there
    open(start);
    QSignalSpy messages(m_dialog.get(), &TFormOptions::messageRequested);

    // The graphical menu falls back silently.
    setCombo(*this, "ComboBoxD1", 1);
    EXPECT_EQ(m_dialog->settings().menuDesign, 0);
    EXPECT_EQ(messages.count(), 0);

    // Any other design says which file is missing and returns all three lists.
    setCombo(*this, "ComboBoxD2", 1);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(),
              QStringLiteral("Can`t find the file KyxCGraph1.rcc"));
    EXPECT_EQ(child<QComboBox>("ComboBoxD2")->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>("ComboBoxD3")->currentIndex(), 0);
    EXPECT_EQ(m_dialog->settings().tableDesign, 0);
    EXPECT_EQ(m_dialog->settings().auxDesign, 2);
    EXPECT_FALSE(m_dialog->settings().auxDesign4);

    // Design 4 needs the same pack, so it brings a second message and the flag stays false.
    setCombo(*this, "ComboBoxD3", 3);
    EXPECT_EQ(messages.count(), 2);
    EXPECT_FALSE(m_dialog->settings().auxDesign4);

    // Firework boxes read unchecked and cannot be used, but keep the preference.
    EXPECT_FALSE(child<QCheckBox>("CheckBoxD1")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("CheckBoxD2")->isChecked());
    EXPECT_TRUE(m_dialog->settings().fireworkButtons);
}

// With both packs present, the table design decides whether the background lists can be used: 1
// disables both and 0 enables them again. Menu design 1 leaves the picture list enabled.
TEST_F(OptionsDialogTest, BackgroundListsFollowTheDesigns)
{
    addPack(OptionsPack::CGraph1);
    addPack(OptionsPack::BackG03);
    open();
    auto *picture = child<QComboBox>("ComboBoxBG1");
    setCombo(*this, "ComboBoxD1", 1);
    EXPECT_TRUE(picture->isEnabled());
    setCombo(*this, "ComboBoxD2", 1);
    EXPECT_FALSE(picture->isEnabled());
    EXPECT_FALSE(child<QComboBox>("ComboBoxBG2")->isEnabled());
    setCombo(*this, "ComboBoxD2", 0);
    EXPECT_TRUE(picture->isEnabled());

    // Under the graphical menu the background is only remembered.
    m_effects->clear();
    setCombo(*this, "ComboBoxBG1", 4);
    EXPECT_EQ(m_dialog->settings().background, 5);
    EXPECT_TRUE(effects().empty());
}

// Window size index 1 disables the gif box, its contents list and its delay, yet the box stays
// checked and saveGif stays true. Back at index 0 the box can be used again, and unchecking it
// disables the contents list.
TEST_F(OptionsDialogTest, GifCheckBoxOnlyInTheSmallWindowAndKeepsItsValue)
{
    Settings start;
    start.saveGif = true;
    open(start);
    auto *gif = child<QCheckBox>("CheckBoxSG1");
    auto *contents = child<QComboBox>("ComboBoxSG1");
    EXPECT_TRUE(gif->isEnabled());
    EXPECT_TRUE(contents->isEnabled());
    setCombo(*this, "ComboBoxWSize", 1); // full screen
    EXPECT_FALSE(gif->isEnabled());
    EXPECT_TRUE(gif->isChecked());
    EXPECT_FALSE(contents->isEnabled());
    EXPECT_FALSE(child<QSpinBox>("SpinEditSG1")->isEnabled());
    EXPECT_TRUE(m_dialog->settings().saveGif);
    setCombo(*this, "ComboBoxWSize", 0);
    EXPECT_TRUE(gif->isEnabled());
    gif->setChecked(false);
    EXPECT_FALSE(contents->isEnabled());
}

// Each larger screen adds one size to the list, and the values read are stored sizes, not indexes.
// After the loop the 1520×1000 dialog is open, so index 2 is size 3.
TEST_F(OptionsDialogTest, WindowSizesListedOnlyWhenTheScreenHoldsThem)
{
    struct Case {
        QSize screen;
        std::vector<int> sizes;
    };
    const std::array<Case, 3> cases{{{QSize(1024, 768), {1, 2, 3}},
                                     {QSize(1366, 900), {1, 2, 3, 4}},
                                     {QSize(1520, 1000), {1, 2, 3, 4, 5}}}};
    for (const Case &c : cases) {
        open({}, c.screen);
        auto *sizes = child<QComboBox>("ComboBoxWSize");
        std::vector<int> listed;
        for (int i = 0; i < sizes->count(); ++i) {
            listed.push_back(sizes->itemData(i).toInt());
        }
        EXPECT_EQ(listed, c.sizes) << c.screen.width();
    }
    setCombo(*this, "ComboBoxWSize", 2);
    EXPECT_EQ(m_dialog->settings().windowSize, 3);
}

// A pack found in either folder disables its download buttons. Cards06C in the parent disables
// both CardsC buttons, and RadioList in the program folder disables ButtonRADRadio. Every other
// button listed stays enabled.
TEST_F(OptionsDialogTest, DownloadButtonsAreEnabledOnlyWhileTheirFileIsMissing)
{
    addPack(OptionsPack::Cards06C);                      // parent folder
    addPack(OptionsPack::RadioList, /*inParent=*/false); // program folder
    open();
    for (const char *name : {"ButtonDLLCardsC", "ButtonDLLCardsC_1", "ButtonRADRadio"}) {
        EXPECT_FALSE(child<TKyxCardsButton>(name)->isEnabled()) << name;
    }
    for (const char *name :
         {"ButtonDLLCardsA", "ButtonDLLCardsA_1", "ButtonDLLCardsB", "ButtonDLLCardsB_1",
          "ButtonDLLCardsB_2", "ButtonDLLBackG", "ButtonDLLBackG_1", "ButtonDLLCalendar",
          "ButtonDLLRadio", "ButtonDLLVoice", "ButtonDLLGraph", "ButtonDLLGraph_1"}) {
        EXPECT_TRUE(child<TKyxCardsButton>(name)->isEnabled()) << name;
    }
    EXPECT_EQ(child<TKyxCardsButton>("ButtonDLLGraph")->toolTip(),
              QStringLiteral("Download KyxCGraph1.rcc"));
}

// A refused download asks for the WWrongs sound once, leaves the button clickable and leaves no
// override cursor behind.
TEST_F(OptionsDialogTest, RefusedDownloadSoundsWrongAndLeavesTheButtonEnabled)
{
    open(); // no download server: the offline downloader
    QSignalSpy sounds(m_dialog.get(), &TFormOptions::soundRequested);
    auto *button = child<TKyxCardsButton>("ButtonDLLVoice");
    button->click();
    ASSERT_EQ(sounds.count(), 1);
    EXPECT_EQ(sounds.at(0).at(0).toString(), QStringLiteral("WWrongs"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The pack is written into the parent folder under its pack file name. After success both CardsC
// buttons are disabled while CardsA_1 stays enabled, and the busy cursor is gone.
TEST_F(OptionsDialogTest, SuccessfulDownloadGoesToTheParentFolderAndDimsItsButtons)
{
    WritingDownloader downloader;
    open({}, QSize(1920, 1080), &downloader);
    QSignalSpy sounds(m_dialog.get(), &TFormOptions::soundRequested);
    child<TKyxCardsButton>("ButtonDLLCardsC_1")->click();
    EXPECT_EQ(downloader.requested,
              QDir(folder().parentPath()).filePath(QStringLiteral("KyxCards06C.rcc")));
    ASSERT_EQ(sounds.count(), 1);
    EXPECT_EQ(sounds.at(0).at(0).toString(), QStringLiteral("WToMenK"));
    EXPECT_FALSE(child<TKyxCardsButton>("ButtonDLLCardsC")->isEnabled());
    EXPECT_FALSE(child<TKyxCardsButton>("ButtonDLLCardsC_1")->isEnabled());
    EXPECT_TRUE(child<TKyxCardsButton>("ButtonDLLCardsA_1")->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The design pack arriving makes the firework boxes usable at once.
    child<TKyxCardsButton>("ButtonDLLGraph_1")->click();
    // Once the design pack arrives, the firework boxes are enabled and show the default
    // preference, checked.
    EXPECT_TRUE(child<QCheckBox>("CheckBoxD1")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>("CheckBoxD1")->isChecked());
}

// The dialog only asks for the speed and the passport, and the main window answers through
// setFlightSpeed and setPassport. Speed 9 is rejected without a second effect. The 17-character
// nickname is cut to its first 12 characters. The country given is replaced by 1-001, while city
// and gender are kept.
TEST_F(OptionsDialogTest, SpeedAndPassportAreAskedOfTheMainWindow)
{
    open();
    QSignalSpy speed(m_dialog.get(), &TFormOptions::speedRequested);
    QSignalSpy passport(m_dialog.get(), &TFormOptions::passportRequested);
    auto *button = child<TKyxCardsButton>("Button3");
    EXPECT_EQ(button->text(), QStringLiteral("Speed=4"));
    button->click();
    EXPECT_EQ(speed.count(), 1);
    m_dialog->setFlightSpeed(6);
    EXPECT_EQ(button->text(), QStringLiteral("Speed=6"));
    EXPECT_EQ(m_dialog->settings().flightSpeed, 6);
    m_dialog->setFlightSpeed(9); // not a speed
    EXPECT_EQ(m_dialog->settings().flightSpeed, 6);
    EXPECT_EQ(effects(), std::vector<Effect>{Effect::Speed});

    child<TKyxCardsButton>("Button4")->click();
    EXPECT_EQ(passport.count(), 1);
    m_dialog->setPassport(QStringLiteral("AVeryLongNickname"), QStringLiteral("2-052"),
                          QStringLiteral("Brno"), QStringLiteral("W"));
    EXPECT_EQ(m_dialog->settings().nickname, QStringLiteral("AVeryLongNic"));
    EXPECT_EQ(m_dialog->settings().country, QStringLiteral("1-001"));
    EXPECT_EQ(m_dialog->settings().city, QStringLiteral("Brno"));
    EXPECT_EQ(m_dialog->settings().gender, QStringLiteral("W"));
}

// F1 asks for help topic 25 through helpRequested.
TEST_F(OptionsDialogTest, F1AsksForTheDialogsHelpTopic)
{
    open();
    QSignalSpy help(m_dialog.get(), &TFormOptions::helpRequested);
    QTest::keyClick(m_dialog.get(), Qt::Key_F1);
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.at(0).at(0).toInt(), 25);
}

// The buttons are gathered before toggling. Every one of them, at least 17, must follow the
// checkbox in both directions.
TEST_F(OptionsDialogTest, NewButtonsRedrawEveryButtonOfTheDialog)
{
    open();
    const auto buttons = m_dialog->findChildren<TKyxCardsButton *>();
    ASSERT_GE(buttons.size(), 17);
    setCheck(*this, "CheckBoxBut", true);
    for (const TKyxCardsButton *b : buttons) {
        EXPECT_TRUE(b->nata()) << b->objectName().toStdString();
    }
    setCheck(*this, "CheckBoxBut", false);
    for (const TKyxCardsButton *b : buttons) {
        EXPECT_FALSE(b->nata()) << b->objectName().toStdString();
    }
}

// The tab is remembered across dialogs: after the first dialog is destroyed, a new one opens on
// tab 6. SetUp resets the tab to 0 so other tests do not inherit it.
TEST_F(OptionsDialogTest, TheLastTabIsRememberedForTheNextOpening)
{
    open();
    child<QTabWidget>("PageControl1")->setCurrentIndex(6);
    m_dialog.reset();
    open();
    EXPECT_EQ(child<QTabWidget>("PageControl1")->currentIndex(), 6);
}

// For each of the four list items and each starting design from 1 to 3, writing the item and
// reading it back must agree. Item 3 must also leave auxDesign as it was.
TEST(OptionsRules, AuxiliaryDesignItemsRoundTrip)
{
    for (int item = 0; item < 4; ++item) {
        for (int before : {1, 2, 3}) {
            Settings s;
            s.auxDesign = before;
            setAuxDesignItem(s, item);
            EXPECT_EQ(auxDesignItem(s), item);
            if (item == 3) {
                EXPECT_EQ(s.auxDesign, before) << "design 4 keeps the number beside it";
            }
        }
    }
}

// Not a check: draws every tab in three languages for a look by eye
// (--gtest_also_run_disabled_tests).
TEST_F(OptionsDialogTest, DISABLED_RenderTabs)
{
    // gtest skips tests whose names begin with DISABLED_ unless asked to run them. Each language
    // opens a fresh dialog and saves every tab as a PNG named by language code and tab number.
    // Cards06A is installed for face set 3.
    addPack(OptionsPack::Cards06A);
    for (int language : {texts::English, texts::Russian, texts::Japanese}) {
        Settings s;
        s.language = language;
        s.faceSet = 3;
        open(s);
        auto *pages = child<QTabWidget>("PageControl1");
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            m_dialog->show();
            m_dialog->grab().save(QStringLiteral("/tmp/options-%1-%2.png")
                                      .arg(texts::voiceLanguageCode(language))
                                      .arg(i + 1));
        }
    }
    // The purple design with the design pack and the new buttons, switched to
    // Russian while open.
    addPack(OptionsPack::CGraph1);
    Settings s;
    s.auxDesign4 = true;
    s.newButtons = true;
    open(s);
    // The language is switched after opening, so the captions are renamed in place rather than
    // built in Russian.
    setCombo(*this, "ComboBoxLan", texts::Russian);
    auto *pages = child<QTabWidget>("PageControl1");
    for (int i : {0, 7, 8}) {
        pages->setCurrentIndex(i);
        m_dialog->show();
        m_dialog->grab().save(QStringLiteral("/tmp/options-purple-%1.png").arg(i + 1));
    }
}

} // namespace
} // namespace moravel::records
