// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/optionstabs.h"
#include "texts/rows.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace moravel::records {
namespace {

// Text row for each back design, in list order; item i is named by BackDesignRows[i], so item 2
// reads row 327.
constexpr std::array<int, BackDesignCount> BackDesignRows{304, 305, 327, 357, 358, 359, 360,
                                                          361, 352, 353, 356, 354, 355};
// Text rows of the three back mode buttons; button i reads BackModeRows[i].
constexpr std::array<int, 3> BackModeRows{279, 280, 281};

} // namespace

OptionsTabDecks::OptionsTabDecks(TFormOptions &dialog)
    : OptionsTab(dialog, QStringLiteral("TabSheet3"))
{
    auto *grid = new QGridLayout(this);
    m_backDesign = makeOptionsCombo(QStringLiteral("ComboBox2"), BackDesignCount, this);
    // Every design fits in the open list without scrolling.
    m_backDesign->setMaxVisibleItems(BackDesignCount);
    grid->addWidget(m_backDesign, 0, 0);
    m_backPreview = new QLabel(this);
    m_backPreview->setObjectName(QStringLiteral("ImageBack"));
    m_backPreview->setFixedSize(OptionsResources::PreviewCardWidth,
                                OptionsResources::PreviewCardHeight);
    // The preview spans rows 0 and 1 of column 1, beside both the design list and the mode group.
    grid->addWidget(m_backPreview, 0, 1, 2, 1, Qt::AlignTop | Qt::AlignHCenter);

    m_backModeGroup = new QGroupBox(this);
    m_backModeGroup->setObjectName(QStringLiteral("RadioGroup2"));
    auto *modes = new QVBoxLayout(m_backModeGroup);
    m_backModes = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_backMode[static_cast<size_t>(i)] = new QRadioButton(m_backModeGroup);
        m_backMode[static_cast<size_t>(i)]->setObjectName(QStringLiteral("RadioGroup2_%1").arg(i));
        // Each button's id is its index, so checkedId() and the ids handed to button() line up
        // with the BackMode values cast to int.
        m_backModes->addButton(m_backMode[static_cast<size_t>(i)], i);
        modes->addWidget(m_backMode[static_cast<size_t>(i)]);
    }
    grid->addWidget(m_backModeGroup, 1, 0);
    // The download row spans both columns under the list and the preview.
    grid->addLayout(downloadRow(QStringLiteral("ButtonDLLCardsB_2"), OptionsPack::Cards06B), 2, 0,
                    1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(3, 1);
}

void OptionsTabDecks::applyTexts()
{
    for (int i = 0; i < BackDesignCount; ++i) {
        m_backDesign->setItemText(i, t(BackDesignRows[static_cast<size_t>(i)]));
    }
    m_backModeGroup->setTitle(t(texts::Row::Modification));
    for (size_t i = 0; i < 3; ++i) {
        m_backMode[i]->setText(t(BackModeRows[i]));
    }
}

void OptionsTabDecks::loadControls()
{
    // A stored design outside the list is clamped, so -1 shows item 0.
    m_backDesign->setCurrentIndex(std::clamp(settings().backDesign, 0, BackDesignCount - 1));
    // The button whose id equals the mode derived from the settings is checked; this relies on ids
    // 0 to 2 matching BackMode.
    m_backModes->button(static_cast<int>(backModeFor(settings())))->setChecked(true);
    updateBackModeButtons();
    updateBackPreview();
}

void OptionsTabDecks::connectControls()
{
    connect(m_backDesign, &QComboBox::currentIndexChanged, this,
            guarded([this](int i) { onBackDesign(i); }));
    // idToggled fires both for the button turned off and for the one turned on; only the one
    // turned on is acted on, so a switch makes a single onBackMode call.
    connect(m_backModes, &QButtonGroup::idToggled, this, guarded([this](int id, bool on) {
                if (on) {
                    onBackMode(id);
                }
            }));
}

void OptionsTabDecks::updateBackPreview()
{
    m_backPreview->setPixmap(QPixmap::fromImage(resources().backPicture(settings().backDesign)));
}

void OptionsTabDecks::updateBackModeButtons()
{
    // Designs of the family allow only the third mode; the others allow only the first two.
    const bool family = isBackFamily(settings().backDesign);
    m_backMode[0]->setEnabled(!family);
    m_backMode[1]->setEnabled(!family);
    m_backMode[2]->setEnabled(family);
}

void OptionsTabDecks::onBackDesign(int index)
{
    if (index < 0) {
        return;
    }
    // A design whose pictures are not available falls back to design 0, reset under the guard just
    // as in the face set tab.
    if (!resources().backSetAvailable(index)) {
        index = 0;
        const auto quiet = quietControls();
        m_backDesign->setCurrentIndex(0);
    }
    settings().backDesign = index;
    // checkedId() gives -1 when no button is checked; std::max turns that into mode 0.
    const auto current = static_cast<BackMode>(std::max(0, m_backModes->checkedId()));
    // The current mode is passed through backModeAfterDesign for the new design, and the result is
    // what gets checked and stored.
    const BackMode mode = backModeAfterDesign(index, current);
    {
        const auto quiet = quietControls();
        // The matching button is checked while the guard lives, and oneBackAlways is then written
        // directly from the chosen mode.
        m_backModes->button(static_cast<int>(mode))->setChecked(true);
    }
    settings().oneBackAlways = mode == BackMode::AlwaysOne;
    updateBackModeButtons();
    updateBackPreview();
    emitChanged(Effect::Backs);
}

void OptionsTabDecks::onBackMode(int mode)
{
    // Only the AlwaysOne mode sets the flag; the other two modes both store false.
    settings().oneBackAlways = static_cast<BackMode>(mode) == BackMode::AlwaysOne;
    emitChanged(Effect::Backs);
}

} // namespace moravel::records
