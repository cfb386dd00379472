#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/rotations.hpp"

#include <cstdint>

namespace kv {

// A rotation or mirror in a form callers can query, with the functions that
// apply and undo it. Whole quarter turns and odd eighth turns get exact
// functions; only other angles use ROTATION_TRIG.
struct ROTATION {
    // The angle truncated to whole degrees, 0..359; 0 or -180 for a mirror.
    std::int32_t degrees;
    // 0..3 for a whole number of quarter turns, else 4; 2 for a mirror.
    std::int32_t quarterTurns;
    double angle;
    PointTransformFn forward;
    PointTransformFn inverse;
    std::uint8_t mirror;
    // For a mirror: 1 when x is negated, 0 when y is.
    std::uint8_t mirrorX;

    // Chooses the functions for the angle in degrees; installs nothing.
    // Returns quarterTurns.
    std::int32_t SetAngle(double angleDegrees);
    std::int32_t SetAngleAndApply(double angleDegrees);
    void SetMirror(bool negateX);
    void SetMirrorAndApply(bool negateX);
    // Chooses the functions that turn +x into the direction (dx, dy), fills
    // ROTATION_TRIG and installs the forward function; returns the vector's
    // rounded length. degrees and quarterTurns keep their values.
    std::int32_t SetDirectionAndApply(std::int32_t dx, std::int32_t dy);
    void ApplyInverse() const;

    // The point through the global rotation, by the bound of lPOINT::Transform.
    static void ApplyForwardTo(lPOINT& p);
    static void ApplyInverseTo(lPOINT& p);
    // Only the whole quarter turns of the global rotation.
    static void ApplyQuarterTurnsD(DPOINT& p, bool inverse);
};

// The rotation the polygon and segment-frame operations install; per thread.
extern constinit thread_local ROTATION GLOBAL_ROTATION;

void ApplyRotationForwardD(DPOINT& p);
void ApplyRotationInverseD(DPOINT& p);

// A snapshot of the current transform, ROTATION_TRIG and the global rotation.
struct TRANSFORM_STATE {
    PointTransformFn current;
    TRIG_BLOCK trig;
    ROTATION rotation;

    static TRANSFORM_STATE Save();
    // Save, then install the function (null installs the identity).
    static TRANSFORM_STATE SaveAndSet(PointTransformFn fn);
    void Restore() const;
};

// Restores the saved transform state when the scope ends, also when an
// exception leaves it.
class ScopedTransformState {
public:
    ScopedTransformState() : saved_(TRANSFORM_STATE::Save()) {}
    explicit ScopedTransformState(PointTransformFn fn) : saved_(TRANSFORM_STATE::SaveAndSet(fn)) {}
    ~ScopedTransformState() { saved_.Restore(); }
    ScopedTransformState(const ScopedTransformState&) = delete;
    ScopedTransformState& operator=(const ScopedTransformState&) = delete;

private:
    TRANSFORM_STATE saved_;
};

} // namespace kv
