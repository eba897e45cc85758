// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/optionstabs.h"
#include "texts/rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace moravel::records {
namespace {

// Names of the two items shared by the menu and the table lists: item 0 reads row 386 and item 1
// reads row 387.
constexpr std::array<int, 2> MenuDesignRows{386, 387};
// Names of the four auxiliary design items; item 3 reads the same row as the second menu item.
constexpr std::array<int, 4> AuxDesignRows{389, 388, 390, 387};
// Text row that opens the message naming the missing design pack file.
constexpr int TextCantFind = 93;

} // namespace

OptionsTabDesign::OptionsTabDesign(TFormOptions &dialog)
    : OptionsTab(dialog, QStringLiteral("TabSheet9"))
{
    auto *grid = new QGridLayout(this);
    const std::array<const char *, 3> names{"ComboBoxD1", "ComboBoxD2", "ComboBoxD3"};
    // Addresses of the three member pointers, so the loop below can create and store each combo in
    // turn.
    std::array<QComboBox **, 3> combos{&m_menuDesign, &m_tableDesign, &m_auxDesign};
    // Group i holds combo names[i]; the third combo (auxiliary) gets four items and the first two
    // get two each.
    for (size_t i = 0; i < 3; ++i) {
        m_designGroups[i] = new QGroupBox(this);
        m_designGroups[i]->setObjectName(QStringLiteral("GroupBoxD%1").arg(i + 1));
        auto *box = new QVBoxLayout(m_designGroups[i]);
        *combos[i] = makeOptionsCombo(QLatin1String(names[i]), i == 2 ? 4 : 2, m_designGroups[i]);
        box->addWidget(*combos[i]);
        // Groups go to cells (0,0), (0,1) and (1,0); the firework group below fills (1,1).
        grid->addWidget(m_designGroups[i], static_cast<int>(i) / 2, static_cast<int>(i) % 2);
    }
    m_salute = new QGroupBox(this);
    m_salute->setObjectName(QStringLiteral("GroupBoxD4"));
    auto *salute = new QVBoxLayout(m_salute);
    m_fireButtons = makeOptionsCheck(QStringLiteral("CheckBoxD1"), m_salute);
    m_fireCards = makeOptionsCheck(QStringLiteral("CheckBoxD2"), m_salute);
    salute->addWidget(m_fireButtons);
    salute->addWidget(m_fireCards);
    grid->addWidget(m_salute, 1, 1);
    grid->addLayout(downloadRow(QStringLiteral("ButtonDLLGraph_1"), OptionsPack::CGraph1), 2, 0, 1,
                    2);
    grid->setRowStretch(3, 1);
}

void OptionsTabDesign::applyTexts()
{
    m_designGroups[0]->setTitle(t(texts::Row::MainMenuDesign));
    m_designGroups[1]->setTitle(t(texts::Row::GameTableDesign));
    m_designGroups[2]->setTitle(t(texts::Row::AuxiliaryWindowDesign));
    for (size_t i = 0; i < MenuDesignRows.size(); ++i) {
        m_menuDesign->setItemText(static_cast<int>(i), t(MenuDesignRows[i]));
        m_tableDesign->setItemText(static_cast<int>(i), t(MenuDesignRows[i]));
    }
    for (size_t i = 0; i < AuxDesignRows.size(); ++i) {
        m_auxDesign->setItemText(static_cast<int>(i), t(AuxDesignRows[i]));
    }
    m_salute->setTitle(t(texts::Row::Salute));
    m_fireButtons->setText(t(texts::Row::Buttons));
    m_fireCards->setText(t(texts::Row::Cards));
}

void OptionsTabDesign::loadControls()
{
    // Any stored value other than 1 shows item 0.
    m_menuDesign->setCurrentIndex(settings().menuDesign == 1 ? 1 : 0);
    m_tableDesign->setCurrentIndex(settings().tableDesign == 1 ? 1 : 0);
    // The auxiliary item is derived from the settings by auxDesignItem, the same mapping that
    // setAuxDesignItem writes back.
    m_auxDesign->setCurrentIndex(auxDesignItem(settings()));
    // The background lists are refreshed, since their state depends on the menu and table designs
    // just shown.
    refreshBackgroundLists();
    updateFireworkBoxes();
}

void OptionsTabDesign::connectControls()
{
    connect(m_menuDesign, &QComboBox::currentIndexChanged, this,
            guarded([this](int i) { onMenuDesign(i); }));
    connect(m_tableDesign, &QComboBox::currentIndexChanged, this,
            guarded([this](int i) { onTableDesign(i); }));
    connect(m_auxDesign, &QComboBox::currentIndexChanged, this,
            guarded([this](int i) { onAuxDesign(i); }));
    connectFlag(m_fireButtons, &Settings::fireworkButtons, Effect::Fireworks);
    connectFlag(m_fireCards, &Settings::fireworkCards, Effect::Fireworks);
}

void OptionsTabDesign::updateFireworkBoxes()
{
    // The boxes read unchecked while the pack is missing; the preference itself
    // is kept for when the pack comes.
    const bool present = resources().designAvailable();
    // The guard is held while the boxes are set, so showing them unchecked without the pack is not
    // taken as the user's choice.
    const auto quiet = quietControls();
    m_fireButtons->setEnabled(present);
    m_fireCards->setEnabled(present);
    m_fireButtons->setChecked(present && settings().fireworkButtons);
    m_fireCards->setChecked(present && settings().fireworkCards);
}

// Falls back to the plain look for all three designs at once when the design pack is missing.
void OptionsTabDesign::designPackMissing()
{
    {
        // All three combos are reset to item 0 under the guard before the settings are touched.
        const auto quiet = quietControls();
        m_menuDesign->setCurrentIndex(0);
        m_tableDesign->setCurrentIndex(0);
        m_auxDesign->setCurrentIndex(0);
    }
    Settings &s = settings();
    // What differs from 0 is recorded before zeroing, so only real changes are announced: with
    // menu 1, table 0 and aux 0, only MenuDesign is emitted.
    const bool menuChanged = s.menuDesign != 0;
    const bool tableChanged = s.tableDesign != 0;
    const bool auxChanged = auxDesignItem(s) != 0;
    s.menuDesign = 0;
    s.tableDesign = 0;
    setAuxDesignItem(s, 0);
    refreshBackgroundLists();
    applyDesignLook();
    // The message is the can't-find text, a space and the design pack's file name.
    emit dialog().messageRequested(t(TextCantFind) + QLatin1Char(' ') +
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

void OptionsTabDesign::onMenuDesign(int index)
{
    if (index < 0) {
        return;
    }
    // The menu falls back to item 0 quietly with no message, unlike the table and auxiliary lists,
    // which go through designPackMissing.
    if (index == 1 && !resources().designAvailable()) {
        // The graphical menu needs its pictures; the plain one is taken silently.
        index = 0;
        const auto quiet = quietControls();
        m_menuDesign->setCurrentIndex(0);
    }
    settings().menuDesign = index;
    refreshBackgroundLists();
    emitChanged(Effect::MenuDesign);
}

void OptionsTabDesign::onTableDesign(int index)
{
    if (index < 0) {
        return;
    }
    if (index == 1 && !resources().designAvailable()) {
        // designPackMissing resets the menu and auxiliary designs as well, not only the table, and
        // reports the missing pack.
        designPackMissing();
        return;
    }
    settings().tableDesign = index;
    refreshBackgroundLists();
    emitChanged(Effect::TableDesign);
}

void OptionsTabDesign::onAuxDesign(int index)
{
    if (index < 0) {
        return;
    }
    // auxDesignItemNeedsPack decides which auxiliary items need the design pack; the other items
    // are taken even without it.
    if (auxDesignItemNeedsPack(index) && !resources().designAvailable()) {
        designPackMissing();
        return;
    }
    setAuxDesignItem(settings(), index);
    // The new look is applied after the setting is written, since applyDesignLook works from the
    // settings.
    applyDesignLook();
    emitChanged(Effect::AuxDesign);
}

} // namespace moravel::records
