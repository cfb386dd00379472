/*
 * Turns an angle, a mirror or a direction vector into a pair of point functions that apply and
 * undo it, and saves and restores the state they work on. That state is per thread: the current
 * transform, ROTATION_TRIG and GLOBAL_ROTATION. The setters write to their own object and some
 * also to ROTATION_TRIG, while the static and free appliers read GLOBAL_ROTATION, so a transform
 * installed by another ROTATION object does not affect them.
 */
#include "geometry/primitives/rotation.hpp"

#include "foundation/numbers/numeric.hpp"

#include <cmath>
#include <cstdlib>

namespace kv {

namespace {

struct FunctionPair {
    PointTransformFn forward;
    PointTransformFn inverse;
};

// Indexed by the number of quarter turns; each inverse is the entry that completes the full turn.
constexpr FunctionPair kQuarterTurns[4] = {{IdentityPointFn, IdentityPointFn},
                                           {RotatePoint90, RotatePoint270},
                                           {RotatePoint180, RotatePoint180},
                                           {RotatePoint270, RotatePoint90}};

// Odd eighth turns 1, 3, 5, 7 (45, 135, 225, 315 degrees).
constexpr FunctionPair kOddEighthTurns[4] = {{RotatePoint45, RotatePoint315},
                                             {RotatePoint135, RotatePoint225},
                                             {RotatePoint225, RotatePoint135},
                                             {RotatePoint315, RotatePoint45}};

constexpr FunctionPair kTrig{RotatePointByTrig, RotatePointByTrigInverse};

// The angle truncated toward zero and brought into 0..359.
std::int32_t WholeDegrees(double angle) {
    if (!std::isfinite(angle)) {
        return 0;
    }
    // fmod keeps the sign of its first argument, so -90 stays -90 here and needs the added 360 to
    // become 270.
    const double degrees = std::fmod(std::trunc(angle), 360.0);
    return static_cast<std::int32_t>(degrees < 0 ? degrees + 360.0 : degrees);
}

void SetFunctions(ROTATION& rotation, const FunctionPair& pair) {
    rotation.forward = pair.forward;
    rotation.inverse = pair.inverse;
}

// The functions work on doubles, so the integer point is converted, transformed once and rounded
// only at the end.
void ApplyRounded(PointTransformFn fn, lPOINT& p) {
    DPOINT d{static_cast<double>(p.x), static_cast<double>(p.y)};
    fn(d);
    p = PointFromTransformed(d);
}

} // namespace

constinit thread_local ROTATION GLOBAL_ROTATION{0, 0, 0, IdentityPointFn, IdentityPointFn, 0, 0};

std::int32_t ROTATION::SetAngle(double angleDegrees) {
    degrees = WholeDegrees(angleDegrees);
    mirror = 0;
    angle = angleDegrees;
    // Written for each angle, but the sine, cosine and radians are refilled only in the last
    // branch below; after a quarter or eighth turn they still belong to an earlier angle.
    ROTATION_TRIG.degrees = angleDegrees;
    if (std::fmod(angleDegrees, 90.0) == 0) {
        quarterTurns = degrees / 90;
        SetFunctions(*this, kQuarterTurns[quarterTurns]);
        return quarterTurns;
    }
    quarterTurns = 4;
    if (std::fmod(angleDegrees, 45.0) == 0) {
        // The whole-number division drops the odd 45 degrees: 135 / 90 = 1 selects the 135-degree
        // pair, and -45, held as 315, gives 3.
        SetFunctions(*this, kOddEighthTurns[degrees / 90]);
    } else {
        SetFunctions(*this, kTrig);
        FillTrig(ROTATION_TRIG, angleDegrees);
    }
    return quarterTurns;
}

std::int32_t ROTATION::SetAngleAndApply(double angleDegrees) {
    const std::int32_t turns = SetAngle(angleDegrees);
    SetCurrentTransform(forward);
    return turns;
}

void ROTATION::SetMirror(bool negateX) {
    mirror = 1;
    mirrorX = negateX ? 1 : 0;
    forward = negateX ? MirrorPointX : MirrorPointY;
    // A mirror undoes itself: (3, 4) becomes (-3, 4) and then (3, 4) again.
    inverse = forward;
    degrees = negateX ? -180 : 0;
    quarterTurns = 2;
}

void ROTATION::SetMirrorAndApply(bool negateX) {
    SetMirror(negateX);
    SetCurrentTransform(forward);
}

std::int32_t ROTATION::SetDirectionAndApply(std::int32_t dx, std::int32_t dy) {
    mirror = 0;
    std::int32_t length = 0;
    // Widened first because the absolute value of INT32_MIN does not fit in 32 bits.
    const std::int64_t ax = std::llabs(std::int64_t{dx});
    const std::int64_t ay = std::llabs(std::int64_t{dy});
    // The zero vector also lands here and gives the identity with length 0.
    if (dy == 0) {
        SetFunctions(*this, kQuarterTurns[dx >= 0 ? 0 : 2]);
        FillTrig(ROTATION_TRIG, dx >= 0 ? 0 : 180);
        length = SaturateToInt32(ax);
    } else if (dx == 0) {
        SetFunctions(*this, kQuarterTurns[dy > 0 ? 1 : 3]);
        FillTrig(ROTATION_TRIG, dy > 0 ? 90 : 270);
        length = SaturateToInt32(ay);
    } else if (ax == ay) {
        // Eighth turns 1, 3, 5, 7 for the directions (1, 1), (-1, 1), (-1, -1), (1, -1).
        const int index = dy > 0 ? (dx > 0 ? 0 : 1) : (dx < 0 ? 2 : 3);
        SetFunctions(*this, kOddEighthTurns[index]);
        FillTrig(ROTATION_TRIG, 45.0 + 90.0 * index);
        length = PointLength({dx, dy});
    } else {
        SetFunctions(*this, kTrig);
        const double len = AxisExactLength({dx, dy});
        const double radians = std::atan2(dy, dx);
        // Sine and cosine come straight from the vector, without a detour through the angle: (3,
        // 4) has length 5 and gives 0.8 and 0.6. The degrees follow atan2 and are negative when dy
        // is.
        ROTATION_TRIG = {dy / len, dx / len, radians / kRadiansPerDegree, radians};
        length = RoundToInt(len);
    }
    SetCurrentTransform(forward);
    return length;
}

void ROTATION::ApplyInverse() const {
    SetCurrentTransform(inverse);
}

void ROTATION::ApplyForwardTo(lPOINT& p) {
    ApplyRounded(GLOBAL_ROTATION.forward, p);
}

void ROTATION::ApplyInverseTo(lPOINT& p) {
    ApplyRounded(GLOBAL_ROTATION.inverse, p);
}

void ROTATION::ApplyQuarterTurnsD(DPOINT& p, bool inverse) {
    const std::int32_t q = GLOBAL_ROTATION.quarterTurns;
    if (q < 1 || q > 3) {
        return;
    }
    // Flipping bit 2 exchanges 1 and 3, which are each other's inverse. It turns 2 into 0, which
    // falls to the last branch below, the half turn that is its own inverse.
    const std::int32_t m = inverse ? q ^ 2 : q;
    if (m == 1) {
        p = {-p.y, p.x};
    } else if (m == 3) {
        p = {p.y, -p.x};
    } else {
        p = {-p.x, -p.y};
    }
}

void ApplyRotationForwardD(DPOINT& p) {
    GLOBAL_ROTATION.forward(p);
}

void ApplyRotationInverseD(DPOINT& p) {
    GLOBAL_ROTATION.inverse(p);
}

TRANSFORM_STATE TRANSFORM_STATE::Save() {
    return {CurrentTransform(), ROTATION_TRIG, GLOBAL_ROTATION};
}

TRANSFORM_STATE TRANSFORM_STATE::SaveAndSet(PointTransformFn fn) {
    // The snapshot must be taken before the new function is installed, or Restore would bring back
    // that function.
    const TRANSFORM_STATE saved = Save();
    SetCurrentTransform(fn);
    return saved;
}

void TRANSFORM_STATE::Restore() const {
    // The trigonometry goes back along with the functions, since a saved function for a general
    // angle depends on it.
    ROTATION_TRIG = trig;
    SetCurrentTransform(current);
    GLOBAL_ROTATION = rotation;
}

} // namespace kv
