#pragma once

#include "geometry/records/poly_record.hpp"

#include <cstdint>

namespace kv {

// One edge of a polygon: the one that starts at the vertex with that word index.
struct EDGE_REF {
    const lPOLY* poly = nullptr;
    std::int32_t index = 0;

    // In the polygon's direction of travel.
    lPOLY_EDGE GetEdge() const { return poly->GetEdgeUnnormalized(index); }
    // The edge that follows it.
    EDGE_REF Next() const { return {poly, poly->NextVertex(index)}; }
    friend bool operator==(const EDGE_REF&, const EDGE_REF&) = default;
};

// By box, word count and words, then serial id (unsigned): -1, 0 or 1.
// Orders by content, not by when or where a polygon was made, so that the
// same polygons give the same order, and so the same result, every time.
int ComparePolygons(const lPOLY& a, const lPOLY& b);
// By polygon (ComparePolygons), then vertex index: -1, 0 or 1.
int CompareEdgeRefs(const EDGE_REF& a, const EDGE_REF& b);

// The edges lie along each other in the same direction of travel.
bool EdgesRunTogether(const EDGE_REF& a, const EDGE_REF& b);
bool EdgesRunTogether(const lPOLY_EDGE& a, const lPOLY_EDGE& b);
// ... in opposite directions; tight uses 0.3 in place of 0.6.
bool EdgesRunOpposite(const EDGE_REF& a, const EDGE_REF& b, bool tight);
bool EdgesRunOpposite(const lPOLY_EDGE& a, const lPOLY_EDGE& b, bool tight);
bool SegmentsOverlapTol(const END_PTS& a, const END_PTS& b, bool tight);
// 3: both arcs exact with one radius; 1 or 2: an arc's end radii differ and
// the two radius ranges share an end value (2 when of equal width); else 0.
int ArcRadiiMatch(const lPOLY_EDGE& a, const lPOLY_EDGE& b);
// The segment lies along the arc: its ends within 0.2 of the arc, its
// midpoint within 0.5 of the arc's circle.
bool SegmentAlongArc(const END_PTS& segment, const lPOLY_EDGE& arc);

} // namespace kv
