#pragma once

#include "foundation/numbers/numeric.hpp"

#include <cstdint>

namespace kv {

struct DPOINT;
struct SIN_COS;

// An integer point or vector in database units.
struct lPOINT {
    std::int32_t x;
    std::int32_t y;

    friend bool operator==(const lPOINT&, const lPOINT&) = default;

    // Through the current point transform; the no-point marker when a result
    // coordinate is NaN or of magnitude 2147483647 or more.
    void Transform();
    // Counter-clockwise by a radians, rounded.
    void Rotate(double a);
    void RotateRadians(double t);
    void RotateDegrees(double degrees);
    void RotateSinCos(const SIN_COS& sinCos);
    // (-y, x), (y, -x) and (y, x).
    void TurnLeft();
    void TurnRight();
    void Transpose();
    // Scaled to the length L, rounded; with grow, a result whose rounded length
    // falls short of L grows by one unit along its larger coordinate. A null
    // vector is left as it is.
    void ScaleToLength(std::uint32_t length, bool grow);

    // Rounded and exact distances to (x, y), axis-exact.
    std::uint32_t DistanceTo(std::int32_t x, std::int32_t y) const;
    double DistanceToD(std::int32_t x, std::int32_t y) const;
};

// A point of two doubles; missing when x is +infinity.
struct DPOINT {
    double x;
    double y;

    // Counter-clockwise by a radians; nothing when a is 0.
    void Rotate(double a);
    // A quarter turn: left (-y, x), right (y, -x).
    void TurnQuarter(bool left);
};

// The two ends of a segment; also a pair of vectors where an operation says so.
struct END_PTS {
    lPOINT start;
    lPOINT end;

    friend bool operator==(const END_PTS&, const END_PTS&) = default;
};

inline constexpr lPOINT kNoPoint{0x7FFFFFFF, 0x7FFFFFFF};
inline constexpr lPOINT ORIGIN{0, 0};

inline constexpr bool HasPoint(lPOINT p) {
    return p != kNoPoint;
}

// Sums and differences formed in 64 bits and clamped to the int32_t range;
// inline, being the engine's commonest arithmetic.
inline lPOINT operator+(lPOINT a, lPOINT b) {
    return {SaturateToInt32(std::int64_t{a.x} + b.x), SaturateToInt32(std::int64_t{a.y} + b.y)};
}

inline lPOINT operator-(lPOINT a, lPOINT b) {
    return {SaturateToInt32(std::int64_t{a.x} - b.x), SaturateToInt32(std::int64_t{a.y} - b.y)};
}

// Per coordinate (p + q) / 2, truncating toward zero.
lPOINT MidPoint(lPOINT p, lPOINT q);

// Quadrants about a centre, numbered clockwise from (+x, +y). A vector on an
// axis belongs to the quadrant after the axis (start convention) or before it
// (end convention).
int QuadrantOfVector(lPOINT v);
int QuadrantOfVectorEnd(lPOINT v);

// The axis point at the clockwise end of quadrant q: (r, 0), (0, -r), (-r, 0), (0, r).
lPOINT AxisPoint(int q, std::int32_t r);

// The number of set bits among the low four.
int CountBits4(unsigned bits);

// |y| when x is 0, |x| when y is 0, else sqrt(x^2 + y^2): exact along the axes.
double AxisExactLengthD(double x, double y);
double AxisExactLength(lPOINT v);

// The axis-exact length rounded half away from zero.
std::int32_t PointLength(lPOINT v);

// 1 when u x v is positive, else 0.
int VectorsTurnLeft(lPOINT u, lPOINT v);

} // namespace kv
