#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "geometry/primitives/point.hpp"
#include "raster/raster_painter.hpp"

#include <vector>

namespace kv {
struct lPOLY;
}

namespace kv::view {

// A flash aperture drawn as the outlines of its primitives (circles,
// rectangle edges, polygon edges, the bands of lines and arcs), turned as
// the shape is: made once per group in pixels about the flash point, arcs as
// chords of about four pixels, and drawn as one-pixel lines at each flash.
class FLASH_OUTLINE {
public:
    // False when the shape has no primitives.
    bool Build(const DC_SHAPE& shape, double scale);
    // How far the outline reaches from the flash point, in pixels.
    double Reach() const { return reach_; }
    // At the continuous pixel point, through the painter's line writer.
    void DrawAt(RASTER_PAINTER& painter, DPOINT at) const;

private:
    void AddPolygon(const lPOLY& poly);

    double scale_ = 1.0;
    double reach_ = 0.0;
    // Rows counted down, as the pixels are.
    std::vector<std::vector<DPOINT>> lines_;
};

} // namespace kv::view
