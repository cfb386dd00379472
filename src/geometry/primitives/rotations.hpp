#pragma once

#include "geometry/primitives/point.hpp"

#include <array>
#include <cstdint>

namespace kv {

inline constexpr double kRadiansPerDegree = 0.017453292519943295;

// A sine and cosine pair, in the order DirectionSinCos gives them.
struct SIN_COS {
    double sin;
    double cos;
};

// The trigonometry of an angle: {sin, cos, degrees, radians}.
struct TRIG_BLOCK {
    double sin;
    double cos;
    double degrees;
    double radians;
};

// A rotation followed by a move: (cos*x - sin*y + ox, cos*y + sin*x + oy).
struct ROTATE_TRANSLATE_BLOCK {
    std::int32_t ox;
    std::int32_t oy;
    double sin;
    double cos;
};

// (v.y / len, v.x / len); (0, 1) for the zero vector.
SIN_COS DirectionSinCos(lPOINT v);
// (along, left) of the point in the frame of the segment, whose origin is the
// start; the offset from the start for a zero-length segment.
DPOINT PointInSegmentFrameD(std::int32_t x, std::int32_t y, const END_PTS& segment);
void RotateCornerPoints(const SIN_COS& sinCos, std::array<lPOINT, 4>& corners);
// Counter-clockwise / clockwise by the pair's angle.
void RotateDPointBySinCos(const SIN_COS& sinCos, DPOINT& q);
void RotateDPointBySinCosInverse(const SIN_COS& sinCos, DPOINT& q);
void FillTrig(TRIG_BLOCK& block, double degrees);
DPOINT RotateTranslateDPoint(const ROTATE_TRANSLATE_BLOCK& block, double u, double v);
// -a in [0, 360).
double NegatedAngleDegrees(double a);

} // namespace kv
