/*
 * Arithmetic for coordinates, sizes and angles with a defined result at the edges of the int32_t
 * range. The integer helpers widen to 64 or 128 bits, work there and come back through a range
 * check that saturates or returns a marker. Directions are compared as pseudo-angles, unsigned
 * numbers whose wrap-around is the full turn, so the turn between two vectors is a plain
 * subtraction.
 */
#include "foundation/numbers/numeric.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace kv {

std::int32_t SaturatedAbs(std::int32_t v) {
    // The widening comes before the absolute value, because |INT_MIN| is 2147483648 and has no
    // int32_t form.
    return SaturateToInt32(std::llabs(static_cast<std::int64_t>(v)));
}

std::int32_t SaturatedNegation(std::int32_t v) {
    return SaturateToInt32(-std::int64_t{v});
}

double ExactDifference(std::int32_t a, std::int32_t b) {
    return static_cast<double>(std::int64_t{a} - b);
}

std::int32_t RoundToStep(std::int32_t v, std::int32_t step) {
    if (step == 0) {
        return v;
    }
    const std::int64_t s = step;
    const std::int64_t half = std::llabs(s) >> 1;
    // Half a step is added away from zero and the remainder then cut off; % takes the sign of sum,
    // so both signs work alike. With step 5, 8 becomes 10 and stays 10, while -7 becomes -9 and
    // ends at -5.
    const std::int64_t sum = v < 0 ? v - half : v + half;
    const std::int64_t result = sum - sum % s;
    if (result > INT32_MAX || result < INT32_MIN) {
        return kNoCoordinate;
    }
    return static_cast<std::int32_t>(result);
}

std::uint32_t PseudoAngle(std::int32_t dx, std::int32_t dy) {
    if (dy == 0) {
        return dx < 0 ? 0x80000000U : 0U;
    }
    if (dx == 0) {
        return dy < 0 ? 0xC0000000U : 0x40000000U;
    }
    const std::uint64_t ax = static_cast<std::uint64_t>(std::llabs(static_cast<std::int64_t>(dx)));
    const std::uint64_t ay = static_cast<std::uint64_t>(std::llabs(static_cast<std::int64_t>(dy)));
    const std::uint64_t s = ax + ay;
    // The quarter turn 2^30 is scaled by ay / (ax + ay), which needs no trigonometry but is not
    // proportional to the true angle. (1, 1) gives 2^31 / 4 = 0x20000000; the two folds below turn
    // (-1, 1) into 0x60000000 and (-1, -1) into 0xA0000000.
    auto t = static_cast<std::uint32_t>((((ay << 32) + s / 2) / s) / 4);
    if (dx < 0) {
        t = 0x80000000U - t;
    }
    if (dy < 0) {
        t = 0U - t;
    }
    return t;
}

double RoundToDecimals(double x, int d) {
    const double p = d == 2 ? 100.0 : std::pow(10.0, d);
    return std::floor(p * x + 0.5) / p;
}

double SnapToStep(bool up, double step, double x) {
    // 0.3 / 0.1 comes out just below 3, so a bare floor would give 2 steps; rounded to ten
    // decimals first, the quotient is 3.
    const double q = std::floor(x / step * 1e10 + 0.5) / 1e10;
    return (up ? std::ceil(q) : std::floor(q)) * step;
}

int DecimalsNeeded(double x) {
    if (x == 0) {
        return 0;
    }
    static const double epsilon = std::pow(0.1, 10);
    int decimals = 0;
    while (decimals < 10 && x - std::floor(x) > epsilon) {
        x *= 10;
        ++decimals;
    }
    return decimals;
}

int RightTriangleLeg(int h, int l) {
    if (l == 0) {
        return h;
    }
    const std::int64_t difference = std::int64_t{h} - l;
    const std::int64_t sum = std::int64_t{h} + l;
    if (difference < 1) {
        return difference == 0 ? 0 : -1;
    }
    if (sum < 1) {
        return sum == 0 ? 0 : -1;
    }
    return RoundToInt(std::sqrt(static_cast<double>(sum) * static_cast<double>(difference)));
}

double RightTriangleLegD(double h, double l) {
    if (l == 0) {
        return h;
    }
    if (h - l <= 0) {
        return h == l ? 0 : -1;
    }
    if (h + l <= 0) {
        return h + l == 0 ? 0 : -1;
    }
    return std::sqrt((h + l) * (h - l));
}

std::int64_t MulDivWide(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c == 0) {
        return 0;
    }
    __extension__ using Wide = __int128;
    const Wide product = Wide{a} * b;
    const bool negative = (product < 0) != (c < 0);
    const Wide num = product < 0 ? -product : product;
    const Wide den = c < 0 ? -Wide{c} : Wide{c};
    // On magnitudes, adding den / 2 rounds halves away from zero for either sign: 7 * 1 / -2 gives
    // (7 + 1) / 2 = 4, then -4.
    const Wide q = (num + den / 2) / den;
    if (q > Wide{INT64_MAX}) {
        return negative ? INT64_MIN : INT64_MAX;
    }
    const auto magnitude = static_cast<std::int64_t>(q);
    return negative ? -magnitude : magnitude;
}

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) {
        return -1;
    }
    const std::int64_t q = MulDivWide(a, b, c);
    return q < INT32_MIN || q > INT32_MAX ? -1 : static_cast<std::int32_t>(q);
}

std::int32_t RoundToStepInPlace(std::int32_t& v, std::int32_t step) {
    v = RoundToStep(v, step);
    return step != 0 ? v / step : 0;
}

std::int32_t RoundedDivide(std::int32_t a, std::int32_t b) {
    if (b == 0) {
        return 0;
    }
    const std::int64_t magnitude = (2 * std::llabs(a) + std::llabs(b)) / (2 * std::llabs(b));
    return SaturateToInt32((a < 0) != (b < 0) ? -magnitude : magnitude);
}

int SignOfCos(std::uint32_t angle) {
    if (angle == 0x40000000U || angle == 0xC0000000U) {
        return 0;
    }
    return angle < 0x40000000U || angle > 0xC0000000U ? 1 : -1;
}

int SignOfSin(std::uint32_t angle) {
    if (angle == 0U || angle == 0x80000000U) {
        return 0;
    }
    return angle < 0x80000000U ? 1 : -1;
}

namespace {

constexpr double kDegreesPerPseudoUnit = 180.0 / 2147483648.0;

std::uint32_t CounterClockwiseTurn(const VECTOR_PAIR& v) {
    return PseudoAngle(v.dx2, v.dy2) - PseudoAngle(v.dx1, v.dy1);
}

} // namespace

double AngleBetweenVectors(const VECTOR_PAIR& vectors) {
    const std::uint32_t turn = CounterClockwiseTurn(vectors);
    // The negated turn is the turn the other way round, so the smaller one is at most half a
    // circle: 0xC0000000 (270 degrees) against 0x40000000 gives 90.
    return std::min(turn, 0U - turn) * kDegreesPerPseudoUnit;
}

double DirectedAngleBetweenVectors(const VECTOR_PAIR& vectors, bool keepOrder) {
    const std::uint32_t turn = CounterClockwiseTurn(vectors);
    return (keepOrder ? turn : 0U - turn) * kDegreesPerPseudoUnit;
}

} // namespace kv
