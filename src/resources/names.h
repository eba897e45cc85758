// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/card.h"

#include <QString>
#include <cstdint>

namespace moravel::resources {

// The companion packs, plus the program's own resources.
enum class Pack : std::uint8_t {
    Builtin,
    Cards06A, // faces of sets 1..31
    Cards06B, // faces of sets 32..39 and every back
    Cards06C, // faces of sets 40..47
    BackG03,  // table backgrounds
    CGraph1,  // the graphical design ("G..." pictures)
    CVoice3,  // spoken card names
    Calendar01,
    Radio02,
};
inline constexpr int PackCount = 9;

QString packFileName(Pack pack); // "KyxCards06A.rcc"; empty for the built-in resources
QString packRoot(Pack pack);     // resource path root: ":/KyxCards06A/"

// Card picture size classes, numbered as the table layout numbers them.
enum class CardSizeClass : std::uint8_t { Medium = 0, Small = 1, Large = 2 };

inline constexpr int FaceSetCount = 48;
inline constexpr int BackSetCount = 13;
inline constexpr int BackCount = 10; // backs per set, each with a second ("R") picture
inline constexpr int BackgroundPatternCount = 10;
inline constexpr int TintCount = 7;

QString deckCode(int faceSet);       // "Mod"; empty for set 0 and out of range
QString numberCardCode(int faceSet); // code of the six..ten pictures ("Mod" for set 6)
Pack facePack(int faceSet);
QString rankPart(Rank rank);   // "06" .. "10", "2J", "3Q", "4K", "5A"
QString suitPrefix(Suit suit); // "Ch", "Bu", "Kr", "Pi"

// "Ch06ModB": suit prefix, rank part, deck code, size suffix ("B" unless small).
QString faceName(Card card, int faceSet, CardSizeClass size);
// "CherModB": the suit symbol drawn beside the faces.
QString symbolName(Suit suit, int faceSet, CardSizeClass size);

QString backSetCode(int backSet); // "Cl1" .. "Rus"; empty for set 0
// "Ob01Mo" + "R" for the second picture + set code + "" (small), "B" (wide) or "U" (narrow).
QString backName(int back, bool second, int backSet, CardSizeClass size, bool narrow);

QString tintCode(int tint); // "Gr" .. "Fi"
// "Fon" + two-digit pattern + tint code + "B" unless the window is small.
QString backgroundName(int pattern, int tint, bool smallWindow);

QString voiceClipName(Card card, const QString &voiceLanguage); // "Pi2JVoiceRus"

} // namespace moravel::resources
