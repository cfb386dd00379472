/*
 * Rounds, scales and compares points and vectors. Double results go back to integers through
 * RoundPoint or RoundPointAbout, which return kNoPoint as a whole when a coordinate cannot be
 * stored. The scaling functions multiply by the wanted length over the present one, and the
 * comparison functions return -1, 0 or 1.
 */
#include "geometry/primitives/point_ops.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/coordinate_range.hpp"
#include "geometry/primitives/exact.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace kv {

namespace {

int ThreeWay(std::int64_t a, std::int64_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

lPOINT RoundPoint(const DPOINT& p) {
    const int x = RoundToInt(p.x);
    const int y = RoundToInt(p.y);
    // One unusable coordinate voids the whole point, so no result carries the marker in just one
    // half.
    if (x == kNoCoordinate || y == kNoCoordinate) {
        return kNoPoint;
    }
    return {x, y};
}

lPOINT RoundPointOrNone(const DPOINT& p) {
    if (p.x == std::numeric_limits<double>::infinity()) {
        return kNoPoint;
    }
    return RoundPoint(p);
}

lPOINT RoundPointAbout(const DPOINT& offset, lPOINT base) {
    // A storable point may lie up to 2^32 from base, beyond what RoundPoint
    // takes; the negated test also takes out infinity and NaN.
    constexpr double kReach = 4294967296.0;
    if (!(std::fabs(offset.x) < kReach && std::fabs(offset.y) < kReach)) {
        return kNoPoint;
    }
    // Only the offset is rounded and base is added exactly in 64 bits, so large coordinates cost
    // no precision. The reach test above keeps llround within its range.
    const std::int64_t x = base.x + std::llround(offset.x);
    const std::int64_t y = base.y + std::llround(offset.y);
    if (!IsStorableCoordinate(x) || !IsStorableCoordinate(y)) {
        return kNoPoint;
    }
    return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

// The vector must not be null, since its length is the divisor; ScaleToLength checks this before
// calling.
lPOINT VectorScaledToLength(std::int64_t x, std::int64_t y, std::uint32_t length, bool grow) {
    const double dx = static_cast<double>(x);
    const double dy = static_cast<double>(y);
    const double len = AxisExactLengthD(dx, dy);
    const double l = length;
    lPOINT scaled = RoundPoint({l * dx / len, l * dy / len});
    // (1, 1) scaled to 2 rounds back to (1, 1), whose rounded length is 1; growing makes it (2,
    // 1), whose length rounds to 2. A tie between the coordinates grows x.
    if (grow && static_cast<std::uint32_t>(PointLength(scaled)) < length) {
        if (std::llabs(scaled.x) >= std::llabs(scaled.y)) {
            scaled.x = SaturateToInt32(std::int64_t{scaled.x} + SignOf(scaled.x));
        } else {
            scaled.y = SaturateToInt32(std::int64_t{scaled.y} + SignOf(scaled.y));
        }
    }
    return scaled;
}

void lPOINT::ScaleToLength(std::uint32_t length, bool grow) {
    if (x != 0 || y != 0) {
        *this = VectorScaledToLength(x, y, length, grow);
    }
}

void ScaleVectorToLength(lPOINT& v, double length) {
    const double len = AxisExactLength(v);
    if (len != 0) {
        v = RoundPoint({v.x * length / len, v.y * length / len});
    }
}

void ScaleVectorD(DPOINT& v, double length) {
    const double len = AxisExactLengthD(v.x, v.y);
    if (len != 0) {
        v = {v.x * length / len, v.y * length / len};
    }
}

void RoundPointToSteps(lPOINT& p, std::int32_t stepX, std::int32_t stepY) {
    p = {RoundToStep(p.x, stepX), RoundToStep(p.y, stepY)};
}

void RoundPointToStep(lPOINT& p, std::int32_t step) {
    RoundPointToSteps(p, step, step);
}

lPOINT HalfSize(std::uint32_t w, std::uint32_t h) {
    // Halves are rounded up, so 5 gives 3. The sum is formed in 64 bits because adding 1 to the
    // largest uint32_t would wrap to 0.
    return {SaturateToInt32((std::int64_t{w} + 1) / 2), SaturateToInt32((std::int64_t{h} + 1) / 2)};
}

std::uint32_t MaxEndLength(const END_PTS& vectors) {
    return std::max(static_cast<std::uint32_t>(PointLength(vectors.start)),
                    static_cast<std::uint32_t>(PointLength(vectors.end)));
}

// Tests a square around q, border included, where PointWithinDistance tests a circle: an offset of
// (3, 4) passes here with tolerance 4 but needs 5 there.
bool PointsNear(lPOINT p, std::int32_t tolerance, lPOINT q) {
    const std::int64_t dx = std::llabs(std::int64_t{p.x} - q.x);
    const std::int64_t dy = std::llabs(std::int64_t{p.y} - q.y);
    return std::max(dx, dy) <= tolerance;
}

bool PointsNearD(double tolerance, double x1, double y1, double x2, double y2) {
    return tolerance >= std::max(std::fabs(x1 - x2), std::fabs(y1 - y2));
}

bool PointWithinDistance(double d, lPOINT p, lPOINT q) {
    return d >= AxisExactLengthD(static_cast<double>(std::int64_t{p.x} - q.x),
                                 static_cast<double>(std::int64_t{p.y} - q.y));
}

void SwapPoints(lPOINT& a, lPOINT& b) {
    if (&a != &b) {
        std::swap(a, b);
    }
}

int ComparePoints(lPOINT p, lPOINT q) {
    const int byX = ThreeWay(p.x, q.x);
    return byX != 0 ? byX : ThreeWay(p.y, q.y);
}

// Orders by x, then y. Whatever is neither less nor equal falls through to 1, NaN included, so
// sorting with this needs input without NaN.
int CompareDPoints(const DPOINT& p, const DPOINT& q) {
    if (p.x < q.x) {
        return -1;
    }
    if (p.x == q.x) {
        if (p.y < q.y) {
            return -1;
        }
        if (p.y == q.y) {
            return 0;
        }
    }
    return 1;
}

int CompareVectorsByLength(lPOINT a, lPOINT b) {
    // Rounded lengths are compared, so (3, 4) and (5, 0) tie at 5 and the pseudo-angle decides.
    const int byLength = ThreeWay(PointLength(a), PointLength(b));
    return byLength != 0 ? byLength : ThreeWay(PseudoAngle(a.x, a.y), PseudoAngle(b.x, b.y));
}

bool SignsCompatible(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // Signs differ by 2 only when one is positive and the other negative; a 0 goes with either.
    return std::abs(SignOf(x1) - SignOf(x2)) <= 1 && std::abs(SignOf(y1) - SignOf(y2)) <= 1;
}

bool TagsCompatible(int a, int b) {
    // 0 matches every tag; other tags match when both are odd or both even, so 1 goes with 3 but
    // not with 2.
    return a == 0 || b == 0 || ((a ^ b) & 1) == 0;
}

} // namespace kv
