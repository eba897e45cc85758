// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "widgets/buttonface.h"
#include "widgets/buttonstyle.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

class QPainter;

namespace moravel {

// The push button of every window: a face of three recoloured pictures (left cap,
// middle, right cap), a caption, an optional glyph, a mouse-over caption colour
// and a focus mark. New buttons are 100 x 30.
class TKyxCardsButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(moravel::TColorSB ColorSB READ colorSB WRITE setColorSB)
    Q_PROPERTY(QColor ColorMouse READ colorMouse WRITE setColorMouse)
    Q_PROPERTY(QColor FontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(bool LightFont READ lightFont WRITE setLightFont)
    Q_PROPERTY(bool GrayDis READ grayDis WRITE setGrayDis)
    Q_PROPERTY(moravel::THeightSB HeightSB READ heightSB WRITE setHeightSB)
    Q_PROPERTY(int KLightSB READ kLightSB WRITE setKLightSB)
    Q_PROPERTY(bool Kontur READ kontur WRITE setKontur)
    Q_PROPERTY(bool Smooth READ smooth WRITE setSmooth)
    Q_PROPERTY(bool Nata READ nata WRITE setNata)
    Q_PROPERTY(QPixmap Glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(GlyphPlace GlyphPlacement READ glyphPlacement WRITE setGlyphPlacement)
    Q_PROPERTY(bool GlyphMargin READ glyphMargin WRITE setGlyphMargin)
    Q_PROPERTY(bool MouseOver READ isMouseOver)

public:
    enum class GlyphPlace { Left, Right, Top };
    Q_ENUM(GlyphPlace)

    explicit TKyxCardsButton(QWidget *parent = nullptr);
    explicit TKyxCardsButton(const QString &text, QWidget *parent = nullptr);

    TColorSB colorSB() const { return m_colorSB; }
    void setColorSB(TColorSB scheme);
    QColor colorMouse() const { return m_colorMouse; }
    void setColorMouse(const QColor &colour);
    // The caption's normal colour; kept in the palette as ButtonText. Until it is set,
    // the caption is black or white, whichever stands out more on the face behind it.
    QColor fontColor() const;
    void setFontColor(const QColor &colour);
    bool lightFont() const { return m_lightFont; }
    void setLightFont(bool on);
    bool grayDis() const { return m_grayDis; }
    void setGrayDis(bool on);
    THeightSB heightSB() const { return m_heightSB; }
    // Resizes the button to 30, 45 or 60 pixels and makes that its size hint height.
    // Other heights come from resize()/setGeometry() and draw as free heights.
    void setHeightSB(THeightSB height);
    int kLightSB() const { return m_kLightSB; }
    void setKLightSB(int percent); // clamped to 0..100
    bool kontur() const { return m_kontur; }
    void setKontur(bool on);
    bool smooth() const { return m_smooth; }
    void setSmooth(bool on);
    bool nata() const { return m_nata; }
    void setNata(bool on);
    QPixmap glyph() const { return m_glyph; }
    void setGlyph(const QPixmap &glyph);
    GlyphPlace glyphPlacement() const { return m_glyphPlace; }
    void setGlyphPlacement(GlyphPlace place);
    // With the margin the caption is centred in the room beside the glyph rather
    // than on the whole face.
    bool glyphMargin() const { return m_glyphMargin; }
    void setGlyphMargin(bool on);

    bool isMouseOver() const { return m_mouseOver; }
    ButtonDrawState drawState() const;
    // The caption colour for the current state.
    QColor captionColour() const;
    // Where the glyph's top-left corner goes on an unshifted face; null without a glyph.
    QPoint glyphPosition() const;
    // The caption's rectangle on an unshifted face.
    QRect captionRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // After the face and caption are drawn, before the focus mark; face is the
    // face's rectangle on the button (moved by one pixel while pressed).
    void drawButton(QPainter &painter, const QRect &face, moravel::ButtonDrawState state);
    // After the mouse-over flag changed and the button was scheduled to repaint.
    void mouseEnter();
    void mouseLeave();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void drawFocusMark(QPainter &painter, QPoint shift) const;
    const QImage &face() const;
    // Black or white, whichever contrasts more with the face rows behind the caption.
    QColor readableCaptionColour() const;

    TColorSB m_colorSB = TColorSB::DRed;
    QColor m_colorMouse{255, 255, 255};
    bool m_ownFontColour = false;
    bool m_lightFont = false;
    bool m_grayDis = false;
    THeightSB m_heightSB = THeightSB::D30;
    int m_hintHeight = 30;
    int m_kLightSB = 0;
    bool m_kontur = true;
    bool m_smooth = true;
    bool m_nata = false;
    QPixmap m_glyph;
    GlyphPlace m_glyphPlace = GlyphPlace::Left;
    bool m_glyphMargin = false;
    bool m_mouseOver = false;

    // The button's own canvas: the assembled face, redrawn when size or look change.
    mutable QImage m_face;
    mutable QSize m_faceSize;
    mutable buttonface::FaceOptions m_faceOptions;
};

} // namespace moravel
