#pragma once

#include <cstdint>

namespace kv {

// The value a rounding gives when its result has no int32_t form; in a
// coordinate it is the no-point marker.
inline constexpr std::int32_t kNoCoordinate = 0x7FFFFFFF;

// v rounded half away from zero: v + 0.5 truncated toward zero when v >= 0,
// v - 0.5 truncated otherwise. NaN and results outside the int32_t range give
// kNoCoordinate. Inline: the polygon engine rounds in its innermost loops.
inline int RoundToInt(double v) {
    const double rounded = v >= 0 ? v + 0.5 : v - 0.5;
    // The negated test also catches NaN.
    if (!(rounded > -2147483649.0 && rounded < 2147483648.0)) {
        return kNoCoordinate;
    }
    return static_cast<int>(rounded);
}

// v clamped to the int32_t range, for sums and differences formed in 64 bits.
inline constexpr std::int32_t SaturateToInt32(std::int64_t v) {
    if (v > INT32_MAX) {
        return INT32_MAX;
    }
    if (v < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(v);
}

// |v|, with |INT_MIN| saturated to INT_MAX.
std::int32_t SaturatedAbs(std::int32_t v);
// -v, with -INT_MIN saturated to INT_MAX.
std::int32_t SaturatedNegation(std::int32_t v);

// a - b formed in 64 bits: exact as a double for any int32_t values.
double ExactDifference(std::int32_t a, std::int32_t b);

// v rounded to the nearest whole number of steps, halves away from zero. A
// step of 0 leaves v unchanged; a result beyond int32_t gives kNoCoordinate.
std::int32_t RoundToStep(std::int32_t v, std::int32_t step);

// Pseudo-angle of the vector (dx, dy): a full turn is 2^32, exact at the four
// axis directions and monotonic in between; (0, 0) gives 0.
std::uint32_t PseudoAngle(std::int32_t dx, std::int32_t dy);

// floor(10^d * x + 0.5) / 10^d: halves round toward positive infinity.
double RoundToDecimals(double x, int d);

// x snapped up (ceiling) or down (floor) to a whole number of steps, the
// quotient first cleaned of noise beyond ten decimals.
double SnapToStep(bool up, double step, double x);

// The number of decimals (0..10) that x needs.
int DecimalsNeeded(double x);

// The other leg of a right triangle with hypotenuse h and leg l, rounded; h
// when l is 0, 0 for a flat triangle, -1 when there is none.
int RightTriangleLeg(int h, int l);
double RightTriangleLegD(double h, double l);

// a * b / c with the product exact, rounded half away from zero; -1 when c is
// 0 or the quotient has no int32_t form.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);
// The same for 64-bit factors; the quotient saturates to the int64_t range
// and c = 0 gives 0.
std::int64_t MulDivWide(std::int64_t a, std::int64_t b, std::int64_t c);

// RoundToStep stored back into v; the number of whole steps (0 for step 0).
std::int32_t RoundToStepInPlace(std::int32_t& v, std::int32_t step);

// a / b rounded half away from zero, for either sign of b; 0 when b is 0.
std::int32_t RoundedDivide(std::int32_t a, std::int32_t b);

// The signs of the cosine and sine of a pseudo-angle (a full turn 2^32).
int SignOfCos(std::uint32_t angle);
int SignOfSin(std::uint32_t angle);

// Two vectors, (dx1, dy1) and (dx2, dy2).
struct VECTOR_PAIR {
    std::int32_t dx1 = 0;
    std::int32_t dy1 = 0;
    std::int32_t dx2 = 0;
    std::int32_t dy2 = 0;
};

// The smaller turn between the vectors' pseudo-angles in degrees, 0..180:
// parallel vectors give 0, opposite ones 180, whatever their lengths.
double AngleBetweenVectors(const VECTOR_PAIR& vectors);
// The counter-clockwise turn in degrees, 0 up to 360, from the first vector to
// the second when keepOrder is set, else from the second to the first.
double DirectedAngleBetweenVectors(const VECTOR_PAIR& vectors, bool keepOrder);

} // namespace kv
