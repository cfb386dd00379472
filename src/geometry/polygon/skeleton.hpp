#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <vector>

namespace kv {

struct lPOLY;
struct lPOLYGROUP;

// The medial axis of the group as segments with even coordinates, the smaller
// point first; a segment whose ends are equal stands for a single point.
// Complete gives every segment; otherwise side branches from a free end to a
// junction no longer than twice halfWidth are dropped. Throws
// VORONOI_KIT_ERROR when the kit fails.
std::vector<END_PTS> SkeletonSegments(const lPOLYGROUP& group, bool complete,
                                      std::uint32_t halfWidth);
// The free ends of the medial axis; the middle single point when it has no
// segment.
std::vector<lPOINT> SkeletonEndPoints(const lPOLYGROUP& group, std::uint32_t halfWidth);

// The radius of the polygon's largest inscribed circle.
double PolygonWMATLambda(const lPOLY& poly);
// The inscribed circle's area over the polygon's.
double InscribedCircleAreaRatio(const lPOLY& poly);
// The chord across the narrow place that the polygon's largest inscribed
// circle spans: from the boundary point nearest the centre along the line
// through the centre to the opposite boundary, the shortest such chord
// inside the polygon (one within 0.5 % of the diameter ends the search); at a
// corner, from the far end of one edge to its foot on the other. Without one,
// (0, 0)-(0, 2147483647), whose length is 2147483647.
END_PTS InscribedDiameterChord(const lPOLY& poly);
// Degrees in (-90, 90], three decimals: of the longest straight edge, else of
// the backbone piece nearest the middle of the box; 0 when there is none.
double PolygonOrientationAngle(const lPOLY& poly);

} // namespace kv
