/*
 * Tests the functions that turn, mirror, scale and snap aperture shapes held in DC_SHAPE. A turn
 * that a standard kind can express keeps the shape standard; other turns make it a custom shape
 * and hand it to a replaceable converter. The fixture puts a recorder in that converter's place,
 * so a test can check when it ran and with which arguments. Refused or failed calls must leave the
 * shape as it was. Some tests read or change GLOBAL_ROTATION, which is shared state.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board_fixture.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/primitives/rotation.hpp"

#include <optional>

namespace kv {

namespace {

// What the custom-to-standard seam was handed.
struct STANDARD_FIT_CALL {
    std::uint8_t kind;
    std::int32_t tolerance;
    bool exact;
    bool flag;
};

// The converter is set through a free function and its lambda captures this, so the destructor has
// to remove it before the fixture goes away. The recorder does not change the shape, which is why
// shapes passed to it are still kShapeCustom afterwards.
class ShapeTransformsTest : public BoardTest {
protected:
    ShapeTransformsTest() {
        SetCustomToStandardConverter(
            [this](DC_SHAPE& shape, std::int32_t tolerance, bool exact, bool flag) {
                fits.push_back({shape.kind, tolerance, exact, flag});
            });
    }
    ~ShapeTransformsTest() override { SetCustomToStandardConverter(nullptr); }

    std::vector<STANDARD_FIT_CALL> fits;
};

void ExpectShape(const DC_SHAPE& shape, int kind, std::int32_t x, std::int32_t y, double rotation) {
    EXPECT_EQ(shape.kind, kind);
    EXPECT_EQ(shape.x, x);
    EXPECT_EQ(shape.y, y);
    EXPECT_DOUBLE_EQ(shape.rotation, rotation);
}

TEST_F(ShapeTransformsTest, RotateShapeKeepsSymmetricKindsStandard) {
    struct CASE {
        int kind;
        double angle;
        std::int32_t x, y;
        double rotation;
    };
    // A rectangle or round rectangle absorbs a quarter turn by swapping x and y, so 10 x 20 by 90
    // or -270 becomes 20 x 10 with rotation 0. Other angles are stored, rounded to two decimals:
    // 12.345 gives 12.35 and 360.004 comes back to 0. The obround, bullet and target keep their
    // sizes and store the turn.
    const CASE cases[] = {
        {kShapeRect, 90, 20, 10, 0},      {kShapeRect, -270, 20, 10, 0},
        {kShapeRect, 180, 10, 20, 0},     {kShapeRect, 45, 10, 20, 45},
        {kShapeRect, 360.004, 10, 20, 0}, {kShapeRect, 12.345, 10, 20, 12.35},
        {kShapeObroundX, 90, 10, 20, 90}, {kShapeBullet, 180, 20, 10, 180},
        {kShapeSquare, 270, 10, 20, 0},   {kShapeRoundRect, -90, 20, 10, 0},
        {kShapeRound, 45, 10, 20, 0},     {kShapeTarget, 90, 10, 20, 90},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " by " << c.angle);
        DC_SHAPE shape = MakeShape(c.kind, 10, 20);
        if (c.kind == kShapeBullet) {
            shape = MakeShape(c.kind, 20, 10);
        }
        RotateShape(shape, c.angle);
        ExpectShape(shape, c.kind, c.x, c.y, c.rotation);
    }
}

TEST_F(ShapeTransformsTest, RotateShapeTurnsAThermalsSpokes) {
    DC_SHAPE shape;
    MakeThermalShape(shape, ThermalParamsDefault(1000, 600));
    RotateShape(shape, 30);
    EXPECT_EQ(shape.kind, kShapeThermal);
    EXPECT_DOUBLE_EQ(shape.rotation, 0);
    EXPECT_DOUBLE_EQ(shape.thermal->angle, 30);
    // Turns add up in the thermal's own angle, not in rotation: 30 + 100 = 130 is stored as 10,
    // which is 120 degrees less.
    RotateShape(shape, 100);
    EXPECT_DOUBLE_EQ(shape.thermal->angle, 10);
}

TEST_F(ShapeTransformsTest, QuarterTurnsStayStandard) {
    for (const bool addRotation : {false, true}) {
        DC_SHAPE shape = MakeShape(kShapeRect, 10, 20);
        EXPECT_TRUE(TransformShapeByAngle(shape, 90, addRotation, true));
        ExpectShape(shape, kShapeRect, 20, 10, 0);
    }
    DC_SHAPE whole = MakeShape(kShapeRect, 10, 20);
    EXPECT_FALSE(TransformShapeByAngle(whole, 360, false, true));
    ExpectShape(whole, kShapeRect, 10, 20, 0);
    EXPECT_TRUE(fits.empty());
}

TEST_F(ShapeTransformsTest, AnyAngleGoesThroughACustomShape) {
    const std::int32_t before = GLOBAL_ROTATION.quarterTurns;
    DC_SHAPE shape = MakeShape(kShapeRect, 100, 40);
    ASSERT_TRUE(TransformShapeByAngle(shape, 30, true, true));
    EXPECT_EQ(shape.kind, kShapeCustom);
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0].kind, kShapeCustom);
    EXPECT_EQ(fits[0].tolerance, MilsToDbUnits(0.05));
    EXPECT_TRUE(fits[0].exact);
    EXPECT_TRUE(fits[0].flag);
    EXPECT_EQ(GLOBAL_ROTATION.quarterTurns, before);
    // The turned rectangle reaches out to x = 50 cos 30 + 20 sin 30.
    EXPECT_NEAR(shape.x, 2 * (50 * 0.8660254 + 20 * 0.5), 2);

    DC_SHAPE plain = MakeShape(kShapeRect, 100, 40);
    // With the last argument false the converter is not asked, so the count stays at the one call
    // made for the first shape.
    ASSERT_TRUE(TransformShapeByAngle(plain, 30, false, false));
    EXPECT_EQ(fits.size(), 1u);
}

TEST_F(ShapeTransformsTest, AFailedTurnLeavesTheShape) {
    // A damaged size has no custom form.
    DC_SHAPE shape = MakeShape(kShapeRound, -5, 0);
    EXPECT_THROW(TransformShapeByAngle(shape, 30, false, true), QXT_EXCEPTION);
    ExpectShape(shape, kShapeRound, -5, 0, 0);
    // The custom form must still be absent, or the shape would carry geometry that does not belong
    // to its round kind.
    EXPECT_FALSE(shape.custom);
    try {
        TransformShapeByAngle(shape, 30, false, true);
        ADD_FAILURE() << "no exception";
    } catch (const QXT_EXCEPTION& e) {
        EXPECT_EQ(e.Text().rfind("Cannot rotate shape: C", 0), 0u) << e.Text();
    }
}

TEST_F(ShapeTransformsTest, TransformShapeByTheGlobalRotation) {
    const ScopedTransformState saved;
    GLOBAL_ROTATION.SetAngleAndApply(90);
    DC_SHAPE target = MakeShape(kShapeTarget, 100, 2);
    EXPECT_TRUE(TransformShape(target, false));
    // The quarter turn takes the target's y from 2 to 3, while a 7 stays 7, so y is neither scaled
    // nor swapped with x.
    EXPECT_EQ(target.y, 3);
    target.y = 7;
    EXPECT_TRUE(TransformShape(target, false));
    EXPECT_EQ(target.y, 7);
    DC_SHAPE round = MakeShape(kShapeRound, 100, 0);
    EXPECT_FALSE(TransformShape(round, false));
    DC_SHAPE rotated = MakeShape(kShapeObroundX, 10, 20, 30);
    EXPECT_TRUE(TransformShape(rotated, true));
    // The true argument adds the global angle to the shape's own: 30 + 90 = 120, with the sizes
    // left unswapped.
    ExpectShape(rotated, kShapeObroundX, 10, 20, 120);

    GLOBAL_ROTATION.SetMirrorAndApply(true);
    DC_SHAPE mirrored = MakeShape(kShapeRect, 10, 20, 30);
    EXPECT_TRUE(TransformShape(mirrored, false));
    ExpectShape(mirrored, kShapeRect, 10, 20, -30);
    DC_SHAPE flat = MakeShape(kShapeRect, 10, 20);
    EXPECT_TRUE(TransformShape(flat, false));
    ExpectShape(flat, kShapeRect, 10, 20, 0);
    DC_SHAPE bullet = MakeShape(kShapeBullet, 40, 20);
    EXPECT_TRUE(TransformShape(bullet, false));
    EXPECT_EQ(bullet.kind, kShapeCustom);
    // A single call shows that only the bullet needed the converter; the shapes before it kept
    // their standard kinds.
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0].tolerance, 10);
}

TEST_F(ShapeTransformsTest, MirrorCustomShapeNegatesX) {
    DC_SHAPE shape = MakeShape(kShapeRect, 100, 40);
    ASSERT_TRUE(ConvertShapeToCustom(shape));
    MoveCustomShape(shape, 30, 0);
    MirrorCustomShape(shape);
    EXPECT_EQ(CustomShapeBoxCentre(shape).x, -30);
    DC_SHAPE round = MakeShape(kShapeRound, 100, 0);
    MirrorCustomShape(round);
    ExpectShape(round, kShapeRound, 100, 0, 0);
}

TEST_F(ShapeTransformsTest, ScaleShape) {
    DC_SHAPE shape = MakeShape(kShapeRound, 100, 40);
    EXPECT_TRUE(ScaleShape(shape, 1.0, false));
    ExpectShape(shape, kShapeRound, 100, 40, 0);
    EXPECT_TRUE(ScaleShape(shape, 2, false));
    ExpectShape(shape, kShapeRound, 200, 80, 0);
    // 200 * 1e8 is 2e10, beyond 32 bits, so the call fails and the sizes stay 200 x 80.
    EXPECT_FALSE(ScaleShape(shape, 1e8, false));
    ExpectShape(shape, kShapeRound, 200, 80, 0);

    DC_SHAPE thermal;
    MakeThermalShape(thermal, ThermalParamsDefault(1000, 600));
    ASSERT_TRUE(ScaleShape(thermal, 0.5, false));
    EXPECT_EQ(thermal.x, 500);
    EXPECT_EQ(thermal.thermal->inner, 300);

    DC_SHAPE hidden = MakeShape(kShapeRect, 100, 40);
    ASSERT_TRUE(ConvertShapeToCustom(hidden));
    // Blanking moves the custom kind into secondary. Scaling still has to double the sizes and
    // leave both kinds as they are.
    ToggleShapeBlank(hidden);
    ASSERT_TRUE(ScaleShape(hidden, 2, false));
    EXPECT_EQ(hidden.kind, kShapeBlank);
    EXPECT_EQ(hidden.secondary, kShapeCustom);
    EXPECT_EQ(hidden.x, 200);
    EXPECT_EQ(hidden.y, 80);

    DC_SHAPE rounded = MakeShape(kShapeRoundRect, 100, 60);
    rounded.data = 10;
    ASSERT_TRUE(ScaleShape(rounded, 3, false));
    EXPECT_EQ(rounded.data, 30u);
}

TEST_F(ShapeTransformsTest, RoundShapeToGrid) {
    DC_SHAPE shape = MakeShape(kShapeRound, 103, 46);
    EXPECT_EQ(RoundShapeToGrid(shape, 1), kGridUnchanged);
    // Sizes go to the nearest multiple of the grid, 103 to 100 and 46 to 50, so a second pass
    // finds nothing to change.
    EXPECT_EQ(RoundShapeToGrid(shape, 10), kGridChanged);
    ExpectShape(shape, kShapeRound, 100, 50, 0);
    EXPECT_EQ(RoundShapeToGrid(shape, 10), kGridUnchanged);

    // Rounded up past the largest dimension: the shape keeps its values.
    DC_SHAPE huge = MakeShape(kShapeRound, kMaxCoordinate, 46);
    EXPECT_EQ(RoundShapeToGrid(huge, 7), kGridInvalid);
    ExpectShape(huge, kShapeRound, kMaxCoordinate, 46, 0);

    DC_SHAPE custom = MakeShape(kShapeRect, 100, 40);
    ASSERT_TRUE(ConvertShapeToCustom(custom));
    EXPECT_EQ(RoundShapeToGrid(custom, 10), kGridUnchanged);
    DC_SHAPE sized = MakeShape(kShapeRoundRect, 100, 60);
    sized.data = 4;
    // At grid 10 a data value of 4 would round to 0, so it is kept and the shape counts as
    // unchanged. A 6 goes up to 10.
    EXPECT_EQ(RoundShapeToGrid(sized, 10), kGridUnchanged);
    EXPECT_EQ(sized.data, 4u);
    sized.data = 6;
    EXPECT_EQ(RoundShapeToGrid(sized, 10), kGridChanged);
    EXPECT_EQ(sized.data, 10u);
}

// Results lie above -90 and up to 90, reached by whole half turns: 150 - 180 = -30, -100 + 180 =
// 80 and 370 - 360 = 10. The 90 case fixes which end of the range is included.
TEST(ShapeAngles, NormalizeAngle180) {
    EXPECT_DOUBLE_EQ(NormalizeAngle180(150), -30);
    EXPECT_DOUBLE_EQ(NormalizeAngle180(-100), 80);
    EXPECT_DOUBLE_EQ(NormalizeAngle180(90), 90);
    EXPECT_DOUBLE_EQ(NormalizeAngle180(370), 10);
}

} // namespace

} // namespace kv
