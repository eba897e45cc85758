// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/radiowindow.h"

#include "extras/radio.h"
#include "online/countries.h"
#include "online/flags.h"
#include "resources/store.h"
#include "texts/rows.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"
#include "widgets/kyxcardsbutton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace moravel::extras {

namespace {

// The logo label and the pixmap composed in showState both have this size, so anything drawn past
// it is clipped.
constexpr QSize LogoSize{140, 80};

// An unparsable code or a missing flag image gives an empty icon, so the combo item shows its text
// alone.
QIcon flagIcon(const char *code)
{
    const auto parsed = online::parseCountryCode(QString::fromLatin1(code));
    QImage flag = parsed ? online::flagImage(*parsed) : QImage();
    if (flag.isNull()) {
        return {};
    }
    // Red is the flags' transparent colour.
    flag = flag.convertToFormat(QImage::Format_ARGB32);
    // The image is converted to ARGB32 just before this loop, so each scan line can be read as
    // QRgb values. Each pixel whose RGB part is exactly 0xff0000 is made fully transparent,
    // whatever its alpha was.
    for (int y = 0; y < flag.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(flag.scanLine(y));
        for (int x = 0; x < flag.width(); ++x) {
            if ((line[x] & 0xffffff) == 0xff0000) {
                line[x] = 0;
            }
        }
    }
    return QIcon(QPixmap::fromImage(flag));
}

} // namespace

TFormRadio::TFormRadio(Radio &radio, const resources::ResourceStore &store, QWidget *parent)
    : QDialog(parent), m_radio(radio), m_store(store)
{
    setObjectName(QStringLiteral("TFormRadio"));
    setWindowTitle(texts::displayText(texts::Row::InternetRadio));

    m_switch = new QToolButton(this);
    m_switch->setObjectName(QStringLiteral("Image1"));
    m_switch->setAutoRaise(true);
    m_switch->setIconSize(QSize(48, 48));
    // The switch only asks the radio to toggle. Its icon changes later, through Radio::changed and
    // showState.
    connect(m_switch, &QToolButton::clicked, this, [this] { m_radio.toggle(); });

    m_countries = new QComboBox(this);
    m_countries->setObjectName(QStringLiteral("ComboBox1"));
    // Countries are added in radioCountries order, so a combo index is also an index into that
    // list. buildStationList and setCountryIndex both rely on this.
    for (const RadioCountry &c : radioCountries()) {
        m_countries->addItem(flagIcon(c.flag), QLatin1String(c.name));
    }
    m_stations = new QComboBox(this);
    m_stations->setObjectName(QStringLiteral("ComboBox2"));
    m_stations->setMinimumWidth(220);

    auto *minus = new TKyxCardsButton(QStringLiteral("-"), this);
    minus->setObjectName(QStringLiteral("ButtonMinus"));
    auto *plus = new TKyxCardsButton(QStringLiteral("+"), this);
    plus->setObjectName(QStringLiteral("ButtonPlus"));
    for (TKyxCardsButton *b : {minus, plus}) {
        b->setFixedSize(32, 26);
        // A single sign is read by its size and its colour: large, bold and light
        // on the small dark face.
        b->setFont(widgets::scaledFont(font(), 1.6, true));
        b->setFontColor(Qt::white);
    }
    // The radio decides the size of each step and its limits. The volume label follows through the
    // changed signal.
    connect(minus, &QAbstractButton::clicked, this, [this] { m_radio.stepVolume(-1); });
    connect(plus, &QAbstractButton::clicked, this, [this] { m_radio.stepVolume(+1); });
    m_volume = new QLabel(this);
    m_volume->setObjectName(QStringLiteral("ImageVolume"));
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("ImageLogo"));
    m_logo->setFixedSize(LogoSize);

    auto *lists = new QVBoxLayout;
    lists->addWidget(m_countries);
    lists->addWidget(m_stations);
    auto *volume = new QHBoxLayout;
    volume->addWidget(minus);
    volume->addWidget(m_volume, 1);
    volume->addWidget(plus);
    lists->addLayout(volume);
    lists->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(m_switch, 0, Qt::AlignTop);
    top->addLayout(lists, 1);
    top->addWidget(m_logo, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(widgets::okButtonRow(this));

    // The saved country is shown and its stations are loaded before the activated handlers exist.
    // activated fires only on user choices, so setting the index here does not call
    // setCountryIndex.
    m_countries->setCurrentIndex(m_radio.state().countryIndex);
    buildStationList(m_radio.state().countryIndex);
    connect(m_countries, &QComboBox::activated, this, [this](int index) {
        m_radio.setCountryIndex(index);
        buildStationList(index);
    });
    connect(m_stations, &QComboBox::activated, this, [this](int item) { selectStation(item); });
    // Every radio change redraws the switch, the volume and the logo. The direct call below paints
    // the starting state.
    connect(&m_radio, &Radio::changed, this, [this] { showState(); });
    showState();
    resize(560, 295);
}

QPixmap TFormRadio::radioPicture(const QString &name) const
{
    return QPixmap::fromImage(m_store.picture(name, resources::Pack::Radio02).image);
}

void TFormRadio::buildStationList(int country)
{
    // The station list is read afresh from the radio on each call rather than cached.
    const QList<StationLine> all = m_radio.readStations();
    if (all.isEmpty()) {
        return; // the list cannot be read: the window keeps what it shows
    }
    // The country index is used without a check, so it must be a valid position in radioCountries.
    const RadioCountry &c = radioCountries()[static_cast<std::size_t>(country)];
    // m_keys is rebuilt in step with the combo items, so item i always has the key m_keys[i].
    m_stations->clear();
    m_keys.clear();
    const QIcon flag = flagIcon(c.flag);
    for (const StationLine &s : stationsOf(all, QLatin1String(c.code))) {
        m_stations->addItem(flag, s.name);
        m_keys << s.key;
    }
    // The remembered station is matched by its shown name. If this country lacks it, the first
    // station is picked and passed to the radio, so changing country also changes station. An
    // empty list leaves nothing selected.
    const int current = m_stations->findText(m_radio.state().station);
    if (current >= 0) {
        m_stations->setCurrentIndex(current);
    } else if (m_stations->count() > 0) {
        m_stations->setCurrentIndex(0);
        selectStation(0);
    }
    m_stations->setToolTip(m_radio.state().station);
}

void TFormRadio::selectStation(int item)
{
    // This rejects the -1 of an empty combo and any index past the key list.
    if (item < 0 || item >= m_keys.size()) {
        return;
    }
    // The key is looked up in a fresh read of the stations. If the key is no longer found, the
    // radio and the tooltip stay as they were.
    if (const auto station = stationByKey(m_radio.readStations(), m_keys[item])) {
        m_radio.selectStation(*station);
        m_stations->setToolTip(station->name);
    }
}

void TFormRadio::showState()
{
    const RadioState &s = m_radio.state();
    m_switch->setIcon(
        QIcon(radioPicture(QLatin1String(s.playing ? "RRADIO_MAING" : "RRADIO_MAINR"))));
    m_volume->setPixmap(radioPicture(volumeScalePicture(s.volume)));
    m_volume->setToolTip(QString::number(s.volume) + QLatin1Char('%'));
    // The logo is composed on a transparent pixmap. The frame goes at the origin and the station's
    // logo at 15,15. A station whose picture is missing (a null pixmap) gets the default logo
    // instead.
    QPixmap logo(LogoSize);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.drawPixmap(0, 0, radioPicture(QStringLiteral("RRADIO_RAMKA")));
    QPixmap own = radioPicture(s.logo);
    if (own.isNull()) {
        own = radioPicture(QStringLiteral("RRADIO_LOGO_RADIOUN"));
    }
    p.drawPixmap(15, 15, own);
    // The painter is ended before the pixmap is handed to the label.
    p.end();
    m_logo->setPixmap(logo);
}

} // namespace moravel::extras
