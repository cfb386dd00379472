/*
 * Searches a one-bit raster for a solid square of set pixels and works out the numbers such a
 * search needs. The pixel size is picked by its memory cost, the tolerance in pixels gives the
 * radius r, and the same r has to be used for padding the box and for the search. Coordinates are
 * never checked in Get and Set, so the search keeps them in range through its loop bounds and the
 * order of its tests.
 */
#include "checks/compare/raster_difference.hpp"

#include "foundation/numbers/numeric.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr double kSquareFactor = 1.4;
constexpr double kPixelSizeStep = 0.2;

std::uint64_t RasterBytes(const lRECT& box, double pixelsPerUnit) {
    const double width = std::ceil((static_cast<double>(box.maxx) - box.minx) * pixelsPerUnit);
    const double rows = std::ceil((static_cast<double>(box.maxy) - box.miny) * pixelsPerUnit);
    // The bound of 1e9 keeps both values within int and the byte product within 64 bits;
    // UINT64_MAX stands for a box that cannot be rastered at this scale.
    if (width < 0 || rows < 0 || width > 1e9 || rows > 1e9) {
        return UINT64_MAX;
    }
    return static_cast<std::uint64_t>(rows) *
           COMPARE_RASTER::RowBytes(static_cast<int>(std::max(width, 1.0)));
}

} // namespace

COMPARE_RASTER::COMPARE_RASTER(int w, int r)
    : width(w), rows(r),
      bytes(RowBytes(w) * static_cast<std::size_t>(std::max(r, 0)), std::uint8_t{0}) {}

std::size_t COMPARE_RASTER::RowBytes(int width) {
    // A width of 33 gives (33 + 31) / 32 = 2 words, so 2 * 4 + 4 = 12 bytes; a width of 0 still
    // gives 4.
    return (static_cast<std::size_t>(std::max(width, 0)) + 31) / 32 * 4 + 4;
}

bool COMPARE_RASTER::Get(int x, int y) const {
    // Pixel x = 10 is in byte 1 of its row under the mask 0x80 >> 2 = 0x20. Both x and y must lie
    // inside the raster.
    const std::uint8_t byte =
        bytes[static_cast<std::size_t>(y) * Stride() + static_cast<std::size_t>(x) / 8];
    return (byte & (0x80u >> (x % 8))) != 0;
}

void COMPARE_RASTER::Set(int x, int y) {
    bytes[static_cast<std::size_t>(y) * Stride() + static_cast<std::size_t>(x) / 8] |=
        static_cast<std::uint8_t>(0x80u >> (x % 8));
}

int DifferenceSquareRadius(double tolerancePixels) {
    // A tolerance of 4 pixels gives 4 * 1.4 * 0.5 = 2.8, rounded to 3, so the square is 7 pixels
    // wide.
    const int r = RoundToInt(tolerancePixels * kSquareFactor * 0.5);
    return r < 2 ? 1 : r;
}

std::optional<RASTER_PIXEL> FindFirstDifference(const COMPARE_RASTER& raster, int r) {
    const std::size_t stride = raster.Stride();
    // A square must lie inside the raster: rows r..rows-r-1 and columns
    // r..width-r-1; nothing outside is read, the row padding least of all.
    const auto filled = [&raster, r](int x, int y) {
        for (int yy = y - r; yy <= y + r; ++yy) {
            for (int xx = x - r; xx <= x + r; ++xx) {
                if (!raster.Get(xx, yy)) {
                    return false;
                }
            }
        }
        return true;
    };
    for (int y = r; y + r < raster.rows; ++y) {
        const std::uint8_t* row = raster.bytes.data() + static_cast<std::size_t>(y) * stride;
        for (std::size_t b = 0; b * 8 < static_cast<std::size_t>(raster.width); ++b) {
            if (row[b] == 0) {
                continue;
            }
            for (int bit = 0; bit < 8; ++bit) {
                const int x = static_cast<int>(b * 8) + bit;
                // The last byte can hold bits beyond the width, so the column tests must come
                // before filled, which reads pixels without a check.
                if ((row[b] & (0x80u >> bit)) != 0 && x >= r && x + r < raster.width &&
                    filled(x, y)) {
                    return RASTER_PIXEL{x, y};
                }
            }
        }
    }
    return std::nullopt;
}

lRECT PaddedCompareBox(const lRECT& box, int r, double pixelsPerUnit) {
    // With r = 3 and 0.5 pixels per unit the pad is 4 / 0.5 = 8 units; rounding up keeps it from
    // falling short of r + 1 pixels.
    const auto pad = static_cast<std::int32_t>(std::ceil((r + 1) / pixelsPerUnit));
    return {box.minx - pad, box.miny - pad, box.maxx + pad, box.maxy + pad};
}

std::optional<double> ChooseComparePixelSize(const lRECT& box, double toleranceMils,
                                             double unitsPerMil) {
    const double largest = toleranceMils * 0.5;
    // Sizes run from fine to coarse, so the first that fits is the finest of those tried. A
    // tolerance of 2 mils tries 0.5, 0.7 and 0.9; the 1e-9 keeps rounding in the repeated sum from
    // losing a step that lands on the upper end.
    for (double size = toleranceMils * 0.25; size <= largest + 1e-9; size += kPixelSizeStep) {
        const double pixelsPerUnit = 1.0 / (unitsPerMil * size);
        const std::uint64_t bytes = RasterBytes(box, pixelsPerUnit);
        if (bytes != UINT64_MAX && 2 * bytes < kCompareRasterBudget) {
            return size;
        }
    }
    return std::nullopt;
}

} // namespace kv
