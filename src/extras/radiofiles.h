// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// The radio's files in the folder shared with the maker's other games: the state
// file "KyxRadio.ini" and the station lists "KyxRadio.rad" / "KyxRadio.ser".
namespace moravel::extras {

inline constexpr char RadioStateFileName[] = "KyxRadio.ini";
inline constexpr char StationListDiskName[] = "KyxRadio.rad";
inline constexpr char StationListServerName[] = "KyxRadio.ser";
inline constexpr char RadioPackName[] = "KyxRadio02.rcc";

inline constexpr int RadioCountryCount = 28;
inline constexpr int RadioVolumeStep = 10;

struct RadioCountry {
    const char *name;
    const char *code; // three characters, the start of a station line
    const char *flag; // the passport's country code
};
const std::array<RadioCountry, RadioCountryCount> &radioCountries();

struct RadioState {
    QString station;
    QByteArray address;
    QString country;
    QString logo;
    bool playing = false;
    int volume = 30;      // percent, 0..100 in steps of 10
    int countryIndex = 0; // row of radioCountries()

    static RadioState defaults();
    bool operator==(const RadioState &) const = default;
};

// True for an absolute http:// or https:// address with a host: nothing else is
// ever streamed or opened.
bool isWebAddress(QByteArrayView address);

// The seven lines of the state file. Anything the program would not have written
// (a missing line, a volume or country index out of range, an address that is not
// http(s), an empty name) makes the whole file count as damaged: nothing.
std::optional<RadioState> parseRadioState(QByteArrayView bytes);
// What "Check radio" takes: the file's state, or the defaults when it is damaged.
RadioState readRadioState(QByteArrayView bytes);
// The file's bytes; a state with an empty or unusable item is written as the defaults.
QByteArray writeRadioState(const RadioState &state);

struct StationLine {
    QString code;       // characters 1-3
    QString key;        // characters 5-11
    QString name;       // field 3
    QString country;    // field 4
    QByteArray address; // field 5
    QString logo;       // field 6
};

// The station lines of a list, in file order. Comments, lines too short for a code
// and key, lines with fewer than six fields and stations whose address is not http(s)
// are left out.
QList<StationLine> parseStationList(QByteArrayView bytes);
// The stations of one country code, in file order.
QList<StationLine> stationsOf(const QList<StationLine> &list, const QString &code);
// The last line with the key, as "Select station" reads it.
std::optional<StationLine> stationByKey(const QList<StationLine> &list, const QString &key);

// Volume after a press of ButtonPlus (+1) or ButtonMinus (-1): by 10, within 0..100.
int stepRadioVolume(int volume, int direction);
// The radio library's volume-scale picture for a volume: "RRADIO_VOLUME00" .. "10".
QString volumeScalePicture(int volume);

} // namespace moravel::extras
