// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/countries.h"

#include <QWidget>

class QComboBox;

namespace moravel::online {

// The two lists that choose a country: the continent, then the country with its
// flag. Choosing a continent resets the country to its "Unknown" entry.
class CountryPicker : public QWidget {
    Q_OBJECT
public:
    explicit CountryPicker(QWidget *parent = nullptr);

    CountryCode code() const { return m_code; }
    QString codeText() const { return formatCountryCode(m_code); }
    // An invalid code shows Europe, "Unknown".
    void setCode(const QString &code);

    QComboBox *continentList() const { return m_continents; }
    QComboBox *countryList() const { return m_countries; }

signals:
    // The user chose a continent or a country; `code` is the new country code.
    void codeChosen(const QString &code);

private:
    void fillCountries(int continent);
    void onContinentChosen(int row);
    void onCountryChosen(int row);

    CountryCode m_code;
    QComboBox *m_continents = nullptr;
    QComboBox *m_countries = nullptr;
    int m_filling = 0;
};

} // namespace moravel::online
