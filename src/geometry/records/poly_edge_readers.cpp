/*
 * Reads edges one at a time while advancing the caller's index, joining a run of arc entries that
 * share a direction and nearly the same centre into one arc. The normalised reader adds a
 * direction step to the merged result.
 */
#include "foundation/numbers/numeric.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdlib>

namespace kv {

lPOLY_EDGE lPOLY::GetEdgeMergedAndAdvance(std::int32_t& index) const {
    const std::int32_t first = index;
    lPOLY_EDGE edge = GetEdgeUnnormalizedAndAdvance(index);
    if (!edge.IsArc()) {
        return edge;
    }
    const std::int32_t* head = words + first;
    std::int64_t sumX = head[1];
    std::int64_t sumY = head[2];
    std::int32_t pieces = 1;
    lPOINT end = edge.EndPoint();
    // Index 0 means the walk has wrapped, so a run never continues across the first vertex.
    while (index != 0 && IsArcEntry(index)) {
        const std::int32_t* w = words + index;
        // Centres are compared with the first piece, not the previous one, so drift cannot build
        // up: x 100 accepts 102 but not 103.
        if ((w[4] & AF_CCW) != (head[4] & AF_CCW) || std::llabs(std::int64_t{w[1]} - head[1]) > 2 ||
            std::llabs(std::int64_t{w[2]} - head[2]) > 2) {
            break;
        }
        end = PointOf(NextVertex(index));
        sumX += w[1];
        sumY += w[2];
        ++pieces;
        index = NextVertex(index);
    }
    if (pieces < 2) {
        return edge;
    }
    // The absolute start must be taken before the centre changes, because the stored ends are
    // relative to it.
    const lPOINT start = edge.StartPoint();
    edge.centre = {RoundToInt(static_cast<double>(sumX) / pieces),
                   RoundToInt(static_cast<double>(sumY) / pieces)};
    edge.start = start - edge.centre;
    edge.end = end - edge.centre;
    edge.Refit();
    return edge;
}

lPOLY_EDGE lPOLY::GetEdgeNormalizedAndAdvance(std::int32_t& index) const {
    lPOLY_EDGE edge = GetEdgeMergedAndAdvance(index);
    edge.NormalizeDirection();
    return edge;
}

} // namespace kv
