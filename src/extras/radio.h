// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "extras/radiofiles.h"
#include "extras/radiostream.h"

#include <QObject>
#include <QUrl>
#include <functional>

namespace moravel::online {
class WebClient;
}

namespace moravel::extras {

// The internet radio of the main menu: whether it is available, its state (read at
// start, written at the end), the station list and the stream.
class Radio : public QObject {
    Q_OBJECT
public:
    // `programFolder` holds the program's files, `parentFolder` the files shared with
    // the maker's other games (the state file and the station lists).
    Radio(QString programFolder, QString parentFolder, QObject *parent = nullptr);
    ~Radio() override;

    // "Check radio". `packPresent`: the radio pack was found. With the list from the
    // server, the list is downloaded from `server` + "/downloads/progr/cards/" first
    // and `done` runs once it has arrived or failed; otherwise at once.
    void check(bool listFromServer, bool packPresent, const QUrl &server,
               std::function<void()> done = {});
    bool available() const { return m_available; }
    bool listFromServer() const { return m_fromServer; }
    const RadioState &state() const { return m_state; }
    // "Can`t find KyxRadio.rad + KyxRadio02.dll" in the current language.
    static QString missingMessage();

    // Switches the stream on or off (the radio symbol's left click, the window's switch).
    void toggle();
    // The end of the intro: plays when the radio was playing when the program last ended.
    void resume();
    // The stations of the list in use; empty when it cannot be read.
    QList<StationLine> readStations() const;
    void setCountryIndex(int index);
    // "Select station": takes the station's items and, while playing, switches to it.
    void selectStation(const StationLine &station);
    // ButtonPlus (+1) and ButtonMinus (-1).
    void stepVolume(int direction);
    // Writes the state file; false when it could not be written.
    bool save() const;

    AudioStream &stream() { return m_stream; }
    QString stationListPath() const;

Q_SIGNALS:
    // Anything the symbol or the window shows has changed.
    void changed();

private:
    void startStream();
    void decideAvailable(bool packPresent, bool listPresent);

    QString m_programFolder;
    QString m_parentFolder;
    RadioState m_state = RadioState::defaults();
    bool m_available = false;
    bool m_fromServer = false;
    AudioStream m_stream;
    online::WebClient *m_client = nullptr;
};

} // namespace moravel::extras
