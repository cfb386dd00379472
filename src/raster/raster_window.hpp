#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace kv::view {

// The largest raster a run over the board draws, in megabytes; what it
// derives from the raster (labels, edges) takes about as much again.
inline constexpr std::uint64_t kRunRasterMegabytes = 350;

// A board window as a RASTER_CONTEXT draws it with RenderLayersOver: the
// window's centre on pixel ((width - 1) / 2, (rows - 1) / 2), rows running
// down, unitsPerPixel database units a pixel.
struct RASTER_WINDOW {
    lRECT window;
    std::int32_t width = 0;
    std::int32_t rows = 0;
    double unitsPerPixel = 1.0;

    // The board point at the pixel's centre.
    std::pair<double, double> Centre(std::int32_t x, std::int32_t y) const {
        const lPOINT centre = window.Centre();
        return {centre.x + (x - (width - 1) / 2) * unitsPerPixel,
                centre.y - (y - (rows - 1) / 2) * unitsPerPixel};
    }
    // The pixel whose centre lies nearest the point; it may lie outside.
    std::pair<std::int64_t, std::int64_t> PixelOf(lPOINT at) const {
        const lPOINT centre = window.Centre();
        return {
            std::llround((static_cast<double>(at.x) - centre.x) / unitsPerPixel) + (width - 1) / 2,
            std::llround((static_cast<double>(centre.y) - at.y) / unitsPerPixel) + (rows - 1) / 2};
    }
    std::uint64_t Bytes() const {
        return (static_cast<std::uint64_t>(width) + 7) / 8 * static_cast<std::uint64_t>(rows);
    }
};

// The box at pixelSize (the raster context's unit: 10 x the resolution
// factor database units); none for an empty box or a bad size.
std::optional<RASTER_WINDOW> RasterWindowOver(const lRECT& box, double pixelSize);

// The window's raster fits kRunRasterMegabytes; else the refusal is told
// (suggesting a coarser resolution) and false.
bool RasterWindowFits(const RASTER_WINDOW& window);

} // namespace kv::view
