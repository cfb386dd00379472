/*
 * Answers where a point lies relative to a polygon's outline by walking its edges. The
 * nearest-point walks keep the smallest distance and, on a tie, the edge met first, while the
 * reach searches stop at the first hit. The side test takes the nearest point with its edge index
 * and compares the offset from it with the tangent there.
 */
#include "geometry/measures/distances.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/records/poly_record.hpp"

namespace kv {

BOUNDARY_POINT lPOLY::NearestBoundaryPoint(std::int32_t x, std::int32_t y) const {
    const ScopedTransformState saved;
    BOUNDARY_POINT result{{0, 0}, 0};
    std::uint32_t best = kNoDistance;
    ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t index) {
        lPOLY_EDGE copy = edge;
        const lPOINT q = copy.NearestPoint(x, y);
        const std::uint32_t d = q.DistanceTo(x, y);
        if (d < best) {
            best = d;
            result = {q, index};
        }
    });
    return result;
}

std::uint32_t lPOLY::DistanceToBoundary(std::int32_t x, std::int32_t y) const {
    const ScopedTransformState saved;
    std::uint32_t best = kNoDistance;
    if (used == 0) {
        return best;
    }
    std::int32_t index = 0;
    do {
        const lPOLY_EDGE edge = GetEdgeAndAdvance(index);
        // The index has already moved on, so 0 means the edge just read is the closing one, which
        // an open outline does not have.
        if (index == 0 && IsOpen()) {
            break;
        }
        const std::uint32_t d = PointToEdgeDistance({x, y}, edge);
        if (d < best) {
            best = d;
        }
    } while (index != 0);
    return best;
}

int lPOLY::SideOfBoundary(std::int32_t x, std::int32_t y) const {
    const BOUNDARY_POINT nearest = NearestBoundaryPoint(x, y);
    const lPOINT q = nearest.point;
    if (q == lPOINT{x, y}) {
        return 0;
    }
    const lPOINT tangent = GetEdgeUnnormalized(nearest.index).TangentAt(q.x, q.y);
    // For a tangent (1, 0) and a point 3 below it the cross product is -3 and the result 1: right
    // of the direction of travel, the inner side of a clockwise outline.
    return Cross(tangent, lPOINT{x, y} - q) < 0 ? 1 : -1;
}

BOUNDARY_POINT lPOLY::NearestAxisAlignedBoundaryPoint(int axis, std::int32_t x,
                                                      std::int32_t y) const {
    BOUNDARY_POINT result{kNoPoint, 0};
    std::uint32_t best = kNoDistance;
    bool found = false;
    ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t index) {
        const lPOINT p = edge.AxisAlignedPoint(axis, x, y);
        if (p == kNoPoint) {
            return;
        }
        const std::uint32_t d = p.DistanceTo(x, y);
        // The flag lets the first hit in whatever its distance; without a hit the point stays
        // kNoPoint.
        if (!found || d < best) {
            found = true;
            best = d;
            result = {p, index};
        }
    });
    return result;
}

// Runs from start to the wrap at vertex 0, so edges before start are not tried.
std::int32_t lPOLY::FindEdgeInReach(std::int32_t x, std::int32_t y, std::int32_t start) const {
    const ScopedTransformState saved;
    if (used == 0) {
        return -1;
    }
    std::int32_t index = start;
    do {
        const std::int32_t following = NextVertex(index);
        if (following == 0 && IsOpen()) {
            return -1;
        }
        if (GetEdgeUnnormalized(index).IsInReach({x, y})) {
            return index;
        }
        index = following;
    } while (index != 0);
    return -1;
}

std::int32_t lPOLY::FindEdgeInReachBackward(std::int32_t x, std::int32_t y,
                                            std::int32_t start) const {
    const ScopedTransformState saved;
    if (used == 0) {
        return -1;
    }
    for (std::int32_t index = start;; index = PrevVertex(index)) {
        if (GetEdgeUnnormalized(index).IsInReach({x, y})) {
            return index;
        }
        // Checked after the test, so the edge at vertex 0 is still tried before the search gives
        // up.
        if (index == 0) {
            return -1;
        }
    }
}

} // namespace kv
