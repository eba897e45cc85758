// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/optionsresources.h"

#include "core/card.h"
#include "resources/standincards.h"
#include "resources/store.h"
#include "texts/rows.h"
#include "texts/texts.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

// Until the picture store joins the build, the pictures here are drawn on the
// spot; presence and availability already follow the pack files, so the
// dialog behaves as it will with the real store.
namespace moravel::records {
namespace {

// The packs of the folders searched, plus the program's own pictures.
resources::ResourceStore store(const QStringList &folders)
{
    // Builds a new ResourceStore over the given folders on every call, so each picture method
    // below searches the folders again and nothing is cached between previews.
    return resources::ResourceStore(folders);
}

// Fits the picture into the 71×96 preview box while keeping its proportions. A 142×192 face
// becomes exactly 71×96, but a picture of other proportions comes out smaller than the box in one
// direction.
QImage previewSized(const QImage &image)
{
    return image.scaled(
        QSize(OptionsResources::PreviewCardWidth, OptionsResources::PreviewCardHeight),
        Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Maps a face set number to the pack that holds it: up to 31 is Cards06A, 32 to 39 is Cards06B,
// anything higher is Cards06C. For example, 35 gives Cards06B and 40 gives Cards06C. Callers test
// set 0 before they get here.
OptionsPack faceSetPack(int faceSet)
{
    if (faceSet <= 31) {
        return OptionsPack::Cards06A;
    }
    return faceSet <= 39 ? OptionsPack::Cards06B : OptionsPack::Cards06C;
}

QColor tintColour(int tint)
{
    // One colour per tint. The clamp means an out-of-range tint takes the nearest end colour: -1
    // gives the first entry and 9 gives the last.
    static const std::array<QColor, 7> colours{QColor(0x1e, 0x6b, 0x2f), QColor(0x8a, 0x1f, 0x1f),
                                               QColor(0xb8, 0x62, 0x14), QColor(0xb0, 0x9a, 0x1a),
                                               QColor(0x3a, 0x8c, 0xc8), QColor(0x1f, 0x2f, 0x7a),
                                               QColor(0x5e, 0x2a, 0x82)};
    return colours[static_cast<size_t>(std::clamp(tint, 0, 6))];
}

// Horizontal or vertical stripes, enough to tell the flags apart.
QImage stripes(QSize size, std::initializer_list<QColor> colours, bool vertical)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    const int n = static_cast<int>(colours.size());
    int i = 0;
    for (const QColor &c : colours) {
        // Band edges are computed as size*i/n rather than a fixed step, so the rounding remainder
        // goes to the later bands and the bands cover the unfilled image with no gap. For a width
        // of 16 and 3 colours the edges are 0, 5, 10 and 16, giving widths of 5, 5 and 6.
        const QRect r =
            vertical ? QRect(size.width() * i / n, 0,
                             size.width() * (i + 1) / n - size.width() * i / n, size.height())
                     : QRect(0, size.height() * i / n, size.width(),
                             size.height() * (i + 1) / n - size.height() * i / n);
        p.fillRect(r, c);
        ++i;
    }
    return image;
}

QImage flagImage(int language, QSize size)
{
    const QColor red(0xd0, 0x21, 0x2b), white(Qt::white), blue(0x1f, 0x3f, 0x9f);
    QImage image;
    switch (language) {
    case texts::Russian:
        image = stripes(size, {white, blue, red}, false);
        break;
    case texts::German:
        image = stripes(size, {Qt::black, red, QColor(0xff, 0xce, 0x00)}, false);
        break;
    case texts::French:
        image = stripes(size, {blue, white, red}, true);
        break;
    case texts::Spanish:
        image =
            stripes(size, {red, QColor(0xf1, 0xbf, 0x00), QColor(0xf1, 0xbf, 0x00), red}, false);
        break;
    case texts::Italian:
        image = stripes(size, {QColor(0x00, 0x92, 0x46), white, red}, true);
        break;
    // A two-band field with a triangle drawn over it, running from the left edge to the centre.
    case texts::Czech: {
        image = stripes(size, {white, red}, false);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x11, 0x45, 0x7e));
        const QPointF tri[3] = {QPointF(0, 0), QPointF(size.width() / 2.0, size.height() / 2.0),
                                QPointF(0, size.height())};
        p.drawPolygon(tri, 3);
        break;
    }
    case texts::Chinese:
    case texts::Japanese:
    case texts::Korean: {
        // A single stripe only fills the field with one colour; the disc is painted on top
        // afterwards.
        image = stripes(size, {language == texts::Chinese ? red : white}, false);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const qreal r = size.height() * 0.3;
        if (language == texts::Chinese) {
            p.setBrush(QColor(0xff, 0xde, 0x00));
            p.drawEllipse(QPointF(size.width() * 0.25, size.height() * 0.3), r * 0.6, r * 0.6);
        } else {
            p.setBrush(red);
            p.drawEllipse(QPointF(size.width() / 2.0, size.height() / 2.0), r, r);
            if (language == texts::Korean) {
                p.setBrush(blue);
                // Qt measures these angles in sixteenths of a degree. The chord starts at 180° and
                // spans 180° counter-clockwise, so it covers the lower half of the disc.
                p.drawChord(QRectF(size.width() / 2.0 - r, size.height() / 2.0 - r, 2 * r, 2 * r),
                            180 * 16, 180 * 16);
            }
        }
        break;
    }
    // Every language value not listed above lands here and gets this picture.
    default: { // English
        image = stripes(size, {blue}, false);
        QPainter p(&image);
        const int w = size.width(), h = size.height();
        // The diagonal pen is a fifth of the height wide: 8 px for a 40 px flag. Each red bar sits
        // centred inside its white bar; at a width of 60 the white bar spans x 24..36 and the red
        // bar x 27..33.
        p.setPen(QPen(white, h / 5.0));
        p.drawLine(0, 0, w, h);
        p.drawLine(0, h, w, 0);
        p.fillRect(QRect(w * 2 / 5, 0, w / 5, h), white);
        p.fillRect(QRect(0, h * 2 / 5, w, h / 5), white);
        p.fillRect(QRect(w * 9 / 20, 0, w / 10, h), red);
        p.fillRect(QRect(0, h * 9 / 20, w, h / 10), red);
        break;
    }
    }
    // The frame is drawn over every flag. The rectangle is shrunk by one pixel so the right and
    // bottom edges fall inside the image.
    QPainter p(&image);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

} // namespace

QString optionsPackFileName(OptionsPack pack)
{
    // The switch names every enum value; the empty result only comes from a value outside the
    // enum.
    switch (pack) {
    case OptionsPack::Cards06A:
        return QStringLiteral("KyxCards06A.rcc");
    case OptionsPack::Cards06B:
        return QStringLiteral("KyxCards06B.rcc");
    case OptionsPack::Cards06C:
        return QStringLiteral("KyxCards06C.rcc");
    case OptionsPack::BackG03:
        return QStringLiteral("KyxBackG03.rcc");
    case OptionsPack::Calendar01:
        return QStringLiteral("KyxCalendar01.rcc");
    case OptionsPack::RadioList:
        return QStringLiteral("KyxRadio.rad");
    case OptionsPack::Radio02:
        return QStringLiteral("KyxRadio02.rcc");
    case OptionsPack::CVoice3:
        return QStringLiteral("KyxCVoice3.rcc");
    case OptionsPack::CGraph1:
        return QStringLiteral("KyxCGraph1.rcc");
    }
    return {};
}

OptionsResources::OptionsResources(QStringList folders) : m_folders(std::move(folders)) {}

// Searches the folders in order and stops at the first match. Only a regular file counts, so a
// directory with the pack's name does not make the pack present.
bool OptionsResources::present(OptionsPack pack) const
{
    const QString name = optionsPackFileName(pack);
    for (const QString &folder : m_folders) {
        if (QFileInfo(QDir(folder).filePath(name)).isFile()) {
            return true;
        }
    }
    return false;
}

bool OptionsResources::faceSetAvailable(int faceSet) const
{
    // Set 0 is the built-in set and needs no pack. Sets 1 to 47 need their pack, so set 36 is
    // available once KyxCards06B.rcc is found; 48 and above, or a negative set, never are.
    if (faceSet == 0) {
        return true;
    }
    return faceSet > 0 && faceSet < 48 && present(faceSetPack(faceSet));
}

bool OptionsResources::backSetAvailable(int backSet) const
{
    if (backSet == 0) {
        return true;
    }
    // Every back design from 1 to 12 comes from the same pack, Cards06B.
    return backSet > 0 && backSet < 13 && present(OptionsPack::Cards06B);
}

bool OptionsResources::backgroundAvailable(int picture, int tint) const
{
    // Valid pictures are 1 to 10 and valid tints are 0 to 6. Picture 2 with tint 0 needs no pack;
    // any other valid pair, such as (5, 3), needs KyxBackG03.rcc.
    if (picture < 1 || picture > 10 || tint < 0 || tint > 6) {
        return false;
    }
    return (picture == 2 && tint == 0) || present(OptionsPack::BackG03);
}

bool OptionsResources::designAvailable() const
{
    return present(OptionsPack::CGraph1);
}

QImage OptionsResources::facePicture(int faceSet, Card card) const
{
    {
        // An unavailable set is loaded as set 0. If even that deck has no face for the card, the
        // picture comes from resources::standInFace at the preview size.
        const resources::DeckPictures deck = store(m_folders).loadDeck(
            faceSetAvailable(faceSet) ? faceSet : 0, resources::CardSizeClass::Small);
        if (!deck.face(card).isNull()) {
            return previewSized(deck.face(card));
        }
    }
    // Not even the built-in set: the table's own stand-in.
    return resources::standInFace(card, QSize(PreviewCardWidth, PreviewCardHeight));
}

QImage OptionsResources::backPicture(int backSet) const
{
    {
        // Only the first entry of backs.first is shown as the preview; a null one falls through to
        // resources::standInBack.
        const resources::BackPictures backs = store(m_folders).loadBacks(
            backSetAvailable(backSet) ? backSet : 0, resources::CardSizeClass::Small, false);
        if (!backs.first[0].isNull()) {
            return previewSized(backs.first[0]);
        }
    }
    return resources::standInBack(QSize(PreviewCardWidth, PreviewCardHeight));
}

QImage OptionsResources::backgroundPicture(int picture, int tint, QSize size) const
{
    if (backgroundAvailable(picture, tint)) {
        const resources::Background bg = store(m_folders).loadBackground(picture, tint, true);
        if (!bg.image.isNull()) {
            return bg.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    // An unavailable choice is drawn as picture 2 with tint 0. An available one whose load gave a
    // null image keeps its own picture and tint.
    if (!backgroundAvailable(picture, tint)) {
        picture = 2;
        tint = 0;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(tintColour(tint));
    QPainter p(&image);
    // The stripe colour is lighter by 115 + 4·picture percent, and the lines are spaced 4 +
    // picture px apart. For picture 2 that is lighter(123) with a line every 6 px. Starting x at
    // minus the height lets diagonals that enter from the left edge also cover the bottom-left
    // corner.
    p.setPen(tintColour(tint).lighter(115 + picture * 4));
    const int step = 4 + picture;
    for (int x = -size.height(); x < size.width(); x += step) {
        p.drawLine(x, 0, x + size.height(), size.height());
    }
    return image;
}

QImage OptionsResources::largeFlag(int language) const
{
    // A picture from the store is fitted into 60×40 keeping its proportions; if there is none, the
    // flag is drawn.
    const resources::Picture flag = store(m_folders).picture(texts::largeFlagPictureName(language));
    if (flag.ok && !flag.image.isNull()) {
        return flag.image.scaled(QSize(60, 40), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return flagImage(language, QSize(60, 40));
}

QIcon OptionsResources::smallFlag(int language) const
{
    // Small flags are always drawn and never looked up in the store.
    return QIcon(QPixmap::fromImage(flagImage(language, QSize(16, 11))));
}

QIcon OptionsResources::faceSetIcon(int faceSet) const
{
    QImage image(14, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The colour tells which pack holds the set: green for the built-in set 0, blue for Cards06A,
    // red for Cards06B and purple for Cards06C.
    const QColor colour = faceSet == 0                                    ? QColor(0x30, 0x90, 0x30)
                          : faceSetPack(faceSet) == OptionsPack::Cards06A ? QColor(0x2f, 0x5f, 0xbf)
                          : faceSetPack(faceSet) == OptionsPack::Cards06B
                              ? QColor(0xb0, 0x30, 0x30)
                              : QColor(0x80, 0x40, 0xa0);
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1.5, 0.5, 11, 15), 2, 2);
    return QIcon(QPixmap::fromImage(image));
}

QImage OptionsResources::formPicture(int language) const
{
    if (designAvailable()) {
        const resources::Picture strip = store(m_folders).picture(
            QStringLiteral("GFormOpt") + texts::imageLanguageCode(language),
            resources::Pack::CGraph1);
        if (strip.ok && !strip.image.isNull()) {
            return strip.image;
        }
    }
    // Without the CGraph1 pack the result is a null image. With the pack but no strip for this
    // language, a 400×60 gradient is drawn instead, carrying the Options caption in that language.
    if (!designAvailable()) {
        return {};
    }
    QImage image(400, 60, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 60);
    g.setColorAt(0, QColor(0x9a, 0x7a, 0xc0));
    g.setColorAt(1, QColor(0x5a, 0x3a, 0x80));
    p.fillRect(image.rect(), g);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(30);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, texts::textIn(texts::Row::Options, language));
    return image;
}

} // namespace moravel::records
