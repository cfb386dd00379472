#pragma once

#include "geometry/primitives/rect.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kv {

// The raster compare's pixels: one bit per pixel, the most significant bit
// of a byte its leftmost, each row the width in whole 32-bit words plus one
// more word.
struct COMPARE_RASTER {
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> bytes;

    COMPARE_RASTER() = default;
    COMPARE_RASTER(int width, int rows);
    std::size_t Stride() const { return RowBytes(width); }
    bool Get(int x, int y) const;
    void Set(int x, int y);

    static std::size_t RowBytes(int width);
};

struct RASTER_PIXEL {
    int x = 0;
    int y = 0;
    friend bool operator==(const RASTER_PIXEL&, const RASTER_PIXEL&) = default;
};

// Half the side of the square a difference must fill: the tolerance (in
// pixels) times 1.4, halved and rounded half away from zero; at least 1.
int DifferenceSquareRadius(double tolerancePixels);

// The first set pixel, in memory order (rows from the first, then columns),
// whose square of side 2r + 1 is set throughout and lies wholly inside the
// raster. Zero bytes are skipped; the scan stops at the first difference.
std::optional<RASTER_PIXEL> FindFirstDifference(const COMPARE_RASTER& raster, int r);

// The compare box grown by r + 1 pixels of the scale (pixels per database
// unit) on every side, so that a difference at the layers' outermost edge
// lies far enough inside the raster for its whole square to be tested.
lRECT PaddedCompareBox(const lRECT& box, int r, double pixelsPerUnit);

// Both rasters of a box at a pixel size stay under this many bytes.
inline constexpr std::uint64_t kCompareRasterBudget = 350ull << 20;

// The pixel size, in mils, of the raster compare of a box (database units)
// for the tolerance in mils: from a quarter of the tolerance up to half of it
// in steps of 0.2 mil, the first whose two rasters fit the budget by their
// byte count; none when no size fits.
std::optional<double> ChooseComparePixelSize(const lRECT& box, double toleranceMils,
                                             double unitsPerMil);

} // namespace kv
