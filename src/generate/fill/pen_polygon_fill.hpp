#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace kv::polyfill {

// Closed areas filled edge to edge with straight traces of one pen, as
// plotter data asks: no outlines, no clearances, nothing kept clear.
struct PEN_POLYGON_FILL {
    // Each closed implicitly; holes and islands are found by nesting.
    std::vector<std::vector<lPOINT>> polygons;
    std::uint32_t pen = 0;
    std::int32_t penDiameter = 0;
    // Between neighbouring traces; below 1 counts as 1.
    std::int32_t spacing = 1;
    // Degrees; a nonzero second angle crosses the first traces.
    double firstAngle = 0;
    double secondAngle = 0;
};

// The traces, in board coordinates, handed to the store with the pen.
void FillPolygonsWithPen(const PEN_POLYGON_FILL& fill,
                         const std::function<void(const END_PTS&, std::uint32_t)>& store);

} // namespace kv::polyfill
