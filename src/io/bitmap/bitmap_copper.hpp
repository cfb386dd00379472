#pragma once

#include "foundation/files/bmp_files.hpp"
#include "geometry/raster/raster_trace.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace kv {

// Which pixels of an imported bitmap are copper: the lighter ones, or with
// darker the darker ones, white starting at whiteStartsAt percent intensity.
struct BITMAP_COPPER_RULE {
    bool darker = false;
    double whiteStartsAt = 20.0;
};
BITMAP_COPPER_RULE BitmapCopperRuleFromSettings();

// The copper of an image as one bit a pixel, a blank pixel all round: image
// pixel (x, y), y from the top, at column x + 1 of row y + 1.
struct COPPER_RASTER {
    std::vector<std::uint8_t> bits;
    std::int32_t width = 0;
    std::int32_t height = 0;

    PACKED_RASTER Packed() const { return {bits, width, height}; }
};

// Depths the import takes: 1, 8, 16, 24 and 32 bits per pixel.
bool IsImportedBitmapDepth(int bitCount);
// Bytes of the copper raster of an image of that size.
std::uint64_t CopperRasterBytes(std::int32_t width, std::int32_t height);
// A one-bit image: a set bit is copper, whatever the palette says. Deeper
// images: a pixel's brightness, the sum of its red, green and blue (through
// the palette or the bit-field masks; a byte beyond a short palette counts as
// itself), against the threshold. None for a depth the import does not take.
std::optional<COPPER_RASTER> BuildCopperRaster(const BMP_IMAGE& image, BITMAP_COPPER_RULE rule);

// The size of a pixel in database units: 1 / pixelsPerMetre metre, a
// resolution of 0 or below read as 5000 pixels a metre.
double BitmapPixelSize(std::int32_t pixelsPerMetre);

} // namespace kv
