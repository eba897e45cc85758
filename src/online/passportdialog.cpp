// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/passportdialog.h"

#include "online/countrypicker.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"
#include "widgets/kyxcardsbutton.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>

namespace moravel::online {
namespace {

// Row numbers handed to texts::displayText for the caption, the four field captions and the two
// sex choices.
enum Row {
    Caption = 163,
    NickLabel = 164,
    CountryLabel = 165,
    CityLabel = 166,
    SexLabel = 167,
    Male = 174,
    Female = 175,
};

// These caps apply only to what onEdited stores in the passport; the edits show whatever was
// typed, so a 14-character name is stored as its first 12.
constexpr int NameLength = 12;
constexpr int CityLength = 15;

// Refuses a keystroke or paste that would bring in a character outside the set;
// deleting always passes.
class PassportCharacters : public QValidator {
public:
    using QValidator::QValidator;
    // Checks the whole proposed text, not only the new characters. An empty text is Acceptable,
    // and the text before a deletion already passed, so removing characters never yields Invalid.
    State validate(QString &input, int &) const override
    {
        for (const QChar c : input) {
            if (!isAllowedCharacter(c)) {
                return Invalid;
            }
        }
        return Acceptable;
    }
};

// Red, and any value outside the three listed, falls through the switch to the red picture.
QString lampName(Lamp lamp)
{
    switch (lamp) {
    case Lamp::Green:
        return QStringLiteral("LampG24");
    case Lamp::Yellow:
        return QStringLiteral("LampY24");
    case Lamp::Red:
        break;
    }
    return QStringLiteral("LampR24");
}

// A caption for the grid's left column: the row's text with a colon appended.
QString label(int row)
{
    return texts::displayText(row) + QLatin1Char(':');
}

} // namespace

// Same test as the dialog's m_valid, so callers judge a stored passport as the dialog does: yellow
// passes and only red fails.
bool isPassportValid(const QString &name, const QString &city)
{
    return checkField(Field::PassportName, name) != Lamp::Red &&
           checkField(Field::PassportCity, city) != Lamp::Red;
}

TFormServerInfo::TFormServerInfo(const Passport &passport, QWidget *parent)
    : QDialog(parent), m_passport(passport)
{
    setObjectName(QStringLiteral("FormServerInfo"));
    setWindowTitle(texts::displayText(Caption));

    // One validator, owned by the dialog, serves both edits.
    auto *validator = new PassportCharacters(this);
    m_name = new QLineEdit(passport.name, this);
    m_name->setObjectName(QStringLiteral("EditName"));
    m_city = new QLineEdit(passport.city, this);
    m_city->setObjectName(QStringLiteral("EditCity"));
    for (QLineEdit *edit : {m_name, m_city}) {
        edit->setValidator(validator);
    }
    m_nameLampLabel = new QLabel(this);
    m_nameLampLabel->setObjectName(QStringLiteral("LampName"));
    m_cityLampLabel = new QLabel(this);
    m_cityLampLabel->setObjectName(QStringLiteral("LampCity"));

    m_country = new CountryPicker(this);
    m_country->setCode(passport.country);
    // The passport takes the code the picker reports after setCode, so the stored value and the
    // widget agree from the start.
    m_passport.country = m_country->codeText();

    m_sex = new QComboBox(this);
    m_sex->setObjectName(QStringLiteral("ComboBoxSex"));
    m_sex->addItem(texts::displayText(Male));
    m_sex->addItem(texts::displayText(Female));
    // Only "W" selects the second entry, and any other stored value shows the first. The next line
    // rewrites m_passport.sex from the index, so it always ends as "M" or "W".
    m_sex->setCurrentIndex(passport.sex == QLatin1String("W") ? 1 : 0);
    m_passport.sex = m_sex->currentIndex() == 1 ? QStringLiteral("W") : QStringLiteral("M");

    m_ok = widgets::okButton(this);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(new QLabel(label(NickLabel), this), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(m_nameLampLabel, 0, 2);
    grid->addWidget(new QLabel(label(CountryLabel), this), 1, 0);
    grid->addWidget(m_country, 1, 1, 1, 2);
    grid->addWidget(new QLabel(label(CityLabel), this), 2, 0);
    grid->addWidget(m_city, 2, 1);
    grid->addWidget(m_cityLampLabel, 2, 2);
    grid->addWidget(new QLabel(label(SexLabel), this), 3, 0);
    grid->addWidget(m_sex, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    // These are connected only after every widget is filled, and textEdited fires for user edits
    // only, so building the dialog emits no passportChanged.
    connect(m_name, &QLineEdit::textEdited, this, &TFormServerInfo::onEdited);
    connect(m_city, &QLineEdit::textEdited, this, &TFormServerInfo::onEdited);
    connect(m_sex, &QComboBox::currentIndexChanged, this, &TFormServerInfo::onSexChosen);
    connect(m_country, &CountryPicker::codeChosen, this, &TFormServerInfo::onCountryChosen);

    // The lamps and the Ok button as the stored values stand; nothing changes yet.
    m_nameLamp = checkField(Field::PassportName, m_name->text());
    m_cityLamp = checkField(Field::PassportCity, m_city->text());
    m_valid = m_nameLamp != Lamp::Red && m_cityLamp != Lamp::Red;
    showLamp(m_nameLampLabel, m_nameLamp);
    showLamp(m_cityLampLabel, m_cityLamp);
    m_ok->setEnabled(m_valid);
    m_name->setFocus();
}

// The "lamp" property keeps the shown state as an int on the label, so it can be read back without
// comparing pixmaps.
void TFormServerInfo::showLamp(QLabel *label, Lamp lamp)
{
    label->setPixmap(widgets::dialogPicture(lampName(lamp), QSize(24, 24)));
    label->setProperty("lamp", static_cast<int>(lamp));
}

void TFormServerInfo::onEdited()
{
    m_nameLamp = checkField(Field::PassportName, m_name->text());
    m_cityLamp = checkField(Field::PassportCity, m_city->text());
    showLamp(m_nameLampLabel, m_nameLamp);
    showLamp(m_cityLampLabel, m_cityLamp);
    m_valid = m_nameLamp != Lamp::Red && m_cityLamp != Lamp::Red;
    m_ok->setEnabled(m_valid);
    // While either lamp is red, the passport keeps its last valid name and city and no signal goes
    // out.
    if (m_valid) {
        m_passport.name = m_name->text().left(NameLength);
        m_passport.city = m_city->text().left(CityLength);
        emit passportChanged(m_passport);
    }
}

// Row 1 is the second entry added in the constructor. This emits even while the name or city is
// red, and the signal then carries the last valid ones.
void TFormServerInfo::onSexChosen(int row)
{
    m_passport.sex = row == 1 ? QStringLiteral("W") : QStringLiteral("M");
    emit passportChanged(m_passport);
}

void TFormServerInfo::onCountryChosen(const QString &code)
{
    m_passport.country = code;
    emit passportChanged(m_passport);
}

// Returns true while the form is invalid. It puts focus on the name if the name's lamp is red, and
// otherwise on the city, which must then be the red one.
bool TFormServerInfo::refuseClosing()
{
    if (m_valid) {
        return false;
    }
    (m_nameLamp == Lamp::Red ? m_name : m_city)->setFocus();
    return true;
}

void TFormServerInfo::done(int result)
{
    // Ok, Escape and the close box all end here.
    if (refuseClosing()) {
        return;
    }
    QDialog::done(result);
}

void TFormServerInfo::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open for as long as refuseClosing holds.
    if (refuseClosing()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace moravel::online
