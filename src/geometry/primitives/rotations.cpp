/*
 * Rotates integer and double points by an angle or by a ready sine and cosine pair, and builds
 * such pairs from vectors or degrees. Positive angles turn counter-clockwise. The integer versions
 * round after each call, so repeated small turns accumulate rounding error; the double versions do
 * not round to whole coordinates.
 */
#include "geometry/primitives/rotations.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <cmath>

namespace kv {

void lPOINT::RotateRadians(double t) {
    if (t == 0) {
        return;
    }
    const double c = std::cos(t);
    const double s = std::sin(t);
    *this = RoundPoint({x * c - y * s, y * c + x * s});
}

void lPOINT::RotateDegrees(double degrees) {
    RotateRadians(degrees * kRadiansPerDegree);
}

void lPOINT::RotateSinCos(const SIN_COS& sinCos) {
    *this = RoundPoint({sinCos.cos * x - sinCos.sin * y, sinCos.cos * y + sinCos.sin * x});
}

SIN_COS DirectionSinCos(lPOINT v) {
    const double len = AxisExactLength(v);
    if (len == 0) {
        // The zero vector has no direction; sine 0 and cosine 1 make it act as no rotation.
        return {0, 1};
    }
    return {v.y / len, v.x / len};
}

DPOINT PointInSegmentFrameD(std::int32_t x, std::int32_t y, const END_PTS& segment) {
    const double dx = ExactDifference(segment.end.x, segment.start.x);
    const double dy = ExactDifference(segment.end.y, segment.start.y);
    const double px = ExactDifference(x, segment.start.x);
    const double py = ExactDifference(y, segment.start.y);
    const double len = AxisExactLengthD(dx, dy);
    if (len == 0) {
        return {px, py};
    }
    // The dot and cross products divided by the length. For the segment (0, 0) to (0, 5) and the
    // point (-2, 3) this gives 15 / 5 = 3 along and 10 / 5 = 2 to the left.
    return {(px * dx + py * dy) / len, (py * dx - px * dy) / len};
}

void RotateCornerPoints(const SIN_COS& sinCos, std::array<lPOINT, 4>& corners) {
    for (lPOINT& corner : corners) {
        corner.RotateSinCos(sinCos);
    }
}

void RotateDPointBySinCos(const SIN_COS& sinCos, DPOINT& q) {
    q = {q.x * sinCos.cos - q.y * sinCos.sin, q.x * sinCos.sin + q.y * sinCos.cos};
}

void RotateDPointBySinCosInverse(const SIN_COS& sinCos, DPOINT& q) {
    // Negating the sine reverses the turn; this undoes the forward version only when the pair has
    // unit length.
    q = {q.x * sinCos.cos + q.y * sinCos.sin, q.y * sinCos.cos - q.x * sinCos.sin};
}

void FillTrig(TRIG_BLOCK& block, double degrees) {
    block.degrees = degrees;
    block.radians = degrees * kRadiansPerDegree;
    block.sin = std::sin(block.radians);
    block.cos = std::cos(block.radians);
}

DPOINT RotateTranslateDPoint(const ROTATE_TRANSLATE_BLOCK& block, double u, double v) {
    return {block.cos * u - block.sin * v + block.ox, block.cos * v + block.sin * u + block.oy};
}

double NegatedAngleDegrees(double a) {
    // For 30, fmod leaves -30 and the result is 330; for -400 it leaves 40.
    const double negated = std::fmod(-a, 360.0);
    return negated < 0 ? negated + 360.0 : negated;
}

} // namespace kv
