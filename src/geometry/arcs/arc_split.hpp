#pragma once

#include "geometry/arcs/arc.hpp"

#include <array>
#include <cstddef>
#include <list>
#include <vector>

namespace kv {

// Arc pieces in order.
struct ArcPieceList {
    std::list<lARC> pieces;

    void AddTail(const lARC& arc) { pieces.push_back(arc); }
    std::size_t Count() const { return pieces.size(); }
};

// Filled by lARC::SplitPointsShared: at most six points and a no-point
// terminator, valid until the next call on the same thread.
extern constinit thread_local std::array<lPOINT, 7> ARC_SPLIT_BUFFER;

// Appends the pieces of the arc cut at the axis points it passes, each within
// one quadrant; an arc inside one quadrant is appended whole.
void SplitArcAtQuadrants(const lARC& arc, ArcPieceList& list);
// The pieces of the arc between the axis points it passes, each with its
// quadrant mask; a full circle gives the four quarters between the axis
// points wherever it started. One piece, the arc itself, when it passes none.
std::vector<lARC> QuadrantArcPieces(const lARC& arc);

} // namespace kv
