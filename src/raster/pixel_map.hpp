#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdint>

namespace kv::view {

// A board window mapped onto a raster of width x height pixels at scale
// pixels per database unit: pixel column i covers x from left + i / scale,
// row r (counted from the top) covers y down from top - r / scale. Every
// conversion is done in double and clamped before it narrows, so a window
// far larger than the board cannot overflow.
struct PIXEL_MAP {
    double left = 0.0;
    double top = 0.0;
    double scale = 1.0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    // The window fitted into width x height pixels, centred.
    static PIXEL_MAP Fitted(const lRECT& window, std::int32_t width, std::int32_t height);

    // The point in continuous pixel units (pixel i spans [i, i + 1), rows
    // down), clamped to a billion pixels either way.
    DPOINT Raw(lPOINT p) const;
    // The pixel whose area holds the point.
    std::int32_t Column(double x) const;
    std::int32_t Row(double y) const;
    lPOINT ToPixel(lPOINT p) const { return {Column(p.x), Row(p.y)}; }
    // A length in whole pixels, rounded.
    std::int32_t Pixels(double length) const;
    // The board box the raster shows, grown by margin units.
    bool Touches(const lRECT& box, double margin) const;
};

// The polygon in pixel coordinates for the scan fills (columns at pixel
// centres, rows at pixel edges; arcs keep their centres, radii scaled and
// their turn mirrored with the rows). origin is the board point that maps to
// pixel (originX, originY) in that system. out's words are reused.
void PolygonToPixels(const lPOLY& poly, double scale, DPOINT origin, double originX, double originY,
                     lPOLY& out);

} // namespace kv::view
