// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/names.h"

#include <array>

namespace moravel::resources {
namespace {

// Indexed by the Pack enumerators in their declared order. Builtin's entry supplies the
// ":/builtin/" root but no file name.
constexpr std::array<const char *, PackCount> PackBase{
    "builtin",    "KyxCards06A", "KyxCards06B",   "KyxCards06C", "KyxBackG03",
    "KyxCGraph1", "KyxCVoice3",  "KyxCalendar01", "KyxRadio02"};

// One code per face set, indexed by set number. Set 0 has an empty code, so its picture names
// carry no deck code at all.
constexpr std::array<const char *, FaceSetCount> DeckCodes{
    "",    "Med", "Mod", "Anc", "Bar", "Cel", "Cor", "Cro", "Eng", "Fra", "His", "Nat",
    "Old", "Par", "Roy", "Sha", "Big", "004", "Lon", "Cl2", "Hea", "Sea", "Rhi", "Me2",
    "Doo", "Boy", "Epi", "USR", "Pla", "SkN", "SkT", "SkF", "Bel", "Dia", "Kny", "Pas",
    "Rus", "Sla", "May", "Lub", "Fra", "Mus", "BS1", "BS2", "BS3", "Chi", "BIt", "Cze"};

constexpr std::array<const char *, BackSetCount> BackSetCodes{
    "", "Cl1", "Cl2", "Car", "Cro", "Che", "Dia", "Kni", "Ani", "Flo", "Pla", "Oth", "Rus"};

// Indexed by back number, from 0 to BackCount - 1.
constexpr std::array<const char *, BackCount> BackNames{"Ob01Mo", "Ob02Tu", "Ob03We", "Ob04Th",
                                                        "Ob05Fr", "Ob06Su", "Ob07Su", "Ob08XX",
                                                        "Ob09XX", "Ob10XX"};

constexpr std::array<const char *, TintCount> TintCodes{"Gr", "Re", "Or", "Ye", "B1", "B2", "Fi"};

// Indexed by rank value minus one. Six (value 1) gives "06" and Ace (value 9) gives "5A", matching
// the labels in rankLabel.
constexpr std::array<const char *, 9> RankParts{"06", "07", "08", "09", "10",
                                                "2J", "3Q", "4K", "5A"};

bool validFaceSet(int faceSet)
{
    return faceSet >= 0 && faceSet < FaceSetCount;
}

QString faceSuffix(CardSizeClass size)
{
    // Medium and Large both get "B"; only Small pictures have no suffix.
    return size == CardSizeClass::Small ? QString() : QStringLiteral("B");
}

} // namespace

QString packFileName(Pack pack)
{
    // The built-in resources are compiled into the program, so there is no pack file to look for.
    if (pack == Pack::Builtin) {
        return {};
    }
    return QLatin1String(PackBase[static_cast<size_t>(pack)]) + QStringLiteral(".rcc");
}

QString packRoot(Pack pack)
{
    // A registered pack's contents appear under ":/" followed by its base name, for example
    // ":/KyxCards06A/".
    return QStringLiteral(":/") + QLatin1String(PackBase[static_cast<size_t>(pack)]) +
           QLatin1Char('/');
}

QString deckCode(int faceSet)
{
    return validFaceSet(faceSet) ? QLatin1String(DeckCodes[static_cast<size_t>(faceSet)])
                                 : QString();
}

QString numberCardCode(int faceSet)
{
    // These sets have court cards of their own and borrow the number cards.
    switch (faceSet) {
    // For these sets only the six-to-ten pictures come from the set named here. faceName still
    // takes the jacks and above from deckCode. For set 6 at small size, the ten of hearts is
    // "Ch10Mod" and the jack of hearts is "Ch2JCor".
    case 6:
    case 7:
    case 10:
    case 13:
        return QStringLiteral("Mod");
    case 19:
    case 20:
        return QStringLiteral("Sea");
    case 25:
        return QStringLiteral("Rhi");
    case 27:
        return QStringLiteral("Big");
    default:
        return deckCode(faceSet);
    }
}

Pack facePack(int faceSet)
{
    // Set 0 and any out-of-range set both resolve to the built-in resources.
    if (faceSet <= 0 || faceSet >= FaceSetCount) {
        return Pack::Builtin;
    }
    // These boundaries match the enum comments: sets 1..31 are in A, 32..39 in B and 40..47 in C.
    if (faceSet <= 31) {
        return Pack::Cards06A;
    }
    return faceSet <= 39 ? Pack::Cards06B : Pack::Cards06C;
}

QString rankPart(Rank rank)
{
    return QLatin1String(RankParts[static_cast<size_t>(rank) - 1]);
}

QString suitPrefix(Suit suit)
{
    switch (suit) {
    case Suit::Hearts:
        return QStringLiteral("Ch");
    case Suit::Diamonds:
        return QStringLiteral("Bu");
    case Suit::Clubs:
        return QStringLiteral("Kr");
    case Suit::Spades:
        return QStringLiteral("Pi");
    case Suit::None:
        break;
    }
    return {};
}

QString faceName(Card card, int faceSet, CardSizeClass size)
{
    // An empty card has no picture, so its name is empty.
    if (card.isEmpty()) {
        return {};
    }
    // Example: set 19 at Large size. The queen of spades gives "Pi" + "3Q" + "Cl2" + "B", which is
    // "Pi3QCl2B". The seven of spades borrows from "Sea" and gives "Pi07SeaB".
    const QString code = card.rank() <= Rank::Ten ? numberCardCode(faceSet) : deckCode(faceSet);
    return suitPrefix(card.suit()) + rankPart(card.rank()) + code + faceSuffix(size);
}

QString symbolName(Suit suit, int faceSet, CardSizeClass size)
{
    // Indexed by suit value minus one, in the same Ch/Bu/Kr/Pi order as suitPrefix. Suit::None is
    // rejected before the lookup.
    static const std::array<QString, 4> names{QStringLiteral("Cher"), QStringLiteral("Bubi"),
                                              QStringLiteral("Kres"), QStringLiteral("Piki")};
    if (suit == Suit::None) {
        return {};
    }
    return names[static_cast<size_t>(suit) - 1] + deckCode(faceSet) + faceSuffix(size);
}

QString backSetCode(int backSet)
{
    if (backSet < 0 || backSet >= BackSetCount) {
        return {};
    }
    return QLatin1String(BackSetCodes[static_cast<size_t>(backSet)]);
}

QString backName(int back, bool second, int backSet, CardSizeClass size, bool narrow)
{
    if (back < 0 || back >= BackCount) {
        return {};
    }
    QString suffix;
    // Small backs carry no size suffix. Larger backs get "U" when narrow and "B" otherwise.
    if (size != CardSizeClass::Small) {
        suffix = narrow ? QStringLiteral("U") : QStringLiteral("B");
    }
    // Example: back 2, second picture, set 1, Large, not narrow. This gives "Ob03We" + "R" + "Cl1"
    // + "B", which is "Ob03WeRCl1B". Set 0 adds no set code.
    return QLatin1String(BackNames[static_cast<size_t>(back)]) +
           (second ? QStringLiteral("R") : QString()) + backSetCode(backSet) + suffix;
}

QString tintCode(int tint)
{
    if (tint < 0 || tint >= TintCount) {
        return {};
    }
    return QLatin1String(TintCodes[static_cast<size_t>(tint)]);
}

QString backgroundName(int pattern, int tint, bool smallWindow)
{
    // The pattern is zero-padded to two digits. Pattern 3, tint 1 in a large window gives
    // "Fon03ReB". An out-of-range tint adds nothing.
    return QStringLiteral("Fon%1").arg(pattern, 2, 10, QLatin1Char('0')) + tintCode(tint) +
           (smallWindow ? QString() : QStringLiteral("B"));
}

QString voiceClipName(Card card, const QString &voiceLanguage)
{
    // The name itself comes from voiceName, which works on std::string. The result is converted
    // back to a QString.
    return QString::fromStdString(voiceName(card, voiceLanguage.toStdString()));
}

} // namespace moravel::resources
