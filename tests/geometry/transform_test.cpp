/*
 * Checks the point transforms: which function an angle or direction selects, what it does to
 * points and lengths, and how the state is saved and restored. A ROTATION holds a forward and an
 * inverse function, while the installed transform, GLOBAL_ROTATION and the sine and cosine in
 * ROTATION_TRIG are shared globals. Choosing an angle does not install it; the calls ending in
 * AndApply do. The fixture saves the state before each test and restores it afterwards, so tests
 * may change it freely.
 */
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/rotation.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace kv {

namespace {

// Every test starts and ends with the identity and the initial rotation.
class Transforms : public testing::Test {
protected:
    void SetUp() override { saved_ = TRANSFORM_STATE::Save(); }
    void TearDown() override { saved_.Restore(); }

private:
    TRANSFORM_STATE saved_{};
};

// Can push a coordinate that fits in 32 bits beyond them.
void Double(DPOINT& p) {
    p = {p.x * 2, p.y * 2};
}
void MakeNaN(DPOINT& p) {
    p.x = std::numeric_limits<double>::quiet_NaN();
}

lPOINT Transformed(lPOINT p) {
    p.Transform();
    return p;
}

TEST_F(Transforms, SetAngleChoosesExactFunctions) {
    // Angles wrap into 0 to 359 after the fraction is cut toward zero: -30.7 becomes -30, then
    // 330. A quarterTurns of 4 marks an angle that is no multiple of 90. The multiples of 45 get
    // functions of their own, the others go through the trig block.
    const struct {
        double angle;
        int degrees, quarterTurns;
        PointTransformFn forward, inverse;
    } cases[] = {{-90, 270, 3, RotatePoint270, RotatePoint90},
                 {450, 90, 1, RotatePoint90, RotatePoint270},
                 {0, 0, 0, IdentityPointFn, IdentityPointFn},
                 {180, 180, 2, RotatePoint180, RotatePoint180},
                 {90.5, 90, 4, RotatePointByTrig, RotatePointByTrigInverse},
                 {45, 45, 4, RotatePoint45, RotatePoint315},
                 {135, 135, 4, RotatePoint135, RotatePoint225},
                 {-135, 225, 4, RotatePoint225, RotatePoint135},
                 {-45, 315, 4, RotatePoint315, RotatePoint45},
                 {-30.7, 330, 4, RotatePointByTrig, RotatePointByTrigInverse}};
    for (const auto& c : cases) {
        ROTATION rotation{};
        EXPECT_EQ(rotation.SetAngle(c.angle), c.quarterTurns) << c.angle;
        EXPECT_EQ(rotation.degrees, c.degrees) << c.angle;
        EXPECT_EQ(rotation.forward, c.forward) << c.angle;
        EXPECT_EQ(rotation.inverse, c.inverse) << c.angle;
        // The trig block keeps the angle as given, neither wrapped nor cut.
        EXPECT_EQ(ROTATION_TRIG.degrees, c.angle);
    }
    // SetAngle only fills the rotation; the installed transform stays as it was.
    EXPECT_TRUE(IsCurrentTransformIdentity());
}

TEST_F(Transforms, ExactAnglesLeaveTheTrigBlockAlone) {
    ROTATION rotation{};
    rotation.SetAngle(30);
    EXPECT_DOUBLE_EQ(ROTATION_TRIG.sin, 0.5);
    const double cos30 = ROTATION_TRIG.cos;
    // 45 degrees has its own function, so the sine and cosine of 30 must survive. Code that reads
    // the block after an exact angle would get the values of an earlier one.
    rotation.SetAngle(45);
    EXPECT_DOUBLE_EQ(ROTATION_TRIG.sin, 0.5);
    EXPECT_EQ(ROTATION_TRIG.cos, cos30);
}

TEST_F(Transforms, RotationsOfAPoint) {
    // For 30 degrees, x = 866 - 1000 = -134 and y = 500 + 1732 = 2232.
    const struct {
        double angle;
        lPOINT expected;
    } cases[] = {{90, {-2000, 1000}}, {180, {-1000, -2000}}, {270, {2000, -1000}},
                 {45, {-707, 2121}},  {30, {-134, 2232}},    {-90, {2000, -1000}}};
    for (const auto& c : cases) {
        GLOBAL_ROTATION.SetAngleAndApply(c.angle);
        EXPECT_EQ(Transformed({1000, 2000}), c.expected) << c.angle;
        lPOINT back = c.expected;
        ROTATION::ApplyInverseTo(back);
        // Coordinates are rounded to whole units on the way out and back, so the return may miss
        // by a little.
        EXPECT_LE(std::abs(back.x - 1000) + std::abs(back.y - 2000), 2) << c.angle;
    }
}

TEST_F(Transforms, TransformBoundsGiveTheNoPointMarker) {
    GLOBAL_ROTATION.SetMirrorAndApply(true);
    EXPECT_EQ(Transformed({2000000000, 0}), (lPOINT{-2000000000, 0}));
    // The mirror is stored as a half turn of -180 degrees.
    EXPECT_EQ(GLOBAL_ROTATION.degrees, -180);
    EXPECT_EQ(GLOBAL_ROTATION.quarterTurns, 2);
    SetCurrentTransform(Double);
    EXPECT_EQ(Transformed({2000000000, 0}), kNoPoint);
    // Doubling gives exactly INT32_MIN, which would fit but is refused too; one unit less gives
    // -2147483646 and passes.
    EXPECT_EQ(Transformed({0, -1073741824}), kNoPoint);
    EXPECT_EQ(Transformed({0, -1073741823}), (lPOINT{0, -2147483646}));
    // NaN compares false with every bound, so it must be caught as well as values out of range.
    SetCurrentTransform(MakeNaN);
    EXPECT_EQ(Transformed({1, 1}), kNoPoint);
    GLOBAL_ROTATION.forward = MakeNaN;
    lPOINT p{1, 1};
    // ApplyForwardTo calls the function held in GLOBAL_ROTATION, and its result gets the same
    // check.
    ROTATION::ApplyForwardTo(p);
    EXPECT_EQ(p, kNoPoint);
}

TEST_F(Transforms, TransformLength) {
    SetCurrentTransform(RotatePoint45);
    EXPECT_EQ(TransformLength(1000), 1000);
    SetCurrentTransform(Double);
    // The doubled length of 8000000000 is held at the largest signed 32-bit value.
    EXPECT_EQ(TransformLength(4000000000U), 0x7FFFFFFF);
    // Null installs the identity.
    SetCurrentTransform(nullptr);
    EXPECT_TRUE(IsCurrentTransformIdentity());
    EXPECT_EQ(TransformLength(7), 7);
}

TEST_F(Transforms, SetDirectionAndApply) {
    // Directions along the axes and diagonals choose the exact functions, the others the trig
    // pair. The length is rounded, 4.24 to 4 for {3, 3}, and capped: INT32_MIN has the length
    // 2^31, which gives INT32_MAX.
    const struct {
        std::int32_t dx, dy, length;
        PointTransformFn forward;
        double degrees;
    } cases[] = {{0, 0, 0, IdentityPointFn, 0},
                 {-5, 0, 5, RotatePoint180, 180},
                 {0, 7, 7, RotatePoint90, 90},
                 {0, -7, 7, RotatePoint270, 270},
                 {3, 3, 4, RotatePoint45, 45},
                 {-3, 3, 4, RotatePoint135, 135},
                 {-3, -3, 4, RotatePoint225, 225},
                 {3, -3, 4, RotatePoint315, 315},
                 {3, 4, 5, RotatePointByTrig, 53.13010235415598},
                 {INT32_MIN, 0, INT32_MAX, RotatePoint180, 180}};
    for (const auto& c : cases) {
        ROTATION rotation{};
        // The 17 shows that the call leaves the rotation's own degrees alone.
        rotation.degrees = 17;
        EXPECT_EQ(rotation.SetDirectionAndApply(c.dx, c.dy), c.length) << c.dx << "," << c.dy;
        EXPECT_EQ(CurrentTransform(), c.forward) << c.dx << "," << c.dy;
        EXPECT_NEAR(ROTATION_TRIG.degrees, c.degrees, 1e-12);
        EXPECT_EQ(rotation.degrees, 17);
    }
    // The half turn of the last case is still installed.
    EXPECT_EQ(Transformed({10, 0}), (lPOINT{-10, 0}));
}

TEST_F(Transforms, QuarterTurnsOnly) {
    GLOBAL_ROTATION.SetAngle(90);
    DPOINT p{1, 2};
    // A quarter turn takes {1, 2} to {-2, 1}; passing true turns it back.
    ROTATION::ApplyQuarterTurnsD(p, false);
    EXPECT_EQ(p.x, -2);
    ROTATION::ApplyQuarterTurnsD(p, true);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    GLOBAL_ROTATION.SetAngle(30);
    // 30 degrees is no quarter turn, so the point stays put.
    ROTATION::ApplyQuarterTurnsD(p, false);
    EXPECT_EQ(p.x, 1);
}

TEST_F(Transforms, SavedStateComesBackAfterAnException) {
    // The scope installs a mirror and its body changes the angle to 75 before it throws. Unwinding
    // must bring back the function, the trig values and the angle together, as a mix of them would
    // rotate wrongly.
    GLOBAL_ROTATION.SetAngleAndApply(30);
    const double sin30 = ROTATION_TRIG.sin;
    EXPECT_THROW(
        {
            const ScopedTransformState scope(MirrorPointY);
            EXPECT_EQ(CurrentTransform(), MirrorPointY);
            GLOBAL_ROTATION.SetAngle(75);
            throw std::runtime_error("failed");
        },
        std::runtime_error);
    EXPECT_EQ(CurrentTransform(), RotatePointByTrig);
    EXPECT_EQ(ROTATION_TRIG.sin, sin30);
    EXPECT_EQ(GLOBAL_ROTATION.angle, 30);
}

TEST_F(Transforms, TranslationsAndRotateTranslate) {
    // The integer and the floating-point translation both read this global.
    MOVE_OFFSET = {5, -5};
    lPOINT p{1, 1};
    TranslateByOffset(p);
    EXPECT_EQ(p, (lPOINT{6, -4}));
    SetCurrentTransform(TranslateByOffsetD);
    EXPECT_EQ(Transformed({1, 1}), (lPOINT{6, -4}));
    MOVE_OFFSET = {0, 0};
    // With MOVE_OFFSET at zero the shift comes from the argument alone: a quarter turn takes {1,
    // 2} to {-2, 1}, and adding {10, 20} gives {8, 21}.
    SetRotateTranslateTransform({10, 20, 1, 0});
    EXPECT_EQ(Transformed({1, 2}), (lPOINT{8, 21}));
}

TEST_F(Transforms, DirectQuarterTurns) {
    // A left turn negates y, and -INT32_MIN does not fit in 32 bits, so the result is capped at
    // INT32_MAX.
    lPOINT p{3, INT32_MIN};
    p.TurnLeft();
    EXPECT_EQ(p, (lPOINT{INT32_MAX, 3}));
    p = {3, 4};
    p.TurnRight();
    EXPECT_EQ(p, (lPOINT{4, -3}));
    p.Transpose();
    EXPECT_EQ(p, (lPOINT{-3, 4}));
    RotateLPoint180(p);
    EXPECT_EQ(p, (lPOINT{3, -4}));
    DPOINT d{1, 2};
    d.TurnQuarter(true);
    EXPECT_EQ(d.x, -2);
    d.Rotate(0);
    EXPECT_EQ(d.x, -2);
}

} // namespace

} // namespace kv
