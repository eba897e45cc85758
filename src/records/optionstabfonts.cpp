// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/optionstabs.h"
#include "texts/rows.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

namespace moravel::records {

OptionsTabFonts::OptionsTabFonts(TFormOptions &dialog)
    : OptionsTab(dialog, QStringLiteral("TabSheet5"))
{
    auto *grid = new QGridLayout(this);
    // Four slots, named in applyTexts as the large, small and two special fonts; the slot index
    // also indexes the fontName and fontScale arrays.
    m_fontSlot = makeOptionsCombo(QStringLiteral("ComboBoxFont"), 4, this);
    grid->addWidget(m_fontSlot, 0, 0, 1, 2);
    m_fontName = new QFontComboBox(this);
    m_fontName->setObjectName(QStringLiteral("FontComboBox1"));
    grid->addWidget(m_fontName, 1, 0, 1, 2);
    m_scaleLabel = new QLabel(this);
    // The spin box is limited to MinFontScale through MaxFontScale, the same bounds onFontScale
    // checks.
    m_fontScale = makeOptionsSpin(QStringLiteral("SpinEdit1"), MinFontScale, MaxFontScale, this);
    // The label is the spin box's buddy, so its shortcut moves focus to the spin box.
    m_scaleLabel->setBuddy(m_fontScale);
    grid->addWidget(m_scaleLabel, 2, 0);
    grid->addWidget(m_fontScale, 2, 1, Qt::AlignLeft);
    m_fontDefault = makeButton(QStringLiteral("Button2"));
    m_fontDefault->setMinimumWidth(130);
    grid->addWidget(m_fontDefault, 3, 0, Qt::AlignLeft);
    m_fontWarning = new QLabel(this);
    m_fontWarning->setObjectName(QStringLiteral("LabelWarning"));
    m_fontWarning->setWordWrap(true);
    QPalette warning = m_fontWarning->palette();
    // The warning text is drawn in dark red.
    warning.setColor(QPalette::WindowText, QColor(0xa0, 0x10, 0x10));
    m_fontWarning->setPalette(warning);
    grid->addWidget(m_fontWarning, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
}

void OptionsTabFonts::applyTexts()
{
    m_fontSlot->setItemText(0, t(texts::Row::LargeFont));
    m_fontSlot->setItemText(1, t(texts::Row::SmallFont));
    m_fontSlot->setItemText(2, t(texts::Row::SpecialFont) + QStringLiteral(" 1"));
    m_fontSlot->setItemText(3, t(texts::Row::SpecialFont) + QStringLiteral(" 2"));
    m_scaleLabel->setText(t(texts::Row::ScalePercent));
    m_fontDefault->setText(t(texts::Row::Default));
    m_fontWarning->setText(t(texts::Row::FontsAttention));
}

void OptionsTabFonts::loadControls()
{
    // The tab always opens on the first slot, whichever slot was shown before.
    m_fontSlot->setCurrentIndex(0);
    showFontSlot(0);
}

void OptionsTabFonts::connectControls()
{
    // Switching slots only shows that slot's stored values; nothing is written.
    connect(m_fontSlot, &QComboBox::currentIndexChanged, this,
            guarded([this](int slot) { showFontSlot(slot); }));
    connect(m_fontName, &QFontComboBox::currentFontChanged, this,
            guarded([this](const QFont &font) { onFontName(font.family()); }));
    connect(m_fontScale, &QSpinBox::valueChanged, this,
            guarded([this](int scale) { onFontScale(scale); }));
    // The defaults button is connected without guarded(), unlike the other controls of this tab.
    connect(m_fontDefault, &QPushButton::clicked, this, &OptionsTabFonts::onFontDefaults);
}

void OptionsTabFonts::showFontSlot(int slot)
{
    // -1 (empty combo) and anything past the four slots are ignored.
    if (slot < 0 || slot > 3) {
        return;
    }
    // The guard is held while the controls are filled, so showing a slot does not count as
    // choosing a font or a scale.
    const auto quiet = quietControls();
    // The stored name may be one the system lacks ("FixedSys"); it is shown as
    // it stands, and only a choice from the list replaces it.
    m_fontName->setCurrentFont(QFont(settings().fontName[static_cast<size_t>(slot)]));
    // The edit text is set after the font, so the stored name is shown even when the font list
    // holds no family by that name.
    m_fontName->setEditText(settings().fontName[static_cast<size_t>(slot)]);
    m_fontScale->setValue(settings().fontScale[static_cast<size_t>(slot)]);
}

void OptionsTabFonts::onFontName(const QString &family)
{
    const int slot = m_fontSlot->currentIndex();
    // An empty family name is never stored.
    if (slot < 0 || family.isEmpty()) {
        return;
    }
    settings().fontName[static_cast<size_t>(slot)] = family;
    emitChanged(Effect::Fonts);
}

void OptionsTabFonts::onFontScale(int scale)
{
    const int slot = m_fontSlot->currentIndex();
    // Scales outside the allowed bounds are ignored and the stored value is kept.
    if (slot < 0 || scale < MinFontScale || scale > MaxFontScale) {
        return;
    }
    settings().fontScale[static_cast<size_t>(slot)] = scale;
    emitChanged(Effect::Fonts);
}

void OptionsTabFonts::onFontDefaults()
{
    // A default-built Settings supplies the default names and scales for all four slots at once.
    const Settings defaults;
    settings().fontName = defaults.fontName;
    settings().fontScale = defaults.fontScale;
    // The shown slot is refreshed so the controls show its new default values.
    showFontSlot(m_fontSlot->currentIndex());
    emitChanged(Effect::Fonts);
}

} // namespace moravel::records
