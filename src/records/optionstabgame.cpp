// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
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
    layout->addWidget(m_minor);
    layout->addStretch(1);
}

void OptionsTabGame::applyTexts()
{
    m_minor->setTitle(t(texts::Row::Minor));
    m_leadTrumps->setText(t(texts::Row::LeadingShowsAllTrumps));
}

void OptionsTabGame::loadControls()
{
    m_leadTrumps->setChecked(settings().leadShowsTrumps);
}

void OptionsTabGame::connectControls()
{
    connectFlag(m_leadTrumps, &Settings::leadShowsTrumps, Effect::LeadShowsTrumps);
}

} // namespace moravel::records
