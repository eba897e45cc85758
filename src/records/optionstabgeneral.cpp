// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/optionstabs.h"
#include "texts/rows.h"
#include "texts/texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace moravel::records {
namespace {

// Window size list: the row and the size it stands for, in list order.
constexpr std::array<std::pair<int, int>, 5> WindowSizeItems{
    {{44, 1}, {48, 2}, {45, 3}, {46, 4}, {47, 5}}};
// Text row of the speed button's caption, which reads that text, '=' and the flight speed, for
// instance "…=5" when the speed is 5.
constexpr int TextSpeed = 298;

} // namespace

OptionsTabGeneral::OptionsTabGeneral(TFormOptions &dialog)
    : OptionsTab(dialog, QStringLiteral("TabSheet1"))
{
    auto *grid = new QGridLayout(this);

    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("ComboBoxLan"));
    m_language->setMaxVisibleItems(22);
    for (int i = 0; i < texts::LanguageCount; ++i) {
        // Item i is language i, so the combo index is the language number.
        m_language->addItem(resources().smallFlag(i), texts::languageName(i));
    }
    m_flag = new QLabel(this);
    m_flag->setObjectName(QStringLiteral("ImageFlag"));
    m_flag->setFixedSize(60, 40);
    m_languageLabel = new QLabel(this);
    // The flag spans rows 0 and 1 of column 0, beside the language and window size lists.
    grid->addWidget(m_flag, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(m_language, 0, 1);

    m_windowSize = new QComboBox(this);
    m_windowSize->setObjectName(QStringLiteral("ComboBoxWSize"));
    // The window size list is empty until loadControls fills it.
    grid->addWidget(m_windowSize, 1, 1);

    m_net = makeOptionsCheck(QStringLiteral("CheckBoxNet"), this);
    grid->addWidget(m_net, 2, 1);

    m_multimedia = new QGroupBox(this);
    m_multimedia->setObjectName(QStringLiteral("GroupBox1"));
    auto *media = new QGridLayout(m_multimedia);
    m_sound = makeOptionsCheck(QStringLiteral("CheckBox1"), m_multimedia);
    m_music = makeOptionsCheck(QStringLiteral("CheckBox2"), m_multimedia);
    m_animations = makeOptionsCheck(QStringLiteral("CheckBox3"), m_multimedia);
    m_flying = makeOptionsCheck(QStringLiteral("CheckBox4"), m_multimedia);
    m_cursor = makeOptionsCheck(QStringLiteral("CheckBoxCur"), m_multimedia);
    m_newButtons = makeOptionsCheck(QStringLiteral("CheckBoxBut"), m_multimedia);
    media->addWidget(m_sound, 0, 0);
    media->addWidget(m_music, 1, 0);
    media->addWidget(m_animations, 2, 0);
    media->addWidget(m_flying, 0, 1);
    media->addWidget(m_cursor, 1, 1);
    media->addWidget(m_newButtons, 2, 1);
    grid->addWidget(m_multimedia, 3, 0, 1, 2);

    m_speed = makeButton(QStringLiteral("Button3"));
    m_passport = makeButton(QStringLiteral("Button4"));
    m_speed->setMinimumWidth(130);
    m_passport->setMinimumWidth(130);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_speed);
    buttons->addWidget(m_passport);
    buttons->addStretch(1);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
}

void OptionsTabGeneral::applyTexts()
{
    // Items carry their size as data, and the size picks the text row: the item holding size 2
    // reads row 48. Only items already in the list are named, so loadControls must have filled it.
    for (int i = 0; i < m_windowSize->count(); ++i) {
        const int size = m_windowSize->itemData(i).toInt();
        for (const auto &[row, value] : WindowSizeItems) {
            if (value == size) {
                m_windowSize->setItemText(i, t(row));
            }
        }
    }
    m_net->setText(t(texts::Row::Multiplayer));
    m_multimedia->setTitle(t(texts::Row::Multimedia));
    m_sound->setText(t(texts::Row::Sound));
    m_music->setText(t(texts::Row::Music));
    m_animations->setText(t(texts::Row::GifAnimation));
    m_flying->setText(t(texts::Row::FlyingCards));
    m_cursor->setText(t(texts::Row::RedMouseCursor));
    m_newButtons->setText(t(texts::Row::NewButtons));
    updateSpeedCaption();
    m_passport->setText(t(texts::Row::Passport));
}

void OptionsTabGeneral::loadControls()
{
    const Settings &s = settings();
    // A stored language outside the known range is clamped to the first or the last language.
    m_language->setCurrentIndex(std::clamp(s.language, 0, texts::LanguageCount - 1));
    updateFlag();

    // The list is rebuilt on every load, since the sizes offered depend on the screen; the new
    // items have no text until applyTexts runs.
    m_windowSize->clear();
    for (const auto &[row, size] : WindowSizeItems) {
        // The stored size stays listed even on a smaller screen, so it is shown.
        if (windowSizeFits(size, screen()) || size == s.windowSize) {
            // Each item has an empty text and the size as its data.
            m_windowSize->addItem(QString(), size);
        }
    }
    // findData gives -1 when the stored size is not listed, for instance a stored 0, and std::max
    // then selects the first item.
    m_windowSize->setCurrentIndex(std::max(0, m_windowSize->findData(s.windowSize)));

    m_net->setChecked(s.multiplayer);
    m_sound->setChecked(s.soundOn);
    m_music->setChecked(s.musicOn);
    m_animations->setChecked(s.animations);
    m_flying->setChecked(s.flyingCards);
    m_cursor->setChecked(s.ownCursor);
    m_newButtons->setChecked(s.newButtons);
}

void OptionsTabGeneral::connectControls()
{
    connect(m_language, &QComboBox::currentIndexChanged, this,
            guarded([this](int i) { onLanguage(i); }));
    connect(m_windowSize, &QComboBox::currentIndexChanged, this,
            guarded([this](int i) { onWindowSize(i); }));
    connectFlag(m_net, &Settings::multiplayer, Effect::Multiplayer);
    connectFlag(m_sound, &Settings::soundOn, Effect::Sound);
    connectFlag(m_music, &Settings::musicOn, Effect::Music);
    connectFlag(m_animations, &Settings::animations, Effect::Animations);
    connectFlag(m_flying, &Settings::flyingCards, Effect::FlyingCards);
    connectFlag(m_cursor, &Settings::ownCursor, Effect::Cursors);
    connect(m_newButtons, &QCheckBox::toggled, this, guarded([this](bool on) {
                settings().newButtons = on;
                // The new-buttons choice is applied with applyNata() before the change is
                // announced.
                applyNata();
                emitChanged(Effect::Buttons);
            }));
    // Both buttons are forwarded straight to the dialog's signals, without guarded().
    connect(m_speed, &QPushButton::clicked, &dialog(), &TFormOptions::speedRequested);
    connect(m_passport, &QPushButton::clicked, &dialog(), &TFormOptions::passportRequested);
}

void OptionsTabGeneral::updateSpeedCaption()
{
    m_speed->setText(t(TextSpeed) + QLatin1Char('=') + QString::number(settings().flightSpeed));
}

void OptionsTabGeneral::updateFlag()
{
    m_flag->setPixmap(QPixmap::fromImage(resources().largeFlag(settings().language)));
}

void OptionsTabGeneral::onLanguage(int index)
{
    // An invalid index, such as the -1 of an empty combo, changes nothing.
    if (!texts::isValidLanguage(index)) {
        return;
    }
    settings().language = index;
    // The language is switched before retranslateDialog() so every text is taken from the new
    // language; the flag follows.
    texts::setLanguage(index);
    retranslateDialog();
    updateFlag();
    emitChanged(Effect::Language);
}

void OptionsTabGeneral::onWindowSize(int index)
{
    // For index -1 itemData gives an empty QVariant, and toInt() gives 0, which the range check
    // below rejects.
    const int size = m_windowSize->itemData(index).toInt();
    if (size < 1 || size > 5) {
        return;
    }
    settings().windowSize = size;
    // The GIF recording controls are refreshed, since whether recording is offered depends on the
    // window size.
    refreshGifControls();
    emitChanged(Effect::WindowSize);
}

} // namespace moravel::records
