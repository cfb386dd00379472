#pragma once

#include "geometry/arcs/poly_edge.hpp"
#include "geometry/primitives/circles.hpp"
#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/rect.hpp"

namespace kv {

// Up to two points where the edges meet; edges that touch at an end meet
// there, collinear segments meet nowhere.
END_PTS IntersectEdges(lPOLY_EDGE e1, lPOLY_EDGE e2);
bool EdgesIntersect(const lPOLY_EDGE& e1, const lPOLY_EDGE& e2);
// The edges meet somewhere other than at an end of e1.
bool EdgesCrossInside(const lPOLY_EDGE& e1, const lPOLY_EDGE& e2);
// The arcs are normalised by the caller.
END_PTS IntersectArcSegment(const lPOLY_EDGE& arc, const END_PTS& segment);
END_PTS IntersectArcs(const lPOLY_EDGE& a1, const lPOLY_EDGE& a2);

// Exact sides; collinear segments give false.
bool SegmentsCrossOrTouch(const END_PTS& s1, const END_PTS& s2);
// Also true for collinear segments that share a point.
bool SegmentsIntersect(const END_PTS& s1, const END_PTS& s2);
lPOINT IntersectSegments(const END_PTS& s1, const END_PTS& s2);
DPOINT IntersectSegmentsD(const END_PTS& s1, const END_PTS& s2);
lPOINT IntersectSegmentLines(const END_PTS& s1, const END_PTS& s2);
lPOINT IntersectSegmentLine(const END_PTS& segment, const dLINE& line);
END_PTS IntersectSegmentCircle(const END_PTS& segment, const lCIRCLE& circle);
bool PointsStrictlySameSideOfLine(lPOINT p, lPOINT q, lPOINT r, lPOINT s);
bool PointOnCircleExact(const lARC& arc, std::int32_t x, std::int32_t y);
bool EdgeMeetsRect(const lPOLY_EDGE& edge, const lRECT& box);

} // namespace kv
