#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv {

// An affine transform in doubles: (x, y) maps to (a x + b y + tx, c x + d y + ty).
// `scale` is the uniform scale when it is known, 0 when it is not (a
// non-uniform or skewed transform).
struct TWO_D_TRANSFORMATION {
    double a = 1;
    double b = 0;
    double tx = 0;
    double c = 0;
    double d = 1;
    double ty = 0;
    double scale = 1;

    friend bool operator==(const TWO_D_TRANSFORMATION&, const TWO_D_TRANSFORMATION&) = default;

    static TWO_D_TRANSFORMATION Translation(double tx, double ty);
    // mirrorX negates x, else y.
    static TWO_D_TRANSFORMATION Mirror(bool mirrorX);
    static TWO_D_TRANSFORMATION MirrorAbout(bool mirrorX, double x0, double y0);
    // Counter-clockwise; exact for whole quarter turns.
    static TWO_D_TRANSFORMATION Rotation(double degrees);
    static TWO_D_TRANSFORMATION RotationAbout(double degrees, double cx, double cy);
    static TWO_D_TRANSFORMATION Scaling(double sx, double sy);
    static TWO_D_TRANSFORMATION ScalingAbout(double sx, double sy, double x0, double y0);

    // next applied after this one: R(p) = next(this(p)).
    TWO_D_TRANSFORMATION Then(const TWO_D_TRANSFORMATION& next) const;

    double Determinant() const { return a * d - b * c; }
    // Turns the plane over (negative determinant).
    bool Mirrors() const { return b * c > a * d; }
    // Finite coefficients and a non-zero determinant: only such a transform
    // may place anything, since the inverse and the rounding need both.
    bool IsUsable() const;
    bool IsIdentityMapping() const;

    // Rounded half away from zero; the no-point marker when a coordinate
    // leaves the int32_t range or is not a number.
    lPOINT Apply(lPOINT p) const;
    void ApplyXY(std::int32_t& x, std::int32_t& y) const;
    void ApplyD(double& x, double& y) const;
    // Both points; a box is not re-ordered.
    void ApplyRecord(END_PTS& record) const;
    void ApplyRecord(lRECT& record) const;
    // Without the offset: for vectors.
    lPOINT ApplyLinear(lPOINT v) const;
    // False, the point unchanged, when the transform has no inverse.
    bool InverseXY(std::int32_t& x, std::int32_t& y) const;
    bool InverseD(double& x, double& y) const;
    lPOINT Offset() const;
    // `scale`, or when unknown the mean length of the two column vectors.
    double Scale() const;

    struct PARTS {
        bool mirror = false;
        double angle = 0;
        double scale = 1;
    };
    // Angle (degrees), mirror and scale; true when the stored scale is known.
    bool Decompose(PARTS& parts) const;
    // A quarter or three-quarter turn.
    bool SwapsAxes() const;
};

} // namespace kv
