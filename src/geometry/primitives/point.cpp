/*
 * Basic operations on integer points: midpoints, quadrants, axis points, lengths and turns. The
 * two quadrant functions differ only for vectors on an axis and for the null vector.
 */
#include "geometry/primitives/point.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/exact.hpp"

#include <array>
#include <cmath>

namespace kv {

lPOINT MidPoint(lPOINT p, lPOINT q) {
    return {static_cast<std::int32_t>((std::int64_t{p.x} + q.x) / 2),
            static_cast<std::int32_t>((std::int64_t{p.y} + q.y) / 2)};
}

// As a start, (5, 0) is in quadrant 1; as an end, QuadrantOfVectorEnd puts it in 0. A null vector
// gives 2 here and 1 there.
int QuadrantOfVector(lPOINT v) {
    if (v.x > 0) {
        return v.y > 0 ? 0 : 1;
    }
    if (v.x == 0) {
        return v.y > 0 ? 0 : 2;
    }
    return v.y >= 0 ? 3 : 2;
}

int QuadrantOfVectorEnd(lPOINT v) {
    if (v.x > 0) {
        return v.y >= 0 ? 0 : 1;
    }
    if (v.x == 0) {
        return v.y > 0 ? 3 : 1;
    }
    return v.y > 0 ? 3 : 2;
}

lPOINT AxisPoint(int q, std::int32_t r) {
    // Plain negation would overflow for the smallest int32_t.
    const std::int32_t minusR = SaturatedNegation(r);
    switch (q) {
    case 0:
        return {r, 0};
    case 1:
        return {0, minusR};
    case 2:
        return {minusR, 0};
    default:
        return {0, r};
    }
}

int CountBits4(unsigned bits) {
    static constexpr std::array<int, 16> kBits = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    // The mask keeps the index inside the table whatever higher bits are set.
    return kBits[bits & 15U];
}

double AxisExactLengthD(double x, double y) {
    if (x == 0) {
        return std::fabs(y);
    }
    if (y == 0) {
        return std::fabs(x);
    }
    return std::sqrt(x * x + y * y);
}

double AxisExactLength(lPOINT v) {
    return AxisExactLengthD(v.x, v.y);
}

std::int32_t PointLength(lPOINT v) {
    return RoundToInt(AxisExactLength(v));
}

int VectorsTurnLeft(lPOINT u, lPOINT v) {
    return Cross(u, v) > 0 ? 1 : 0;
}

} // namespace kv
