/*
 * Takes one walked curve at a time, rounds its pieces to board units and turns it into polygons at
 * the front of the shared results list. AddSegment and AddArc collect pieces in walking order;
 * EndCurve sharpens corners if asked, builds the polygon and empties the collection. Raw curves go
 * through the positive-winding repair, and traced ones are cleaned and, after a corner repair,
 * normalised as well. The last functions work the opposite way, feeding a polygon's edges to the
 * Voronoi kit after merging short joints into arcs.
 */
#include "geometry/polygon/offset_receiver.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/arcs/arc_fit.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/edge_cleanup.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/self_overlap_repair.hpp"
#include "geometry/polygon/sliver_tests.hpp"
#include "geometry/polygon/voronoi_adapter.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/records/poly_builder.hpp"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <utility>

namespace kv {

namespace {

// Arc pieces whose ends lie this close in both axes become chords.
constexpr std::int64_t kChordReach = 10;
// The corners the repair sharpens, and how smoothly the arc must meet its
// neighbours (radians: 85 and 179 degrees).
constexpr double kSharpenCornerAngle = 1.4835298641951802;
constexpr double kSmoothJointAngle = 3.12413936106985;
constexpr std::int32_t kMitreReach = 6;
// Straight joints of at most this length beside an arc are merged into it.
constexpr double kShortJoint = 5.0;
constexpr std::int32_t kCurveCleanDistance = 10;

lPOINT Rounded(double x, double y) {
    return {RoundToInt(x), RoundToInt(y)};
}

// The ray along the arc's tangent at its start (forward) or end (backward).
END_PTS ArcTangentRay(const OFFSET_PIECE& arc, bool atStart) {
    lPOINT p = atStart ? arc.start : arc.end;
    // The radius vector turned a quarter gives the tangent. For a counter-clockwise arc about (0,
    // 0) starting at (10, 0), the left turn gives (0, 10), so the ray runs from (10, 0) to (10,
    // 10), the way the arc travels. At the arc's end the turn is reversed, so the ray points back
    // along it.
    lPOINT r = p - arc.centre;
    bool left = (arc.direction > 0) == atStart;
    if (left) {
        r.TurnLeft();
    } else {
        r.TurnRight();
    }
    return {p, p + r};
}

void PushPolygon(GroupListPtr& results, std::unique_ptr<lPOLY> poly) {
    // The polygon is released only once the group exists, so a throw in NewPolyGroup leaves it
    // owned. Pushing at the front means results stand in reverse order of arrival.
    lPOLYGROUP* group = NewPolyGroup(poly.get());
    poly.release();
    group->next = results.release();
    results.reset(group);
}

// After a corner repair a curve may cross itself: every polygon of its
// repaired form becomes a group of its own.
void PushRepaired(GroupListPtr& results, const lPOLY& poly) {
    auto copy = std::make_unique<lPOLY>(poly);
    GroupListPtr list(NewPolyGroup(copy.get()));
    copy.release();
    NormalizePolyGroupList(
        list, NORMALIZE_OPTIONS{false, SELF_INTERSECTION_TEST::Strict, false, kCurveCleanDistance});
    for (lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
        // Holes are popped before the outline is detached, because they hang behind it in the same
        // chain.
        while (lPOLY* hole = g->PopHole()) {
            PushPolygon(results, std::unique_ptr<lPOLY>(hole));
        }
        std::unique_ptr<lPOLY> outline(g->polys);
        // The pointer is cleared so that the list, freed on return, does not delete an outline
        // that now has another owner.
        g->polys = nullptr;
        if (outline) {
            PushPolygon(results, std::move(outline));
        }
    }
}

// A raw curve stands for the area it winds around positively: its pieces,
// or the curve itself when it never crosses itself and runs
// counter-clockwise.
void PushPositiveArea(GroupListPtr& results, lPOLY& poly) {
    POLY_LIST pieces;
    if (!RepairByPositiveWinding(poly, pieces)) {
        // Orientation 0 is the counter-clockwise case; an uncrossed curve running the other way
        // adds nothing to the results.
        if (poly.Orientation() != 0) {
            return;
        }
        pieces.push_back(poly);
        CleanPolygonEdges(pieces.back(), 0, kCurveCleanDistance);
    }
    for (const lPOLY& piece : pieces) {
        if (!lPOLY::IsDegenerate(&piece) && !IsFlatTwoVertexPolygon(piece)) {
            PushPolygon(results, std::make_unique<lPOLY>(piece));
        }
    }
}

} // namespace

void OFFSETS_TO_POLYGONS::Reset() {
    pieces.clear();
}

void OFFSETS_TO_POLYGONS::AppendPiece(const OFFSET_PIECE& piece) {
    pieces.push_back(piece);
}

void OFFSETS_TO_POLYGONS::AddSegment(double x1, double y1, double x2, double y2) {
    lPOINT s = Rounded(x1, y1);
    lPOINT e = Rounded(x2, y2);
    // The comparison comes after rounding, so a segment from (1.2, 3.1) to (0.9, 2.8) vanishes:
    // both ends become (1, 3).
    if (s != e) {
        AppendPiece({s, e, ORIGIN, 0});
    }
}

void OFFSETS_TO_POLYGONS::AddArc(double x1, double y1, double x2, double y2, double cx, double cy,
                                 bool counterClockwise) {
    lPOINT s = Rounded(x1, y1);
    lPOINT e = Rounded(x2, y2);
    // Equal rounded ends drop the arc, so a full circle gets through only when it comes split into
    // several arcs.
    if (s == e) {
        return;
    }
    std::int64_t dx = std::llabs(std::int64_t{e.x} - s.x);
    std::int64_t dy = std::llabs(std::int64_t{e.y} - s.y);
    // Ends 10 apart in x and 7 in y give a chord, while 11 apart in x keeps the arc. The
    // differences are taken in 64 bits so that far-apart ends cannot overflow.
    if (std::max(dx, dy) > kChordReach) {
        AppendPiece({s, e, Rounded(cx, cy), counterClockwise ? 1 : -1});
    } else {
        AppendPiece({s, e, ORIGIN, 0});
    }
}

void OFFSETS_TO_POLYGONS::EndCurve() {
    bool repaired = sharpCorners && SharpenOffsetCorners(pieces, context_.magnitude);
    POLY_BUILDER builder;
    builder.Start(nullptr);
    for (const OFFSET_PIECE& piece : pieces) {
        // Only the start of a straight piece is read; the start of the piece after it supplies the
        // other corner.
        if (piece.direction == 0) {
            builder.AddPoint(piece.start.x, piece.start.y);
            continue;
        }
        bool ccw = piece.direction > 0;
        const lPOINT s = piece.start - piece.centre;
        const lPOINT t = piece.end - piece.centre;
        lARC arc{s, t, piece.centre, 0, 0};
        arc.InitArc(ccw);
        builder.AddArc(arc, ccw ? 1 : 0, false);
    }
    // Emptied before the early returns below, so that a rejected curve leaves no pieces for the
    // next one.
    pieces.clear();
    lPOLY poly = builder.ToPoly(0);
    if (lPOLY::IsDegenerate(&poly)) {
        return;
    }
    if (curves_ == OFFSET_CURVES::Raw) {
        PushPositiveArea(context_.results, poly);
        return;
    }
    CleanPolygonEdges(poly, 0, kCurveCleanDistance);
    // Tested again because the cleaning can collapse a polygon that was sound before it.
    if (lPOLY::IsDegenerate(&poly) || IsFlatTwoVertexPolygon(poly)) {
        return;
    }
    if (repaired) {
        PushRepaired(context_.results, poly);
    } else {
        PushPolygon(context_.results, std::make_unique<lPOLY>(std::move(poly)));
    }
}

bool SharpenOffsetCorners(OFFSET_PIECES& pieces, std::int32_t magnitude) {
    if (pieces.size() < 3) {
        return false;
    }
    bool changed = false;
    for (auto cur = pieces.begin(); cur != pieces.end();) {
        // Neighbours wrap around the closed curve, but following does not, which is what ends the
        // loop.
        auto next = std::next(cur) == pieces.end() ? pieces.begin() : std::next(cur);
        auto prev = cur == pieces.begin() ? std::prev(pieces.end()) : std::prev(cur);
        auto following = std::next(cur);
        if (cur->direction == 0 || prev->direction != 0 || next->direction != 0) {
            cur = following;
            continue;
        }
        // Both rays start at the arc and point away from it, so the angle between them is that of
        // the corner: 90 degrees is sharpened, 60 stays round. A straight piece that meets the arc
        // smoothly lies opposite the tangent ray and measures close to 180 degrees.
        END_PTS a{prev->end, prev->start};
        END_PTS b{next->start, next->end};
        if (AngleBetweenSegments(a, b) < kSharpenCornerAngle ||
            AngleBetweenSegments(a, ArcTangentRay(*cur, true)) < kSmoothJointAngle ||
            AngleBetweenSegments(b, ArcTangentRay(*cur, false)) < kSmoothJointAngle) {
            cur = following;
            continue;
        }
        // With a magnitude of 100, a mitre point up to 600 from the arc's centre is accepted;
        // parallel lines or a farther point leave the arc in place.
        lPOINT x = IntersectSegmentLines(a, b);
        if (x == kNoPoint || std::int64_t{cur->centre.DistanceTo(x.x, x.y)} >
                                 std::int64_t{kMitreReach} * magnitude) {
            cur = following;
            continue;
        }
        // The arc's own entry becomes the straight piece up to the mitre point, and a copy of the
        // next piece starting at that point goes in behind it. EndCurve then reads the arc's old
        // start, the mitre point and the next piece's start as corners.
        OFFSET_PIECE mitre = *next;
        mitre.start = x;
        cur->direction = 0;
        cur->end = x;
        cur->centre = ORIGIN;
        pieces.insert(following == pieces.end() ? pieces.end() : following, mitre);
        changed = true;
        cur = following;
    }
    return changed;
}

void MergeShortJointsIntoArcs(lPOLY_EDGE_LIST& list) {
    for (lPOLY_EDGE_NODE* node = list.first; node != nullptr && list.count > 2; node = node->next) {
        // The new arc passes through the neighbour's midpoint and takes over the joint's far end,
        // so the chain stays closed. It is the neighbour's node that goes, which keeps node valid
        // for the loop, and the count test stops merging at two edges.
        if (node->edge.Length() > kShortJoint) {
            continue;
        }
        lPOLY_EDGE_NODE* next = list.NextOf(node);
        lPOLY_EDGE_NODE* prev = list.PrevOf(node);
        if (next->edge.IsArc()) {
            node->edge =
                lPOLY_EDGE(node->edge.StartPoint(), next->edge.MidPoint(), next->edge.EndPoint());
            list.RemoveNode(next);
        } else if (prev->edge.IsArc()) {
            node->edge =
                lPOLY_EDGE(prev->edge.StartPoint(), prev->edge.MidPoint(), node->edge.EndPoint());
            list.RemoveNode(prev);
        }
    }
}

DPOINT ArcCentreD(const lPOLY_EDGE& arc) {
    lPOLY_EDGE cw = arc;
    // The mask is computed on a copy, so the caller's arc stays unchanged.
    cw.ComputeQuadrantMask();
    return FitCentreD(arc.centre, arc.StartPoint(), arc.EndPoint(), (cw.mask & 0x0F) != 0);
}

void StoreEdgesInVroni(VORONOI_KIT& kit, const lPOLY& poly) {
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, poly, false);
    // A polygon without arcs has nothing to merge into. The merging touches only the local list,
    // not the polygon.
    if ((poly.flags & PF_ARCS) != 0) {
        MergeShortJointsIntoArcs(list);
    }
    for (lPOLY_EDGE_NODE* node = list.first; node != nullptr; node = node->next) {
        const lPOLY_EDGE& e = node->edge;
        lPOINT s = e.StartPoint();
        lPOINT t = e.EndPoint();
        if (!e.IsArc()) {
            kit.StoreSegment(s.x, s.y, t.x, t.y);
            continue;
        }
        const DPOINT c = ArcCentreD(e);
        kit.StoreArc(s.x, s.y, t.x, t.y, c.x, c.y, (e.flags & EF_CCW) != 0 ? 1 : -1);
    }
}

} // namespace kv
