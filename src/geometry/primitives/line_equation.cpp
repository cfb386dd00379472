/*
 * Builds lines in the form a*x + b*y + c = 0 from segments, points and angles, and answers
 * distance, foot, angle, side and crossing queries about them. The builders leave flags at 0, so
 * their coefficients have any scale. Queries that need true lengths call Normalize first, which
 * rescales the line in place, and so they are not const. Queries that rest on signs or ratios take
 * the coefficients as they are. The two segment distance functions work without a dLINE, from the
 * exact cross product.
 */
#include "geometry/primitives/line_equation.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/exact.hpp"

#include <cmath>
#include <numbers>

namespace kv {

namespace {

// No tolerance is applied: just a value of exactly 0 counts as on the line.
int SignD(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

} // namespace

// Besides scaling (a, b) to unit length, this fixes the sign so that c <= 0, and b >= 0 when c is
// 0. For 3x + 4y + 10 = 0, n is 5 and the divisor -5, giving -0.6, -0.8 and -2. A line with a = b
// = 0 has no direction and must not reach this division.
void dLINE::Normalize() {
    if ((flags & 1U) != 0) {
        return;
    }
    const double n = AxisExactLengthD(a, b);
    const double divisor = (c > 0 || (c == 0 && b < 0)) ? -n : n;
    a /= divisor;
    b /= divisor;
    c /= divisor;
    flags |= 1U;
}

double dLINE::DistanceFromOrigin() {
    Normalize();
    // Normalize leaves c <= 0, so the negation alone gives an unsigned distance.
    return -c;
}

DPOINT dLINE::FootD(double x, double y) {
    Normalize();
    // With a unit normal (a, b), the value at the point is its signed distance, and stepping back
    // by d along the normal lands on the line.
    const double d = ValueAt(x, y);
    return {x - a * d, y - b * d};
}

lPOINT dLINE::Foot(std::int32_t x, std::int32_t y) {
    Normalize();
    const double d = ValueAt(x, y);
    // The step to the line is rounded, not the final coordinate, and is subtracted in 64 bits
    // before clamping.
    return {SaturateToInt32(std::int64_t{x} - RoundToInt(a * d)),
            SaturateToInt32(std::int64_t{y} - RoundToInt(b * d))};
}

double dLINE::DistanceToPoint(double x, double y) {
    Normalize();
    const double d = ValueAt(x, y);
    return d == 0 ? 0 : AxisExactLengthD(a * d, b * d);
}

double dLINE::AngleTo(const dLINE& other) const {
    constexpr double kRightAngle = std::numbers::pi / 2;
    if (b == 0) {
        if (other.b == 0) {
            return 0;
        }
        return other.a != 0 ? std::atan(std::fabs(other.b / other.a)) : kRightAngle;
    }
    // a / b is the negated slope. Negating both slopes only flips the sign of the tangent of the
    // difference, which fabs drops anyway. A k of 0 means the slopes multiply to -1, so the lines
    // are perpendicular and the quotient must not be formed.
    const double m1 = a / b;
    if (other.b != 0) {
        const double m2 = other.a / other.b;
        const double k = m2 * m1 + 1;
        return k != 0 ? std::atan(std::fabs((m2 - m1) / k)) : kRightAngle;
    }
    return m1 != 0 ? std::atan(std::fabs(1 / m1)) : kRightAngle;
}

double dLINE::AngleDegrees() const {
    if (b == 0) {
        return 90;
    }
    // (-b, a) runs along the line. Opposite directions are folded together: a = -1, b = 1 gives
    // -135, then 45. An exact 180 becomes 0 to keep the range half open.
    double degrees = std::atan2(a, -b) * (180 / std::numbers::pi);
    if (degrees < 0) {
        degrees += 180;
    }
    return degrees == 180 ? 0 : degrees;
}

double dLINE::XAtY(double y) const {
    return a == 0 ? kNoLineValue : -(b * y + c) / a;
}

double dLINE::YAtX(double x) const {
    return b == 0 ? kNoLineValue : -(a * x + c) / b;
}

void dLINE::SetThroughPoint(double x, double y) {
    c = -a * x - b * y;
    // The direction keeps its length, but the new c may break the sign rule of Normalize, so the
    // next query has to normalize again.
    flags &= ~1U;
}

bool dLINE::SeparatesSegment(const END_PTS& segment) const {
    return SignD(ValueAt(segment.start.x, segment.start.y)) !=
           SignD(ValueAt(segment.end.x, segment.end.y));
}

bool dLINE::NotSeparated(lPOINT p1, lPOINT p2) const {
    const int s1 = SignD(ValueAt(p1.x, p1.y));
    const int s2 = SignD(ValueAt(p2.x, p2.y));
    // Two zeros would pass the product test below, so this case is taken out first. With one point
    // on the line the product is 0 and the answer is true.
    if (s1 == 0 && s2 == 0) {
        return false;
    }
    return s1 * s2 >= 0;
}

dLINE LineEquationFromSegment(const END_PTS& segment) {
    const double x1 = segment.start.x;
    const double y1 = segment.start.y;
    const double x2 = segment.end.x;
    const double y2 = segment.end.y;
    // The normal is (dy, -dx), so before any Normalize the value is negative left of start -> end.
    // Ends (1, 2) and (4, 6) give 4x - 3y + 2 = 0. Coinciding ends give a = b = 0.
    return {y2 - y1, x1 - x2, x2 * y1 - y2 * x1, 0};
}

dLINE LineEquationAbout(const END_PTS& segment, lPOINT origin) {
    const std::int64_t x1 = std::int64_t{segment.start.x} - origin.x;
    const std::int64_t y1 = std::int64_t{segment.start.y} - origin.y;
    const std::int64_t x2 = std::int64_t{segment.end.x} - origin.x;
    const std::int64_t y2 = std::int64_t{segment.end.y} - origin.y;
    // The cross product is x2 * y1 - y2 * x1, the same constant as in LineEquationFromSegment, but
    // rounded just once, on conversion. Points put into this line must have origin subtracted
    // first.
    return {static_cast<double>(y2 - y1), static_cast<double>(x1 - x2),
            static_cast<double>(Cross(x2, y2, x1, y1)), 0};
}

dLINE LineThroughPoints(lPOINT p1, lPOINT p2) {
    return LineEquationFromSegment({p1, p2});
}

dLINE PerpendicularLineAt(lPOINT p1, lPOINT p2, lPOINT q) {
    const double a = static_cast<double>(p2.x) - p1.x;
    const double b = static_cast<double>(p2.y) - p1.y;
    return {a, b, -(a * q.x + b * q.y), 0};
}

dLINE PerpendicularBisector(double x1, double y1, double x2, double y2) {
    const double a = x2 - x1;
    const double b = y2 - y1;
    // The normal is the difference of the points, and c makes the midpoint satisfy the equation:
    // (0, 0) and (4, 0) give 4x - 8 = 0, the line x = 2.
    return {a, b, -0.5 * ((y1 + y2) * b + (x1 + x2) * a), 0};
}

dLINE LineAtAngle(double x, double y, double degrees) {
    const double t = degrees * kRadiansPerDegree;
    // (sin, -cos) is the normal of the direction (cos, sin). It has unit length already, yet bit 0
    // stays clear because the sign of c is not settled.
    const double a = std::sin(t);
    const double b = -std::cos(t);
    return {a, b, -(y * b + x * a), 0};
}

dLINE PerpendicularLineFromSinCos(const SIN_COS& sinCos, double x, double y) {
    const double a = sinCos.cos;
    const double b = sinCos.sin;
    return {a, b, -(a * x + b * y), 0};
}

double SegmentLineDistanceToPoint(std::int32_t x, std::int32_t y, const END_PTS& segment) {
    const std::int64_t ux = std::int64_t{segment.end.x} - segment.start.x;
    const std::int64_t uy = std::int64_t{segment.end.y} - segment.start.y;
    const std::int64_t wx = std::int64_t{x} - segment.start.x;
    const std::int64_t wy = std::int64_t{y} - segment.start.y;
    const long double length = LengthL(ux, uy);
    if (length == 0) {
        return static_cast<double>(LengthL(wx, wy));
    }
    // The cross product is twice the area of the triangle formed with the point; divided by the
    // base it leaves the height.
    return static_cast<double>(std::fabs(static_cast<long double>(Cross(ux, uy, wx, wy))) / length);
}

double DistanceFromLine(lPOINT x, lPOINT a, lPOINT b) {
    const lPOINT d = b - a;
    const double len = AxisExactLength(d);
    return len == 0.0 ? AxisExactLength(x - a)
                      : std::fabs(static_cast<double>(Cross(d, x - a))) / len;
}

lPOINT IntersectLines(const dLINE& l1, const dLINE& l2) {
    // Cramer's rule. Scaling a line scales numerators and determinant alike, so neither line needs
    // normalizing.
    const double det = l1.a * l2.b - l2.a * l1.b;
    if (det == 0) {
        return kNoPoint;
    }
    const int x = RoundToInt((l2.c * l1.b - l1.c * l2.b) / det);
    const int y = RoundToInt((l1.c * l2.a - l2.c * l1.a) / det);
    return {x, y};
}

// Equals the c of LineEquationFromSegment; positive when going from start to end turns clockwise
// about the origin.
double SegmentEndCross(const END_PTS& segment) {
    return static_cast<double>(segment.end.x) * segment.start.y -
           static_cast<double>(segment.end.y) * segment.start.x;
}

} // namespace kv
