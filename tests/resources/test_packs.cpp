// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/store.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

using namespace moravel;
using namespace moravel::resources;

// The packs built by assets/: every name the game asks for must be inside.
namespace {

// Reads a pack's name list, a JSON array of strings, into a set. If the file cannot be opened, the
// failure is recorded and an empty set comes back, so each later contains() check fails with its
// own name instead of the run stopping.
QSet<QString> manifest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    QSet<QString> names;
    for (const QJsonValue &v : QJsonDocument::fromJson(file.readAll()).array()) {
        names.insert(v.toString());
    }
    return names;
}

// Built-in names come from their own list. Every other pack's list sits beside its file under the
// same name, so KyxCards06B.rcc is checked against KyxCards06B.json.
QSet<QString> packManifest(Pack pack)
{
    if (pack == Pack::Builtin) {
        return manifest(QStringLiteral(MORAVEL_BUILT_BUILTIN "/builtin.json"));
    }
    return manifest(QStringLiteral(MORAVEL_BUILT_PACKS "/") +
                    packFileName(pack).replace(QStringLiteral(".rcc"), QStringLiteral(".json")));
}

// Loads every pack's name list once for the whole suite. The lists are indexed by the Pack value
// cast to int, so the Pack enumerators must run from 0 to PackCount - 1.
class BuiltPacks : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so each manifest file is read only once.
    static void SetUpTestSuite()
    {
        for (int p = 0; p < PackCount; ++p) {
            s_manifests[p] = packManifest(static_cast<Pack>(p));
        }
    }
    static const QSet<QString> &in(Pack p) { return s_manifests[static_cast<int>(p)]; }
    // An inline static member, shared by both tests and needing no separate definition.
    static inline QSet<QString> s_manifests[PackCount];
};

// Card::fromIndex over 1..36 walks the whole 36-card deck. Each face set is checked only in the
// pack facePack assigns it, in all three size classes, with its four suit symbols.
TEST_F(BuiltPacks, EveryFaceSetHasAllFacesAndSymbolsInItsPackForEverySizeClass)
{
    for (int set = 0; set < FaceSetCount; ++set) {
        const QSet<QString> &names = in(facePack(set));
        for (const CardSizeClass size :
             {CardSizeClass::Small, CardSizeClass::Medium, CardSizeClass::Large}) {
            for (int i = 1; i <= 36; ++i) {
                const QString face = faceName(Card::fromIndex(i), set, size);
                EXPECT_TRUE(names.contains(face)) << "set " << set << ": " << face.toStdString();
            }
            for (const Suit s : AllSuits) {
                const QString symbol = symbolName(s, set, size);
                EXPECT_TRUE(names.contains(symbol)) << symbol.toStdString();
            }
        }
    }
}

TEST_F(BuiltPacks, EveryBackBackgroundSoundAndVoiceIsThere)
{
    for (int set = 0; set < BackSetCount; ++set) {
        for (const CardSizeClass size :
             {CardSizeClass::Small, CardSizeClass::Medium, CardSizeClass::Large}) {
            // Only back set 0 in the small class is built in. Every other set and size, including
            // set 0 when medium or large, is looked up in pack Cards06B.
            const Pack pack =
                set == 0 && size == CardSizeClass::Small ? Pack::Builtin : Pack::Cards06B;
            for (int back = 0; back < BackCount; ++back) {
                // Each back has four names, one for each combination of the narrow and second
                // flags.
                for (const bool narrow : {false, true}) {
                    for (const bool second : {false, true}) {
                        const QString name = backName(back, second, set, size, narrow);
                        EXPECT_TRUE(in(pack).contains(name)) << name.toStdString();
                    }
                }
            }
        }
    }
    // Pattern numbers start at 1, but tints start at 0, and each pair is checked in both the full
    // and the small size.
    for (int pattern = 1; pattern <= BackgroundPatternCount; ++pattern) {
        for (int tint = 0; tint < TintCount; ++tint) {
            for (const bool small : {false, true}) {
                const QString name = backgroundName(pattern, tint, small);
                EXPECT_TRUE(in(Pack::BackG03).contains(name)) << name.toStdString();
            }
        }
    }
    // Sounds, frames, flags and player controls that must ship with the program itself.
    for (const char *name :
         {"FonG",      "MidiSong",    "WFiBads",   "WFiBest",   "WFiGood",   "WHodsDo",
          "WKoBads",   "WKoBadX",     "WKoGood",   "WKoGutX",   "WOpenFo",   "WSays20",
          "WSays40",   "WTasoKo",     "WToMenK",   "WWrongs",   "STimerA",   "STimerB",
          "SPBlue",    "SPGreenB",    "SPRed",     "SPYellow",  "SPYellowB", "SPFiolet",
          "TabloSm",   "TabloBg",     "RamkaBBSm", "RamkaBBBg", "RamkaERSm", "RamkaERBg",
          "Hand_Up",   "Hand_Right",  "GTimerY",   "GTimerR",   "GAcNoM",    "GAcNoF",
          "FaceMan16", "FaceWoman16", "FlagOEng",  "FlagORus",  "FlagOJap",  "FlagOKor",
          "GRadioA",   "GRadioB",     "GRadioG",   "GRadioR",   "GPolkaNw",  "MP_Play",
          "MP_Pause",  "MP_Next",     "MP_Volume"}) {
        EXPECT_TRUE(in(Pack::Builtin).contains(QLatin1String(name))) << name;
    }
    // Pictures expected in pack CGraph1.
    for (const char *name :
         {"BGLilu",      "GFormWait",  "GFormPw",      "GFormTour", "GFormOptEng", "GFormOptCze",
          "GIcon48Tour", "GFormTourL", "GFormTopTenL", "GSvitok",   "GMedal",      "GPlace01",
          "GPlace10",    "GEndGood",   "GEndBest",     "GEndBads",  "GClubB",      "GClubF",
          "GClubG",      "GNews072",   "GChat072",     "GSirenaB",  "GSirenaR",    "GTourOn",
          "GTourOff",    "GNew",       "GKyxs128",     "GKyxsT128", "GAcFrame"}) {
        EXPECT_TRUE(in(Pack::CGraph1).contains(QLatin1String(name))) << name;
    }
    QStringList calendar{QStringLiteral("R_BASE")};
    for (int sign = 1; sign <= 12; ++sign) {
        // Pads to two digits, so the twelve signs are R_01 to R_12.
        calendar << QStringLiteral("R_%1").arg(sign, 2, 10, QLatin1Char('0'));
    }
    calendar << QStringLiteral("R_VOSKRIS") << QStringLiteral("R_VOSPIG0")
             << QStringLiteral("R_RUSGEOR") << QStringLiteral("R_PASHA00")
             << QStringLiteral("R_1April0") << QStringLiteral("R_USAFLAG");
    for (const QString &name : calendar) {
        EXPECT_TRUE(in(Pack::Calendar01).contains(name)) << name.toStdString();
    }
    QStringList radio{QStringLiteral("RRADIO_MAING"), QStringLiteral("RRADIO_MAINR"),
                      QStringLiteral("RRADIO_RAMKA"), QStringLiteral("RRADIO_LOGO_RADIOUN")};
    // Eleven volume levels, RRADIO_VOLUME00 to RRADIO_VOLUME10.
    for (int level = 0; level <= 10; ++level) {
        radio << QStringLiteral("RRADIO_VOLUME%1").arg(level, 2, 10, QLatin1Char('0'));
    }
    for (const QString &name : radio) {
        EXPECT_TRUE(in(Pack::Radio02).contains(name)) << name.toStdString();
    }
    // Each of the ten languages needs a clip for all 36 cards in pack CVoice3, 360 names in all.
    for (const char *lang :
         {"Eng", "Rus", "Deu", "Fra", "Spa", "Chi", "Ita", "Cze", "Jap", "Kor"}) {
        for (int i = 1; i <= 36; ++i) {
            const QString clip = voiceClipName(Card::fromIndex(i), QLatin1String(lang));
            EXPECT_TRUE(in(Pack::CVoice3).contains(clip)) << clip.toStdString();
        }
    }
}

// Unlike the manifest checks, these load the built packs through ResourceStore and check the
// decoded sizes. Small faces are 71 x 96. Large faces are 146 x 198, or 126 x 198 when the loaded
// deck reports itself as narrow.
TEST(BuiltPackFiles, EveryFaceSetLoadsAtItsSize)
{
    const ResourceStore store({QStringLiteral(MORAVEL_BUILT_PACKS)});
    for (int set = 0; set < FaceSetCount; ++set) {
        const DeckPictures small = store.loadDeck(set, CardSizeClass::Small);
        ASSERT_TRUE(small.ok) << set;
        EXPECT_EQ(small.face(Card(Rank::Queen, Suit::Hearts)).size(), QSize(71, 96)) << set;
        const DeckPictures large = store.loadDeck(set, CardSizeClass::Large);
        ASSERT_TRUE(large.ok) << set;
        const QSize expected(large.narrow ? 126 : 146, 198);
        for (int i = 1; i <= 36; ++i) {
            // faces is indexed by the card index, so entries 1 to 36 hold the deck.
            EXPECT_EQ(large.faces[static_cast<size_t>(i)].size(), expected) << set << " " << i;
        }
        EXPECT_FALSE(large.symbol(Suit::Spades).isNull()) << set;
    }
    for (int set = 0; set < BackSetCount; ++set) {
        const BackPictures narrow = store.loadBacks(set, CardSizeClass::Large, true);
        ASSERT_TRUE(narrow.ok) << set;
        // Narrow large backs take the same 126 x 198 as narrow large faces.
        EXPECT_EQ(narrow.second[3].size(), QSize(126, 198));
    }
    const Background bg = store.loadBackground(9, 5, false);
    EXPECT_TRUE(bg.ok);
    // A full background is 1520 x 1000, and the small one is exactly half that in each direction.
    EXPECT_EQ(bg.image.size(), QSize(1520, 1000));
    EXPECT_EQ(store.loadBackground(9, 5, true).image.size(), QSize(760, 500));
}

} // namespace
