/*
 * Works on lists of points and on small groups of them: boxes, repeated points, side tests and
 * angles. The side test rests on the exact cross sign, while the angle is taken from differences
 * clamped to 32 bits.
 */
#include "geometry/primitives/point_lists.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/orientation.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <algorithm>

namespace kv {

lRECT PointArrayBox(std::span<const lPOINT> points) {
    lRECT box = kEmptyRect;
    for (const lPOINT& p : points) {
        box.IncludePoint(p.x, p.y);
    }
    return box;
}

POINT_COUNT MostFrequentPoint(std::span<const lPOINT> points) {
    // Sorting a copy brings equal points together, so each run can be counted in one pass and the
    // caller's order is kept.
    std::vector<lPOINT> sorted(points.begin(), points.end());
    std::sort(sorted.begin(), sorted.end(), PointLess);
    POINT_COUNT best;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t end = i + 1;
        while (end < sorted.size() && sorted[end] == sorted[i]) {
            ++end;
        }
        const int run = static_cast<int>(end - i);
        // Strictly greater, so among runs of equal length the first in sorted order wins.
        if (run > best.count) {
            best = {sorted[i], run};
        }
        i = end;
    }
    return best;
}

void RemoveConsecutiveDuplicates(std::vector<lPOINT>& points) {
    // std::unique only moves the kept points forward; erase drops the rest. A, A, B, A becomes A,
    // B, A.
    points.erase(std::unique(points.begin(), points.end()), points.end());
}

// Only the line through q1 and q2 matters, not where it ends. To prove that two segments cross,
// the test must also hold with the pairs exchanged. A point on the line has side 0 and gives
// false.
bool SegmentsCrossStrictly(lPOINT p1, lPOINT p2, lPOINT q1, lPOINT q2) {
    const int side1 = ThreePointCrossSign(p1, q1, q2);
    const int side2 = ThreePointCrossSign(p2, q1, q2);
    return side1 != 0 && side2 != 0 && side1 != side2;
}

double AngleAtPoint(lPOINT a, lPOINT centre, lPOINT b) {
    return AngleBetweenVectors({SaturateToInt32(std::int64_t{a.x} - centre.x),
                                SaturateToInt32(std::int64_t{a.y} - centre.y),
                                SaturateToInt32(std::int64_t{b.x} - centre.x),
                                SaturateToInt32(std::int64_t{b.y} - centre.y)});
}

} // namespace kv
