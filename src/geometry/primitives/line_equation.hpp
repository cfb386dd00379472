#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rotations.hpp"

#include <cstdint>

namespace kv {

// The line a*x + b*y + c = 0. Bit 0 of flags: a and b have unit length.
struct dLINE {
    double a;
    double b;
    double c;
    std::uint32_t flags;

    void Normalize();
    double DistanceFromOrigin();
    DPOINT FootD(double x, double y);
    lPOINT Foot(std::int32_t x, std::int32_t y);
    double DistanceToPoint(double x, double y);
    // The acute angle between the lines, in radians.
    double AngleTo(const dLINE& other) const;
    // In [0, 180).
    double AngleDegrees() const;
    // 2147483647.0 when the line is parallel to the axis asked along.
    double XAtY(double y) const;
    double YAtX(double x) const;
    void SetThroughPoint(double x, double y);
    double ValueAt(double x, double y) const { return a * x + b * y + c; }
    // The ends lie on different sides, an end on the line counting as its own side.
    bool SeparatesSegment(const END_PTS& segment) const;
    // Not strictly on opposite sides; false when both lie on the line.
    bool NotSeparated(lPOINT p1, lPOINT p2) const;
};

inline constexpr double kNoLineValue = 2147483647.0;

dLINE LineEquationFromSegment(const END_PTS& segment);
// The segment's line in coordinates about origin (x - origin.x, y - origin.y).
// Far from the origin the absolute form's constant outgrows a double's 53 bits
// and whatever is computed from it depends on where the segment lies; built
// from differences and the exact cross product, this one does not.
dLINE LineEquationAbout(const END_PTS& segment, lPOINT origin);
dLINE LineThroughPoints(lPOINT p1, lPOINT p2);
// Through q, perpendicular to p1 -> p2.
dLINE PerpendicularLineAt(lPOINT p1, lPOINT p2, lPOINT q);
dLINE PerpendicularBisector(double x1, double y1, double x2, double y2);
dLINE LineAtAngle(double x, double y, double degrees);
dLINE PerpendicularLineFromSinCos(const SIN_COS& sinCos, double x, double y);
// From the exact cross product, so the same anywhere in the range; the
// distance from the start for a segment of no length.
double SegmentLineDistanceToPoint(std::int32_t x, std::int32_t y, const END_PTS& segment);
// Distance of x from the line through a and b, from the exact cross product;
// the distance from a when a and b coincide.
double DistanceFromLine(lPOINT x, lPOINT a, lPOINT b);
// The crossing rounded; the no-point marker for parallel lines.
lPOINT IntersectLines(const dLINE& l1, const dLINE& l2);
double SegmentEndCross(const END_PTS& segment);

} // namespace kv
