// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/fieldcheck.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

namespace moravel {
class TKyxCardsButton;
}

namespace moravel::online {

class CountryPicker;

// The identity of a player who is not signed in, sent with world results and chat.
struct Passport {
    QString name;                              // up to 12 characters
    QString city;                              // up to 15
    QString country = QStringLiteral("1-001"); // a country code
    QString sex = QStringLiteral("M");         // "M" or "W"
    bool operator==(const Passport &) const = default;
};

// Both values pass the passport check at least as yellow.
bool isPassportValid(const QString &name, const QString &city);

// `TFormServerInfo`: the passport dialog. Every valid edit is kept at once; the
// dialog closes only while the form is valid.
class TFormServerInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormServerInfo(const Passport &passport, QWidget *parent = nullptr);

    const Passport &passport() const { return m_passport; }
    bool isFormValid() const { return m_valid; }
    Lamp nameLamp() const { return m_nameLamp; }
    Lamp cityLamp() const { return m_cityLamp; }

public slots:
    void done(int result) override;

signals:
    void passportChanged(const moravel::online::Passport &passport);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void onEdited();
    void onSexChosen(int row);
    void onCountryChosen(const QString &code);
    void showLamp(QLabel *label, Lamp lamp);
    bool refuseClosing();

    Passport m_passport;
    bool m_valid = false;
    Lamp m_nameLamp = Lamp::Red;
    Lamp m_cityLamp = Lamp::Red;

    QLineEdit *m_name = nullptr;
    QLineEdit *m_city = nullptr;
    QLabel *m_nameLampLabel = nullptr;
    QLabel *m_cityLampLabel = nullptr;
    CountryPicker *m_country = nullptr;
    QComboBox *m_sex = nullptr;
    TKyxCardsButton *m_ok = nullptr;
};

} // namespace moravel::online
