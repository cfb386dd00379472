#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv::view {

struct PRINT_OPTIONS;

// The printer page the picture is set up on: its resolution, the drawing
// rectangle's size in printer pixels (its top-left corner is pixel 0, 0) and
// the height the header takes at the top (offset and lines included).
struct PRINT_PAGE {
    DPOINT dotsPerInch{600.0, 600.0};
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t headerHeight = 0;
};

// A rectangle in printer pixels, x1 and y1 excluded; rows grow downward.
struct PIXEL_BOX {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;

    std::int32_t Width() const { return x1 - x0; }
    std::int32_t Height() const { return y1 - y0; }
    friend bool operator==(const PIXEL_BOX&, const PIXEL_BOX&) = default;
};

// Database units to printer pixels: origin is the board point at pixel (0, 0)
// before mirroring; a mirrored picture is turned about the page's middle.
struct PRINT_TRANSFORM {
    DPOINT pixelsPerUnit{1.0, 1.0};
    DPOINT origin{0.0, 0.0};
    std::int32_t pageWidth = 0;
    bool mirrorX = false;

    DPOINT ToPixel(double x, double y) const;
};

// The page's picture: how it is placed, the rectangle it covers and the
// scale the header shows. For the raster method, the board box the raster
// covers and the raster's size in pixels.
struct PRINT_SETUP {
    PRINT_PAGE page;
    PRINT_TRANSFORM transform;
    PIXEL_BOX printable;
    double printScale = 0.0;
    lRECT box{0, 0, 0, 0};
    lPOINT rasterSize{0, 0};
};

// round(0.32 x dots per inch) on each axis.
lPOINT PrintMargins(DPOINT dotsPerInch);

// Fitted: the box within the margins below the header at the largest scale
// that keeps its proportions on the printer's dots, centred across and at the
// top of that area. By factor: factor x true size, the box's centre in the
// middle of the page below the header.
PRINT_SETUP VectorPageSetup(const PRINT_PAGE& page, const lRECT& box, const PRINT_OPTIONS& options,
                            double unitsPerInch);

// The raster's pixels per unit and scale, its board box (by factor the page
// below the header around the box's centre) and its size, placed in the middle of the page,
// its top not above the header.
PRINT_SETUP RasterPageSetup(const PRINT_PAGE& page, const lRECT& box, const PRINT_OPTIONS& options,
                            double unitsPerInch);

// Database units per inch of the database in force.
double PrintUnitsPerInch();

} // namespace kv::view
