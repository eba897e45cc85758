// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/radio.h"

#include "online/webclient.h"
#include "records/fileio.h"
#include "texts/rows.h"
#include "texts/texts.h"

#include <QDir>
#include <QFileInfo>

namespace moravel::extras {

namespace {

constexpr char ListDownloadPath[] = "/downloads/progr/cards/KyxRadio.rad";

} // namespace

Radio::Radio(QString programFolder, QString parentFolder, QObject *parent)
    : QObject(parent), m_programFolder(std::move(programFolder)),
      m_parentFolder(std::move(parentFolder))
{
    // A station that cannot be reached: silent, as before, but the symbol no longer
    // claims it plays.
    connect(&m_stream, &AudioStream::failed, this, [this] {
        // Only a failure while the state says playing does anything, so a second failure of the
        // same stream, or one after stop(), emits no further change.
        if (m_state.playing) {
            m_state.playing = false;
            m_stream.stop();
            Q_EMIT changed();
        }
    });
}

Radio::~Radio() = default;

QString Radio::missingMessage()
{
    return texts::displayText(texts::Row::CantFind) + QLatin1String(StationListDiskName) +
           QStringLiteral(" + ") + QStringLiteral("KyxRadio02.dll");
}

QString Radio::stationListPath() const
{
    // The list in use follows the last check(). The server copy is looked for only in the parent
    // folder, where check() writes it. The disk list prefers the parent folder and otherwise falls
    // back to the program folder path, whether or not that file exists.
    const QString name = QLatin1String(m_fromServer ? StationListServerName : StationListDiskName);
    const QString parent = QDir(m_parentFolder).filePath(name);
    if (m_fromServer || QFileInfo::exists(parent)) {
        return parent;
    }
    return QDir(m_programFolder).filePath(name);
}

void Radio::check(bool listFromServer, bool packPresent, const QUrl &server,
                  std::function<void()> done)
{
    // Set before any download starts, so stationListPath() already names the server copy while the
    // request is pending.
    m_fromServer = listFromServer;
    if (!listFromServer) {
        const QString name = QLatin1String(StationListDiskName);
        // The disk list counts in either folder, the same two places stationListPath() looks.
        decideAvailable(packPresent, QFileInfo::exists(QDir(m_programFolder).filePath(name)) ||
                                         QFileInfo::exists(QDir(m_parentFolder).filePath(name)));
        if (done) {
            done();
        }
        return;
    }
    QUrl url = server.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    url.setPath(QLatin1String(ListDownloadPath));
    // A server that is not http(s) or has no host makes the radio unavailable without a request;
    // `done` still runs, so a caller can rely on it in every branch.
    if (!isWebAddress(url.toString(QUrl::FullyEncoded).toLatin1())) {
        decideAvailable(packPresent, false);
        if (done) {
            done();
        }
        return;
    }
    // One client, made on first use and reused by later checks; it is a child of this object.
    if (!m_client) {
        m_client = new online::WebClient(this);
    }
    // A failed or rejected download makes the list count as missing even when an earlier server
    // copy is still on disk, and a failed write counts the same way.
    m_client->get(url, [this, packPresent, done](const online::WebClient::Reply &reply) {
        // Only a list with stations replaces the stored copy: an error page is no list.
        const bool stored =
            reply.ok && reply.status == 200 && !parseStationList(reply.body).isEmpty() &&
            records::writeWholeFile(
                QDir(m_parentFolder).filePath(QLatin1String(StationListServerName)), reply.body);
        decideAvailable(packPresent, stored);
        if (done) {
            done();
        }
    });
}

void Radio::decideAvailable(bool packPresent, bool listPresent)
{
    // Taken before m_state is replaced, because the state file read below could otherwise switch a
    // running stream off.
    const bool wasPlaying = m_stream.isPlaying();
    m_available = packPresent && listPresent;
    if (m_available) {
        const auto bytes = records::readWholeFile(
            QDir(m_parentFolder).filePath(QLatin1String(RadioStateFileName)));
        m_state = bytes ? readRadioState(*bytes) : RadioState::defaults();
        // A check while the stream plays (the options dialog) keeps it playing.
        m_state.playing = m_state.playing || wasPlaying;
    } else {
        // Only the playing flag is reset; the rest of m_state stays as it was.
        m_state.playing = false;
        m_stream.stop();
    }
    Q_EMIT changed();
}

void Radio::startStream()
{
    // The old stream is stopped before a new one is made from the stored address. If creation
    // fails, only the flag is cleared; emitting changed is left to the caller.
    m_stream.stop();
    if (m_stream.create(QUrl(QString::fromLatin1(m_state.address)))) {
        m_stream.setVolume(m_state.volume);
        m_stream.play();
    } else {
        m_state.playing = false;
    }
}

void Radio::toggle()
{
    if (!m_available) {
        return;
    }
    m_state.playing = !m_state.playing;
    if (m_state.playing) {
        startStream();
    } else {
        m_stream.stop();
    }
    Q_EMIT changed();
}

void Radio::resume()
{
    // Starts only when nothing plays yet: a check during the intro may already have kept the
    // stream running.
    if (m_available && m_state.playing && !m_stream.isPlaying()) {
        startStream();
        Q_EMIT changed();
    }
}

QList<StationLine> Radio::readStations() const
{
    const auto bytes = records::readWholeFile(stationListPath());
    return bytes ? parseStationList(*bytes) : QList<StationLine>{};
}

void Radio::setCountryIndex(int index)
{
    // An index outside the country table is ignored and emits nothing.
    if (index >= 0 && index < RadioCountryCount) {
        m_state.countryIndex = index;
        Q_EMIT changed();
    }
}

void Radio::selectStation(const StationLine &station)
{
    m_state.station = station.name;
    // A line without a country keeps the previous one; a line without a logo gets the generic logo
    // name.
    m_state.country = station.country.isEmpty() ? m_state.country : station.country;
    m_state.address = station.address;
    m_state.logo = station.logo.isEmpty() ? QStringLiteral("RRADIO_LOGO_RADIOUN") : station.logo;
    // The old station always stops; the new one starts only while the radio is switched on.
    m_stream.stop();
    if (m_state.playing) {
        startStream();
    }
    Q_EMIT changed();
}

void Radio::stepVolume(int direction)
{
    // For example, 30 with +1 gives 40, while 100 with +1 stays 100. The stream is given the
    // volume even when it did not change.
    m_state.volume = stepRadioVolume(m_state.volume, direction);
    m_stream.setVolume(m_state.volume);
    Q_EMIT changed();
}

bool Radio::save() const
{
    return records::writeWholeFile(QDir(m_parentFolder).filePath(QLatin1String(RadioStateFileName)),
                                   writeRadioState(m_state));
}

} // namespace moravel::extras
