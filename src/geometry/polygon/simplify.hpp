#pragma once

#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdint>

namespace kv {

// Each returns the number of changes it made, 0 when the polygon is untouched.
std::uint32_t SimplifyPolygon(lPOLY& poly, std::uint32_t t);
std::uint32_t SimplifyPolyGroup(lPOLYGROUP& group, std::uint32_t t);
void SimplifyPolyGroupList(GroupListPtr& head, std::uint32_t t);
// Arc edges rising at most t above their chord become the chord.
bool ArcsToChordsWithin(lPOLY& poly, std::uint32_t t);
std::uint32_t MergeNearlyStraightBends(lPOLY& poly, std::uint32_t t);
std::uint32_t RemoveShortEdges(lPOLY& poly, std::uint32_t t, bool keepCorners,
                               std::uint32_t arcTolerance);
std::uint32_t RecogniseArcs(lPOLY& poly, std::uint32_t t, bool useY);
std::uint32_t RemoveShortEdgesForConversion(lPOLY& poly, std::uint32_t t);

} // namespace kv
