/*
 * Replaces arcs by runs of straight chords. ChordStepAngle turns the chosen method into an angle
 * per chord, ArcToChordsWithParams walks the arc in such steps, and the other functions collect
 * its chords into a vector or a rebuilt polygon. The list and group versions follow next links
 * until null, so a null list does nothing.
 */
#include "geometry/polygon/arc_chords.hpp"

#include "geometry/arcs/arc_segments.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/primitives/rotations.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {

namespace {

// The angle a chord of length c spans on a circle of radius r.
double AngleOfChord(double c, double r) {
    // A chord as long as the radius spans 60 degrees; one longer than the diameter is clamped to a
    // half turn.
    return 2 * std::asin(std::min(1.0, c / (2 * r)));
}

} // namespace

double ChordStepAngle(const ARC_CHORD_PARAMS& params, std::int32_t radius) {
    const double r = radius;
    switch (params.method) {
    case kChordByAngle:
        return params.chordAngle * kRadiansPerDegree;
    case kChordByLength:
        return AngleOfChord(params.chordLength.ToDatabase(), r);
    case kChordByBoundedAngle:
        // The smaller angle wins. With a minimum chord of 10 and a desired angle of 10 degrees,
        // radius 1000 gives about 0.57 degrees, while radius 20 would give 29 and is held to 10.
        return std::min(AngleOfChord(params.minChordLength.ToDatabase(), r),
                        params.desiredAngle * kRadiansPerDegree);
    default: {
        const double s = params.sagitta.ToDatabase();
        // Half the chord squared, from the height s of the arc over it: r = 100 and s = 1 give
        // 199, a chord of about 28.2 and a step near 16 degrees. A height of zero, or of the
        // diameter or more, falls back to a chord of length r.
        const double product = (2 * r - s) * s;
        return AngleOfChord(product > 0 ? 2 * std::sqrt(product) : r, r);
    }
    }
}

// A step above a quarter turn counts as one; none at all as half a degree.
void ArcToChordsWithParams(const lPOLY_EDGE& arc, const ARC_CHORD_PARAMS& params,
                           const std::function<void(const END_PTS&)>& callback) {
    const double step = ChordStepAngle(params, arc.radius) / kRadiansPerDegree;
    std::vector<lPOINT> points;
    SegmentArc(arc.StartPoint(), arc.EndPoint(), arc.centre, (arc.flags & EF_CCW) != 0,
               step > 0 ? std::min(step, 90.0) : 0.5, points);
    lPOINT from = arc.StartPoint();
    for (const lPOINT to : points) {
        callback({from, to});
        from = to;
    }
}

void ArcToChordPolyline(std::vector<END_PTS>& out, const lPOLY_EDGE& arc,
                        const ARC_CHORD_PARAMS& params) {
    ArcToChordsWithParams(arc, params, [&out](const END_PTS& chord) { out.push_back(chord); });
}

bool PolygonArcsToChords(lPOLY& poly, const ARC_CHORD_PARAMS& params, std::int32_t belowRadius) {
    if ((poly.flags & PF_ARCS) == 0) {
        return false;
    }
    lPOLY_EDGE_LIST edges;
    MakeEdgeList(edges, poly, false);
    lPOLY_EDGE_LIST chords;
    bool changed = false;
    for (const lPOLY_EDGE_NODE* node = edges.first; node != nullptr; node = node->next) {
        if (!node->edge.IsArc() || (belowRadius > 0 && node->edge.radius >= belowRadius)) {
            chords.AddEdge(node->edge);
            continue;
        }
        ArcToChordsWithParams(node->edge, params, [&chords](const END_PTS& chord) {
            chords.AddEdge(lPOLY_EDGE::Straight(chord.start, chord.end));
        });
        changed = true;
    }
    if (changed) {
        // The open bit is saved before the rebuild and put back after it, so the result does not
        // depend on what the rebuild does to that flag.
        const std::uint32_t open = poly.flags & PF_OPEN;
        BuildPolyFromEdgeList(poly, chords, false);
        poly.flags = (poly.flags & ~PF_OPEN) | open;
    }
    return changed;
}

void PolygonListArcsToChords(lPOLY* polys, const ARC_CHORD_PARAMS& params) {
    for (lPOLY* poly = polys; poly != nullptr; poly = poly->next) {
        PolygonArcsToChords(*poly, params);
    }
}

void GroupsArcsToChords(lPOLYGROUP* groups, const ARC_CHORD_PARAMS& params) {
    for (lPOLYGROUP* group = groups; group != nullptr; group = group->next) {
        PolygonListArcsToChords(group->polys, params);
    }
}

} // namespace kv
