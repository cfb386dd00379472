/*
 * Writes fills, 1-bit rasters, patterns, spans and lines into caller-owned 32-bit pixel rows. The
 * writers keep no state: each takes a PIXEL_WORDS, stays within its width and height and finds
 * rows through its stride. Combine holds the rule for blits, where the opaque bits are added for a
 * copy alone. The XOR writers flip just the colour's bits, so a second identical call restores the
 * picture.
 */
#include "view/render/pixel_writers.hpp"

#include <algorithm>
#include <cstdlib>

namespace kv::view {

namespace {

std::uint32_t* Row(const PIXEL_WORDS& words, std::int32_t y) {
    return words.pixels + static_cast<std::size_t>(y) * words.stride;
}

std::uint32_t Combine(std::uint32_t destination, std::uint32_t source, BlitOp op,
                      std::uint32_t opaque) {
    switch (op) {
    case BlitOp::kPaint:
        return destination | source;
    case BlitOp::kInvert:
        return destination ^ source;
    case BlitOp::kCopy:
        break;
    }
    return source | opaque;
}

} // namespace

void FillWords(const PIXEL_WORDS& words, std::uint32_t colour) {
    for (std::int32_t y = 0; y < words.height; ++y) {
        std::fill_n(Row(words, y), words.width, colour | words.opaque);
    }
}

void BlitBitsToWords(const PIXEL_WORDS& words, const std::uint8_t* bits, std::uint32_t stride,
                     std::uint32_t pixelWidth, std::int32_t rows, std::int32_t x, std::int32_t y,
                     BlitOp op, std::uint32_t setColour, std::uint32_t clearColour) {
    // ORing or XORing 0 changes nothing, so with a black clear colour a whole zero byte can be
    // passed over; a copy has to write its clear pixels.
    const bool skipZeros = clearColour == 0 && op != BlitOp::kCopy;
    // Columns are clipped in raster coordinates: 100 pixels at x = -5 on 40 words run c from 5 to
    // 44, which lands on 0 to 39.
    const std::int64_t lastColumn =
        std::min<std::int64_t>(std::int64_t{pixelWidth}, std::int64_t{words.width} - x);
    const std::int32_t firstRow = std::max<std::int32_t>(0, -y);
    const auto lastRow =
        static_cast<std::int32_t>(std::min<std::int64_t>(rows, std::int64_t{words.height} - y));
    for (std::int32_t r = firstRow; r < lastRow; ++r) {
        const std::uint8_t* source = bits + static_cast<std::size_t>(r) * stride;
        std::uint32_t* out = Row(words, y + r);
        for (std::int64_t c = std::max<std::int64_t>(0, -std::int64_t{x}); c < lastColumn; ++c) {
            const std::uint8_t byte = source[c / 8];
            if (skipZeros && byte == 0) {
                // Moves to the byte's last column, and the loop's step enters the next byte: from
                // c = 10 to 15, then 16.
                c |= 7;
                continue;
            }
            const bool set = (byte & (0x80U >> (c % 8))) != 0;
            std::uint32_t& pixel = out[static_cast<std::size_t>(x + c)];
            pixel = Combine(pixel, set ? setColour : clearColour, op, words.opaque);
        }
    }
}

void OrPatternWords(const PIXEL_WORDS& words, std::uint32_t colour, const std::uint8_t* pattern) {
    for (std::int32_t y = 0; y < words.height; ++y) {
        const std::uint8_t rowBits = pattern != nullptr ? pattern[y % 8] : 0xFF;
        std::uint32_t* out = Row(words, y);
        for (std::int32_t x = 0; x < words.width; ++x) {
            if ((rowBits & (0x80U >> (x % 8))) != 0) {
                out[x] |= colour;
            }
        }
    }
}

void XorPixelWord(const PIXEL_WORDS& words, std::int32_t x, std::int32_t y, std::uint32_t colour) {
    if (x >= 0 && y >= 0 && x < words.width && y < words.height) {
        Row(words, y)[x] ^= colour;
    }
}

void XorSpanWords(const PIXEL_WORDS& words, std::int32_t row, std::int32_t x1, std::int32_t x2,
                  std::uint32_t colour) {
    if (row < 0 || row >= words.height) {
        return;
    }
    for (std::int32_t x = std::max(x1, 0); x <= std::min(x2, words.width - 1); ++x) {
        Row(words, row)[x] ^= colour;
    }
}

void XorLineWords(const PIXEL_WORDS& words, const END_PTS& pixels, std::uint32_t colour) {
    std::int64_t x = pixels.start.x;
    std::int64_t y = pixels.start.y;
    const std::int64_t dx = std::llabs(std::int64_t{pixels.end.x} - x);
    // dy is kept negative so that one error term serves both axes. From (0, 0) to (3, 1) the error
    // starts at 2 and the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
    const std::int64_t dy = -std::llabs(std::int64_t{pixels.end.y} - y);
    const std::int64_t sx = x < pixels.end.x ? 1 : -1;
    const std::int64_t sy = y < pixels.end.y ? 1 : -1;
    std::int64_t error = dx + dy;
    for (;;) {
        XorPixelWord(words, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), colour);
        // Tested after the pixel is written, so the end is included and a line of one point XORs
        // one pixel.
        if (x == pixels.end.x && y == pixels.end.y) {
            return;
        }
        const std::int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

} // namespace kv::view
