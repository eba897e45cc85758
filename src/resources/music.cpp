// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/music.h"

#include "resources/store.h"

#include <QDir>
#include <QTemporaryFile>

namespace moravel::resources {

// An empty folder falls back to the system's temporary folder. No file exists until the first
// prepare() call creates one.
MusicFile::MusicFile(QString folder)
    : m_folder(folder.isEmpty() ? QDir::tempPath() : std::move(folder))
{}

MusicFile::~MusicFile() = default;

QString MusicFile::path() const
{
    // Empty until prepare() has created and opened the file, and empty again if that open failed.
    return m_file ? m_file->fileName() : QString();
}

bool MusicFile::prepare(const QByteArray &song)
{
    // The error is cleared on each call, so error() describes only the latest attempt.
    m_error.clear();
    if (song.isEmpty()) {
        m_error = QString::fromLatin1(MusicFileError);
        return false;
    }
    if (!m_file) {
        // The file is created once, with XXXXXX replaced by a unique name. Later calls reuse the
        // same path.
        m_file = std::make_unique<QTemporaryFile>(m_folder + QStringLiteral("/moravel-XXXXXX.mid"));
        if (!m_file->open()) {
            m_file.reset();
            m_error = QString::fromLatin1(MusicFileError);
            return false;
        }
    }
    // Another program may have changed the file since: compare before reuse.
    if (!m_file->seek(0)) {
        m_error = QString::fromLatin1(MusicFileError);
        return false;
    }
    // Equal size and equal bytes leave the file as it is. readAll moves the position to the end,
    // but the rewrite below seeks back to 0.
    if (m_file->size() == song.size() && m_file->readAll() == song) {
        return true;
    }
    // The file is truncated and rewritten from the start. A short write counts as failure. flush
    // pushes the bytes out so a reader opening the path sees the whole song.
    const bool ok = m_file->resize(0) && m_file->seek(0) && m_file->write(song) == song.size() &&
                    m_file->flush();
    if (!ok) {
        m_error = QString::fromLatin1(MusicFileError);
    }
    return ok;
}

bool MusicFile::prepareBuiltin()
{
    return prepare(ResourceStore().data(QStringLiteral("MidiSong")));
}

} // namespace moravel::resources
