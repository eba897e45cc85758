// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "widgets/kyxcardsbutton.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace moravel {
namespace {

// Width of a new button and the least width sizeHint reports.
constexpr int DefaultWidth = 100;
constexpr int GlyphCaptionGap = 2; // glyph above the caption
const QColor Silver(192, 192, 192);

QColor toColour(buttonstyle::Rgb c)
{
    return {c.r, c.g, c.b};
}

} // namespace

TKyxCardsButton::TKyxCardsButton(QWidget *parent) : TKyxCardsButton(QString(), parent) {}

TKyxCardsButton::TKyxCardsButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    // Layouts may widen the button but not shrink it below minimumSizeHint; the height stays
    // fixed.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    resize(DefaultWidth, buttonstyle::heightOf(m_heightSB));
    // A thin caption over the dark band across the middle of the face reads as
    // struck through; a bold one stays legible.
    QFont f = font();
    f.setBold(true);
    setFont(f);
}

void TKyxCardsButton::setColorSB(TColorSB scheme)
{
    // Repaints only on a real change; face() sees the new scheme and rebuilds its cache.
    if (scheme != m_colorSB) {
        m_colorSB = scheme;
        update();
    }
}

void TKyxCardsButton::setColorMouse(const QColor &colour)
{
    m_colorMouse = colour;
    if (m_mouseOver && m_lightFont) {
        update();
    }
}

QColor TKyxCardsButton::fontColor() const
{
    return palette().color(QPalette::Active, QPalette::ButtonText);
}

void TKyxCardsButton::setFontColor(const QColor &colour)
{
    // From here on captionColour uses this palette colour, not the black-or-white choice; nothing
    // in this class clears the flag.
    m_ownFontColour = true;
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, colour);
    setPalette(pal);
}

void TKyxCardsButton::setLightFont(bool on)
{
    m_lightFont = on;
    update();
}

void TKyxCardsButton::setGrayDis(bool on)
{
    m_grayDis = on;
    update();
}

void TKyxCardsButton::setHeightSB(THeightSB height)
{
    const bool changed = height != m_heightSB;
    m_heightSB = height;
    // Resize and updateGeometry run even for the same height, so a button at a free height returns
    // to the standard one.
    m_hintHeight = buttonstyle::heightOf(height);
    resize(width(), m_hintHeight);
    updateGeometry();
    if (changed) {
        update();
    }
}

void TKyxCardsButton::setKLightSB(int percent)
{
    // A byte above 100 would push channels past white; clamp instead.
    percent = std::clamp(percent, 0, buttonstyle::MaxLightening);
    if (percent != m_kLightSB) {
        m_kLightSB = percent;
        update();
    }
}

void TKyxCardsButton::setKontur(bool on)
{
    m_kontur = on;
    update();
}

void TKyxCardsButton::setSmooth(bool on)
{
    m_smooth = on;
    update();
}

void TKyxCardsButton::setNata(bool on)
{
    m_nata = on;
    update();
}

void TKyxCardsButton::setGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    updateGeometry();
    update();
}

void TKyxCardsButton::setGlyphPlacement(GlyphPlace place)
{
    m_glyphPlace = place;
    update();
}

void TKyxCardsButton::setGlyphMargin(bool on)
{
    m_glyphMargin = on;
    update();
}

ButtonDrawState TKyxCardsButton::drawState() const
{
    return {isDown(), !isEnabled(), hasFocus()};
}

QColor TKyxCardsButton::captionColour() const
{
    // Order: grey when disabled with GrayDis, then the mouse-over colour, then an own colour, then
    // the contrast choice.
    if (!isEnabled() && m_grayDis) {
        return Silver;
    }
    if (m_lightFont && m_mouseOver) {
        return m_colorMouse;
    }
    return m_ownFontColour ? fontColor() : readableCaptionColour();
}

QColor TKyxCardsButton::readableCaptionColour() const
{
    const QImage &image = face();
    const QRect caption = captionRect();
    const int cap = buttonstyle::capWidth(height());
    const int half = std::max(1, QFontMetrics(font()).ascent() / 2);
    // Rows checked are the caption's centre row plus and minus half the font ascent, clipped to
    // the image; columns run between the caps.
    const int top = std::max(0, caption.center().y() - half);
    const int bottom = std::min(image.height() - 1, caption.center().y() + half);
    // The worst contrast each colour has on any row behind the caption (WCAG ratio).
    double worstOnWhite = 21.0;
    double worstOnBlack = 21.0;
    for (int y = top; y <= bottom; ++y) {
        double sum = 0;
        int n = 0;
        for (int x = cap; x < image.width() - cap; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Transparent pixels stay out of the row average.
            if (c.alpha() > 0) {
                sum += buttonstyle::relativeLuminance({c.red(), c.green(), c.blue()});
                ++n;
            }
        }
        // Rows with no opaque pixel are skipped; if every row is, both ratios stay 21 and black
        // wins.
        if (n == 0) {
            continue;
        }
        const double luminance = sum / n;
        // A row average of 0.2 gives 1.05 / 0.25 = 4.2 against white and 0.25 / 0.05 = 5 against
        // black, so black is chosen.
        worstOnWhite = std::min(worstOnWhite, 1.05 / (luminance + 0.05));
        worstOnBlack = std::min(worstOnBlack, (luminance + 0.05) / 0.05);
    }
    return worstOnWhite > worstOnBlack ? QColor(Qt::white) : QColor(Qt::black);
}

QPoint TKyxCardsButton::glyphPosition() const
{
    if (m_glyph.isNull()) {
        return {};
    }
    const QSize g = m_glyph.deviceIndependentSize().toSize();
    const int h = height();
    const int faceWidth = width() - 1;
    // Centred in the face, which is one pixel lower than the button: h = 30 with a 16-pixel glyph
    // gives (30 - 16 - 1) / 2 = 6.
    const int y = (h - g.height() - 1) / 2;
    switch (m_glyphPlace) {
    case GlyphPlace::Left:
        return {buttonstyle::glyphOffset(h), y};
    case GlyphPlace::Right:
        // Mirrors Left: a 100-wide button at h = 30 with a 16-pixel glyph gives 99 - 15 - 16 = 68.
        return {faceWidth - buttonstyle::glyphOffset(h) - g.width(), y};
    case GlyphPlace::Top:
        break;
    }
    const int x = (faceWidth - g.width()) / 2;
    if (text().isEmpty()) {
        return {x, y};
    }
    // Glyph and caption line as one block, so the caption never covers the glyph.
    const int block = g.height() + GlyphCaptionGap + QFontMetrics(font()).height();
    // A 16-pixel glyph, the 2-pixel gap and a 15-pixel line make 33, so at h = 45 the block starts
    // at (44 - 33) / 2 = 5; a block taller than the face starts at 0.
    return {x, std::max(0, (h - 1 - block) / 2)};
}

QRect TKyxCardsButton::captionRect() const
{
    QRect rect(0, 0, width() - 1, height() - 1);
    if (m_nata) {
        rect.translate(0, -1);
    }
    if (m_glyph.isNull()) {
        return rect;
    }
    const QSize g = m_glyph.deviceIndependentSize().toSize();
    if (m_glyphPlace == GlyphPlace::Top) {
        const int top = glyphPosition().y() + g.height() + GlyphCaptionGap;
        return QRect(rect.left(), top, rect.width(), QFontMetrics(font()).height());
    }
    if (!m_glyphMargin) {
        return rect;
    }
    // A 16-pixel glyph at h = 30 gives 16 + 25 = 41: the caption starts at 41, or, on a 100-wide
    // button with the glyph on the right, ends at 100 - 1 - 41 - 1 = 57.
    const int margin = g.width() + buttonstyle::captionGlyphMargin(height());
    if (m_glyphPlace == GlyphPlace::Left) {
        rect.setLeft(margin);
    } else {
        rect.setRight(width() - 1 - margin - 1);
    }
    return rect;
}

QSize TKyxCardsButton::sizeHint() const
{
    // Uses the height set by setHeightSB, so a free height does not change the hint.
    const int w = buttonstyle::capWidth(m_hintHeight);
    // Two cap widths on each side: a 60-pixel caption at h = 30 gives 92, raised to 100; a
    // 16-pixel glyph beside it adds 41, giving 133.
    int content = QFontMetrics(font()).horizontalAdvance(text()) + 4 * w;
    if (!m_glyph.isNull() && m_glyphPlace != GlyphPlace::Top) {
        content += m_glyph.deviceIndependentSize().toSize().width() +
                   buttonstyle::captionGlyphMargin(m_hintHeight);
    }
    return {std::max(DefaultWidth, content), m_hintHeight};
}

QSize TKyxCardsButton::minimumSizeHint() const
{
    return sizeHint();
}

const QImage &TKyxCardsButton::face() const
{
    const buttonface::FaceOptions options{m_colorSB, m_kLightSB, m_nata, m_smooth};
    // Rebuilt only when the size or a face option changed; the returned reference stays valid
    // until a later call rebuilds it.
    if (m_face.isNull() || m_faceSize != size() || !(m_faceOptions == options)) {
        m_face = buttonface::paintFace(size(), options);
        m_faceSize = size();
        m_faceOptions = options;
    }
    return m_face;
}

void TKyxCardsButton::paintEvent(QPaintEvent *)
{
    const ButtonDrawState state = drawState();
    // While pressed, everything moves one pixel right and down into the column and row the face
    // leaves free.
    const QPoint shift = state.pressed ? QPoint(1, 1) : QPoint(0, 0);
    QPainter painter(this);
    painter.drawImage(shift, face());
    if (!m_glyph.isNull()) {
        painter.drawPixmap(glyphPosition() + shift, m_glyph);
    }
    if (!text().isEmpty()) {
        painter.setFont(font());
        painter.setPen(captionColour());
        painter.drawText(captionRect().translated(shift),
                         Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
    }
    // Listeners draw over face, glyph and caption but under the focus mark.
    emit drawButton(painter, QRect(shift, QSize(width() - 1, height() - 1)), state);
    if (state.focused && m_kontur) {
        drawFocusMark(painter, shift);
    }
}

void TKyxCardsButton::drawFocusMark(QPainter &painter, QPoint shift) const
{
    const int h = height();
    const int faceWidth = width() - 1;
    const int faceHeight = h - 1;
    // save and restore keep the translation and render hint from reaching later drawing on this
    // painter.
    painter.save();
    painter.translate(shift);
    if (!m_nata) {
        const auto inset = buttonstyle::focusInset(h);
        // The half-pixel offset puts the one-pixel pen on pixel centres: h = 30 on a 100-wide
        // button gives (7.5, 4.5) and 84 x 20; a button too small for a positive size draws
        // nothing.
        const QRectF outline(inset.dx + 0.5, inset.dy + 0.5, faceWidth - 2 * inset.dx - 1,
                             faceHeight - 2 * inset.dy - 1);
        if (outline.width() > 0 && outline.height() > 0) {
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(toColour(buttonstyle::focusOutlineColour(m_colorSB)));
            painter.setBrush(Qt::NoBrush);
            // The corner is the ellipse's size; Qt takes its radius.
            const qreal radius = inset.corner / 2.0;
            painter.drawRoundedRect(outline, radius, radius);
        }
    } else {
        const int d = buttonstyle::dotDiameter(h);
        // h = 30 gives d = 4, x = 10 - 2 = 8 and y = (29 - 4) / 2 = 12; the right dot at 99 - 8 -
        // 4 = 87 mirrors it, so each centre is dotOffset from its end.
        const int x = buttonstyle::dotOffset(h) - d / 2;
        const int y = (faceHeight - d) / 2;
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toColour(buttonstyle::dotColour(m_colorSB)));
        painter.drawEllipse(QRectF(x, y, d, d));
        painter.drawEllipse(QRectF(faceWidth - x - d, y, d, d));
    }
    painter.restore();
}

void TKyxCardsButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    // The flag is set before the signal, so listeners reading isMouseOver see the new state.
    m_mouseOver = true;
    update();
    emit mouseEnter();
}

void TKyxCardsButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_mouseOver = false;
    update();
    emit mouseLeave();
}

} // namespace moravel
