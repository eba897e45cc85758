// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/optionstabs.h"
#include "texts/rows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace moravel::records {
namespace {

// Each array index is the list position and holds its caption row. TintRows is not in ascending
// order: position 6 takes row 378, and positions 3 to 5 take rows 379 to 381.
constexpr std::array<int, 10> BackgroundRows{365, 366, 367, 368, 369, 370, 371, 372, 373, 374};
constexpr std::array<int, 7> TintRows{375, 376, 377, 379, 380, 381, 378};

} // namespace

OptionsTabBackground::OptionsTabBackground(TFormOptions &dialog)
    : OptionsTab(dialog, QStringLiteral("TabSheet6"))
{
    auto *layout = new QVBoxLayout(this);
    m_backgroundGroup = new QGroupBox(this);
    m_backgroundGroup->setObjectName(QStringLiteral("GroupBoxBG"));
    auto *grid = new QGridLayout(m_backgroundGroup);
    // The item counts of 10 and 7 match the two caption arrays and the ranges that
    // backgroundAvailable accepts.
    m_bgPicture = makeOptionsCombo(QStringLiteral("ComboBoxBG1"), 10, m_backgroundGroup);
    m_bgPicture->setMaxVisibleItems(10);
    m_bgTint = makeOptionsCombo(QStringLiteral("ComboBoxBG2"), 7, m_backgroundGroup);
    m_bgPreview = new QLabel(m_backgroundGroup);
    m_bgPreview->setObjectName(QStringLiteral("ImageBG"));
    // The preview is drawn at exactly this label size, because updateBackgroundPreview passes the
    // label's size on to backgroundPicture.
    m_bgPreview->setFixedSize(152, 100);
    grid->addWidget(m_bgPicture, 0, 0);
    grid->addWidget(m_bgTint, 1, 0);
    grid->addWidget(m_bgPreview, 0, 1, 3, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    layout->addWidget(m_backgroundGroup);
    layout->addLayout(downloadRow(QStringLiteral("ButtonDLLBackG_1"), OptionsPack::BackG03));
    layout->addStretch(1);
}

void OptionsTabBackground::applyTexts()
{
    m_backgroundGroup->setTitle(t(texts::Row::Background));
    for (size_t i = 0; i < BackgroundRows.size(); ++i) {
        m_bgPicture->setItemText(static_cast<int>(i), t(BackgroundRows[i]));
    }
    for (size_t i = 0; i < TintRows.size(); ++i) {
        m_bgTint->setItemText(static_cast<int>(i), t(TintRows[i]));
    }
}

void OptionsTabBackground::loadControls()
{
    // The stored background is 1-based while list indices are 0-based. The clamps keep odd stored
    // values in range: background 0 gives index 0, and tint 9 gives index 6.
    m_bgPicture->setCurrentIndex(std::clamp(settings().background - 1, 0, 9));
    m_bgTint->setCurrentIndex(std::clamp(settings().tint, 0, 6));
    updateBackgroundPreview();
}

void OptionsTabBackground::connectControls()
{
    connect(m_bgPicture, &QComboBox::currentIndexChanged, this,
            guarded([this](int) { onBackground(); }));
    connect(m_bgTint, &QComboBox::currentIndexChanged, this,
            guarded([this](int) { onBackground(); }));
}

void OptionsTabBackground::updateBackgroundPreview()
{
    m_bgPreview->setPixmap(QPixmap::fromImage(resources().backgroundPicture(
        settings().background, settings().tint, m_bgPreview->size())));
}

void OptionsTabBackground::updateBackgroundLists()
{
    // The lists are disabled only when both the menu design and the table design are 1.
    const bool designOnly = settings().menuDesign == 1 && settings().tableDesign == 1;
    m_bgPicture->setEnabled(!designOnly);
    m_bgTint->setEnabled(!designOnly);
}

void OptionsTabBackground::onBackground()
{
    int picture = m_bgPicture->currentIndex() + 1;
    int tint = m_bgTint->currentIndex();
    const bool shown = settings().menuDesign != 1;
    // With menu design 1, an unavailable pair is stored as picked. Otherwise it falls back to
    // picture 2 with tint 0; picking picture 5 without the BackG03 pack, for example, resets to
    // 2/0.
    if (shown && !resources().backgroundAvailable(picture, tint)) {
        picture = 2;
        tint = 0;
        // Moving the lists back raises currentIndexChanged; the quiet scope keeps that from
        // running this handler again.
        const auto quiet = quietControls();
        m_bgPicture->setCurrentIndex(picture - 1);
        m_bgTint->setCurrentIndex(tint);
    }
    settings().background = picture;
    settings().tint = tint;
    updateBackgroundPreview();
    // With the graphical main menu the table background is not on screen.
    if (shown) {
        // The main window is told only when the background is actually on screen; the stored value
        // changes either way.
        emitChanged(Effect::Background);
    }
}

} // namespace moravel::records
