// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/optionstabs.h"
#include "texts/rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

namespace moravel::records {

// The grid puts the check box on row 0 and the contents choice on row 1, both across two columns,
// with the delay label and spin box side by side on row 2; the stretch on row 3 keeps them all at
// the top.
OptionsTabSaveGames::OptionsTabSaveGames(TFormOptions &dialog)
    : OptionsTab(dialog, QStringLiteral("TabSheet7"))
{
    auto *grid = new QGridLayout(this);
    m_saveGif = makeOptionsCheck(QStringLiteral("CheckBoxSG1"), this);
    grid->addWidget(m_saveGif, 0, 0, 1, 2);
    m_gifContents = makeOptionsCombo(QStringLiteral("ComboBoxSG1"), 2, this);
    grid->addWidget(m_gifContents, 1, 0, 1, 2);
    m_gifDelayLabel = new QLabel(this);
    m_gifDelay = makeOptionsSpin(QStringLiteral("SpinEditSG1"), MinGifDelay, MaxGifDelay, this);
    m_gifDelay->setSingleStep(10);
    m_gifDelayLabel->setBuddy(m_gifDelay);
    grid->addWidget(m_gifDelayLabel, 2, 0);
    grid->addWidget(m_gifDelay, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
}

void OptionsTabSaveGames::applyTexts()
{
    m_saveGif->setText(t(texts::Row::SaveGamesAsGifs));
    m_gifContents->setItemText(0, t(texts::Row::SaveMainWindowOnly));
    m_gifContents->setItemText(1, t(texts::Row::SaveScreen));
    m_gifDelayLabel->setText(t(texts::Row::FrameDelay));
}

void OptionsTabSaveGames::loadControls()
{
    m_saveGif->setChecked(settings().saveGif);
    // The stored value counts from 1 while the combo counts from 0: 2 selects index 1, and 1 or
    // any other value selects index 0; the index handler below adds the 1 back.
    m_gifContents->setCurrentIndex(settings().gifContents == 2 ? 1 : 0);
    m_gifDelay->setValue(settings().gifDelay);
    // Runs after the values are set, since the enabled state depends on the stored check box
    // value.
    updateGifControls();
}

void OptionsTabSaveGames::connectControls()
{
    connect(m_saveGif, &QCheckBox::toggled, this, guarded([this](bool on) {
                settings().saveGif = on;
                updateGifControls();
                emitChanged(Effect::GifRecording);
            }));
    connect(m_gifContents, &QComboBox::currentIndexChanged, this, guarded([this](int i) {
                // Index 0 is stored as 1 and index 1 as 2, the range the settings reader accepts.
                settings().gifContents = i + 1;
                emitChanged(Effect::GifRecording);
            }));
    connect(m_gifDelay, &QSpinBox::valueChanged, this, guarded([this](int delay) {
                if (delay < MinGifDelay || delay > MaxGifDelay) {
                    return;
                }
                settings().gifDelay = delay;
                emitChanged(Effect::GifRecording);
            }));
}

void OptionsTabSaveGames::updateGifControls()
{
    // The whole GIF group is offered only with window size 1; the contents choice, the delay and
    // its label stay disabled unless that holds and saving is also switched on.
    const bool small = settings().windowSize == 1;
    m_saveGif->setEnabled(small);
    const bool on = small && settings().saveGif;
    m_gifContents->setEnabled(on);
    m_gifDelay->setEnabled(on);
    m_gifDelayLabel->setEnabled(on);
}

} // namespace moravel::records
