#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// How a picked straight trace moves with the traces joined to it; the
// values are the edit modes that run them.
enum class GroupMove : std::int32_t {
    // The trace alone, parallel to itself.
    kParallel = 29,
    // A chamfer with its rails, the traces meeting it at a corner at its two
    // ends, moved together.
    kChamferGroup = 31,
    // The trace and the one joined at its nearer end, moved together.
    kTracePair = 32,
    // The vertex at the trace's nearer end moved, the far ends staying.
    kStretchVertex = 33,
    // The trace moved parallel to itself, the traces at its two ends
    // stretched to stay joined.
    kKeepJunctions = 34,
};

// The traces a move takes: rail A and rail B (indices into the traces; -1
// none) and which of their ends (0 start, 1 end) touches the picked trace;
// the picked trace's own end (0, 1) at rail A for the pair and the vertex.
struct MOVE_GROUP {
    std::int32_t railA = -1;
    std::int32_t railB = -1;
    int endA = 0;
    int endB = 0;
    int pickedEnd = 0;
};

// The first trace other than the picked one with an end on its end nearer
// the pick (pair, vertex), or on its start and on its end (junctions, and
// for a chamfer group those meeting it at a corner); none for a parallel
// move.
MOVE_GROUP FindMoveGroup(GroupMove move, const END_PTS& picked, lPOINT pick,
                         std::span<const END_PTS> traces);

// The picked trace, then rail A and rail B where present, moved by the
// vector.
std::vector<END_PTS> MovedGroup(GroupMove move, const MOVE_GROUP& group, const END_PTS& picked,
                                std::span<const END_PTS> traces, lPOINT by);

} // namespace kv
