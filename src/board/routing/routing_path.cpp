/*
 * Builds routing paths from polygons, compares and copies them, and switches their compensation.
 * The tool-centre polygon is derived from the path polygon, the tool and the flags, and the lead
 * edges are derived from it in turn. Code that changes one of these inputs therefore follows a
 * fixed order: set the inputs, drop the cached polygon, then rebuild the leads. The makers start
 * without compensation and apply the requested mode last through SetCompensation.
 */
#include "board/routing/routing_path.hpp"

#include "board/routing/routing_leads.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/primitives/point_lists.hpp"

#include <cmath>
#include <utility>
#include <vector>

namespace kv {

namespace {

// The join point at the first tool-centre vertex, without lead.
void JoinAtFirstVertex(ROUTING_PATH& path) {
    const lPOLY& centre = GetCompensatedPath(path);
    const lPOINT first = centre.count > 0 ? centre.PointOf(0) : lPOINT{0, 0};
    // Passing the same point as start and join is what gives kind 0, no lead.
    LeadSpecFromPoints(path.lead, {first, first}, centre);
    RebuildLeads(path);
}

// Repeated vertices removed (tolerance 0): plain vertices in place, so that
// two closed points stay two; with arcs through the edge list, which drops
// degenerate edges.
void RemoveRepeatedVertices(lPOLY& polygon) {
    // The open bit is kept aside and put back at the end, so the result stays open or closed
    // whichever branch rebuilt the words.
    const std::uint32_t open = polygon.flags & PF_OPEN;
    if (polygon.HasArcEntry()) {
        lPOLY_EDGE_LIST list;
        MakeEdgeList(list, polygon, false);
        list.open = open != 0 ? 1U : 0U;
        BuildPolyFromEdgeList(polygon, list, false);
    } else {
        std::vector<lPOINT> points;
        polygon.ForEachVertex([&points](lPOINT p) { points.push_back(p); });
        RemoveConsecutiveDuplicates(points);
        // In a closed polygon a last point equal to the first would add a closing edge of no
        // length: A, B, C, A becomes A, B, C. An open path that returns to its start keeps that
        // point.
        if (open == 0 && points.size() > 1 && points.back() == points.front()) {
            points.pop_back();
        }
        std::vector<std::int32_t> words;
        for (const lPOINT p : points) {
            words.push_back(p.x);
            words.push_back(p.y);
        }
        polygon.SetVertexWords(words, static_cast<std::int32_t>(points.size()));
        polygon.RecomputeBBox();
    }
    polygon.flags = (polygon.flags & ~PF_OPEN) | open;
}

} // namespace

void MakeRoutingPath(ROUTING_PATH& path, const lPOLY& polygon, std::uint32_t tool,
                     std::int32_t precedence, std::uint8_t flags) {
    path.path = polygon;
    // The copy stands alone and must not point into the chain the source polygon belongs to.
    path.path.next = nullptr;
    path.props.clear();
    path.precedence = precedence;
    path.flags = flags;
    path.tool = tool;
    path.lead = LEAD_SPEC{};
    // Must come before the join point is set, which reads the tool-centre polygon and would
    // otherwise see the one of the old geometry.
    path.compensation.Drop();
    JoinAtFirstVertex(path);
}

// Works on the caller's polygon in place, so the caller sees the cleaned and possibly opened
// polygon afterwards.
std::optional<ROUTING_PATH> NewRoutingPath(lPOLY& polygon, std::uint32_t tool, int compensation) {
    if (polygon.count < 2) {
        return std::nullopt;
    }
    RemoveRepeatedVertices(polygon);
    // Checked again because removal can shrink the polygon: A, A passes the first test and is one
    // vertex here.
    if (polygon.count < 2) {
        return std::nullopt;
    }
    if (!polygon.IsOpen() && lPOLY::IsDegenerate(&polygon)) {
        const lPOINT first = polygon.PointOf(0);
        polygon.flags |= PF_OPEN;
        polygon.InsertPoint(polygon.used, first.x, first.y);
    }
    std::optional<ROUTING_PATH> path(std::in_place);
    MakeRoutingPath(*path, polygon, tool, 0, 0);
    SetCompensation(*path, compensation);
    return path;
}

void MakeRoutingPathFromPolygon(ROUTING_PATH& out, const lPOLY& polygon, std::uint32_t tool,
                                int compensation, bool closed) {
    // Cleared first so that the early returns below leave an empty path. The polygon must not be
    // the one inside out, since it is copied after this.
    out = ROUTING_PATH{};
    lPOLY copy = polygon;
    if (!closed) {
        copy.flags |= PF_OPEN;
    }
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, copy, false);
    list.open = copy.IsOpen() ? 1U : 0U;
    list.RemoveShortEdges(50);
    if (list.count == 0) {
        return;
    }
    lPOLY rebuilt;
    BuildPolyFromEdgeList(rebuilt, list, false);
    rebuilt.flags = (rebuilt.flags & ~PF_OPEN) | (copy.flags & PF_OPEN);
    if (rebuilt.count < 2) {
        return;
    }
    // Remembered before Normalize, which may change which vertex comes first.
    const lPOINT first = rebuilt.PointOf(0);
    rebuilt.Normalize(0, 2);
    ROUTING_PATH made;
    MakeRoutingPath(made, rebuilt, tool, 0, 0);
    // Done while compensation is still off: the tool-centre polygon is then the path itself, where
    // the remembered vertex can be found. After an offset the contour would lie elsewhere.
    if (closed) {
        MoveJoinPoint(made, first.x, first.y);
    }
    SetCompensation(made, compensation);
    out = std::move(made);
}

void CopyRoutingPathNoCache(ROUTING_PATH& out, const ROUTING_PATH& src) {
    out = src;
    out.compensation.Drop();
}

bool RoutingPathsEqual(const ROUTING_PATH& a, const ROUTING_PATH& b) {
    // The position is a fraction of the perimeter, so 0.2500 and 0.2505 match while 0.250 and
    // 0.252 do not.
    if (a.tool != b.tool || a.flags != b.flags || a.lead.kind != b.lead.kind ||
        std::fabs(a.lead.position - b.lead.position) > 0.001) {
        return false;
    }
    if (a.lead.kind != kNoLead &&
        (a.lead.overlap != b.lead.overlap || a.lead.along != b.lead.along ||
         a.lead.across != b.lead.across)) {
        return false;
    }
    return a.path == b.path;
}

bool SetCompensation(ROUTING_PATH& path, int mode) {
    if (mode == GetCompensation(path)) {
        return false;
    }
    if (mode == kCompensationLeft || mode == kCompensationRight) {
        path.flags |= kPathCompensated;
        // The side is a single bit, set for right and cleared for left; the connector-arc flag
        // survives a change of side.
        if (mode == kCompensationRight) {
            path.flags |= kPathToolRight;
        } else {
            path.flags &= static_cast<std::uint8_t>(~kPathToolRight);
        }
    } else {
        path.flags = 0;
    }
    path.compensation.Drop();
    RebuildLeads(path);
    return true;
}

void SetConnectorArcsRemoved(ROUTING_PATH& path, bool removed) {
    if (((path.flags & kPathConnectorArcsRemoved) != 0) == removed) {
        return;
    }
    // Flipping the bit is enough, because the test above has shown that it differs from the wanted
    // state.
    path.flags ^= kPathConnectorArcsRemoved;
    path.compensation.Drop();
    RebuildLeads(path);
}

std::string_view CompensationName(const ROUTING_PATH& path) {
    switch (GetCompensation(path)) {
    case kCompensationLeft:
        return "Left";
    case kCompensationRight:
        return "Right";
    default:
        return "None";
    }
}

std::string_view OrientationName(const ROUTING_PATH& path) {
    if (path.path.IsOpen()) {
        return "Open";
    }
    // A result of 1 is kPathCW; any other value reads as counter-clockwise.
    return path.path.ComputeOrientation() == 1 ? "CW" : "CCW";
}

} // namespace kv
