#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

// Closed areas a plotter reader asks to have filled: the polygons (placed, in
// database units, each closed implicitly) with the pen's D-code, and either a
// pen width (solid fills) or a hatch spacing with its angles in degrees.
struct IMPORT_POLYGON_FILL {
    std::vector<std::vector<lPOINT>> polygons;
    std::uint32_t dcode = 0;
    std::int32_t width = 0;
    double firstAngle = 0;
    double secondAngle = 0;
};

// The fill engine of the manufacturing layers installs itself here; until it
// does, fills produce nothing. Null takes it away.
using ImportPolygonFill = std::function<void(const IMPORT_POLYGON_FILL& fill)>;
// Returns the engine it replaced.
ImportPolygonFill SetImportPolygonFill(ImportPolygonFill fill);
// The fill through the installed engine, which files its elements through the
// import sink; false when no engine is installed.
bool FillImportPolygons(const IMPORT_POLYGON_FILL& fill);

} // namespace kv
