/*
 * Decides whether a point lies in a polygon and finds a point inside one. The containment methods
 * share one crossing test that walks the edges from word 0 until the index wraps, and they differ
 * in whether they check the box first and how they count the boundary. The interior point search
 * instead asks an edge tree.
 */
#include "foundation/numbers/numeric.hpp"
#include "geometry/records/poly_record.hpp"
#include "geometry/search/point_location.hpp"

#include <algorithm>
#include <cstdlib>

namespace kv {

namespace {

enum class Crossing { Outside, Inside, Boundary };

// Parity of the crossings of the ray toward +x with edges taken half-open
// (upper end excluded); stops on the boundary.
Crossing CrossingTest(const lPOLY& poly, std::int32_t x, std::int32_t y) {
    if (poly.words == nullptr || poly.count < 1) {
        return Crossing::Outside;
    }
    bool inside = false;
    std::int32_t index = 0;
    do {
        const lPOLY_EDGE edge = poly.GetEdgeUnnormalized(index);
        if (edge.IsArc()) {
            // Arc ends are stored relative to the centre, so the query point is moved into the
            // same frame.
            const std::int64_t t = std::int64_t{y} - edge.centre.y;
            const std::int64_t ylo = std::min(edge.start.y, edge.end.y);
            const std::int64_t yhi = std::max(edge.start.y, edge.end.y);
            if (t >= ylo && t <= yhi) {
                // The leg is the horizontal distance from the centre to the arc at this height:
                // radius 5 and t 3 give 4. One value per edge suffices only if the arc stays on
                // one side of its centre, and an end with negative x selects the left side.
                std::int64_t h = RightTriangleLeg(edge.radius, static_cast<int>(t));
                if (edge.start.x < 0 || edge.end.x < 0) {
                    h = -h;
                }
                const std::int64_t s = std::int64_t{x} - edge.centre.x;
                if (s == h) {
                    return Crossing::Boundary;
                }
                // Leaving out the upper end makes a ray through a vertex shared by a lower and an
                // upper edge toggle once, not twice.
                if (t != yhi && s < h) {
                    inside = !inside;
                }
            }
        } else {
            const std::int64_t ylo = std::min(edge.start.y, edge.end.y);
            const std::int64_t yhi = std::max(edge.start.y, edge.end.y);
            if (y >= ylo && y <= yhi) {
                // A horizontal edge has no slope to divide by and never toggles the parity; it can
                // only report a boundary hit.
                if (ylo != yhi) {
                    const double num = (static_cast<double>(edge.start.x) - edge.end.x) *
                                       (static_cast<double>(y) - edge.end.y);
                    // The crossing is rounded to a whole unit, so near misses count as boundary:
                    // on the edge (0,0) to (10,3) at y 1, k is -7 and the point (3,1) is a hit.
                    const double k = static_cast<double>(
                        RoundToInt(num / (static_cast<double>(edge.start.y) - edge.end.y)));
                    const double s = static_cast<double>(x) - edge.end.x;
                    if (s == k) {
                        return Crossing::Boundary;
                    }
                    if (y != yhi && s < k) {
                        inside = !inside;
                    }
                } else if (x >= std::min(edge.start.x, edge.end.x) &&
                           x <= std::max(edge.start.x, edge.end.x)) {
                    return Crossing::Boundary;
                }
            }
        }
        index = poly.NextVertex(index);
    } while (index != 0);
    return inside ? Crossing::Inside : Crossing::Outside;
}

} // namespace

bool lPOLY::ContainsPoint(std::int32_t x, std::int32_t y) const {
    return box.ContainsPoint({x, y}) && CrossingTest(*this, x, y) != Crossing::Outside;
}

bool lPOLY::ContainsPointStrictly(std::int32_t x, std::int32_t y) const {
    // A point on the box border cannot be strictly inside, so it is turned away before the edges
    // are walked.
    if (!(box.minx < x && x < box.maxx && box.miny < y && y < box.maxy)) {
        return false;
    }
    return CrossingTest(*this, x, y) == Crossing::Inside;
}

bool lPOLY::ContainsPointNoBox(std::int32_t x, std::int32_t y) const {
    return CrossingTest(*this, x, y) == Crossing::Inside;
}

lPOINT lPOLY::InteriorPoint() const {
    // The copy is declared before the tree built on it and so outlives it.
    lPOLY copy(*this);
    const EDGE_TREE tree(copy);
    return InteriorPointSearch(*this, box,
                               [&](lPOINT p) { return LocateInTree(tree, p.x, p.y, 0) != 0; });
}

} // namespace kv
