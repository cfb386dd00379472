#pragma once

#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdint>

namespace kv {

// Corners between straight edges rounded by tangent arcs. In radius mode the
// arc has the radius; otherwise it is placed so that its middle lies the
// radius from the corner.

// The arc at the corner P between the legs P-A and P-B; false when the legs
// are nearly folded back or too short for it.
bool FilletArcAtCorner(bool radiusMode, std::int32_t radius, lPOINT a, lPOINT p, lPOINT b,
                       lPOLY_EDGE& arc);
// Every corner between straight edges; a straight edge under 10 units between
// two others is taken into the corner's arc. True when a corner was rounded.
bool FilletPolygonCorners(lPOLY& poly, bool radiusMode, std::int32_t radius);
// The outline and its holes; a changed group is oriented and cleaned.
bool FilletPolyGroupCorners(lPOLYGROUP& group, bool radiusMode, std::int32_t radius);
// Arcs of at most the radius and about a quarter turn, tangent to the straight
// edges on both sides, become the corner where those edges' lines meet.
bool SharpenSmallFillets(lPOLY& poly, std::uint32_t largestRadius);
// The segment, read from its second point back to its first, is within one
// degree of perpendicular to the line from its second point to the arc's centre.
bool IsTangentWithinOneDegree(const END_PTS& segment, const lPOLY_EDGE& arc);

} // namespace kv
