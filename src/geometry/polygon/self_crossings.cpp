#include "geometry/polygon/self_crossings.hpp"

#include "geometry/polygon/crossing_tables.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/edge_tolerance.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/polygon_probes.hpp"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

constexpr double kContactAcceptance = 0.65;

// The edge cut at the points, in order along it.
void AddCutEdge(lPOLY_EDGE_LIST& out, const lPOLY_EDGE& edge, std::vector<lPOINT> points) {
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

bool InsertSelfIntersectionVertices(lPOLY& polygon, std::int32_t /*distance*/) {
    const IntersectionToleranceScope tolerance(kContactAcceptance);
    lPOLYGROUP copy(polygon);
    copy.polys->next = nullptr;
    GROUP_EDGE_TREES trees(copy);
    lPOLY_EDGE_LIST pieces;
    bool changed = false;
    polygon.ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
        std::vector<lPOINT> points = EdgeGroupIntersections(trees, edge);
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
    polygon.RecomputeBBox();
    return true;
}

GroupListPtr SplitGroupAtSelfCrossings(const lPOLYGROUP&) {
    throw POLYGON_ENGINE_ERROR("not built yet");
}

} // namespace kv
