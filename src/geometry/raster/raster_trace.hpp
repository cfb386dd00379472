#pragma once

#include "geometry/records/poly_group.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kv {

// A one-bit raster as outside libraries hand it over: rows of whole 32-bit
// words, row 0 first, the first pixel of a byte in its most significant bit,
// a set bit dark.
struct PACKED_RASTER {
    std::span<const std::uint8_t> bits;
    std::int32_t width = 0;
    std::int32_t height = 0;

    static std::size_t RowBytes(std::int32_t width) {
        return 4 * ((static_cast<std::size_t>(width) + 31) / 32);
    }
    // Outside the raster is light. Inline: the tracer asks for every pixel.
    bool Dark(std::int32_t x, std::int32_t row) const {
        if (x < 0 || x >= width || row < 0 || row >= height) {
            return false;
        }
        const std::size_t at =
            (static_cast<std::size_t>(row) * RowBytes(width)) + (static_cast<std::size_t>(x) / 8);
        return ((static_cast<unsigned>(bits[at]) >> (7U - (static_cast<unsigned>(x) % 8U))) & 1U) !=
               0;
    }
};

// Each dark area (pixels joined by a side, not by a corner alone) as one
// group: its outline counter-clockwise, its holes clockwise, one vertex per
// corner. No ring passes a point twice: where light pixels meet only at a
// corner, the pocket they close is a hole of its own touching the ring
// there. Pixel x of row r is the square [x, x + 1] by [h - r - 1, h - r]
// times the pixel size, rounded, so that row 0 is on top. Pixels outside the
// raster count as light. A raster shorter than its rows asks for is traced
// as empty.
GroupListPtr TraceRasterAreas(const PACKED_RASTER& raster, double pixelSize);

} // namespace kv
