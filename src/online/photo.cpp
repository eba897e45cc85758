// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/photo.h"

namespace moravel::online {

namespace {

int byteAt(QByteArrayView bytes, qsizetype at)
{
    return static_cast<unsigned char>(bytes[at]);
}

int word(QByteArrayView bytes, qsizetype at)
{
    return byteAt(bytes, at) << 8 | byteAt(bytes, at + 1);
}

// Start-of-frame markers; C4 (Huffman tables), C8 and CC (arithmetic coding) share
// the range but are not frames.
bool isFrameMarker(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

std::optional<QSize> jpegSize(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    if (size < 4 || byteAt(bytes, 0) != 0xFF || byteAt(bytes, 1) != 0xD8 ||
        byteAt(bytes, size - 2) != 0xFF || byteAt(bytes, size - 1) != 0xD9) {
        return std::nullopt;
    }
    std::optional<QSize> frame;
    qsizetype at = 2;
    while (at + 4 <= size) {
        if (byteAt(bytes, at) != 0xFF) {
            return std::nullopt;
        }
        const int marker = byteAt(bytes, at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
            return std::nullopt; // no parameter-less marker belongs before the scan
        }
        const int length = word(bytes, at + 2);
        if (length < 2 || at + 2 + length > size) {
            return std::nullopt;
        }
        if (isFrameMarker(marker)) {
            if (frame || length < 8) {
                return std::nullopt;
            }
            const int height = word(bytes, at + 5);
            const int width = word(bytes, at + 7);
            if (width == 0 || height == 0) {
                return std::nullopt;
            }
            frame = QSize(width, height);
        } else if (marker == 0xDA) {
            return frame; // the entropy-coded data follows; the end marker was checked
        }
        at += 2 + length;
    }
    return std::nullopt;
}

bool isValidPhoto(QByteArrayView bytes)
{
    return jpegSize(bytes) == QSize(PhotoWidth, PhotoHeight);
}

} // namespace moravel::online
