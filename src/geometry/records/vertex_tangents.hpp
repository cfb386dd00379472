#pragma once

#include "geometry/records/poly_record.hpp"

#include <cstdint>

namespace kv {

// The extreme directions of travel met at a vertex point, in pseudo-angles
// (a full turn is 2^32), with the word index and whether each was outgoing (1)
// or incoming (0).
struct EXTREME_TANGENTS {
    std::uint32_t smallest;
    std::uint32_t largest;
    std::int32_t smallestIndex;
    std::int32_t smallestOutgoing;
    std::int32_t largestIndex;
    std::int32_t largestOutgoing;
};

// Over every vertex at the point of the vertex at the index: incoming
// directions reversed, outgoing as they are; later vertices win ties.
EXTREME_TANGENTS ExtremeVertexTangents(const lPOLY& poly, std::int32_t index);

// The vector from the centre turned a quarter turn the way the arc entry runs.
lPOINT ArcTangentAtVertex(const std::int32_t* arcWords, lPOINT v);
// The point moved along its ray from the entry's centre onto its circle.
lPOINT ProjectOntoArcCircle(const std::int32_t* arcWords, lPOINT p);
// The turn from P - centre to Q - centre runs the way the arc entry runs.
bool PointSideOfArc(const std::int32_t* arcWords, lPOINT p, lPOINT q);

} // namespace kv
