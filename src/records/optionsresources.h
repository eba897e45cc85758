// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>

namespace moravel {
class Card;
}

namespace moravel::records {

// The separately downloadable files the options dialog knows about.
enum class OptionsPack {
    Cards06A, // faces of sets 1..31
    Cards06B, // faces of sets 32..39 and every back
    Cards06C, // faces of sets 40..47
    BackG03,  // table backgrounds
    Calendar01,
    RadioList, // the radio station list, a plain file
    Radio02,
    CVoice3,
    CGraph1, // the graphical design
};
inline constexpr int OptionsPackCount = 9;
inline constexpr std::array<OptionsPack, OptionsPackCount> AllOptionsPacks{
    OptionsPack::Cards06A, OptionsPack::Cards06B,   OptionsPack::Cards06C,
    OptionsPack::BackG03,  OptionsPack::Calendar01, OptionsPack::RadioList,
    OptionsPack::Radio02,  OptionsPack::CVoice3,    OptionsPack::CGraph1};

QString optionsPackFileName(OptionsPack pack);

// Everything the options dialog asks of the picture store: which packs are
// present, whether a choice can be loaded, and the preview pictures. The only
// place that knows how pictures are found, so the dialog does not change when
// the store does.
class OptionsResources {
public:
    // Folders searched for packs, in order (the program folder, then its parent).
    explicit OptionsResources(QStringList folders);

    const QStringList &folders() const { return m_folders; }
    bool present(OptionsPack pack) const;

    // A choice is available when the pack that holds it is present; a pack
    // that later fails to load is the picture loader's fallback, not the list's.
    bool faceSetAvailable(int faceSet) const;
    bool backSetAvailable(int backSet) const;
    bool backgroundAvailable(int picture, int tint) const;
    // The pictures of the graphical design (main menu design 2, the table and
    // auxiliary designs other than the plain one, the firework).
    bool designAvailable() const;

    static constexpr int PreviewCardWidth = 71;
    static constexpr int PreviewCardHeight = 96;
    // A face at the preview size; the built-in set's picture when the set is missing.
    QImage facePicture(int faceSet, Card card) const;
    QImage backPicture(int backSet) const;
    QImage backgroundPicture(int picture, int tint, QSize size) const;
    // The large flag beside the language list and the small one in its items.
    QImage largeFlag(int language) const;
    QIcon smallFlag(int language) const;
    // The face set list's group icon: which pack holds the set.
    QIcon faceSetIcon(int faceSet) const;
    // The picture strip at the top of the dialog; null when the design pack is missing.
    QImage formPicture(int language) const;

private:
    QStringList m_folders;
};

} // namespace moravel::records
