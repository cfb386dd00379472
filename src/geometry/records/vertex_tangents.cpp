/*
 * Works out directions along edges at polygon vertices, and where points lie relative to an arc
 * entry. An arc entry is read straight from its words: centre in 1 and 2, radius in 3, flags in 4.
 * The extreme search combines these directions over the vertices that share one point.
 */
#include "geometry/records/vertex_tangents.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/exact.hpp"

namespace kv {

namespace {

bool EntryIsCcw(const std::int32_t* arcWords) {
    return (arcWords[4] & AF_CCW) != 0;
}

lPOINT EntryCentre(const std::int32_t* arcWords) {
    return {arcWords[1], arcWords[2]};
}

// Direction of travel at the start (outgoing) or end of the edge at the index.
lPOINT TravelDirection(const lPOLY& poly, std::int32_t index, bool atStart) {
    const END_PTS ends = poly.EdgeEndPoints(index);
    const lPOINT at = atStart ? ends.start : ends.end;
    if (poly.IsArcEntry(index)) {
        return ArcTangentAtVertex(poly.words + index, at - EntryCentre(poly.words + index));
    }
    return ends.end - ends.start;
}

} // namespace

// For v = (5, 0) a counter-clockwise entry gives (0, 5) and a clockwise one (0, -5); the length of
// v is kept.
lPOINT ArcTangentAtVertex(const std::int32_t* arcWords, lPOINT v) {
    return EntryIsCcw(arcWords) ? lPOINT{-v.y, v.x} : lPOINT{v.y, -v.x};
}

lPOINT ProjectOntoArcCircle(const std::int32_t* arcWords, lPOINT p) {
    const lPOINT centre = EntryCentre(arcWords);
    lPOINT v = p - centre;
    v.ScaleToLength(static_cast<std::uint32_t>(arcWords[3]), true);
    return centre + v;
}

// A cross product of zero, with both points in line with the centre, counts as counter-clockwise.
bool PointSideOfArc(const std::int32_t* arcWords, lPOINT p, lPOINT q) {
    const lPOINT centre = EntryCentre(arcWords);
    const bool clockwise = Cross(p - centre, q - centre) < 0;
    return clockwise != EntryIsCcw(arcWords);
}

EXTREME_TANGENTS ExtremeVertexTangents(const lPOLY& poly, std::int32_t index) {
    // The starting extremes are the far ends of the range, so the first direction considered
    // replaces both.
    EXTREME_TANGENTS record{0xFFFFFFFFU, 0, index, 0, index, 0};
    const lPOINT v = poly.PointOf(index);
    int occurrences = 0;
    auto consider = [&record](lPOINT d, std::int32_t at, std::int32_t outgoing) {
        const std::uint32_t angle = PseudoAngle(d.x, d.y);
        if (angle <= record.smallest) {
            record.smallest = angle;
            record.smallestIndex = at;
            record.smallestOutgoing = outgoing;
        }
        if (angle >= record.largest) {
            record.largest = angle;
            record.largestIndex = at;
            record.largestOutgoing = outgoing;
        }
    };
    std::int32_t at = 0;
    do {
        if (poly.PointOf(at) == v) {
            ++occurrences;
            const lPOINT in = TravelDirection(poly, poly.PrevVertex(at), false);
            // Reversed, the incoming direction points away from the vertex like the outgoing one,
            // so their angles can be compared.
            consider({-in.x, -in.y}, at, 0);
            consider(TravelDirection(poly, at, true), at, 1);
        }
        at = poly.NextVertex(at);
    } while (at != 0);
    // Just the two indices change places; the angles and the outgoing flags stay as they were.
    if (occurrences >= 2 && record.smallestOutgoing == 1) {
        std::swap(record.smallestIndex, record.largestIndex);
    }
    return record;
}

} // namespace kv
