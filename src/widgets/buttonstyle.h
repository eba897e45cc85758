// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The colour and geometry rules of the owner-drawn push button, kept free of Qt so
// they can be checked without a widget. Heights are button heights in pixels; the
// face is one pixel narrower and lower than the button, which leaves room for the
// pressed shift.
namespace moravel {

// Colour scheme of a button; the values are the ones stored by dialogs (0 to 7).
enum class TColorSB : std::uint8_t { DRed, DGreen, DBlue, DNavy, DYellow, DViolet, DOrang, DCards };
inline constexpr int ColorSBCount = 8;

// The three standard heights: 30, 45 and 60 pixels.
enum class THeightSB : std::uint8_t { D30, D45, D60 };

// What the face is drawn for; passed to the drawButton listeners.
struct ButtonDrawState {
    bool pressed = false;
    bool disabled = false;
    bool focused = false;
    constexpr bool operator==(const ButtonDrawState &) const = default;
};

namespace buttonstyle {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    constexpr bool operator==(const Rgb &) const = default;
};

constexpr Rgb rgbFromHex(std::uint32_t rrggbb)
{
    return {static_cast<int>((rrggbb >> 16) & 0xFF), static_cast<int>((rrggbb >> 8) & 0xFF),
            static_cast<int>(rrggbb & 0xFF)};
}

inline constexpr int MaxLightening = 100;

int heightOf(THeightSB height); // 30, 45 or 60

// 1, 2 or 3 for exactly 30, 45 or 60 pixels; 0 for any other (free) height.
int heightClass(int height);
// 8, 13 or 17 scaled to the height: the picture set is chosen by height
// (up to 30, 31 to 45, above 45) and its cap width scaled by h / 30, 45 or 60.
int capWidth(int height);
// Height of the picture set used for a button height: 29, 44 or 59.
int pictureHeight(int height);
// "R29_L", "Q44_2", ...: set letter R (or Q for the new buttons), picture height
// and part: 'L' left cap, 'R' right cap, '2' middle.
std::string pictureName(int height, bool nata, char part);

// Shading of the middle in the red scheme for a standard height: one colour per
// row 1 to h - 1 (index 0 is row 1). Empty for a free height.
std::span<const std::uint32_t> rowTable(int height);
// Row i (1 to h - 1) of the table, or black outside it.
Rgb rowColour(int height, int row);

// Step 1 of recolouring: the channel permutation of a scheme.
Rgb permute(Rgb c, TColorSB scheme);
// Step 2: move every channel k percent of the way to white (k clamped to 0..100).
Rgb lighten(Rgb c, int k);
// Pixels of the new-button pictures this far from pure red or farther are their
// drawing's neutral parts (outline, shadow) and keep their colour.
bool isFarFromRed(Rgb c);
// The whole rule; nataPicture marks pixels of the "Q" pictures.
Rgb recolour(Rgb c, TColorSB scheme, int k, bool nataPicture = false);
// The relative luminance of an sRGB colour, 0 (black) to 1 (white), as contrast ratios use it.
double relativeLuminance(Rgb c);
// Red pictures are drawn untouched in the red scheme without lightening.
bool needsRecolouring(TColorSB scheme, int k);

// Focus outline of the classic buttons: inset from the face edges and the corner
// (ellipse) size of the rounded rectangle.
struct FocusInset {
    int dx = 0;
    int dy = 0;
    int corner = 0;
    constexpr bool operator==(const FocusInset &) const = default;
};
FocusInset focusInset(int height);
Rgb focusOutlineColour(TColorSB scheme);

// Focus dots of the new buttons: diameter, distance of the centre from each end.
int dotDiameter(int height);
int dotOffset(int height);
Rgb dotColour(TColorSB scheme);

// Left edge of a left-hand glyph: 15, 18, 20, or round(1.6 w) at free heights.
int glyphOffset(int height);
// Where a caption with the glyph margin starts, counted from the glyph's far edge
// offset: glyph width + this value (25, 28, 30 or round(1.6 w) + 10).
int captionGlyphMargin(int height);

} // namespace buttonstyle
} // namespace moravel
