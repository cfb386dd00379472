/*
 * Builds, combines, applies and inverts plane transforms of the form x' = a x + b y + tx and y' =
 * c x + d y + ty. The scale field carries the uniform scale, with 0 meaning none is known; Then
 * maintains it, and Scale and Decompose read it. Integer points are computed in double and
 * converted through PointFromTransformed. Inversion refuses a transform that fails IsUsable and
 * leaves its input untouched.
 */
#include "geometry/placement/two_d_transformation.hpp"

#include "geometry/primitives/point_transforms.hpp"

#include <cmath>
#include <numbers>

namespace kv {

namespace {

struct COS_SIN {
    double cos;
    double sin;
};

// Whole quarter turns exactly, so that a turned box stays on the grid.
COS_SIN CosSinOfDegrees(double degrees) {
    if (std::fmod(degrees, 90.0) == 0.0) {
        static constexpr COS_SIN kQuarterTurns[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        // Angles are taken by magnitude and the sine's sign restored afterwards: 450 gives index 5
        // % 4 = 1, and -90 gives index 1 with the sine turned to -1.
        const auto k = static_cast<std::int64_t>(std::fabs(std::trunc(degrees)) / 90.0) % 4;
        COS_SIN cs = kQuarterTurns[k];
        if (degrees < 0) {
            cs.sin = -cs.sin;
        }
        return cs;
    }
    const double radians = degrees * std::numbers::pi / 180.0;
    return {std::cos(radians), std::sin(radians)};
}

double UniformScale(double sx, double sy) {
    return sx == sy ? sx : 0.0;
}

} // namespace

TWO_D_TRANSFORMATION TWO_D_TRANSFORMATION::Translation(double tx, double ty) {
    return {1, 0, tx, 0, 1, ty, 1};
}

TWO_D_TRANSFORMATION TWO_D_TRANSFORMATION::Mirror(bool mirrorX) {
    return MirrorAbout(mirrorX, 0, 0);
}

TWO_D_TRANSFORMATION TWO_D_TRANSFORMATION::MirrorAbout(bool mirrorX, double x0, double y0) {
    TWO_D_TRANSFORMATION t;
    if (mirrorX) {
        t.a = -1;
        t.tx = 2 * x0;
    } else {
        t.d = -1;
        t.ty = 2 * y0;
    }
    return t;
}

TWO_D_TRANSFORMATION TWO_D_TRANSFORMATION::Rotation(double degrees) {
    const COS_SIN cs = CosSinOfDegrees(degrees);
    return {cs.cos, -cs.sin, 0, cs.sin, cs.cos, 0, 1};
}

TWO_D_TRANSFORMATION TWO_D_TRANSFORMATION::RotationAbout(double degrees, double cx, double cy) {
    TWO_D_TRANSFORMATION t = Rotation(degrees);
    // The offset is chosen so that the centre maps to itself, using the fact that d equals a. A
    // quarter turn about (10, 0) has tx = 10 and ty = -10, which takes (10, 0) back to (10, 0).
    t.tx = (1 - t.a) * cx - t.b * cy;
    t.ty = (1 - t.a) * cy - t.c * cx;
    return t;
}

TWO_D_TRANSFORMATION TWO_D_TRANSFORMATION::Scaling(double sx, double sy) {
    return {sx, 0, 0, 0, sy, 0, UniformScale(sx, sy)};
}

TWO_D_TRANSFORMATION TWO_D_TRANSFORMATION::ScalingAbout(double sx, double sy, double x0,
                                                        double y0) {
    return {sx, 0, (1 - sx) * x0, 0, sy, (1 - sy) * y0, UniformScale(sx, sy)};
}

TWO_D_TRANSFORMATION TWO_D_TRANSFORMATION::Then(const TWO_D_TRANSFORMATION& next) const {
    // The product applies this transform first: Scaling(2, 2).Then(Translation(5, 0)) takes x = 3
    // to 11, while the opposite order gives 16.
    TWO_D_TRANSFORMATION r{next.a * a + next.b * c,
                           next.a * b + next.b * d,
                           next.a * tx + next.b * ty + next.tx,
                           next.c * a + next.d * c,
                           next.c * b + next.d * d,
                           next.c * tx + next.d * ty + next.ty,
                           0};
    // Uneven steps can combine into an even scale: Scaling(2, 1) then Scaling(1, 2) has a = d = 2,
    // so the scale is recovered as 2.
    if (scale != 0 && next.scale != 0) {
        r.scale = scale * next.scale;
    } else if (std::fabs(r.a) == std::fabs(r.d) && std::fabs(r.b) == std::fabs(r.c)) {
        r.scale = std::sqrt(r.a * r.a + r.b * r.b);
    }
    return r;
}

bool TWO_D_TRANSFORMATION::IsUsable() const {
    // Finite coefficients can still overflow in the determinant, so it is checked on its own.
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(tx) && std::isfinite(c) &&
           std::isfinite(d) && std::isfinite(ty) && std::isfinite(scale) &&
           std::isfinite(Determinant()) && Determinant() != 0;
}

bool TWO_D_TRANSFORMATION::IsIdentityMapping() const {
    return a == 1 && d == 1 && b == 0 && tx == 0 && c == 0 && ty == 0;
}

lPOINT TWO_D_TRANSFORMATION::Apply(lPOINT p) const {
    DPOINT q{static_cast<double>(p.x), static_cast<double>(p.y)};
    ApplyD(q.x, q.y);
    return PointFromTransformed(q);
}

void TWO_D_TRANSFORMATION::ApplyXY(std::int32_t& x, std::int32_t& y) const {
    const lPOINT p = Apply({x, y});
    x = p.x;
    y = p.y;
}

void TWO_D_TRANSFORMATION::ApplyD(double& x, double& y) const {
    const double x0 = x;
    x = a * x0 + b * y + tx;
    y = c * x0 + d * y + ty;
}

void TWO_D_TRANSFORMATION::ApplyRecord(END_PTS& record) const {
    record.start = Apply(record.start);
    record.end = Apply(record.end);
}

void TWO_D_TRANSFORMATION::ApplyRecord(lRECT& record) const {
    ApplyXY(record.minx, record.miny);
    ApplyXY(record.maxx, record.maxy);
}

lPOINT TWO_D_TRANSFORMATION::ApplyLinear(lPOINT v) const {
    const double x = v.x;
    const double y = v.y;
    return PointFromTransformed({a * x + b * y, c * x + d * y});
}

bool TWO_D_TRANSFORMATION::InverseXY(std::int32_t& x, std::int32_t& y) const {
    DPOINT p{static_cast<double>(x), static_cast<double>(y)};
    if (!InverseD(p.x, p.y)) {
        return false;
    }
    const lPOINT q = PointFromTransformed(p);
    x = q.x;
    y = q.y;
    return true;
}

bool TWO_D_TRANSFORMATION::InverseD(double& x, double& y) const {
    if (!IsUsable()) {
        return false;
    }
    const double det = Determinant();
    const double x1 = x;
    const double y1 = y;
    // Solves the two equations by Cramer's rule; with a = d = 2, b = 0 and tx = 5, x1 = 11 gives
    // (22 - 10) / 4 = 3.
    x = (d * x1 - b * y1 + b * ty - d * tx) / det;
    y = (a * y1 - c * x1 + c * tx - a * ty) / det;
    return true;
}

lPOINT TWO_D_TRANSFORMATION::Offset() const {
    return PointFromTransformed({tx, ty});
}

double TWO_D_TRANSFORMATION::Scale() const {
    if (scale != 0) {
        return scale;
    }
    return (std::hypot(a, c) + std::hypot(b, d)) / 2;
}

bool TWO_D_TRANSFORMATION::Decompose(PARTS& parts) const {
    parts.angle = std::atan2(c, a) * 180.0 / std::numbers::pi;
    parts.mirror = Mirrors();
    if (parts.mirror) {
        // A mirror is read as x negated first, then the turn. Mirror(true) has a = -1 and an angle
        // of 180, which becomes 360 and wraps to 0.
        parts.angle = std::fmod(parts.angle + 180.0, 360.0);
    }
    parts.scale = Scale();
    return scale != 0;
}

bool TWO_D_TRANSFORMATION::SwapsAxes() const {
    PARTS parts;
    Decompose(parts);
    if (std::fmod(parts.angle, 90.0) != 0.0) {
        return false;
    }
    // An odd count of quarter turns exchanges the axes: 90 gives 1 and -90 gives -1, both odd,
    // while 180 gives 2.
    return (static_cast<std::int64_t>(std::trunc(parts.angle) / 90.0) & 1) != 0;
}

} // namespace kv
