// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/gifencoder.h"

#include "extras/gifframe.h"

#include <algorithm>
#include <gif_lib.h>
#include <libimagequant.h>

namespace moravel::extras {

namespace {

// giflib's output callback. UserData is the m_out buffer handed to EGifOpen, so every encoded byte
// is appended there. Returning the full length reports that the write succeeded.
int writeToBuffer(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)
        ->append(reinterpret_cast<const char *>(data), static_cast<qsizetype>(length));
    return length;
}

// GIF delays are in hundredths of a second.
int centiseconds(int delayMs)
{
    // Rounds to the nearest hundredth: 104 ms gives 10 and 105 gives 11. A delay of 0 is raised to
    // 1, and the 16-bit field caps it at 65535.
    return std::clamp((delayMs + 5) / 10, 1, 0xFFFF);
}

// A unique_ptr deleter that calls the matching libimagequant destroy function, so each early
// return in quantise frees what it created.
template <typename T, void (*Free)(T *)> struct LiqDeleter {
    void operator()(T *p) const
    {
        if (p) {
            Free(p);
        }
    }
};
using LiqAttr = std::unique_ptr<liq_attr, LiqDeleter<liq_attr, liq_attr_destroy>>;
using LiqImage = std::unique_ptr<liq_image, LiqDeleter<liq_image, liq_image_destroy>>;
using LiqResult = std::unique_ptr<liq_result, LiqDeleter<liq_result, liq_result_destroy>>;

} // namespace

// Writes the header here: a GIF89a screen of the canvas size with no global colour table, since
// each frame carries its own local table. Any failure sets m_failed; after that, addPicture
// returns false and finish returns an empty array.
GifEncoder::GifEncoder(QSize canvas, GifQuality quality) : m_canvas(canvas), m_quality(quality)
{
    int error = 0;
    m_gif = EGifOpen(&m_out, writeToBuffer, &error);
    if (!m_gif || m_canvas.isEmpty()) {
        m_failed = true;
        return;
    }
    EGifSetGifVersion(m_gif, true);
    if (EGifPutScreenDesc(m_gif, m_canvas.width(), m_canvas.height(), 8, 0, nullptr) != GIF_OK) {
        m_failed = true;
        return;
    }
    // Loop for ever (the application block every player reads for it).
    static const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // The loop sub-block: 1 marks a loop count, followed by a little-endian count of 0.
    static const GifByteType loop[] = {1, 0, 0};
    m_failed = EGifPutExtensionLeader(m_gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
               EGifPutExtensionBlock(m_gif, sizeof app, app) != GIF_OK ||
               EGifPutExtensionBlock(m_gif, sizeof loop, loop) != GIF_OK ||
               EGifPutExtensionTrailer(m_gif) != GIF_OK;
}

GifEncoder::~GifEncoder()
{
    // finish clears m_gif after closing, so the file is closed only once.
    if (m_gif) {
        int error = 0;
        EGifCloseFile(m_gif, &error);
    }
}

bool GifEncoder::addPicture(const QImage &input, int delayMs)
{
    if (m_failed || m_finished || input.isNull()) {
        return false;
    }
    // ARGB32 lets each scanline be read as QRgb. A picture of another size is cropped or padded to
    // the canvas.
    QImage picture = input.convertToFormat(QImage::Format_ARGB32);
    if (picture.size() != m_canvas) {
        picture = picture.copy(QRect(QPoint(0, 0), m_canvas)); // pads with transparent black
    }
    // The first frame is encoded whole; each later one covers only the rect changedRect returns
    // against the previous picture.
    const bool first = m_last.isNull();
    const QRect rect = first ? picture.rect() : changedRect(m_last, picture);
    // A picture with an empty changed rect is dropped: nothing is written, m_last and the frame
    // count stay, and the pending frame keeps its delay.
    if (rect.isEmpty()) {
        return false;
    }
    Frame frame;
    frame.delayMs = delayMs;
    if (!quantise(picture, rect, !first, frame)) {
        m_failed = true;
        return false;
    }
    // Frames are written one behind. The previous frame goes out only now, so setLastDelay can
    // still change its delay until the next picture arrives or finish runs.
    if (m_hasPending && !writePending()) {
        return false;
    }
    m_pending = std::move(frame);
    m_hasPending = true;
    m_last = std::move(picture);
    ++m_frames;
    return true;
}

void GifEncoder::setLastDelay(int delayMs)
{
    if (m_hasPending) {
        m_pending.delayMs = delayMs;
    }
}

bool GifEncoder::quantise(const QImage &picture, const QRect &rect, bool withTransparency,
                          Frame &out)
{
    const int w = rect.width();
    const int h = rect.height();
    // Holds one RGBA entry per pixel of the rect, row by row. A 10 x 4 rect gives 40 entries, and
    // row y starts at entry 10y.
    std::vector<liq_color> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    bool anyTransparent = false;
    for (int y = 0; y < h; ++y) {
        const auto *now =
            reinterpret_cast<const QRgb *>(picture.constScanLine(rect.top() + y)) + rect.left();
        const QRgb *before =
            withTransparency
                ? reinterpret_cast<const QRgb *>(m_last.constScanLine(rect.top() + y)) + rect.left()
                : nullptr;
        liq_color *row = rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) {
            // Pixels that did not change show the frame beneath through this one.
            const bool same = before && before[x] == now[x];
            anyTransparent = anyTransparent || same;
            row[x] = {static_cast<unsigned char>(qRed(now[x])),
                      static_cast<unsigned char>(qGreen(now[x])),
                      static_cast<unsigned char>(qBlue(now[x])),
                      static_cast<unsigned char>(same ? 0 : 255)};
        }
    }
    LiqAttr attr(liq_attr_create());
    if (!attr) {
        return false;
    }
    liq_set_speed(attr.get(), m_quality.speed);
    // Makes libimagequant put the transparent colour in the last palette index.
    liq_set_last_index_transparent(attr.get(), 1);
    LiqImage image(liq_image_create_rgba(attr.get(), rgba.data(), w, h, 0));
    liq_result *raw = nullptr;
    if (!image || liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK) {
        return false;
    }
    LiqResult result(raw);
    liq_set_dithering_level(result.get(), m_quality.dithering);
    out.rect = rect;
    out.indices.resize(rgba.size());
    // Maps every pixel of the rect to a palette index, using the dithering level set above.
    if (liq_write_remapped_image(result.get(), image.get(), out.indices.data(),
                                 out.indices.size()) != LIQ_OK) {
        return false;
    }
    const liq_palette *palette = liq_get_palette(result.get());
    out.palette.clear();
    // Flattens the palette into r, g, b triples. The transparent index is set only when some pixel
    // was unchanged, and then it is the last entry with alpha below 128.
    for (unsigned i = 0; i < palette->count; ++i) {
        const liq_color &c = palette->entries[i];
        out.palette.insert(out.palette.end(), {c.r, c.g, c.b});
        if (anyTransparent && c.a < 128) {
            out.transparent = static_cast<int>(i);
        }
    }
    return true;
}

bool GifEncoder::writePending()
{
    const Frame &f = m_pending;
    const int entries = static_cast<int>(f.palette.size() / 3);
    // The colour table size is the smallest power of two that holds the palette, with a minimum of
    // 2: 5 entries give 8 and 256 give 256. Unused entries stay black.
    int mapSize = 2; // a colour table holds a power of two entries
    while (mapSize < entries) {
        mapSize *= 2;
    }
    std::vector<GifColorType> colours(static_cast<std::size_t>(mapSize), GifColorType{0, 0, 0});
    for (int i = 0; i < entries; ++i) {
        const auto at = static_cast<std::size_t>(i) * 3;
        colours[static_cast<std::size_t>(i)] = {f.palette[at], f.palette[at + 1],
                                                f.palette[at + 2]};
    }
    GraphicsControlBlock control{};
    // DISPOSE_DO_NOT leaves each frame on screen, so the transparent, unchanged pixels of the next
    // frame show it through.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = centiseconds(f.delayMs);
    control.TransparentColor = f.transparent >= 0 ? f.transparent : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ColorMapObject *map = GifMakeMapObject(mapSize, colours.data());
    bool ok = map && EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
              EGifPutImageDesc(m_gif, f.rect.left(), f.rect.top(), f.rect.width(), f.rect.height(),
                               false, map) == GIF_OK;
    GifFreeMapObject(map);
    std::vector<std::uint8_t> row;
    // Writes the rect's rows top to bottom, stopping at the first line that fails.
    for (int y = 0; ok && y < f.rect.height(); ++y) {
        const auto start = static_cast<std::size_t>(y) * static_cast<std::size_t>(f.rect.width());
        row.assign(f.indices.begin() + static_cast<std::ptrdiff_t>(start),
                   f.indices.begin() + static_cast<std::ptrdiff_t>(start) + f.rect.width());
        ok = EGifPutLine(m_gif, row.data(), f.rect.width()) == GIF_OK;
    }
    // The pending frame is dropped even on failure, and any failure is kept in m_failed.
    m_hasPending = false;
    m_failed = m_failed || !ok;
    return ok;
}

QByteArray GifEncoder::finish()
{
    // A second call returns an empty array.
    if (m_finished) {
        return {};
    }
    m_finished = true;
    if (m_hasPending) {
        writePending();
    }
    int error = 0;
    // Closing writes the trailer into m_out. m_gif is cleared so that the destructor does not
    // close it again.
    const bool closed = EGifCloseFile(m_gif, &error) == GIF_OK;
    m_gif = nullptr;
    // An empty array is also returned when no picture was ever added.
    if (m_failed || !closed || m_frames == 0) {
        return {};
    }
    return m_out;
}

} // namespace moravel::extras
