// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/computerlevel.h"
#include "records/optionsdialog.h"
#include "records/optionstabs.h"
#include "texts/rows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace moravel::records {

OptionsTabGame::OptionsTabGame(TFormOptions &dialog)
    : OptionsTab(dialog, QStringLiteral("TabSheet4"))
{
    auto *layout = new QVBoxLayout(this);
    m_minor = new QGroupBox(this);
    m_minor->setObjectName(QStringLiteral("GroupBox2"));
    auto *minor = new QVBoxLayout(m_minor);
    m_leadTrumps = makeOptionsCheck(QStringLiteral("CheckBox5"), m_minor);
    minor->addWidget(m_leadTrumps);
    // The strong-level box exists only when the dialog has a level file; every later use checks it
    // for null.
    if (!dialog.levelFile().isEmpty()) {
        m_strongLevel = makeOptionsCheck(QStringLiteral("CheckBoxStrongLevel"), m_minor);
        minor->addWidget(m_strongLevel);
    }
    layout->addWidget(m_minor);
    layout->addStretch(1);
}

void OptionsTabGame::applyTexts()
{
    m_minor->setTitle(t(texts::Row::Minor));
    m_leadTrumps->setText(t(texts::Row::LeadingShowsAllTrumps));
    if (m_strongLevel != nullptr) {
        m_strongLevel->setText(t(texts::Row::StrongComputerPlayers));
    }
}

void OptionsTabGame::loadControls()
{
    m_leadTrumps->setChecked(settings().leadShowsTrumps);
    if (m_strongLevel != nullptr) {
        // The box shows the level read from the level file, not anything kept in the settings.
        m_strongLevel->setChecked(readComputerLevel(dialog().levelFile()) == ComputerLevel::Strong);
    }
}

void OptionsTabGame::connectControls()
{
    connectFlag(m_leadTrumps, &Settings::leadShowsTrumps, Effect::LeadShowsTrumps);
    if (m_strongLevel == nullptr) {
        return;
    }
    // The level lives in its own file, written at once; the next match reads it.
    connect(
        m_strongLevel, &QCheckBox::toggled, this, guarded([this](bool on) {
            const QString &file = dialog().levelFile();
            // If the level cannot be written, the box is set back under the guard to whatever the
            // file holds, and a can't-save message is shown.
            if (!writeComputerLevel(file, on ? ComputerLevel::Strong : ComputerLevel::Classic)) {
                const QuietControls quiet = quietControls();
                m_strongLevel->setChecked(readComputerLevel(file) == ComputerLevel::Strong);
                Q_EMIT dialog().messageRequested(t(texts::Row::CantSaveOptions));
            }
        }));
}

} // namespace moravel::records
