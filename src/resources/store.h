// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "resources/names.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace moravel::resources {

// The message shown for a missing pack: "Can`t find the file", a blank and the
// file name. The window shows it (text #93 in the user's language); this
// library never opens a window itself.
struct MissingPack {
    QString fileName;
    QString message() const;
};
QString missingFileMessage(const QString &fileName);

// Where packs are searched, in order: the program folder, its parent, the
// read-only install folder beside the executable (<bin>/../share/moravel), the
// configured install folder, and the build tree's packs for a program run from
// it. The defaults follow the user's data home.
QStringList defaultPackFolders();
// The folder of the running executable (empty when it cannot be told).
QString programDirectory();

struct Picture {
    QImage image;
    bool ok = false;
    std::optional<MissingPack> missing; // set when the pack itself was not found
};

struct DeckPictures {
    int faceSet = 0;     // the set loaded: the one asked for, or 0 after a fallback
    bool ok = false;     // false when the set asked for could not be loaded
    bool narrow = false; // narrow cards (126 instead of 146 pixels wide in the large class)
    std::optional<MissingPack> missing;
    std::array<QImage, 37> faces;  // by Card::index(); [0] stays empty
    std::array<QImage, 4> symbols; // hearts, diamonds, clubs, spades

    const QImage &face(Card c) const { return faces[static_cast<size_t>(c.index())]; }
    const QImage &symbol(Suit s) const { return symbols[static_cast<size_t>(s) - 1]; }
};

struct BackPictures {
    int backSet = 0;
    bool ok = false;
    // The back set was already 0 and its pack is missing: the caller resets the
    // face set to 0 and loads it again.
    bool resetFaceSet = false;
    std::optional<MissingPack> missing;
    std::array<QImage, BackCount> first;
    std::array<QImage, BackCount> second; // the "R" pictures
};

struct Background {
    int pattern = 0;
    int tint = 0;
    bool ok = false;
    std::optional<MissingPack> missing;
    QImage image; // null for pattern 0 (no background picture)
};

class ResourceStore {
public:
    explicit ResourceStore(QStringList folders = defaultPackFolders());

    const QStringList &folders() const { return m_folders; }
    // Full path of the first pack file found, or empty. The built-in pack is
    // never a file and gives empty.
    QString locate(Pack pack) const;
    bool available(Pack pack) const;

    // The general loader: registers the pack, takes the picture and releases
    // the pack again.
    Picture picture(const QString &name, Pack pack = Pack::Builtin) const;
    // Raw bytes of a resource (sounds, the tune); empty when missing.
    QByteArray data(const QString &name, Pack pack = Pack::Builtin) const;

    DeckPictures loadDeck(int faceSet, CardSizeClass size) const;
    BackPictures loadBacks(int backSet, CardSizeClass size, bool narrow) const;
    Background loadBackground(int pattern, int tint, bool smallWindow) const;

private:
    QStringList m_folders;
};

} // namespace moravel::resources
