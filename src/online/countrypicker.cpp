// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/countrypicker.h"

#include "online/flags.h"
#include "texts/texts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace moravel::online {
namespace {

// Continent c's name is text row ContinentTextRow + c - 1, so Europe (1) reads row 168 and Africa
// (6) reads row 173.
constexpr int ContinentTextRow = 168; // Europe .. Africa follow in list order
constexpr int ItemHeight = 18;

// Keeps each country row at least ItemHeight pixels tall. A taller hint from the style is kept as
// it is.
class RowHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), ItemHeight));
        return size;
    }
};

} // namespace

CountryPicker::CountryPicker(QWidget *parent) : QWidget(parent)
{
    m_continents = new QComboBox(this);
    m_continents->setObjectName(QStringLiteral("ComboBoxContinent"));
    for (int c = 1; c <= ContinentCount; ++c) {
        m_continents->addItem(texts::displayText(ContinentTextRow + c - 1));
    }
    m_countries = new QComboBox(this);
    m_countries->setObjectName(QStringLiteral("ComboBoxCountry"));
    m_countries->setIconSize(FlagSize);
    m_countries->setItemDelegate(new RowHeight(m_countries));
    m_countries->setMaxVisibleItems(16);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_continents);
    layout->addWidget(m_countries, 1);

    // This runs before the two connects. Filling the lists here, including the continent list's
    // first addItem, can therefore never reach the slots or emit codeChosen.
    fillCountries(m_code.continent);
    connect(m_continents, &QComboBox::currentIndexChanged, this, &CountryPicker::onContinentChosen);
    connect(m_countries, &QComboBox::currentIndexChanged, this, &CountryPicker::onCountryChosen);
}

void CountryPicker::setCode(const QString &code)
{
    m_code = parseCountryCode(code).value_or(CountryCode{1, 0});
    // The counter silences both slots while the lists are set from code. Without it,
    // setCurrentIndex on the continents would run onContinentChosen, reset the index to 0 and emit
    // codeChosen. It is a counter rather than a flag because fillCountries nests its own
    // increment.
    ++m_filling;
    m_continents->setCurrentIndex(m_code.continent - 1);
    fillCountries(m_code.continent);
    // parseCountryCode has already checked the index against the continent's list, so this row
    // exists.
    m_countries->setCurrentIndex(m_code.index);
    --m_filling;
}

void CountryPicker::fillCountries(int continent)
{
    ++m_filling;
    // clear() reports a current index of -1; the counter and the row < 0 test both keep that from
    // changing m_code.
    m_countries->clear();
    for (int i = 0; i <= lastCountryIndex(continent); ++i) {
        m_countries->addItem(QPixmap::fromImage(flagImage({continent, i})),
                             countryNames(continent, i).display);
    }
    --m_filling;
}

void CountryPicker::onContinentChosen(int row)
{
    if (m_filling > 0 || row < 0) {
        return;
    }
    // A new continent always starts at its "Unknown" entry, index 0.
    m_code = CountryCode{row + 1, 0};
    fillCountries(m_code.continent);
    ++m_filling;
    m_countries->setCurrentIndex(0);
    --m_filling;
    emit codeChosen(codeText());
}

void CountryPicker::onCountryChosen(int row)
{
    if (m_filling > 0 || row < 0) {
        return;
    }
    // Only the index changes; the continent stays as the continent list last set it.
    m_code.index = row;
    emit codeChosen(codeText());
}

} // namespace moravel::online
