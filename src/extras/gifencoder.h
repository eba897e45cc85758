// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

struct GifFileType;

namespace moravel::extras {

struct GifQuality {
    int speed = 8;         // libimagequant's 1 (slow, best) to 10 (fast)
    float dithering = 1.f; // 0 (none) to 1 (full)
};

// An animated GIF built in memory, one picture at a time. Each frame stores only
// the rectangle that changed since the previous picture, with the unchanged
// pixels inside it transparent, and its own palette of up to 256 colours; frames
// are never disposed, so each one is drawn over the ones before it. The newest
// frame is held back until the next one arrives, so its delay can still change.
class GifEncoder {
public:
    // Every frame is cropped or padded to `canvas`; the file loops for ever.
    explicit GifEncoder(QSize canvas, GifQuality quality = {});
    ~GifEncoder();
    GifEncoder(const GifEncoder &) = delete;
    GifEncoder &operator=(const GifEncoder &) = delete;

    // Adds `input`, shown for `delayMs` when played back. False, and nothing
    // added, when it equals the previous picture (or after a failure).
    bool addPicture(const QImage &input, int delayMs);
    // The delay of the newest frame.
    void setLastDelay(int delayMs);
    int frameCount() const { return m_frames; }
    QSize canvas() const { return m_canvas; }
    // The rectangle the newest frame covers.
    QRect lastRect() const { return m_pending.rect; }
    // Writes the held-back frame and the trailer; the whole file, or empty after a
    // failure or without any frame. The encoder takes no more pictures.
    QByteArray finish();
    bool failed() const { return m_failed; }

private:
    struct Frame {
        QRect rect;
        int delayMs = 0;
        int transparent = -1;
        std::vector<std::uint8_t> palette; // r, g, b per entry
        std::vector<std::uint8_t> indices; // row by row, rect.width() a row
    };

    bool quantise(const QImage &picture, const QRect &rect, bool withTransparency, Frame &out);
    bool writePending();

    QSize m_canvas;
    GifQuality m_quality;
    QByteArray m_out;
    GifFileType *m_gif = nullptr;
    QImage m_last; // the previous picture, ARGB32
    Frame m_pending;
    bool m_hasPending = false;
    int m_frames = 0;
    bool m_failed = false;
    bool m_finished = false;
};

} // namespace moravel::extras
