// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "extras/radiofiles.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QToolButton;

namespace moravel::resources {
class ResourceStore;
}

namespace moravel::extras {

class Radio;

// The radio window: the switch, the country and station lists, the volume and the
// station's logo. Every change acts on the radio at once.
class TFormRadio : public QDialog {
    Q_OBJECT
public:
    TFormRadio(Radio &radio, const resources::ResourceStore &store, QWidget *parent = nullptr);

    // The station keys of ComboBox2, item by item.
    const QStringList &stationKeys() const { return m_keys; }

private:
    void buildStationList(int country);
    void selectStation(int item);
    void showState();
    QPixmap radioPicture(const QString &name) const;

    Radio &m_radio;
    const resources::ResourceStore &m_store;
    QToolButton *m_switch = nullptr;
    QComboBox *m_countries = nullptr;
    QComboBox *m_stations = nullptr;
    QLabel *m_volume = nullptr;
    QLabel *m_logo = nullptr;
    QStringList m_keys;
};

} // namespace moravel::extras
