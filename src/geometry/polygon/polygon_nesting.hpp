#pragma once

#include "geometry/polygon/point_polygon_list.hpp"
#include "geometry/polygon/rebuild_progress.hpp"

#include <cstdint>
#include <functional>

namespace kv {

// How far SortAndGroupPolygons goes, and which containment rule nests two
// polygons that touch.
enum class NESTING_MODE : int {
    NormaliseOnly = 0,
    // A polygon whose vertices all lie inside or on the other is inside it.
    Loose = 1,
    // As Loose, and no edge of the inner one may cross one of the other's.
    Strict = 2,
};

struct NESTING_OPTIONS {
    // The polygon id of the D-code an id word names, 0 when it has none:
    // polygons of one polygon id never nest in each other. Null: none has.
    std::function<std::int32_t(std::int32_t idWord)> polygonIdOf;
    REBUILD_PROGRESS progress;
};

// 1 when a lies inside b, 2 when a repeats b (the same number of points,
// each a vertex of b), else 0. Strict for the rule of polygons that touch.
int PointPolygonContainment(const POINT_POLYGON& a, const POINT_POLYGON& b, bool strict);

// The list normalised (repeats dropped, fewer than 3 points: the polygon
// dropped); unless NormaliseOnly then nested smallest first into outlines,
// holes and the islands in holes, repeated polygons dropped, outlines that
// touch themselves cut there and holes that cross themselves untwisted, and
// every polygon normalised again with collinear points dropped. A user's
// cancel aborts through the progress checks.
void SortAndGroupPolygons(POINT_POLYGON_LIST& list, NESTING_MODE mode,
                          const NESTING_OPTIONS& options);

} // namespace kv
