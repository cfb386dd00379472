#pragma once

#include "geometry/arcs/poly_edge.hpp"
#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv {

struct lCIRCLE {
    lPOINT centre;
    double radius;

    lRECT BBox() const;
};

// Two points in doubles; a missing point has x = +infinity.
struct DPOINT_PAIR {
    DPOINT first;
    DPOINT second;
};

inline constexpr DPOINT kNoDPoint{__builtin_huge_val(), 0};

// An edge seen as its carrier: the line through a segment's ends or the
// circle of an arc. The crossings of carriers are found about a point of one
// of them (an end, a centre), so that they do not depend on where the edges
// lie.
struct lCURVE {
    END_PTS ends;
    lPOINT centre;
    double radius;
    std::uint8_t isArc;

    static lCURVE FromEdge(const lPOLY_EDGE& edge);
};

// A double pair rounded; a missing point becomes the no-point marker.
END_PTS RoundPair(const DPOINT_PAIR& pair);
// Offsets from base rounded and added to it, so that a point rounds the same
// wherever base lies; a missing point or one beyond the coordinate range
// becomes the no-point marker.
END_PTS RoundPairAbout(const DPOINT_PAIR& offsets, lPOINT base);

// A tangent line gives two equal points.
DPOINT_PAIR IntersectLineCircle(const dLINE& line, const lCIRCLE& circle);
// Circles within 0.04 of touching meet once.
DPOINT_PAIR IntersectCircles(const lCIRCLE& c1, const lCIRCLE& c2);
// The same as offsets from c1's centre.
DPOINT_PAIR IntersectCirclesAbout(const lCIRCLE& c1, const lCIRCLE& c2);
// The line through the segment's ends and the circle, found about the centre.
END_PTS IntersectSegmentLineCircle(const END_PTS& segment, const lCIRCLE& circle);
bool CirclesOverlap(const lCIRCLE& c1, const lCIRCLE& c2);
END_PTS IntersectCurves(const lCURVE& k1, const lCURVE& k2);
END_PTS IntersectCurveCircle(const lCURVE& curve, const lCIRCLE& circle);
// Only the points within 1 of the edge, moved up to the first slot.
END_PTS IntersectEdgeCircle(const lPOLY_EDGE& edge, const lCIRCLE& circle);

} // namespace kv
