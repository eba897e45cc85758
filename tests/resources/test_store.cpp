// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/store.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moravel;
using namespace moravel::resources;

namespace {

// Three folders in search order, and tiny packs built with the real rcc.
class PackFolders : public ::testing::Test {
protected:
    // One temporary root holds all three folders. The program folder sits inside the parent
    // folder, and store() always searches them in the order program, parent, install.
    QTemporaryDir root;
    QString program() const { return root.filePath(QStringLiteral("Kyx/Moravel")); }
    QString parent() const { return root.filePath(QStringLiteral("Kyx")); }
    QString install() const { return root.filePath(QStringLiteral("share")); }
    ResourceStore store() const { return ResourceStore({program(), parent(), install()}); }

    // Creating the program folder also creates the parent folder. The install folder is made
    // separately.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(program()));
        ASSERT_TRUE(QDir().mkpath(install()));
    }

    // Writes a pack whose pictures are 2 x 2 squares of one colour.
    void makePack(const QString &folder, const QString &pack, const QStringList &names,
                  QColor colour)
    {
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(colour);
        // The qresource prefix is the pack name, so pictures appear under ":/<pack>/<name>". The
        // alias drops the folder and ".png", so each entry is reached by its bare resource name.
        QByteArray qrc = "<RCC><qresource prefix=\"/" + pack.toUtf8() + "\">";
        for (const QString &name : names) {
            const QString file = work.filePath(name + QStringLiteral(".png"));
            ASSERT_TRUE(image.save(file));
            qrc += "<file alias=\"" + name.toUtf8() + "\">" + file.toUtf8() + "</file>";
        }
        qrc += "</qresource></RCC>";
        QFile qrcFile(work.filePath(QStringLiteral("p.qrc")));
        ASSERT_TRUE(qrcFile.open(QIODevice::WriteOnly));
        qrcFile.write(qrc);
        qrcFile.close();
        // Runs the real rcc with --binary to write "<folder>/<pack>.rcc", the same kind of file
        // the store opens.
        QProcess rcc;
        rcc.start(QStringLiteral(MORAVEL_RCC),
                  {QStringLiteral("--binary"), QStringLiteral("-o"),
                   folder + QLatin1Char('/') + pack + QStringLiteral(".rcc"), qrcFile.fileName()});
        // Waits up to thirty seconds for rcc. If it exits with a non-zero code, its error output
        // is shown with the failure.
        ASSERT_TRUE(rcc.waitForFinished(30000));
        ASSERT_EQ(rcc.exitCode(), 0) << rcc.readAllStandardError().toStdString();
    }

    // The 40 names a face set needs: its 36 faces followed by its four suit symbols.
    static QStringList deckNames(int faceSet, CardSizeClass size)
    {
        QStringList names;
        for (int i = 1; i <= 36; ++i) {
            names << faceName(Card::fromIndex(i), faceSet, size);
        }
        for (const Suit s : AllSuits) {
            names << symbolName(s, faceSet, size);
        }
        return names;
    }

    // Both names, first and second, for every back of a set.
    static QStringList backNames(int backSet, CardSizeClass size, bool narrow)
    {
        QStringList names;
        for (int i = 0; i < BackCount; ++i) {
            names << backName(i, false, backSet, size, narrow)
                  << backName(i, true, backSet, size, narrow);
        }
        return names;
    }
};

// Gives 0 for a null image, and otherwise the first pixel with the alpha byte masked off, so red
// compares as 0xff0000.
QRgb colourOf(const QImage &image)
{
    return image.isNull() ? 0 : image.pixel(0, 0) & 0xffffff;
}

// Each new pack goes into a folder earlier in the search order. A fresh store must then pick it,
// as the colour changes from blue to green to red show. locate returns the absolute path of the
// file that won.
TEST_F(PackFolders, ProgramFolderThenParentThenInstallFolder)
{
    const QStringList names = deckNames(2, CardSizeClass::Small);
    makePack(install(), QStringLiteral("KyxCards06A"), names, Qt::blue);
    EXPECT_EQ(colourOf(store().loadDeck(2, CardSizeClass::Small).faces[1]), 0x0000ffu);

    makePack(parent(), QStringLiteral("KyxCards06A"), names, Qt::green);
    EXPECT_EQ(colourOf(store().loadDeck(2, CardSizeClass::Small).faces[1]), 0x00ff00u);

    makePack(program(), QStringLiteral("KyxCards06A"), names, Qt::red);
    const DeckPictures deck = store().loadDeck(2, CardSizeClass::Small);
    EXPECT_TRUE(deck.ok);
    EXPECT_EQ(deck.faceSet, 2);
    EXPECT_FALSE(deck.missing.has_value());
    EXPECT_EQ(colourOf(deck.face(Card(Rank::Ace, Suit::Spades))), 0xff0000u);
    EXPECT_EQ(colourOf(deck.symbol(Suit::Clubs)), 0xff0000u);
    EXPECT_EQ(store().locate(Pack::Cards06A),
              QDir(program()).absoluteFilePath(QStringLiteral("KyxCards06A.rcc")));
}

// After loading, the pack's resource tree is no longer mounted, so its resource paths do not
// exist. The decoded images stay usable. A single picture() load releases the pack in the same
// way.
TEST_F(PackFolders, PackIsReleasedAfterThePicturesAreTaken)
{
    makePack(parent(), QStringLiteral("KyxCards06A"), deckNames(2, CardSizeClass::Small), Qt::red);
    const DeckPictures deck = store().loadDeck(2, CardSizeClass::Small);
    ASSERT_TRUE(deck.ok);
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/KyxCards06A/Ch06Mod")));
    // The pictures stay usable after the release.
    EXPECT_EQ(colourOf(deck.faces[36]), 0xff0000u);
    EXPECT_TRUE(store().picture(QStringLiteral("Ch06Mod"), Pack::Cards06A).ok);
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/KyxCards06A/Ch06Mod")));
}

// Sets 9 and 40 use the same names but come from packs A and C, so the colours show which pack
// each load used.
TEST_F(PackFolders, Deck40ComesFromPackCAndDeck9FromPackA)
{
    makePack(program(), QStringLiteral("KyxCards06A"), deckNames(9, CardSizeClass::Medium),
             Qt::red);
    makePack(program(), QStringLiteral("KyxCards06C"), deckNames(40, CardSizeClass::Medium),
             Qt::blue);
    const DeckPictures nine = store().loadDeck(9, CardSizeClass::Medium);
    const DeckPictures forty = store().loadDeck(40, CardSizeClass::Medium);
    ASSERT_TRUE(nine.ok);
    ASSERT_TRUE(forty.ok);
    EXPECT_EQ(colourOf(nine.faces[1]), 0xff0000u);
    EXPECT_EQ(colourOf(forty.faces[1]), 0x0000ffu);
}

TEST_F(PackFolders, MissingPackGivesTheMessageAndTheBuiltInDefaults)
{
    const ResourceStore s = store();
    // Set 35 belongs to pack KyxCards06B, which is in none of the folders. The deck falls back to
    // set 0, reports the missing file by name and message, and still fills all 36 faces, here at
    // 146 x 198 for the medium class.
    const DeckPictures deck = s.loadDeck(35, CardSizeClass::Medium);
    EXPECT_FALSE(deck.ok);
    EXPECT_EQ(deck.faceSet, 0);
    ASSERT_TRUE(deck.missing.has_value());
    EXPECT_EQ(deck.missing->fileName, "KyxCards06B.rcc");
    EXPECT_EQ(deck.missing->message(), "Can`t find the file KyxCards06B.rcc");
    for (int i = 1; i <= 36; ++i) {
        EXPECT_FALSE(deck.faces[static_cast<size_t>(i)].isNull()) << i;
    }
    EXPECT_EQ(deck.faces[1].size(), QSize(146, 198));

    // The same missing pack takes the backs down to the built-in set.
    const BackPictures backs = s.loadBacks(7, CardSizeClass::Medium, false);
    EXPECT_FALSE(backs.ok);
    EXPECT_EQ(backs.backSet, 0);
    EXPECT_FALSE(backs.resetFaceSet);
    ASSERT_TRUE(backs.missing.has_value());
    EXPECT_EQ(backs.missing->fileName, "KyxCards06B.rcc");
    for (const QImage &back : backs.first) {
        EXPECT_EQ(back.size(), QSize(71, 96));
    }
    // The second images are filled through index 9, so both back rows are complete after the
    // fallback.
    EXPECT_FALSE(backs.second[9].isNull());

    // Back set 0 in the large class also lives in pack B; losing it resets the faces.
    const BackPictures zero = s.loadBacks(0, CardSizeClass::Large, true);
    EXPECT_TRUE(zero.resetFaceSet);
    EXPECT_TRUE(zero.missing.has_value());

    // Back set 0 in the small class is built in and needs no pack.
    const BackPictures small = s.loadBacks(0, CardSizeClass::Small, false);
    EXPECT_TRUE(small.ok);
    EXPECT_FALSE(small.missing.has_value());

    // Without KyxBackG03 any pattern falls back to pattern 2 with tint 0, the built-in background,
    // and the image is still filled.
    const Background bg = s.loadBackground(5, 3, false);
    EXPECT_FALSE(bg.ok);
    EXPECT_EQ(bg.pattern, 2);
    EXPECT_EQ(bg.tint, 0);
    EXPECT_FALSE(bg.image.isNull());
    ASSERT_TRUE(bg.missing.has_value());
    EXPECT_EQ(bg.missing->message(), "Can`t find the file KyxBackG03.rcc");

    // A single picture from a missing pack reports that pack's file name.
    const Picture graph = s.picture(QStringLiteral("BGLilu"), Pack::CGraph1);
    EXPECT_FALSE(graph.ok);
    ASSERT_TRUE(graph.missing.has_value());
    EXPECT_EQ(graph.missing->fileName, "KyxCGraph1.rcc");
}

TEST_F(PackFolders, BuiltInBackgroundAndNoBackgroundNeedNoPack)
{
    // Pattern 2 with tint 0 needs no pack.
    const Background builtin = store().loadBackground(2, 0, true);
    EXPECT_TRUE(builtin.ok);
    EXPECT_FALSE(builtin.missing.has_value());
    EXPECT_FALSE(builtin.image.isNull());

    // Pattern 0 means no background: the load succeeds with a null image, whatever the tint.
    const Background none = store().loadBackground(0, 4, true);
    EXPECT_TRUE(none.ok);
    EXPECT_TRUE(none.image.isNull());
}

TEST_F(PackFolders, IncompleteOrBrokenPackFallsBackWithoutAMissingFileMessage)
{
    // A pack that lacks one face: the set cannot be shown, the file is there.
    QStringList names = deckNames(3, CardSizeClass::Small);
    // The pack keeps every name but the Ace of Spades in set 3. The file exists, so no
    // missing-file message is given, yet the whole set is dropped for set 0 and the faces are
    // still filled.
    names.removeAll(QStringLiteral("Pi5AAnc"));
    makePack(program(), QStringLiteral("KyxCards06A"), names, Qt::red);
    const DeckPictures deck = store().loadDeck(3, CardSizeClass::Small);
    EXPECT_FALSE(deck.ok);
    EXPECT_EQ(deck.faceSet, 0);
    EXPECT_FALSE(deck.missing.has_value());
    EXPECT_FALSE(deck.faces[36].isNull());

    // A file that is not a resource file counts as missing.
    QFile junk(QDir(program()).filePath(QStringLiteral("KyxBackG03.rcc")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a resource file");
    junk.close();
    const Background bg = store().loadBackground(7, 1, true);
    EXPECT_EQ(bg.pattern, 2);
    ASSERT_TRUE(bg.missing.has_value());
    EXPECT_EQ(bg.missing->fileName, "KyxBackG03.rcc");
}

TEST_F(PackFolders, OutOfRangeChoicesFallBackToTheDefaults)
{
    // Face sets 48 and -1 are outside the range and become set 0.
    EXPECT_EQ(store().loadDeck(48, CardSizeClass::Small).faceSet, 0);
    EXPECT_EQ(store().loadDeck(-1, CardSizeClass::Small).faceSet, 0);
    // Back set 13 is outside the range and becomes set 0.
    EXPECT_EQ(store().loadBacks(13, CardSizeClass::Small, false).backSet, 0);
    // Pattern 11 falls back to pattern 2 and is reported as not ok. Tint 7 also makes the load not
    // ok.
    const Background bg = store().loadBackground(11, 0, true);
    EXPECT_EQ(bg.pattern, 2);
    EXPECT_FALSE(bg.ok);
    EXPECT_FALSE(store().loadBackground(3, 7, true).ok);
}

} // namespace
