// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/optionstab.h"

#include "records/optionstabs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSpinBox>

namespace moravel::records {

OptionsTab::OptionsTab(TFormOptions &dialog, const QString &objectName) : m_dialog(dialog)
{
    setObjectName(objectName);
}

Settings &OptionsTab::settings() const
{
    // A mutable reference to the dialog's own copy, reached through friend access; pages write
    // their fields straight into it.
    return m_dialog.m_settings;
}

const OptionsResources &OptionsTab::resources() const
{
    return m_dialog.m_resources;
}

QString OptionsTab::t(int row) const
{
    return m_dialog.t(row);
}

bool OptionsTab::settingControls() const
{
    // A counter rather than a flag, so nested QuietControls scopes keep handlers quiet until the
    // outermost one ends.
    return m_dialog.m_loading > 0;
}

int &OptionsTab::loadingCount() const
{
    return m_dialog.m_loading;
}

void OptionsTab::connectFlag(QCheckBox *box, bool Settings::*field, Effect effect)
{
    // The handler writes the field first and then emits, so the receiver of changed() already sees
    // the new value in settings(). Because it is guarded, a box set by loadControls changes
    // nothing.
    connect(box, &QCheckBox::toggled, this, guarded([this, field, effect](bool on) {
                settings().*field = on;
                emitChanged(effect);
            }));
}

QSize OptionsTab::screen() const
{
    return m_dialog.m_screen;
}

void OptionsTab::retranslateDialog()
{
    m_dialog.applyTexts();
}

void OptionsTab::applyDesignLook()
{
    m_dialog.applyDesignLook();
}

void OptionsTab::applyNata()
{
    m_dialog.applyNata();
}

void OptionsTab::refreshGifControls()
{
    // Goes through the dialog's save-games page pointer, so it may only be called once that page
    // exists; the same holds for the background page below.
    m_dialog.m_saveGames->updateGifControls();
}

void OptionsTab::refreshBackgroundLists()
{
    m_dialog.m_background->updateBackgroundLists();
}

TKyxCardsButton *OptionsTab::makeButton(const QString &name)
{
    return m_dialog.makeButton(name, this);
}

TKyxCardsButton *OptionsTab::makeDownloadButton(const QString &name, OptionsPack pack)
{
    return m_dialog.makeDownloadButton(name, pack, this);
}

QHBoxLayout *OptionsTab::downloadRow(const QString &name, OptionsPack pack)
{
    auto *row = new QHBoxLayout;
    row->addWidget(makeDownloadButton(name, pack));
    row->addStretch(1);
    return row;
}

void OptionsTab::emitChanged(Effect effect) const
{
    m_dialog.emitChanged(effect);
}

QSpinBox *makeOptionsSpin(const QString &name, int low, int high, QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(low, high);
    // With keyboard tracking off, the value signals fire once typing ends (Enter or loss of focus)
    // rather than once per digit, so each typed number is one change.
    spin->setKeyboardTracking(false);
    return spin;
}

QCheckBox *makeOptionsCheck(const QString &name, QWidget *parent)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(name);
    return box;
}

// Adds empty items so that every index exists before applyTexts fills in the captions with
// setItemText.
QComboBox *makeOptionsCombo(const QString &name, int items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    for (int i = 0; i < items; ++i) {
        combo->addItem(QString());
    }
    return combo;
}

} // namespace moravel::records
