// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "core/card.h"
#include "records/optionstabs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace moravel::records {
namespace {

// Text row of the first face set's name; set i takes row FirstFaceSetRow + i, so set 2 is named by
// row 306.
constexpr int FirstFaceSetRow = 304;

// The four cards of the face set preview: "Вч", "Дб", "Кк", "Тп".
constexpr std::array<Card, 4> PreviewCards{
    Card(Rank::Jack, Suit::Hearts), Card(Rank::Queen, Suit::Diamonds),
    Card(Rank::King, Suit::Clubs), Card(Rank::Ace, Suit::Spades)};

} // namespace

OptionsTabCards::OptionsTabCards(TFormOptions &dialog)
    : OptionsTab(dialog, QStringLiteral("TabSheet2"))
{
    auto *layout = new QVBoxLayout(this);
    m_faceSet = makeOptionsCombo(QStringLiteral("ComboBox1"), FaceSetCount, this);
    m_faceSet->setMaxVisibleItems(16);
    for (int i = 0; i < FaceSetCount; ++i) {
        // Each list item gets the icon of the face set at the same index, so item i, its icon and
        // its name all stand for set i.
        m_faceSet->setItemIcon(i, resources().faceSetIcon(i));
    }
    layout->addWidget(m_faceSet);
    m_facePreview = new QLabel(this);
    m_facePreview->setObjectName(QStringLiteral("ImageCards"));
    m_facePreview->setAlignment(Qt::AlignCenter);
    // The label is kept 8 pixels taller than one preview card, so the strip of four cards fits
    // even before a picture is set.
    m_facePreview->setMinimumHeight(OptionsResources::PreviewCardHeight + 8);
    layout->addWidget(m_facePreview);
    auto *downloads = new QHBoxLayout;
    downloads->addWidget(
        makeDownloadButton(QStringLiteral("ButtonDLLCardsA_1"), OptionsPack::Cards06A));
    downloads->addWidget(
        makeDownloadButton(QStringLiteral("ButtonDLLCardsB_1"), OptionsPack::Cards06B));
    downloads->addWidget(
        makeDownloadButton(QStringLiteral("ButtonDLLCardsC_1"), OptionsPack::Cards06C));
    layout->addLayout(downloads);
    layout->addStretch(1);
}

void OptionsTabCards::applyTexts()
{
    for (int i = 0; i < FaceSetCount; ++i) {
        m_faceSet->setItemText(i, t(FirstFaceSetRow + i));
    }
}

void OptionsTabCards::loadControls()
{
    // A stored value outside the list is pulled to the nearest end, so -1 selects item 0 and a
    // value past the end selects the last item.
    m_faceSet->setCurrentIndex(std::clamp(settings().faceSet, 0, FaceSetCount - 1));
    updateFacePreview();
}

void OptionsTabCards::connectControls()
{
    connect(m_faceSet, &QComboBox::currentIndexChanged, this,
            guarded([this](int i) { onFaceSet(i); }));
}

void OptionsTabCards::updateFacePreview()
{
    constexpr int gap = 4;
    // Four cards side by side with three 4-pixel gaps between them: for a card width W the strip
    // is 4W + 12 wide.
    QImage strip(4 * OptionsResources::PreviewCardWidth + 3 * gap,
                 OptionsResources::PreviewCardHeight, QImage::Format_ARGB32_Premultiplied);
    // The strip starts transparent, so the gaps between the cards show whatever lies behind the
    // label.
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    int x = 0;
    for (Card card : PreviewCards) {
        p.drawImage(x, 0, resources().facePicture(settings().faceSet, card));
        x += OptionsResources::PreviewCardWidth + gap;
    }
    // The painter is ended before the image is turned into a pixmap, so every card is drawn in the
    // copy.
    p.end();
    m_facePreview->setPixmap(QPixmap::fromImage(strip));
}

void OptionsTabCards::onFaceSet(int index)
{
    // The combo reports -1 when it has no current item; nothing is stored then.
    if (index < 0) {
        return;
    }
    // A set whose pictures are not available falls back to set 0. The combo is moved back while
    // the quietControls() guard lives, and the setting below is written as 0, so the shown item
    // and the stored set agree.
    if (!resources().faceSetAvailable(index)) {
        index = 0;
        const auto quiet = quietControls();
        m_faceSet->setCurrentIndex(0);
    }
    settings().faceSet = index;
    updateFacePreview();
    // The change is announced only after the setting and the preview both hold the new set.
    emitChanged(Effect::FaceSet);
}

} // namespace moravel::records
