/*
 * Cuts polygons that meet themselves into simpler pieces and decides which pieces are holes.
 * SplitGroupAtSelfCrossings copies each polygon of a group, lets SplitRecursively break it up,
 * groups the pieces, and then subtracts from the largest those that cross it and lie mostly inside
 * it. InsertSelfIntersectionVertices does the separate job of adding vertices at the contacts of
 * one polygon, in place.
 */
#include "geometry/polygon/self_crossings.hpp"

#include "geometry/polygon/crossing_tables.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/edge_tolerance.hpp"
#include "geometry/polygon/grouping.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/polygon/repeated_vertices.hpp"
#include "geometry/polygon/sliver_tests.hpp"
#include "geometry/records/poly_lists.hpp"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

constexpr double kContactAcceptance = 0.65;
// Pieces thinner than this (with few vertices) are not split further: they
// are what a crossing leaves between two nearly parallel edges.
constexpr std::uint32_t kPieceSliverWidth = 5;
constexpr std::int32_t kPieceSliverVertices = 4;
// Splits allowed along one polygon, so that contours meeting themselves
// everywhere cannot recurse without end.
constexpr std::int32_t kSplitDepth = 5;
// A piece lying more than this share inside the largest piece is read as a
// hole punched by the overlap (even-odd reading).
constexpr double kHoleShare = 0.7;

// The edge cut at the points, in order along it.
void AddCutEdge(lPOLY_EDGE_LIST& out, const lPOLY_EDGE& edge, std::vector<lPOINT> points) {
    // With the edge's own ends added, neighbouring points bound the pieces. Sorting must come
    // before unique, which removes only adjacent duplicates and so prevents pieces of no length.
    // Cuts at 7, 3 and 3 on an edge from 0 to 10 give 0-3, 3-7 and 7-10.
    points.push_back(edge.StartPoint());
    points.push_back(edge.EndPoint());
    std::sort(points.begin(), points.end(), [&edge](lPOINT a, lPOINT b) {
        return PositionAlong(edge, a) < PositionAlong(edge, b);
    });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        lPOLY_EDGE piece = edge;
        piece.SetEndPoint(0, points[i]);
        piece.SetEndPoint(1, points[i + 1]);
        out.AddEdge(piece);
    }
}

} // namespace

// Returns false with the polygon unchanged when no edge gains a point. Otherwise the edges are
// collected in order, cut or whole, and the polygon's vertices are replaced at the end, so the
// search runs against the unmodified shape throughout.
bool InsertSelfIntersectionVertices(lPOLY& polygon, std::int32_t /*distance*/) {
    const IntersectionToleranceScope tolerance(kContactAcceptance);
    lPOLYGROUP copy(polygon);
    copy.polys->next = nullptr;
    GROUP_EDGE_TREES trees(copy);
    lPOLY_EDGE_LIST pieces;
    bool changed = false;
    polygon.ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
        std::vector<lPOINT> points = EdgeGroupIntersections(trees, edge);
        // Neighbouring edges share their end vertices, so contacts there are no reason to cut.
        std::erase_if(points, [&edge](lPOINT p) { return edge.IsEndPoint(p.x, p.y); });
        if (points.empty()) {
            pieces.AddEdge(edge);
            return;
        }
        changed = true;
        AddCutEdge(pieces, edge, std::move(points));
    });
    if (!changed) {
        return false;
    }
    lPOLY cut;
    BuildPolyFromEdgeList(cut, pieces, false);
    cut.Normalize(6, 3);
    polygon.SetVertexWords(
        std::span<const std::int32_t>(cut.words, static_cast<std::size_t>(cut.used)), 0);
    // The new vertices may have moved the extent, so the box has to follow them.
    polygon.RecomputeBBox();
    return true;
}

// The depth is passed by reference and so is one budget for all branches, not a nesting level:
// five splits anywhere under one polygon use up a budget of 5. A polygon without self-contacts is
// kept as it is and costs nothing.
void SplitRecursively(POLY_LIST& out, const lPOLY& polygon, std::int32_t& depth) {
    POLY_LIST pieces = SplitAtSelfContacts(polygon, 0);
    if (pieces.empty()) {
        out.push_back(polygon);
        return;
    }
    --depth;
    for (lPOLY& piece : pieces) {
        // Once the budget is spent, the remaining pieces go out unsplit, slivers included; before
        // that, slivers are left out.
        if (depth <= 0) {
            out.push_back(std::move(piece));
        } else if (!IsSliverPolygon(piece, kPieceSliverWidth, kPieceSliverVertices)) {
            SplitRecursively(out, piece, depth);
        }
    }
}

POLY_LIST CopyGroupPolygons(const lPOLYGROUP& group) {
    POLY_LIST copies;
    for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        copies.push_back(*poly);
        // A copy must stand alone and not point into the group's own chain.
        copies.back().next = nullptr;
    }
    return copies;
}

namespace {

// The piece crosses the largest one and lies mostly inside it.
bool IsPunchedHole(const lPOLYGROUP& largest, const lPOLYGROUP& piece) {
    if (!PolysCross(*largest.polys, *piece.polys)) {
        return false;
    }
    const GroupListPtr common = IntersectGroups(largest, piece);
    // A piece of area 100 sharing 80 with the largest counts as a hole; one sharing 60 does not.
    return PolyGroupListArea(common.get()) > kHoleShare * PolyGroupArea(&piece);
}

} // namespace

GroupListPtr SplitGroupAtSelfCrossings(const lPOLYGROUP& group) {
    GroupListPtr pieces;
    for (const lPOLY& polygon : CopyGroupPolygons(group)) {
        POLY_LIST split;
        // Each polygon starts with a full budget, so a tangled one does not use up the splits of
        // the next.
        std::int32_t depth = kSplitDepth;
        SplitRecursively(split, polygon, depth);
        for (const lPOLY& piece : split) {
            LinkChainInFront(pieces, GroupListPtr(new lPOLYGROUP(piece)));
        }
    }
    if (CountPolyGroups(pieces.get()) < 2) {
        // Nothing came apart, so the caller gets a copy of the whole group rather than the loose
        // piece.
        return GroupListPtr(new lPOLYGROUP(group));
    }
    GroupPolygons(pieces, GROUPING_MODE::MergeHolesKeepOverlaps, true);
    if (CountPolyGroups(pieces.get()) < 2) {
        return pieces;
    }
    GroupListPtr out;
    GroupListPtr largest = DetachLargestPolyGroup(pieces);
    // Subtracting can leave the largest piece in several parts or use it up. The biggest part
    // carries on as the largest, the others go straight to the result, and the loop stops if none
    // is left.
    while (largest != nullptr && pieces != nullptr) {
        GroupListPtr piece = PopFrontGroup(pieces);
        if (!IsPunchedHole(*largest, *piece)) {
            LinkChainInFront(out, std::move(piece));
            continue;
        }
        SubtractPolygonList(largest, piece.get());
        GroupListPtr rest = std::move(largest);
        largest = DetachLargestPolyGroup(rest);
        LinkChainInFront(out, std::move(rest));
    }
    // Pieces not yet examined are kept when the loop ends early. The largest is linked last, which
    // puts it at the head of the list.
    LinkChainInFront(out, std::move(pieces));
    LinkChainInFront(out, std::move(largest));
    return out;
}

} // namespace kv
