// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QStandardPaths>
#include <memory>

// Q_INIT_RESOURCE declares the generated initialiser in the enclosing namespace,
// so this stays global, and static rather than in an unnamed namespace.
static void moravelInitBuiltinResources()
{
    // Registers the resources compiled in under the name moravel_builtin.
    Q_INIT_RESOURCE(moravel_builtin);
}

namespace moravel::resources {
namespace {

void ensureBuiltins()
{
    // The language initialises a function-local static only once, even on concurrent first calls.
    // The built-ins are therefore registered exactly once per process.
    static const bool once = [] {
        moravelInitBuiltinResources();
        return true;
    }();
    (void)once;
}

// Keeps a pack registered while a batch of pictures is taken.
class Registration {
public:
    // Every Registration ensures the built-ins first, so those resources exist whatever pack is
    // asked for. Builtin itself needs no file.
    Registration(const ResourceStore &store, Pack pack)
    {
        ensureBuiltins();
        if (pack == Pack::Builtin) {
            m_ok = true;
            return;
        }
        m_path = store.locate(pack);
        if (m_path.isEmpty()) {
            // The file name is kept so the caller can report which pack was not found.
            m_missing = MissingPack{packFileName(pack)};
            return;
        }
        m_ok = QResource::registerResource(m_path);
        if (!m_ok) { // unreadable or not a resource file: as good as missing
            m_missing = MissingPack{packFileName(pack)};
            // Clearing the path stops the destructor from unregistering a file that was never
            // registered.
            m_path.clear();
        }
    }
    ~Registration()
    {
        if (!m_path.isEmpty()) {
            // The pack stays registered only for the lifetime of this object, which is one
            // picture, data or load call. Nothing taken from it may point into it afterwards.
            QResource::unregisterResource(m_path);
        }
    }
    Registration(const Registration &) = delete;
    Registration &operator=(const Registration &) = delete;

    bool ok() const { return m_ok; }
    const std::optional<MissingPack> &missing() const { return m_missing; }

private:
    QString m_path;
    bool m_ok = false;
    std::optional<MissingPack> m_missing;
};

QImage take(Pack pack, const QString &name)
{
    // Copied out, so that the image outlives the pack's registration.
    QImage image(packRoot(pack) + name);
    if (!image.isNull()) {
        image.detach();
    }
    return image;
}

} // namespace

QString missingFileMessage(const QString &fileName)
{
    // The backtick spelling is kept as it stands, matching MusicFileError.
    return QStringLiteral("Can`t find the file ") + fileName;
}

QString MissingPack::message() const
{
    return missingFileMessage(fileName);
}

QString programDirectory()
{
    // /proc rather than QCoreApplication: callers may run before (or without) an application.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    // Empty when the link cannot be read. defaultPackFolders then skips the program-relative
    // folder, and defaultSoundFont's first root becomes "/share" after cleaning.
    return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
}

QStringList defaultPackFolders()
{
    // Order matters, because locate returns the first folder holding a readable pack. The user's
    // data folders win over the program's prefix, the install folder and the build tree.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QStringList folders{dataHome + QStringLiteral("/Kyx/Moravel"),
                        dataHome + QStringLiteral("/Kyx")};
    const QString programDir = programDirectory();
    // An installed tree moved to another prefix (or unpacked from a package) finds its own data.
    if (!programDir.isEmpty()) {
        folders << QDir::cleanPath(programDir + QStringLiteral("/../share/moravel"));
    }
#ifdef MORAVEL_INSTALL_DATADIR
    // Not added again when the program-relative path already gave the same folder.
    if (!folders.contains(QStringLiteral(MORAVEL_INSTALL_DATADIR))) {
        folders << QStringLiteral(MORAVEL_INSTALL_DATADIR);
    }
#endif
#if defined(MORAVEL_BUILD_PACKS_DIR) && defined(MORAVEL_BUILD_ROOT)
    // Only a program run from its build tree finds the packs it has just built, so an
    // installed copy never leans on a build tree that happens to still exist.
    if (!programDir.isEmpty() &&
        (programDir + QLatin1Char('/')).startsWith(QStringLiteral(MORAVEL_BUILD_ROOT "/"))) {
        folders << QStringLiteral(MORAVEL_BUILD_PACKS_DIR);
    }
#endif
    return folders;
}

ResourceStore::ResourceStore(QStringList folders) : m_folders(std::move(folders)) {}

QString ResourceStore::locate(Pack pack) const
{
    const QString file = packFileName(pack);
    // Builtin has no file name, so locate returns empty for it. available() treats it separately.
    if (file.isEmpty()) {
        return {};
    }
    for (const QString &folder : m_folders) {
        const QFileInfo info(QDir(folder), file);
        if (info.isFile() && info.isReadable()) {
            // The absolute path is returned, so QResource registration and unregistration use the
            // same string.
            return info.absoluteFilePath();
        }
    }
    return {};
}

bool ResourceStore::available(Pack pack) const
{
    return pack == Pack::Builtin || !locate(pack).isEmpty();
}

Picture ResourceStore::picture(const QString &name, Pack pack) const
{
    Picture result;
    // The registration lasts until this function returns. take copies the image so it stays valid
    // after that.
    const Registration reg(*this, pack);
    result.missing = reg.missing();
    if (reg.ok()) {
        result.image = take(pack, name);
        // ok is true only when the pack registered and the named picture decoded. missing is set
        // only when the pack itself was absent or unusable.
        result.ok = !result.image.isNull();
    }
    return result;
}

QByteArray ResourceStore::data(const QString &name, Pack pack) const
{
    const Registration reg(*this, pack);
    if (!reg.ok()) {
        return {};
    }
    // The bytes are read fully while the pack is still registered.
    QFile file(packRoot(pack) + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

DeckPictures ResourceStore::loadDeck(int faceSet, CardSizeClass size) const
{
    // Fills the deck from one set. It returns false at the first missing face and leaves the deck
    // partly filled, so the fallback starts from a fresh DeckPictures.
    auto load = [&](int set, DeckPictures &deck) {
        const Pack pack = facePack(set);
        const Registration reg(*this, pack);
        deck.missing = reg.missing();
        if (!reg.ok()) {
            return false;
        }
        // Card indices 1..36 cover every face. faces[0] is not filled here.
        for (int i = 1; i <= 36; ++i) {
            const Card c = Card::fromIndex(i);
            deck.faces[static_cast<size_t>(i)] = take(pack, faceName(c, set, size));
            if (deck.faces[static_cast<size_t>(i)].isNull()) {
                return false;
            }
        }
        for (const Suit s : AllSuits) {
            // A missing symbol does not fail the load; it simply stays a null image.
            deck.symbols[static_cast<size_t>(s) - 1] = take(pack, symbolName(s, set, size));
        }
        deck.faceSet = set;
        // Non-small faces narrower than 140 pixels mark the deck as narrow. A Large face 120
        // pixels wide is narrow; small decks never are.
        deck.narrow = size != CardSizeClass::Small && deck.faces[1].width() < 140;
        return true;
    };

    DeckPictures deck;
    if (faceSet >= 0 && faceSet < FaceSetCount && load(faceSet, deck)) {
        deck.ok = true;
        return deck;
    }
    // The first attempt's missing-pack report is kept, so the caller can name the pack that was
    // asked for rather than the fallback's.
    const std::optional<MissingPack> missing = deck.missing;
    deck = DeckPictures{};
    // Set 0 maps to Pack::Builtin through facePack. Its result is not checked, and ok stays false
    // in any case.
    load(0, deck);
    deck.missing = missing;
    deck.ok = false;
    return deck;
}

BackPictures ResourceStore::loadBacks(int backSet, CardSizeClass size, bool narrow) const
{
    auto load = [&](int set, Pack pack, CardSizeClass sz, BackPictures &backs) {
        const Registration reg(*this, pack);
        backs.missing = reg.missing();
        if (!reg.ok()) {
            return false;
        }
        for (int i = 0; i < BackCount; ++i) {
            backs.first[static_cast<size_t>(i)] = take(pack, backName(i, false, set, sz, narrow));
            backs.second[static_cast<size_t>(i)] = take(pack, backName(i, true, set, sz, narrow));
            if (backs.first[static_cast<size_t>(i)].isNull() ||
                backs.second[static_cast<size_t>(i)].isNull()) {
                return false;
            }
        }
        backs.backSet = set;
        return true;
    };

    BackPictures backs;
    const bool valid = backSet >= 0 && backSet < BackSetCount;
    // Only set 0 at small size ships inside the program. Every other valid set and size is looked
    // for in Cards06B.
    const Pack pack =
        valid && backSet == 0 && size == CardSizeClass::Small ? Pack::Builtin : Pack::Cards06B;
    if (valid && load(backSet, pack, size, backs)) {
        backs.ok = true;
        return backs;
    }
    const std::optional<MissingPack> missing = backs.missing;
    backs = BackPictures{};
    // The program holds the small pictures of set 0 only; the table scales them.
    load(0, Pack::Builtin, CardSizeClass::Small, backs);
    backs.missing = missing;
    // True only when set 0 was asked for at Medium or Large size and Cards06B was absent or could
    // not be registered.
    backs.resetFaceSet = backSet == 0 && missing.has_value();
    return backs;
}

Background ResourceStore::loadBackground(int pattern, int tint, bool smallWindow) const
{
    Background bg;
    // Pattern 0 means no background picture. It counts as success, with a null image.
    if (pattern == 0) {
        bg.ok = true;
        return bg;
    }
    const bool valid =
        pattern >= 1 && pattern <= BackgroundPatternCount && tint >= 0 && tint < TintCount;
    // Pattern 2 with tint 0 skips the pack and uses the built-in "FonG" below.
    if (valid && !(pattern == 2 && tint == 0)) {
        const Picture pic = picture(backgroundName(pattern, tint, smallWindow), Pack::BackG03);
        bg.missing = pic.missing;
        if (pic.ok) {
            bg.pattern = pattern;
            bg.tint = tint;
            bg.image = pic.image;
            bg.ok = true;
            return bg;
        }
    }
    // Every failure ends here, on pattern 2, tint 0 and the built-in image. For example, pattern
    // 5, tint 3 without the pack gives FonG with ok false and missing set. ok is true only when
    // pattern 2, tint 0 was what was asked for.
    bg.pattern = 2;
    bg.tint = 0;
    bg.image = picture(QStringLiteral("FonG")).image;
    bg.ok = valid && pattern == 2 && tint == 0;
    return bg;
}

} // namespace moravel::resources
