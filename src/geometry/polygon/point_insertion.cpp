/*
 * Walks the outline once, copying each edge's start and then the points that fall on that edge
 * into a separate buffer, which replaces the polygon's words only after the walk and only if a
 * point was added.
 */
#include "geometry/polygon/point_insertion.hpp"

#include "geometry/polygon/crossing_tables.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace kv {

bool InsertPointsOnEdges(lPOLY& poly, std::span<const lPOINT> points) {
    if (lPOLY::IsDegenerate(&poly) || points.empty()) {
        return false;
    }
    std::vector<std::int32_t> words;
    words.reserve(static_cast<std::size_t>(poly.used) + 7 * points.size());
    std::int32_t n = 0;
    bool changed = false;
    std::int32_t index = 0;
    do {
        const lPOLY_EDGE edge = poly.GetEdgeUnnormalized(index);
        const bool arc = poly.IsArcEntry(index);
        const std::int32_t* header = poly.words + index;
        const auto emit = [&](lPOINT p) {
            if (arc) {
                // Each piece of a cut arc repeats the five words before the vertex, so a point
                // takes seven words here and two on a straight edge.
                words.insert(words.end(), header, header + 5);
            }
            words.push_back(p.x);
            words.push_back(p.y);
            ++n;
        };
        emit(edge.StartPoint());
        std::vector<std::pair<double, lPOINT>> inside;
        for (const lPOINT p : points) {
            if (p == edge.StartPoint() || p == edge.EndPoint() ||
                !edge.IsPointNear(p.x, p.y, 1.0)) {
                continue;
            }
            inside.emplace_back(PositionAlong(edge, p), p);
        }
        // The points arrive in the caller's order; unsorted, the path would double back along the
        // edge.
        std::sort(inside.begin(), inside.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : inside) {
            emit(entry.second);
            changed = true;
        }
        index = poly.NextVertex(index);
    } while (index != 0);
    if (changed) {
        // Read before the words are replaced, so the other flags outlast that call.
        const std::uint32_t keep = poly.flags & ~PF_NORMALISED;
        poly.SetVertexWords(words, n);
        poly.flags = keep;
        poly.RecomputeBBox();
    }
    return changed;
}

} // namespace kv
