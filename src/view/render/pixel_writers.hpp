#pragma once

#include "geometry/primitives/point.hpp"
#include "raster/raster_buffer.hpp"

#include <cstddef>
#include <cstdint>

namespace kv::view {

// 32-bit pixels of a render target in its own channel order, rows top first.
// `opaque` is ORed into every pixel a fill or a copy writes (0xFF000000 for
// an image whose alpha must stay set); colours passed to the writers carry
// none of those bits, so an XOR leaves them as they are and drawing twice
// restores every word.
struct PIXEL_WORDS {
    std::uint32_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Words from one row to the next.
    std::size_t stride = 0;
    std::uint32_t opaque = 0;
};

void FillWords(const PIXEL_WORDS& words, std::uint32_t colour);
// A 1-bit raster's rows at (x, y): set bits give setColour, clear bits
// clearColour, combined by the operation; pixels beyond the words are
// dropped. Zero bytes are skipped when they could change nothing (a black
// clearColour, no copy).
void BlitBitsToWords(const PIXEL_WORDS& words, const std::uint8_t* bits, std::uint32_t stride,
                     std::uint32_t pixelWidth, std::int32_t rows, std::int32_t x, std::int32_t y,
                     BlitOp op, std::uint32_t setColour, std::uint32_t clearColour);
// ORs the colour where the 8 x 8 pattern row has a bit; null is solid.
void OrPatternWords(const PIXEL_WORDS& words, std::uint32_t colour, const std::uint8_t* pattern);
void XorPixelWord(const PIXEL_WORDS& words, std::int32_t x, std::int32_t y, std::uint32_t colour);
void XorSpanWords(const PIXEL_WORDS& words, std::int32_t row, std::int32_t x1, std::int32_t x2,
                  std::uint32_t colour);
// Bresenham's line, both ends included, each pixel XORed once.
void XorLineWords(const PIXEL_WORDS& words, const END_PTS& pixels, std::uint32_t colour);

} // namespace kv::view
