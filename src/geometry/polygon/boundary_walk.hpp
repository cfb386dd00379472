#pragma once

#include "geometry/polygon/edge_overlap.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <optional>

namespace kv {

// Every edge of the group once, and one more: a walk that passes more has
// gone round a boundary without meeting a stop.
inline std::int32_t WalkLimitOfGroup(const lPOLYGROUP& group) {
    std::int32_t n = 1;
    for (const lPOLY* p = group.polys; p != nullptr; p = p->next) {
        n += p->count;
    }
    return n;
}

// Follows a boundary forward in its stored vertex order from the point q on
// the edge, appending the words it passes (arcs stay arcs), until `firstStop`
// names a stop. firstStop(edge, after) answers the point of the first stop on
// the edge strictly after *after, or from the edge's start when after is
// null, and notes the stop itself; nullopt when the edge holds none. The stop
// point is left for the caller to append. False when `limit` edges passed
// without a stop: the stops do not close the boundary.
template <typename FIRST_STOP>
bool WalkBoundaryToStop(POLY_BUILDER& builder, EDGE_REF edge, lPOINT q, FIRST_STOP&& firstStop,
                        std::int32_t limit) {
    if (!(q == edge.GetEdge().EndPoint())) {
        builder.AddPointWithArcOf(q.x, q.y, {edge.poly, edge.index});
        if (firstStop(edge, &q)) {
            return true;
        }
    }
    for (std::int32_t n = 0; n < limit; ++n) {
        edge = edge.Next();
        const std::optional<lPOINT> stop = firstStop(edge, nullptr);
        // A stop on the vertex itself starts a straight cut there.
        if (!stop || !(*stop == edge.poly->PointOf(edge.index))) {
            builder.AddVertexEntry({edge.poly, edge.index});
        }
        if (stop) {
            return true;
        }
    }
    return false;
}

} // namespace kv
