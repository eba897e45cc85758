// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/names.h"

#include <gtest/gtest.h>

using namespace moravel;
using namespace moravel::resources;

namespace {

// One expected name: the card, face set and size class asked for, the resource name faceName must
// build, and the pack facePack must name for that set.
struct FaceCase {
    Card card;
    int faceSet;
    CardSizeClass size;
    const char *name;
    Pack pack;
};

// The cases show the pattern: a two-letter suit code, then the rank (two digits for number cards,
// a digit and a letter for aces and court cards, such as "5A" or "3Q"), then the set's deck code
// (set 0 has none), then "B" for the medium and large classes. Set 2's Six of Hearts is "Ch06Mod"
// when small and "Ch06ModB" when medium.
TEST(ResourceNames, FacesCarryDeckCodeSizeSuffixAndBorrowedNumberCards)
{
    const FaceCase cases[] = {
        {Card(Rank::Six, Suit::Hearts), 2, CardSizeClass::Medium, "Ch06ModB", Pack::Cards06A},
        {Card(Rank::Six, Suit::Hearts), 2, CardSizeClass::Small, "Ch06Mod", Pack::Cards06A},
        {Card(Rank::Ace, Suit::Spades), 0, CardSizeClass::Small, "Pi5A", Pack::Builtin},
        {Card(Rank::King, Suit::Clubs), 0, CardSizeClass::Large, "Kr4KB", Pack::Builtin},
        // Number cards of sets 6, 7, 10, 13 come from "Mod", the court cards do not.
        {Card(Rank::Ten, Suit::Diamonds), 6, CardSizeClass::Large, "Bu10ModB", Pack::Cards06A},
        {Card(Rank::Jack, Suit::Diamonds), 6, CardSizeClass::Large, "Bu2JCorB", Pack::Cards06A},
        {Card(Rank::Ace, Suit::Hearts), 13, CardSizeClass::Small, "Ch5APar", Pack::Cards06A},
        {Card(Rank::Nine, Suit::Hearts), 19, CardSizeClass::Small, "Ch09Sea", Pack::Cards06A},
        {Card(Rank::Seven, Suit::Clubs), 25, CardSizeClass::Small, "Kr07Rhi", Pack::Cards06A},
        {Card(Rank::Eight, Suit::Spades), 27, CardSizeClass::Small, "Pi08Big", Pack::Cards06A},
        {Card(Rank::Queen, Suit::Spades), 27, CardSizeClass::Small, "Pi3QUSR", Pack::Cards06A},
        // Sets 9 and 40 share the code and differ in their pack.
        {Card(Rank::Six, Suit::Hearts), 9, CardSizeClass::Medium, "Ch06FraB", Pack::Cards06A},
        {Card(Rank::Six, Suit::Hearts), 40, CardSizeClass::Medium, "Ch06FraB", Pack::Cards06C},
        {Card(Rank::Queen, Suit::Hearts), 31, CardSizeClass::Small, "Ch3QSkF", Pack::Cards06A},
        {Card(Rank::Queen, Suit::Hearts), 32, CardSizeClass::Small, "Ch3QBel", Pack::Cards06B},
        {Card(Rank::Queen, Suit::Hearts), 39, CardSizeClass::Small, "Ch3QLub", Pack::Cards06B},
        {Card(Rank::King, Suit::Hearts), 47, CardSizeClass::Small, "Ch4KCze", Pack::Cards06C},
    };
    // Both checks stream the expected name, so a failure says which case broke.
    for (const FaceCase &c : cases) {
        EXPECT_EQ(faceName(c.card, c.faceSet, c.size), QLatin1String(c.name)) << c.name;
        EXPECT_EQ(facePack(c.faceSet), c.pack) << c.name;
    }
    // A default Card has no face, so the name is empty rather than a malformed one.
    EXPECT_TRUE(faceName(Card(), 2, CardSizeClass::Small).isEmpty());
}

TEST(ResourceNames, SymbolsBacksBackgroundsAndVoices)
{
    // Symbols use a four-letter suit word instead of the faces' two-letter code. Set 0 in the
    // small class takes no code and no suffix. Set 6's symbols carry "Cor", the code of its court
    // cards, not "Mod", the code of its number cards.
    EXPECT_EQ(symbolName(Suit::Hearts, 2, CardSizeClass::Medium), "CherModB");
    EXPECT_EQ(symbolName(Suit::Spades, 0, CardSizeClass::Small), "Piki");
    EXPECT_EQ(symbolName(Suit::Clubs, 6, CardSizeClass::Small), "KresCor");

    // Back index 0 is written "01" and index 9 "10", so back names count from one.
    EXPECT_EQ(backName(0, false, 0, CardSizeClass::Small, false), "Ob01Mo");
    EXPECT_EQ(backName(0, true, 0, CardSizeClass::Small, true), "Ob01MoR");
    EXPECT_EQ(backName(2, true, 5, CardSizeClass::Large, true), "Ob03WeRCheU");
    EXPECT_EQ(backName(9, false, 12, CardSizeClass::Medium, false), "Ob10XXRusB");
    // Index 10 is past the last back, so no name is built.
    EXPECT_TRUE(backName(10, false, 1, CardSizeClass::Small, false).isEmpty());

    EXPECT_EQ(backgroundName(1, 0, false), "Fon01GrB");
    EXPECT_EQ(backgroundName(10, 6, true), "Fon10Fi");
    EXPECT_EQ(backgroundName(4, 4, true), "Fon04B1");

    // The clip name is the card part of a face name, with no deck code, then "Voice" and the
    // language code.
    EXPECT_EQ(voiceClipName(Card(Rank::Jack, Suit::Spades), QStringLiteral("Rus")), "Pi2JVoiceRus");
    EXPECT_EQ(packFileName(Pack::Cards06B), "KyxCards06B.rcc");
    // Built-in pictures ship with the program, so no pack file is named for them.
    EXPECT_TRUE(packFileName(Pack::Builtin).isEmpty());
}

} // namespace
