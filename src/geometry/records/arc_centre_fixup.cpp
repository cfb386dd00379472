/*
 * Refits the arcs of a polygon and breaks up those whose ends lie in different quadrants.
 * PolyArcCentreFixUp writes refitted centres and radii back in place until it meets such an arc,
 * then leaves the whole polygon to SplitCrossingArcs, which rebuilds the entry list. The bounding
 * box is recomputed last, on every path.
 */
#include "geometry/records/arc_centre_fixup.hpp"

#include "geometry/primitives/point_ops.hpp"
#include "geometry/records/poly_entries.hpp"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

lARC RefittedArc(const lPOLY& poly, std::int32_t index) {
    lARC arc = poly.GetEdge(index);
    arc.FitArc();
    return arc;
}

bool EndsCompatible(const lARC& arc) {
    return SignsCompatible(arc.start.x, arc.start.y, arc.end.x, arc.end.y);
}

} // namespace

void lPOLY::SplitCrossingArcs() {
    std::vector<POLY_ENTRY> entries = ReadEntries(*this);
    std::vector<POLY_ENTRY> out;
    out.reserve(entries.size() * 2);
    std::int32_t index = 0;
    for (POLY_ENTRY entry : entries) {
        if (entry.arc) {
            const lARC arc = RefittedArc(*this, index);
            entry.centre = arc.centre;
            entry.radius = arc.radius;
            if (EndsCompatible(arc)) {
                out.push_back(entry);
            } else {
                const int qs = QuadrantOfVector(arc.start);
                const int qe = QuadrantOfVectorEnd(arc.end);
                // Neighbouring quadrants, 3 and 0 included, are split at the axis between them.
                // Another pair, such as 0 and 2, becomes a straight edge.
                if (qe == (qs + 1) % 4) {
                    const lPOINT own = entry.point - arc.centre;
                    // The outline may run along the arc from either end, so the other end is the
                    // one that the entry's point does not match.
                    const lPOINT other = own == arc.start ? arc.end : arc.start;
                    entry.radius = std::max(arc.radius, PointLength(own));
                    out.push_back(entry);
                    POLY_ENTRY axis = entry;
                    axis.radius = std::max(arc.radius, PointLength(other));
                    axis.point = AxisPoint(qs, arc.radius) + arc.centre;
                    out.push_back(axis);
                } else {
                    out.push_back(POLY_ENTRY::Plain(entry.point));
                }
            }
        } else {
            out.push_back(entry);
        }
        // The index keeps step with the entries. The polygon is not rewritten until the loop ends,
        // so GetEdge still reads the old arcs.
        index = NextVertex(index);
    }
    WriteEntries(*this, out);
}

void PolyArcCentreFixUp(lPOLY& poly) {
    poly.RemoveCollinear(0);
    if (lPOLY::IsDegenerate(&poly)) {
        poly.ReleaseStorage();
    } else if ((poly.flags & PF_ARCS) != 0) {
        std::int32_t index = 0;
        do {
            if (poly.IsArcEntry(index)) {
                const lARC arc = RefittedArc(poly, index);
                if (!EndsCompatible(arc)) {
                    // The split refits every arc and rewrites the entries, so index no longer
                    // applies and the loop must stop.
                    poly.SplitCrossingArcs();
                    break;
                }
                poly.words[index + 1] = arc.centre.x;
                poly.words[index + 2] = arc.centre.y;
                poly.words[index + 3] = arc.radius;
            }
            index = poly.NextVertex(index);
        } while (index != 0);
    }
    poly.RecomputeBBox();
}

} // namespace kv
