/*
 * Moves, transforms, reverses and replaces the polygon of a routing path while keeping tool side,
 * compensation cache and leads in step with it. The usual order is to change the polygon, swap the
 * tool side if travel turned over, drop the cache, fit the lead and call RebuildLeads. The cache
 * has to go before the lead is fitted, because a lead's position is a fraction along the
 * tool-centre polygon and would otherwise be measured on the old one.
 */
#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_path.hpp"
#include "geometry/polygon/arc_chords.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/polygon/simplify.hpp"
#include "geometry/primitives/coordinate_range.hpp"

#include <utility>

namespace kv {

namespace {

// The tool stays on its physical side when the path's direction turns over.
void SwapToolSide(ROUTING_PATH& path) {
    if ((path.flags & kPathCompensated) != 0) {
        path.flags ^= kPathToolRight;
    }
}

void RenormalisePath(lPOLY& polygon, std::uint32_t mode) {
    polygon.flags &= ~PF_NORMALISED;
    polygon.Normalize(4, mode);
}

// The lead-in's ends through the current point transform, and the lead
// derived again from them on the new tool-centre polygon.
void TransformLead(ROUTING_PATH& path) {
    lPOINT start = path.leadIn.StartPoint();
    lPOINT join = path.leadIn.EndPoint();
    start.Transform();
    join.Transform();
    // Kind and overlap survive: LeadSpecFromPoints writes the position and the two offsets, and
    // changes the kind only to clear it.
    LeadSpecFromPoints(path.lead, {start, join}, GetCompensatedPath(path));
    RebuildLeads(path);
}

bool TransformPath(ROUTING_PATH& path, bool keepsOrientation, bool checked) {
    path.compensation.Drop();
    // Tested before anything moves, because the normalising mode below depends on whether the path
    // crossed itself beforehand.
    const bool crossed = PolySelfIntersects(path.path, 1);
    if (checked) {
        // The checked form works on a copy, so a failure leaves polygon, tool side and leads as
        // they were. Only the cache is gone, and the next request rebuilds it.
        lPOLY moved = path.path;
        try {
            if (!moved.Transform(keepsOrientation)) {
                return false;
            }
        } catch (const CoordinateRangeError&) {
            return false;
        }
        path.path.TakeOver(moved);
    } else {
        path.path.TransformEdges(keepsOrientation);
    }
    RenormalisePath(path.path, crossed ? 2 : 3);
    // The side bit has to be right before TransformLead, whose request for the compensated path
    // fills the empty cache.
    if (!keepsOrientation) {
        SwapToolSide(path);
    }
    TransformLead(path);
    return true;
}

} // namespace

// A plain shift needs no rebuild: the lead's position is a fraction and its offsets are relative
// to the join, so moving the cached polygon and both lead edges is enough.
void TransformRoutingPath(ROUTING_PATH& path, std::int32_t dx, std::int32_t dy) {
    const lPOINT d{dx, dy};
    path.path.Translate(d);
    if (path.compensation.polygon != nullptr) {
        path.compensation.polygon->Translate(d);
    }
    path.leadIn.Translate(d);
    path.leadOut.Translate(d);
}

void ApplyTransformToRoutingPath(ROUTING_PATH& path, bool keepsOrientation) {
    TransformPath(path, keepsOrientation, false);
}

bool ApplyTransformToRoutingPathChecked(ROUTING_PATH& path, bool keepsOrientation) {
    return TransformPath(path, keepsOrientation, true);
}

// The cached polygon is mirrored with the path instead of being computed again. TransformLead
// sends the lead's points through the current point transform, which has to be the same mirror.
void MirrorRoutingPath(ROUTING_PATH& path) {
    path.path.ApplyMirror();
    if (path.compensation.polygon != nullptr) {
        path.compensation.polygon->ApplyMirror();
    }
    SwapToolSide(path);
    TransformLead(path);
}

void SetRoutingPathOrientation(ROUTING_PATH& path, int orientation) {
    if (path.path.ComputeOrientation() == orientation) {
        return;
    }
    const lPOINT overlapEnd = path.leadOut.StartPoint();
    path.lead.across = -path.lead.across;
    path.lead.position = PositionOnPath(GetCompensatedPath(path), overlapEnd.x, overlapEnd.y);
    path.path.Reverse();
    path.compensation.Drop();
    RebuildLeads(path);
}

// Leaves an open path alone. On a closed one the lead stays where it is while travel turns over.
void ReverseRoutingPath(ROUTING_PATH& path) {
    if (path.path.IsOpen()) {
        return;
    }
    const lPOINT start = path.leadIn.StartPoint();
    const lPOINT join = path.leadIn.EndPoint();
    path.path.Reverse();
    SwapToolSide(path);
    path.compensation.Drop();
    // With the tangent reversed both offsets change sign: a start at along -100, across 50 becomes
    // along 100, across -50.
    LeadSpecFromPoints(path.lead, {start, join}, GetCompensatedPath(path));
    RebuildLeads(path);
}

void ReplaceRoutingPathPolygon(ROUTING_PATH& path, lPOLY& polygon) {
    // Only the kind is cleared. The stored position still counts, so on a closed outline 0.5 puts
    // the join halfway round the new polygon.
    path.lead.kind = kNoLead;
    path.compensation.Drop();
    path.path = polygon;
    path.path.next = nullptr;
    RenormalisePath(path.path, 3);
    path.compensation.Drop();
    RebuildLeads(path);
}

// True only when the join point was moved. False is no failure: the polygon has been set in that
// case too.
bool SetRoutingPathPolygon(ROUTING_PATH& path, lPOLY& polygon) {
    const lPOINT oldJoin = path.leadIn.EndPoint();
    path.compensation.Drop();
    path.path.TakeOver(polygon);
    path.compensation.Drop();
    RebuildLeads(path);
    // A real lead keeps its fraction and offsets on the new polygon. Without one, the join goes to
    // the place nearest the old join.
    if (!path.leadIn.IsDegenerate()) {
        return false;
    }
    const lPOLY& poly = GetCompensatedPath(path);
    if (poly.count < 2) {
        return false;
    }
    if (poly.IsOpen()) {
        const lPOINT first = poly.PointOf(0);
        const lPOINT last = poly.PointOf(poly.LastVertex());
        const lPOINT end =
            first.DistanceTo(oldJoin.x, oldJoin.y) <= last.DistanceTo(oldJoin.x, oldJoin.y) ? first
                                                                                            : last;
        // For the first point this changes nothing, as the path starts there already; for the last
        // point MoveJoinPoint reverses the path.
        return MoveJoinPoint(path, end.x, end.y);
    }
    const lPOINT nearest = poly.NearestBoundaryPoint(oldJoin.x, oldJoin.y).point;
    return MoveJoinPoint(path, nearest.x, nearest.y);
}

std::uint32_t SimplifyRoutingPath(ROUTING_PATH& path, std::uint32_t tolerance) {
    // A copy, because SetRoutingPathPolygon takes over the polygon it is given; with no changes
    // the path is not touched.
    lPOLY copy = path.path;
    const std::uint32_t changes = SimplifyPolygon(copy, tolerance);
    if (changes != 0) {
        SetRoutingPathPolygon(path, copy);
    }
    return changes;
}

bool RoutingPathArcsToChords(ROUTING_PATH& path, const ARC_CHORD_PARAMS& params) {
    lPOLY copy = path.path;
    if (!PolygonArcsToChords(copy, params)) {
        return false;
    }
    SetRoutingPathPolygon(path, copy);
    return true;
}

void FlattenRoutingPathArcs(ROUTING_PATH& path, std::uint32_t tolerance) {
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, path.path, false);
    list.open = path.path.IsOpen() ? 1U : 0U;
    bool flattened = false;
    for (lPOLY_EDGE_NODE* node = list.first; node != nullptr; node = node->next) {
        // With tolerance 100, an arc of height 80 becomes its chord and one of height 120 stays.
        if (node->edge.IsArc() && node->edge.Height() <= static_cast<double>(tolerance)) {
            node->edge.ArcToChord();
            flattened = true;
        }
    }
    if (!flattened) {
        return;
    }
    // Saved first, since the rebuild writes over this polygon and its open flag.
    const std::uint32_t open = path.path.flags & PF_OPEN;
    BuildPolyFromEdgeList(path.path, list, false);
    path.path.flags = (path.path.flags & ~PF_OPEN) | open;
    path.lead.kind = kNoLead;
    RenormalisePath(path.path, 3);
    path.compensation.Drop();
    RebuildLeads(path);
}

} // namespace kv
