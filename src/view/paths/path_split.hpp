#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdint>
#include <optional>

namespace kv {
struct ROUTING_PATH;
}

namespace kv::view {

// A routing path cut in two at a length along it, both parts open.
struct PATH_SPLIT {
    std::optional<lPOLY> head;
    std::optional<lPOLY> tail;
};

// Nothing unless 0 < length < the path's length; else the head runs from the
// start to the point at that length (an arc is cut on its circle) and the
// tail from there to the end. An open path has no closing edge in either.
PATH_SPLIT SplitPathAtLength(const ROUTING_PATH& path, double length);

// A point on an edge of a polygon, the edge by its vertex index.
struct EDGE_CURSOR {
    const lPOLY* polygon = nullptr;
    lPOINT point;
    std::int32_t edgeIndex = 0;
};

// The edge's tangent at the point, from the point in the edge's direction of
// travel: as long as a straight edge, or an arc's radius.
END_PTS EdgeTangentAt(const EDGE_CURSOR& cursor);

} // namespace kv::view
