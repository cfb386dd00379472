#pragma once

#include "geometry/records/poly_builder.hpp"

namespace kv {

// A polygon grown edge by edge: an edge that starts where the last one ended
// does not repeat that vertex.
struct lPOLY_COLLECTOR : POLY_BUILDER {
    lPOLY_COLLECTOR() { Start(nullptr); }

    void AddChainEdge(const lPOLY_EDGE& edge);
    // Drops the last vertex when it repeats the first (a closed outline).
    void CloseOutline();
    // The polygon as collected, PF_OPEN set when open.
    lPOLY Poly(bool open) const;
};

} // namespace kv
