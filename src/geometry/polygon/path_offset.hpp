#pragma once

#include "geometry/polygon/edge_list.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv {

// How the offsets of two edges meet at their common vertex.
enum class EDGE_JOIN : int {
    // Collinear or smooth, or the edges do not share the vertex.
    Smooth = 0,
    // The path turns away from the offset side: the offsets open a gap.
    Gap = 1,
    // The path turns towards the offset side: the offsets overlap.
    Overlap = 2,
};

// side: the offsets lie to the right of the path (d >= 0). angle: the turn
// from a's tangent at its end to b's at its start, in degrees 0..180.
EDGE_JOIN ClassifyEdgeJoin(const lPOLY_EDGE& a, const lPOLY_EDGE& b, bool side, double& angle);

// Moves every edge of the open or closed path d to its right (left for a
// negative d) and repairs the joints: a mitre where the offsets open a gap, a
// connecting arc about the vertex where the path folds back or, with
// roundCorners, where the gap spans more than minArcGap in x or y, a trim
// where the offsets overlap. A path with no edge left becomes empty. The
// result may cross itself.
void OffsetPathEdges(lPOLY& path, std::int32_t d, bool roundCorners, std::uint32_t minArcGap);

// Every outline and hole offset as a path by d after the list is oriented
// (outlines counter-clockwise, so a positive d grows the area), then the list
// normalised.
void OffsetPathsOfList(GroupListPtr& list, std::int32_t d);

// The passes that prepare a path for OffsetPathEdges.
// Arcs that pass an axis point become their quarter-turn pieces.
void SplitListArcsAtAxisPoints(lPOLY_EDGE_LIST& list);
// Arcs at most 10 above their chord become chords; two straight edges whose
// common vertex lies within 0.9 of the segment between their far ends become
// one.
void FlattenListForPathOffset(lPOLY_EDGE_LIST& list);
// Consecutive arcs of one centre and direction become one arc, or a full
// circle when they close.
void MergeListArcPieces(lPOLY_EDGE_LIST& list);
// One pass over the overlapping joints for an offset by d: removes an edge
// whose offset would vanish between its neighbours' offsets or turn inside
// out, letting straight neighbours meet where their lines cross. True when it
// removed something.
bool RemoveCollapsingEdges(lPOLY_EDGE_LIST& list, std::int32_t d);

} // namespace kv
