// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QTemporaryFile;

namespace moravel::resources {

inline constexpr char MusicFileError[] = "Can`t create music file!";

// The background tune as a file for the media player. The file is private to
// this process (created like a temporary file, readable by its owner only),
// removed when the object goes, and written again only when its content
// differs from the song.
class MusicFile {
public:
    explicit MusicFile(QString folder = {}); // empty: the system's temporary folder
    ~MusicFile();
    MusicFile(const MusicFile &) = delete;
    MusicFile &operator=(const MusicFile &) = delete;

    // Writes the song; on failure error() holds the message to show.
    bool prepare(const QByteArray &song);
    // The built-in "MidiSong".
    bool prepareBuiltin();

    QString path() const;
    QString error() const { return m_error; }

private:
    QString m_folder;
    std::unique_ptr<QTemporaryFile> m_file;
    QString m_error;
};

} // namespace moravel::resources
