/*
 * Cuts a routing path in two by walking the edges of its compensated polygon until the requested
 * length is used up. The edge reached there is divided at one rounded point that ends the head and
 * starts the tail, so the two parts meet exactly.
 */
#include "view/paths/path_split.hpp"

#include "board/routing/routing_path.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/records/poly_builder.hpp"

#include <vector>

namespace kv::view {

namespace {

// The edge with one end moved onto the cut: an arc keeps its circle.
lPOLY_EDGE CutEdgeEnd(lPOLY_EDGE edge, int which, lPOINT cut) {
    // End 0 is the start of the edge and 1 its end; the edge is a copy, so the caller's stays
    // whole.
    if (edge.IsArc()) {
        edge.MoveEndOnCircle(which, cut);
    } else {
        edge.SetEndPoint(which, cut);
    }
    return edge;
}

lPOLY OpenPolygonOf(const std::vector<lPOLY_EDGE>& edges) {
    POLY_BUILDER builder;
    for (const lPOLY_EDGE& edge : edges) {
        builder.AddEdge(edge);
    }
    builder.flags |= PF_OPEN;
    return lPOLY(builder);
}

} // namespace

PATH_SPLIT SplitPathAtLength(const ROUTING_PATH& path, double length) {
    // Written as a negated range so that a NaN length is refused too.
    if (!(length > 0.0 && length < GetRoutingPathLength(path))) {
        return {};
    }
    std::vector<lPOLY_EDGE> edges;
    GetCompensatedPath(path).ForEachEdge(
        [&edges](const lPOLY_EDGE& edge, std::int32_t) { edges.push_back(edge); });
    double left = length;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const double edgeLength = edges[i].Length();
        // With edges of 10 and 20, length 15 leaves 5 and cuts the second edge there. Length 10
        // leaves 0 and cuts the second edge at its start, not the first at its end.
        if (left >= edgeLength) {
            left -= edgeLength;
            continue;
        }
        const lPOINT cut = edges[i].PointAtLength(left);
        std::vector<lPOLY_EDGE> head(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(i));
        head.push_back(CutEdgeEnd(edges[i], 1, cut));
        std::vector<lPOLY_EDGE> tail{CutEdgeEnd(edges[i], 0, cut)};
        tail.insert(tail.end(), edges.begin() + static_cast<std::ptrdiff_t>(i) + 1, edges.end());
        return {OpenPolygonOf(head), OpenPolygonOf(tail)};
    }
    // The length lies in the path's leads, past its polygon.
    return {};
}

END_PTS EdgeTangentAt(const EDGE_CURSOR& cursor) {
    // The cursor's polygon is null by default and has to be set before this call.
    return cursor.polygon->GetEdgeUnnormalized(cursor.edgeIndex)
        .TangentLineAt(cursor.point.x, cursor.point.y);
}

} // namespace kv::view
