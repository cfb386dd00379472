/*
 * Works out which traces go along with a picked one and where they land. FindMoveGroup looks for
 * up to two joined traces and notes which end of each is at the joint; MovedGroup takes that
 * record and returns shifted copies, leaving its input alone. The rails are indices, so both calls
 * need the same traces in the same order.
 */
#include "edit/traces/group_moves.hpp"

#include "edit/traces/chamfer_edit.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/primitives/segment_records.hpp"

namespace kv {

namespace {

lPOINT& EndOf(END_PTS& t, int end) {
    return end == 0 ? t.start : t.end;
}

// The first other trace with an end on the point (and, with a line, making a
// corner with it), and which end.
std::int32_t TraceAt(lPOINT p, const END_PTS& picked, std::span<const END_PTS> traces, int& end,
                     const dLINE* corner = nullptr) {
    // The first match in span order wins. Traces that SameSegment equates with the picked one are
    // passed over, so the picked trace may itself be in the span. Without a match, end keeps the
    // caller's value.
    for (std::size_t i = 0; i < traces.size(); ++i) {
        const END_PTS& t = traces[i];
        if (!SameSegment(t, picked) && (t.start == p || t.end == p) &&
            (corner == nullptr || MakesCorner(t, *corner))) {
            end = t.start == p ? 0 : 1;
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

} // namespace

MOVE_GROUP FindMoveGroup(GroupMove move, const END_PTS& picked, lPOINT pick,
                         std::span<const END_PTS> traces) {
    MOVE_GROUP group;
    if (move == GroupMove::kParallel) {
        return group;
    }
    if (move == GroupMove::kChamferGroup) {
        const dLINE line = LineThroughPoints(picked.start, picked.end);
        group.railA = TraceAt(picked.start, picked, traces, group.endA, &line);
        group.railB = TraceAt(picked.end, picked, traces, group.endB, &line);
        return group;
    }
    if (move == GroupMove::kKeepJunctions) {
        group.railA = TraceAt(picked.start, picked, traces, group.endA);
        group.railB = TraceAt(picked.end, picked, traces, group.endB);
        return group;
    }
    // A single joint matters for the pair and the vertex, so rail B stays -1.
    group.pickedEnd = IsEndNearerToPoint(picked, pick.x, pick.y);
    group.railA =
        TraceAt(group.pickedEnd == 0 ? picked.start : picked.end, picked, traces, group.endA);
    return group;
}

std::vector<END_PTS> MovedGroup(GroupMove move, const MOVE_GROUP& group, const END_PTS& picked,
                                std::span<const END_PTS> traces, lPOINT by) {
    // The picked trace is at index 0 and missing rails leave no gap, so the result has one to
    // three entries.
    std::vector<END_PTS> moved{picked};
    const auto add = [&](std::int32_t rail) {
        if (rail >= 0) {
            moved.push_back(traces[static_cast<std::size_t>(rail)]);
        }
    };
    add(group.railA);
    add(group.railB);
    const auto shiftEnd = [&by](END_PTS& t, int end) { EndOf(t, end) = EndOf(t, end) + by; };
    switch (move) {
    case GroupMove::kParallel:
    case GroupMove::kChamferGroup:
    case GroupMove::kTracePair:
        for (END_PTS& t : moved) {
            t = {t.start + by, t.end + by};
        }
        break;
    case GroupMove::kStretchVertex:
        shiftEnd(moved[0], group.pickedEnd);
        if (group.railA >= 0) {
            shiftEnd(moved[1], group.endA);
        }
        break;
    case GroupMove::kKeepJunctions:
        // Picked (0,0)-(10,0) moved by (0,5) becomes (0,5)-(10,5); a rail (10,0)-(10,10) at its
        // end becomes (10,5)-(10,10), its far end staying put.
        moved[0] = {picked.start + by, picked.end + by};
        if (group.railA >= 0) {
            shiftEnd(moved[1], group.endA);
        }
        if (group.railB >= 0) {
            // Rail B was added last, so it is at index 2 with rail A present and at index 1
            // without; back() covers both.
            shiftEnd(moved.back(), group.endB);
        }
        break;
    }
    return moved;
}

} // namespace kv
