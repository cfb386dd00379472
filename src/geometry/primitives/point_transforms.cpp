/*
 * Keeps one current point transform per thread and sends points, vectors and lengths through it.
 * The transform is a plain function pointer, so functions that need an angle or an offset read it
 * from the thread's shared blocks when they are called; those blocks must be filled before points
 * pass through. Integer points are widened to doubles, transformed, then rounded back by
 * PointFromTransformed. The integer quarter turns at the end work without the current transform.
 */
#include "geometry/primitives/point_transforms.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <cmath>

namespace kv {

namespace {

constexpr double kHalfRoot2 = 0.7071067811865476;
constexpr double kCoordinateBound = 2147483647.0;

// Never null: it starts as the identity and SetCurrentTransform, its only writer, replaces null,
// so it is called without a test.
constinit thread_local PointTransformFn currentTransform = IdentityPointFn;

} // namespace

constinit thread_local TRIG_BLOCK ROTATION_TRIG{0, 1, 0, 0};
constinit thread_local lPOINT MOVE_OFFSET{0, 0};
constinit thread_local ROTATE_TRANSLATE_BLOCK ROTATE_TRANSLATE{0, 0, 0, 1};

void IdentityPointFn(DPOINT&) {}
void RotatePoint90(DPOINT& p) {
    // The braces build the whole new point before the assignment, so both coordinates come from
    // the old values: (3, 1) becomes (-1, 3).
    p = {-p.y, p.x};
}
void RotatePoint180(DPOINT& p) {
    p = {-p.x, -p.y};
}
void RotatePoint270(DPOINT& p) {
    p = {p.y, -p.x};
}
void RotatePoint45(DPOINT& p) {
    p = {(p.x - p.y) * kHalfRoot2, (p.x + p.y) * kHalfRoot2};
}
void RotatePoint135(DPOINT& p) {
    p = {(-p.x - p.y) * kHalfRoot2, (p.x - p.y) * kHalfRoot2};
}
void RotatePoint225(DPOINT& p) {
    p = {(p.y - p.x) * kHalfRoot2, (-p.x - p.y) * kHalfRoot2};
}
void RotatePoint315(DPOINT& p) {
    p = {(p.x + p.y) * kHalfRoot2, (p.y - p.x) * kHalfRoot2};
}

void RotatePointByTrig(DPOINT& p) {
    const double c = ROTATION_TRIG.cos;
    const double s = ROTATION_TRIG.sin;
    p = {p.x * c - p.y * s, p.x * s + p.y * c};
}

void RotatePointByTrigInverse(DPOINT& p) {
    const double c = ROTATION_TRIG.cos;
    const double s = ROTATION_TRIG.sin;
    p = {p.x * c + p.y * s, p.y * c - p.x * s};
}

void MirrorPointX(DPOINT& p) {
    p.x = -p.x;
}
void MirrorPointY(DPOINT& p) {
    p.y = -p.y;
}

void TranslateByOffsetD(DPOINT& p) {
    p = {p.x + MOVE_OFFSET.x, p.y + MOVE_OFFSET.y};
}

void RotateTranslatePointFn(DPOINT& p) {
    p = RotateTranslateDPoint(ROTATE_TRANSLATE, p.x, p.y);
}

PointTransformFn SetCurrentTransform(PointTransformFn fn) {
    currentTransform = fn != nullptr ? fn : IdentityPointFn;
    // This is the argument, not the transform that was replaced; to restore that one later, read
    // CurrentTransform before installing another.
    return fn;
}

PointTransformFn CurrentTransform() {
    return currentTransform;
}

bool IsCurrentTransformIdentity() {
    return currentTransform == IdentityPointFn;
}

void ApplyCurrentTransformD(DPOINT& p) {
    currentTransform(p);
}

lPOINT PointFromTransformed(const DPOINT& p) {
    // The negated tests also send NaN to the marker.
    if (!(std::fabs(p.x) < kCoordinateBound) || !(std::fabs(p.y) < kCoordinateBound)) {
        // One bad coordinate voids the whole point, so no result is half marker and half value.
        return kNoPoint;
    }
    return {RoundToInt(p.x), RoundToInt(p.y)};
}

void lPOINT::Transform() {
    DPOINT p{static_cast<double>(x), static_cast<double>(y)};
    currentTransform(p);
    *this = PointFromTransformed(p);
}

DPOINT TransformLinearPart(double x, double y) {
    // Subtracting the image of the origin removes any move. A quarter turn followed by a move of
    // (5, 7) sends (1, 0) to (5, 8) and the origin to (5, 7), which leaves (0, 1).
    DPOINT origin{0, 0};
    DPOINT p{x, y};
    ApplyCurrentTransformD(origin);
    ApplyCurrentTransformD(p);
    return {p.x - origin.x, p.y - origin.y};
}

bool CurrentTransformMirrors() {
    const DPOINT ux = TransformLinearPart(1000, 0);
    const DPOINT uy = TransformLinearPart(0, 1000);
    // The cross product of the two axis images is negative when their order is reversed.
    // MirrorPointX gives (-1000, 0) and (0, 1000), so -1000000 and true; a half turn negates both
    // axes and gives +1000000.
    return ux.x * uy.y - ux.y * uy.x < 0;
}

std::int32_t TransformLength(std::uint32_t length) {
    DPOINT p{static_cast<double>(length), 0};
    currentTransform(p);
    return RoundToInt(AxisExactLengthD(p.x, p.y));
}

void SetRotateTranslateTransform(const ROTATE_TRANSLATE_BLOCK& block) {
    // The installed function reads this thread's copy on each call, so a later write to
    // ROTATE_TRANSLATE changes the transform already in force.
    ROTATE_TRANSLATE = block;
    SetCurrentTransform(RotateTranslatePointFn);
}

void TranslateByOffset(lPOINT& p) {
    p = p + MOVE_OFFSET;
}

void lPOINT::Rotate(double a) {
    RotateRadians(a);
}

void DPOINT::Rotate(double a) {
    // Besides saving the cos and sin, this keeps an infinite coordinate from turning the other
    // into NaN through a product with 0.
    if (a == 0) {
        return;
    }
    const double c = std::cos(a);
    const double s = std::sin(a);
    *this = {x * c - y * s, y * c + x * s};
}

void DPOINT::TurnQuarter(bool left) {
    *this = left ? DPOINT{-y, x} : DPOINT{y, -x};
}

// The negation saturates because -INT32_MIN does not fit in 32 bits.
void lPOINT::TurnLeft() {
    *this = {SaturatedNegation(y), x};
}
void lPOINT::TurnRight() {
    *this = {y, SaturatedNegation(x)};
}
void lPOINT::Transpose() {
    *this = {y, x};
}

void RotateLPoint90(lPOINT& p) {
    p.TurnLeft();
}
void RotateLPoint180(lPOINT& p) {
    p = {SaturatedNegation(p.x), SaturatedNegation(p.y)};
}
void RotateLPoint270(lPOINT& p) {
    p.TurnRight();
}

// n is not reduced modulo 4, so 0, 4 and 5 all give null and the caller must test the result
// before calling it. A negative n turns clockwise: -1 gives the same function as 3.
LPointTurn QuarterTurnFunction(int n) {
    if (n == 1 || n == -3) {
        return RotateLPoint90;
    }
    if (n == 2 || n == -2) {
        return RotateLPoint180;
    }
    if (n == 3 || n == -1) {
        return RotateLPoint270;
    }
    return nullptr;
}

} // namespace kv
