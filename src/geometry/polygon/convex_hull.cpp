/*
 * Builds a hull by sorting a copy of the polygon's points by angle about the lowest one and
 * scanning them once with a stack. ConvexHull picks the pivot and sorts, HullOfSorted keeps the
 * points that turn left, and the result goes back into the polygon, which is then prepared and
 * checked for area.
 */
#include "geometry/polygon/convex_hull.hpp"

#include "geometry/primitives/orientation.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kv {

namespace {

// Only ranks points on one ray from the pivot, where this sum grows as the true distance does. The
// 64-bit differences cannot overflow.
std::int64_t Distance1(lPOINT from, lPOINT to) {
    return std::llabs(std::int64_t{to.x} - from.x) + std::llabs(std::int64_t{to.y} - from.y);
}

// Graham scan over points sorted by their angle about the first.
std::vector<lPOINT> HullOfSorted(const std::vector<lPOINT>& sorted) {
    std::vector<lPOINT> hull;
    for (const lPOINT& p : sorted) {
        // A zero turn is dropped too, so a point inside a straight side goes: with (0,0) and (2,0)
        // held, (4,0) removes (2,0).
        while (hull.size() >= 2 &&
               ThreePointCrossSign(p, hull[hull.size() - 2], hull.back()) <= 0) {
            hull.pop_back();
        }
        hull.push_back(p);
    }
    return hull;
}

} // namespace

bool ConvexHull(POINT_POLYGON& polygon) {
    const std::span<const lPOINT> given = polygon.Points();
    if (given.size() < 3) {
        return false;
    }
    std::vector<lPOINT> points(given.begin(), given.end());
    const auto lowest = std::min_element(points.begin(), points.end(), [](lPOINT a, lPOINT b) {
        return a.y < b.y || (a.y == b.y && a.x < b.x);
    });
    std::iter_swap(points.begin(), lowest);
    const lPOINT pivot = points.front();
    // Every point lies on or above the pivot's row, so the turn orders them.
    std::sort(points.begin() + 1, points.end(), [pivot](lPOINT a, lPOINT b) {
        const int turn = ThreePointCrossSign(b, pivot, a);
        return turn != 0 ? turn > 0 : Distance1(pivot, a) < Distance1(pivot, b);
    });
    const std::vector<lPOINT> hull = HullOfSorted(points);
    polygon.SetPoints(hull);
    const bool prepared = polygon.Prepare(POINT_PREPARE::Between);
    const lRECT& box = polygon.Box();
    if (!prepared || box.minx == box.maxx || box.miny == box.maxy) {
        polygon.SetPoints({});
        return false;
    }
    return true;
}

} // namespace kv
