/*
 * Cuts arcs where they cross the axes through their centre. SplitPoints writes the cut points into
 * the caller's buffer, and the other functions pair neighbouring points into pieces or hand out
 * the thread's shared buffer.
 */
#include "geometry/arcs/arc_split.hpp"

namespace kv {

constinit thread_local std::array<lPOINT, 7> ARC_SPLIT_BUFFER{};

// Returns the last point written, not one past it. At most six are written: the start, four axis
// points and the end; callers use the seventh slot for a terminator or a closing point.
lPOINT* lARC::SplitPoints(lPOINT* out, bool endsForCircle) const {
    const bool full = (mask & kFullCircleMask) == kFullCircleMask;
    const bool withEnds = !full || endsForCircle;
    lPOINT* next = out;
    int q = 0;
    unsigned bits = 15;
    if (withEnds) {
        *next++ = start;
        q = QuadrantOfVector(start);
        bits = mask;
    }
    // The walk starts in the start's quadrant and stops at the first axis point the mask lacks.
    // From (3, 4) to (4, -3) with radius 5 it adds only (5, 0).
    for (int steps = 0; steps < 4 && (bits & (1U << q)) != 0; ++steps) {
        const lPOINT axis = AxisPoint(q, radius);
        // A start already on the axis point would otherwise begin a zero-length piece.
        if (next == out || !(next[-1] == axis)) {
            *next++ = axis;
        }
        q = (q + 1) % 4;
    }
    if (withEnds) {
        *next++ = end;
    }
    lPOINT* last = next - 1;
    if (last > out && *last == last[-1]) {
        --last;
    }
    if (!withEnds && last > out && *last == *out) {
        --last;
    }
    return last;
}

std::pair<lPOINT*, lPOINT*> lARC::SplitPointsShared(bool endsForCircle) const {
    lPOINT* last = SplitPoints(ARC_SPLIT_BUFFER.data(), endsForCircle);
    last[1] = kNoPoint;
    return {ARC_SPLIT_BUFFER.data(), last + 1};
}

void SplitArcAtQuadrants(const lARC& arc, ArcPieceList& list) {
    std::array<lPOINT, 7> points{};
    const lPOINT* last = arc.SplitPoints(points.data(), true);
    auto count = static_cast<std::size_t>(last - points.data()) + 1;
    if (count <= 2) {
        list.AddTail(arc);
        return;
    }
    const bool full = (arc.mask & kFullCircleMask) == kFullCircleMask;
    // A circle must close on its first point, which is added only if the walk did not already end
    // there. Starting at (3, 4), a circle gives five pieces.
    if (full && !(points[count - 1] == points[0])) {
        points[count++] = points[0];
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        list.AddTail({points[i], points[i + 1], arc.centre, arc.radius, 0});
    }
}

std::vector<lARC> QuadrantArcPieces(const lARC& arc) {
    // Without ends for a circle: its own start is no split point.
    std::array<lPOINT, 7> points{};
    const lPOINT* last = arc.SplitPoints(points.data(), false);
    auto count = static_cast<std::size_t>(last - points.data()) + 1;
    if ((arc.mask & kFullCircleMask) == kFullCircleMask) {
        // Four axis points need the first one repeated to make four quarters.
        points[count++] = points[0];
    }
    if (count <= 2) {
        return {arc};
    }
    std::vector<lARC> pieces;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        lARC piece{points[i], points[i + 1], arc.centre, arc.radius, 0};
        piece.ComputeQuadrantMask();
        pieces.push_back(piece);
    }
    return pieces;
}

} // namespace kv
