// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "widgets/buttonstyle.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace moravel::buttonstyle {
namespace {

// One shade per face row for 30-pixel buttons, 29 entries because the face is one pixel lower than
// the button; the 45 and 60 tables below hold 44 and 59 the same way, and rowColour reads row i at
// index i - 1.
constexpr std::array<std::uint32_t, 29> Rows30{
    0x800000, 0x110000, 0x875B5B, 0xE8ADAD, 0xDFA3A3, 0xD79999, 0xCF9191, 0xC88888,
    0xC27F7F, 0xBC7575, 0xB86C6C, 0xB46363, 0xB25959, 0xB05050, 0x982424, 0x880000,
    0x900000, 0x990000, 0xA10000, 0xAA0000, 0xB20000, 0xBB0000, 0xC30000, 0xCC0000,
    0xD40000, 0xDD0000, 0xE50000, 0xEE0000, 0x800000};

constexpr std::array<std::uint32_t, 44> Rows45{
    0x800000, 0x0B0000, 0x845D5D, 0xEFB4B4, 0xE9AFAF, 0xE3A9A9, 0xDDA2A2, 0xD79C9C, 0xD29696,
    0xCE9090, 0xC98B8B, 0xC48585, 0xC17F7F, 0xBD7979, 0xBA7373, 0xB76D6D, 0xB56767, 0xB26161,
    0xB25B5B, 0xB05555, 0xB04F4F, 0xAF4A4A, 0x992222, 0x880000, 0x8D0000, 0x930000, 0x990000,
    0x9E0000, 0xA40000, 0xAA0000, 0xAF0000, 0xB50000, 0xBB0000, 0xC00000, 0xC60000, 0xCC0000,
    0xD10000, 0xD70000, 0xDD0000, 0xE30000, 0xE80000, 0xEE0000, 0xF40000, 0x800000};

constexpr std::array<std::uint32_t, 59> Rows60{
    0x800000, 0x090000, 0x835E5E, 0xF3B7B7, 0xEDB2B2, 0xE8AEAE, 0xE4A9A9, 0xE0A5A5, 0xDB9F9F,
    0xD69C9C, 0xD29797, 0xCE9393, 0xCA8E8E, 0xC78A8A, 0xC48686, 0xC18181, 0xBE7D7D, 0xBD7878,
    0xB97474, 0xB76F6F, 0xB56B6B, 0xB46666, 0xB16161, 0xB05D5D, 0xAF5959, 0xAE5454, 0xAD5050,
    0xAC4B4B, 0xAC4747, 0x962121, 0x840000, 0x880000, 0x8C0000, 0x900000, 0x940000, 0x990000,
    0x9D0000, 0xA10000, 0xA50000, 0xAA0000, 0xAE0000, 0xB20000, 0xB60000, 0xBB0000, 0xBF0000,
    0xC30000, 0xC80000, 0xCC0000, 0xD00000, 0xD40000, 0xD90000, 0xDD0000, 0xE10000, 0xE50000,
    0xEA0000, 0xEE0000, 0xF20000, 0xF60000, 0x800000};

// Rounding half away from zero, on non-negative integers only: tenths and hundredths.
constexpr int roundTenths(int tenths)
{
    // Adding half before the truncating division rounds: 65 tenths gives 7 and 700 gives 70;
    // roundHundredths turns 7750 into 78.
    return (tenths + 5) / 10;
}
constexpr int roundHundredths(int hundredths)
{
    return (hundredths + 50) / 100;
}

// Rounded to nearest: capWidth(40) takes 13 * 40 / 45 = 11.56 and gets 12.
int scaled(int value, int height, int reference)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * height / reference));
}

} // namespace

// D30 and any value outside the enum give 30.
int heightOf(THeightSB height)
{
    switch (height) {
    case THeightSB::D45:
        return 45;
    case THeightSB::D60:
        return 60;
    case THeightSB::D30:
        break;
    }
    return 30;
}

int heightClass(int height)
{
    switch (height) {
    case 30:
        return 1;
    case 45:
        return 2;
    case 60:
        return 3;
    default:
        return 0;
    }
}

// Standard heights return exactly 8, 13 and 17; h = 20 gives 8 * 20 / 30 = 5.33, so 5, and heights
// above 60 scale 17 up.
int capWidth(int height)
{
    if (height <= 30) {
        return scaled(8, height, 30);
    }
    if (height <= 45) {
        return scaled(13, height, 45);
    }
    return scaled(17, height, 60);
}

int pictureHeight(int height)
{
    return height <= 30 ? 29 : height <= 45 ? 44 : 59;
}

std::string pictureName(int height, bool nata, char part)
{
    std::string name(1, nata ? 'Q' : 'R');
    name += std::to_string(pictureHeight(height));
    name += '_';
    name += part;
    return name;
}

// Only exact 30, 45 or 60 get a table, through heightClass; a height of 40 gets an empty span.
std::span<const std::uint32_t> rowTable(int height)
{
    switch (heightClass(height)) {
    case 1:
        return Rows30;
    case 2:
        return Rows45;
    case 3:
        return Rows60;
    default:
        return {};
    }
}

Rgb rowColour(int height, int row)
{
    const auto table = rowTable(height);
    // Row 0, negatives, rows past the table and every row of a free height give the default Rgb,
    // which is black.
    if (row < 1 || static_cast<std::size_t>(row) > table.size()) {
        return {};
    }
    return rgbFromHex(table[static_cast<std::size_t>(row - 1)]);
}

Rgb permute(Rgb c, TColorSB scheme)
{
    switch (scheme) {
    case TColorSB::DRed:
        return c;
    case TColorSB::DGreen:
        return {c.g, c.r, c.b};
    case TColorSB::DBlue:
        return {c.b, c.r, c.r};
    case TColorSB::DNavy:
        return {c.b, c.g, c.r};
    case TColorSB::DYellow:
        return {c.r, c.r, c.b};
    case TColorSB::DViolet:
        return {c.r, c.g, c.r};
    case TColorSB::DOrang:
        // Only pixels whose red beats both other channels turn orange: blue drops to 70 percent
        // and green rises 40 percent of the way from that blue to red, so (200, 50, 50) becomes
        // (200, 101, 35).
        if (c.g < c.r && c.b < c.r) {
            const int b = roundTenths(7 * c.b);
            return {c.r, b + roundTenths(4 * (c.r - b)), b};
        }
        return c;
    case TColorSB::DCards:
        // Built from red alone: (200, 0, 0) becomes (140, 0, 200).
        return {roundTenths(7 * c.r), 0, c.r};
    }
    return c;
}

// At k = 50 a channel of 100 gains round(155 * 0.5) = 78 and becomes 178; k = 100 makes every
// channel 255.
Rgb lighten(Rgb c, int k)
{
    k = std::clamp(k, 0, MaxLightening);
    const auto channel = [k](int v) {
        return v + roundHundredths((255 - v) * k);
    };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

bool isFarFromRed(Rgb c)
{
    const int dr = c.r - 255;
    // Squared distance from (255, 0, 0) against 180 squared, so no square root is taken: black
    // lies 255 away and counts, while (255, 100, 100) lies about 141 away and does not.
    return dr * dr + c.g * c.g + c.b * c.b >= 180 * 180;
}

Rgb recolour(Rgb c, TColorSB scheme, int k, bool nataPicture)
{
    // keep is false for every R-picture pixel, so those always take the permutation and any
    // lightening.
    const bool keep = nataPicture && isFarFromRed(c);
    // The far-from-red exemption covers only the two steps that would change a
    // neutral pixel; every other permutation leaves grey as grey anyway.
    if (!(keep && scheme == TColorSB::DCards)) {
        c = permute(c, scheme);
    }
    if (k != 0 && !keep) {
        c = lighten(c, k);
    }
    return c;
}

double relativeLuminance(Rgb c)
{
    // sRGB channel linearisation, then the standard weights; white gives 1 and black 0.
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

bool needsRecolouring(TColorSB scheme, int k)
{
    return scheme != TColorSB::DRed || k != 0;
}

FocusInset focusInset(int height)
{
    switch (heightClass(height)) {
    case 1:
        return {7, 4, 7};
    case 2:
        return {9, 5, 9};
    case 3:
        return {11, 6, 11};
    default:
        break;
    }
    // Free heights: dx is 0.8 cap widths and the corner twice dy; h = 40 gives capWidth 12, dx =
    // round(9.6) = 10, dy = 5, corner 10.
    const int b = height <= 20 ? 3 : height <= 30 ? 4 : height <= 60 ? 5 : 6;
    return {roundTenths(8 * capWidth(height)), b, 2 * b};
}

Rgb focusOutlineColour(TColorSB scheme)
{
    switch (scheme) {
    case TColorSB::DRed:
    case TColorSB::DYellow:
        return {255, 200, 200};
    case TColorSB::DGreen:
        return {200, 200, 255};
    case TColorSB::DBlue:
    case TColorSB::DNavy:
        return {200, 255, 200};
    case TColorSB::DViolet:
        return {255, 255, 200};
    case TColorSB::DOrang:
        return {255, 128, 64};
    case TColorSB::DCards:
        return {200, 175, 50};
    }
    return {255, 200, 200};
}

// By height band: 3 up to 20, 4 up to 30, 5 up to 45, 6 up to 60, 7 above.
int dotDiameter(int height)
{
    if (height > 60) {
        return 7;
    }
    if (height > 45) {
        return 6;
    }
    if (height > 30) {
        return 5;
    }
    if (height > 20) {
        return 4;
    }
    return 3;
}

int dotOffset(int height)
{
    // Free heights put the dot centre one cap width in; h = 40 gives 12.
    switch (heightClass(height)) {
    case 1:
        return 10;
    case 2:
        return 13;
    case 3:
        return 15;
    default:
        return capWidth(height);
    }
}

Rgb dotColour(TColorSB scheme)
{
    switch (scheme) {
    case TColorSB::DRed:
        return {255, 255, 0};
    case TColorSB::DYellow:
        return {255, 0, 0};
    case TColorSB::DGreen:
    case TColorSB::DBlue:
        return {0, 0, 255};
    case TColorSB::DNavy:
        return {0, 128, 0};
    case TColorSB::DViolet:
    case TColorSB::DOrang:
        return {255, 255, 255};
    case TColorSB::DCards:
        return {220, 179, 255};
    }
    return {255, 255, 0};
}

int glyphOffset(int height)
{
    // h = 40 gives round(1.6 * 12) = 19.
    switch (heightClass(height)) {
    case 1:
        return 15;
    case 2:
        return 18;
    case 3:
        return 20;
    default:
        return roundTenths(16 * capWidth(height));
    }
}

int captionGlyphMargin(int height)
{
    return glyphOffset(height) + 10;
}

} // namespace moravel::buttonstyle
