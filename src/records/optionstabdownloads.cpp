// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/optionstabs.h"
#include "texts/rows.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace moravel::records {

OptionsTabDownloads::OptionsTabDownloads(TFormOptions &dialog)
    : OptionsTab(dialog, QStringLiteral("TabSheet8"))
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // Every pack's download button; each pairs its object name with the pack it fetches.
    const std::array<std::pair<const char *, OptionsPack>, 9> buttons{
        {{"ButtonDLLCardsA", OptionsPack::Cards06A},
         {"ButtonDLLCardsB", OptionsPack::Cards06B},
         {"ButtonDLLCardsC", OptionsPack::Cards06C},
         {"ButtonDLLBackG", OptionsPack::BackG03},
         {"ButtonDLLCalendar", OptionsPack::Calendar01},
         {"ButtonRADRadio", OptionsPack::RadioList},
         {"ButtonDLLRadio", OptionsPack::Radio02},
         {"ButtonDLLVoice", OptionsPack::CVoice3},
         {"ButtonDLLGraph", OptionsPack::CGraph1}}};
    int i = 0;
    for (const auto &[name, pack] : buttons) {
        // Buttons fill a three-column grid in list order: entry i goes to row i / 3, column i % 3,
        // so entry 4 (Calendar01) lands at row 1, column 1.
        grid->addWidget(makeDownloadButton(QLatin1String(name), pack), i / 3, i % 3);
        ++i;
    }
    layout->addLayout(grid);
    m_radioGroup = new QGroupBox(this);
    m_radioGroup->setObjectName(QStringLiteral("RGRadio"));
    auto *radios = new QVBoxLayout(m_radioGroup);
    m_radioSources = new QButtonGroup(this);
    for (int k = 0; k < 2; ++k) {
        m_radioSource[static_cast<size_t>(k)] = new QRadioButton(m_radioGroup);
        m_radioSource[static_cast<size_t>(k)]->setObjectName(QStringLiteral("RGRadio_%1").arg(k));
        // Button id 0 means reading from the server and id 1 reading from disk, matching the texts
        // set in applyTexts.
        m_radioSources->addButton(m_radioSource[static_cast<size_t>(k)], k);
        radios->addWidget(m_radioSource[static_cast<size_t>(k)]);
    }
    layout->addWidget(m_radioGroup);
    layout->addStretch(1);
}

void OptionsTabDownloads::applyTexts()
{
    m_radioGroup->setTitle(t(texts::Row::ReadingRadioList));
    m_radioSource[0]->setText(t(texts::Row::FromServer));
    m_radioSource[1]->setText(t(texts::Row::FromDisk));
}

void OptionsTabDownloads::loadControls()
{
    // The stored flag selects which source button starts checked: true checks the disk button.
    m_radioSource[settings().radioFromDiskFirst ? 1 : 0]->setChecked(true);
}

void OptionsTabDownloads::connectControls()
{
    // Only the button turned on is acted on, so a switch of source stores the flag and emits
    // RadioSource once; id 1 means disk first.
    connect(m_radioSources, &QButtonGroup::idToggled, this, guarded([this](int id, bool on) {
                if (on) {
                    settings().radioFromDiskFirst = id == 1;
                    emitChanged(Effect::RadioSource);
                }
            }));
}

} // namespace moravel::records
