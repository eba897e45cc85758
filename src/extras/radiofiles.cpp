// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/radiofiles.h"

#include "records/fileio.h"

#include <QUrl>

namespace moravel::extras {

namespace {

// The state file has seven lines, and a station line must split into at least six '#'-separated
// fields.
constexpr int StateLines = 7;
constexpr int StationFields = 6;

} // namespace

const std::array<RadioCountry, RadioCountryCount> &radioCountries()
{
    // The row order is what countryIndex in the state file refers to, so moving a row changes the
    // meaning of stored indices.
    static const std::array<RadioCountry, RadioCountryCount> countries{{
        {"Russian Federation", "RUS", "1-001"},
        {"Ukraine", "UA0", "1-046"},
        {"Belarus", "BEL", "1-005"},
        {"Moldova", "MOL", "1-032"},
        {"Estonia", "EST", "1-012"},
        {"Latvia", "LAT", "1-026"},
        {"Lithuania", "LIT", "1-028"},
        {"Armenia", "ARM", "2-002"},
        {"Georgia", "GEO", "2-013"},
        {"Azerbaijan", "AZE", "2-003"},
        {"Kazakhstan", "KZ0", "2-022"},
        {"Uzbekistan", "UZ0", "2-049"},
        {"USA", "USA", "3-034"},
        {"Canada", "CAN", "3-009"},
        {"United Kingdom", "UK0", "1-048"},
        {"Australia", "AUS", "5-002"},
        {"Deutschland", "DE0", "1-016"},
        {"France", "FRA", "1-015"},
        {"Italy", "ITA", "1-024"},
        {"Netherlands", "NED", "1-034"},
        {"Sweden", "SWE", "1-044"},
        {"Czech Republic", "CZ0", "1-010"},
        {"Spain", "ESP", "1-043"},
        {"Brazil", "BRA", "4-003"},
        {"India", "IND", "2-015"},
        {"China", "CHI", "2-010"},
        {"Japan", "JAP", "2-020"},
        {"South Korea", "SK0", "2-040"},
    }};
    return countries;
}

RadioState RadioState::defaults()
{
    RadioState s;
    // These values also back writeRadioState's fallback. They must read back unchanged through
    // parseRadioState, or that fallback would call itself without end.
    s.station = QStringLiteral("Авторадио Moscow");
    // The loopback stream server of a developer machine (README, "Internet radio").
    s.address = "http://127.0.0.1:8000/moravel.ogg";
    s.country = QStringLiteral("Russian Federation");
    s.logo = QStringLiteral("RRADIO_LOGO_AVTORADIO");
    return s;
}

bool isWebAddress(QByteArrayView address)
{
    // The bytes are taken as Latin-1 and parsed strictly; the scheme is compared without regard to
    // case.
    const QUrl url(QString::fromLatin1(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

std::optional<RadioState> parseRadioState(QByteArrayView bytes)
{
    const QList<QByteArray> lines = records::splitLines(bytes);
    // Lines after the seventh are ignored.
    if (lines.size() < StateLines) {
        return std::nullopt;
    }
    RadioState s;
    s.station = records::fromCp1251(lines[0]);
    s.address = lines[1];
    s.country = records::fromCp1251(lines[2]);
    s.logo = records::fromCp1251(lines[3]);
    if (s.station.isEmpty() || s.country.isEmpty() || s.logo.isEmpty() ||
        !isWebAddress(s.address)) {
        return std::nullopt;
    }
    // Only exactly "1" or "0" is accepted; "true" or " 1" rejects the file.
    if (lines[4] != "1" && lines[4] != "0") {
        return std::nullopt;
    }
    s.playing = lines[4] == "1";
    const auto volume = records::parseInt(lines[5]);
    const auto country = records::parseInt(lines[6]);
    // The volume must be a multiple of 10, so a file holding 35 counts as damaged as a whole and
    // gives the defaults.
    if (!volume || *volume < 0 || *volume > 100 || *volume % RadioVolumeStep != 0 || !country ||
        *country < 0 || *country >= RadioCountryCount) {
        return std::nullopt;
    }
    s.volume = *volume;
    s.countryIndex = *country;
    return s;
}

RadioState readRadioState(QByteArrayView bytes)
{
    return parseRadioState(bytes).value_or(RadioState::defaults());
}

QByteArray writeRadioState(const RadioState &state)
{
    // Control characters are removed after the conversion so that no item can add or split a line.
    const auto line = [](const QString &text) {
        return records::withoutControls(records::toCp1251(text));
    };
    QList<QByteArray> lines{line(state.station),
                            records::withoutControls(state.address),
                            line(state.country),
                            line(state.logo),
                            state.playing ? "1" : "0",
                            QByteArray::number(state.volume),
                            QByteArray::number(state.countryIndex)};
    // Only what reads back as it was written is kept; anything else is written as
    // the defaults, so a bad value in memory never reaches the file.
    const QByteArray bytes = records::joinLines(lines);
    // For example, a volume of 35 or an empty station name fails to read back, so the defaults are
    // written instead. The recursion ends because the defaults read back as they are.
    if (parseRadioState(bytes) != state) {
        RadioState fallback = RadioState::defaults();
        return writeRadioState(fallback);
    }
    return bytes;
}

QList<StationLine> parseStationList(QByteArrayView bytes)
{
    QList<StationLine> stations;
    for (const QByteArray &raw : records::splitLines(bytes)) {
        // Eleven bytes is the minimum for a three-character code, one separator and a
        // seven-character key.
        if (raw.startsWith('#') || raw.size() < 11) {
            continue;
        }
        // Field 0 holds the code and key; field 1 is not read.
        const QList<QByteArray> fields = raw.split('#');
        if (fields.size() < StationFields || fields[0].size() < 11) {
            continue;
        }
        StationLine s;
        // The code and key are cut from fixed positions of the raw line, characters 0-2 and 4-10;
        // character 3 is skipped.
        s.code = records::fromCp1251(raw.left(3));
        s.key = records::fromCp1251(raw.mid(4, 7));
        s.name = records::fromCp1251(fields[2]);
        s.country = records::fromCp1251(fields[3]);
        // The address stays as raw bytes, with only its surrounding blanks trimmed.
        s.address = fields[4].trimmed();
        s.logo = records::fromCp1251(fields[5]).trimmed();
        if (s.name.isEmpty() || !isWebAddress(s.address)) {
            continue;
        }
        stations.append(s);
    }
    return stations;
}

QList<StationLine> stationsOf(const QList<StationLine> &list, const QString &code)
{
    QList<StationLine> result;
    for (const StationLine &s : list) {
        if (s.code == code) {
            result.append(s);
        }
    }
    return result;
}

std::optional<StationLine> stationByKey(const QList<StationLine> &list, const QString &key)
{
    std::optional<StationLine> found;
    for (const StationLine &s : list) {
        if (s.key == key) {
            // The search does not stop at the first match, so a later duplicate key wins.
            found = s;
        }
    }
    return found;
}

int stepRadioVolume(int volume, int direction)
{
    // For example, 95 with +1 gives 100 and 5 with -1 gives 0; a direction of 0 leaves the volume
    // as it is.
    if (direction > 0 && volume < 100) {
        return std::min(100, volume + RadioVolumeStep);
    }
    if (direction < 0 && volume > 0) {
        return std::max(0, volume - RadioVolumeStep);
    }
    return volume;
}

QString volumeScalePicture(int volume)
{
    // Rounds up to the next step: 0 gives level 0, 1..10 give 1, 35 gives 4. Values outside 0..100
    // are clamped, and level 4 is written as "RRADIO_VOLUME04".
    const int level = std::clamp((volume + RadioVolumeStep - 1) / RadioVolumeStep, 0, 10);
    return QStringLiteral("RRADIO_VOLUME%1").arg(level, 2, 10, QLatin1Char('0'));
}

} // namespace moravel::extras
