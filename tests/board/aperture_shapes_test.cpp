/*
 * Checks the shapes a D-code can have: changing and converting their kind, normalizing, comparing,
 * validating, measuring and copying them. A shape carries a kind, two sizes x and y, and a data
 * value whose use depends on the kind; thermal and custom shapes also own a separate record.
 * Several expectations turn on this, since y is a side length for a rectangle but not for a round,
 * and a 0 often means that a size is to be filled in. Conversions work in place, so the
 * table-driven tests copy the shape out of the case first.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board_fixture.hpp"
#include "foundation/numbers/units.hpp"

namespace kv {

namespace {

using ApertureShapesTest = BoardTest;

// For a rounded rectangle the data is the corner radius; left at 0 it asks for the default one.
DC_SHAPE Shape(int kind, std::int32_t x, std::int32_t y, std::uint32_t data = 0) {
    DC_SHAPE shape = MakeShape(kind, x, y);
    shape.data = data;
    return shape;
}

// Lower-case letters are accepted, a letter without a kind gives undefined, and a blank is a real
// entry that stands for the raw thermal.
TEST(ShapeLetters, KindFromLetter) {
    EXPECT_EQ(ShapeKindFromLetter('q'), kShapeRoundRect);
    EXPECT_EQ(ShapeKindFromLetter('Z'), kShapeUndefined);
    EXPECT_EQ(ShapeKindFromLetter(' '), kShapeRawThermal);
    EXPECT_EQ(ShapeKindLetter(kShapeTool), 'N');
}

TEST_F(ApertureShapesTest, ChangeToEmptyAndPolygonAndBack) {
    DC_SHAPE shape = Shape(kShapeRect, 30, 20);
    ChangeShapeKind(shape, kShapePolygon);
    // The rectangle's x of 30 is kept in the data when the shape becomes a polygon.
    EXPECT_EQ(shape.data, 30u);
    // With x made unusable, the 30 that comes back after the conversion can only be the size saved
    // in the data.
    shape.x = -1;
    EXPECT_TRUE(ConvertShapeKind(shape, kShapeRect, false));
    EXPECT_EQ(shape.kind, kShapeRect);
    EXPECT_EQ(shape.x, 30);
    ChangeShapeKind(shape, kShapeEmpty);
    // An empty shape does not keep the old size; it gets a fixed x of 10000 and a y of 0.
    EXPECT_EQ(shape.x, 10000);
    EXPECT_EQ(shape.y, 0);
    EXPECT_EQ(shape.kind, kShapeEmpty);
    EXPECT_EQ(shape.secondary, kShapeEmpty);
}

TEST_F(ApertureShapesTest, ConvertKeepsSizesWhereTheyApply) {
    struct Case {
        DC_SHAPE from;
        int kind;
        std::int32_t x;
        std::int32_t y;
    };
    // A round with y 0 has a single size, which fills both sides of the rectangle, while a nonzero
    // y is carried over as it is. Going the other way, the rectangle's 40 is dropped and y becomes
    // 0.
    const Case cases[] = {
        {Shape(kShapeRound, 100, 0), kShapeRect, 100, 100},
        {Shape(kShapeRound, 100, 40), kShapeRect, 100, 40},
        {Shape(kShapeRect, 100, 40), kShapeRound, 100, 0},
        {Shape(kShapeRound, 100, 0), kShapeCross, 100, 10},
    };
    for (const Case& c : cases) {
        DC_SHAPE shape = c.from;
        EXPECT_TRUE(ConvertShapeKind(shape, c.kind, false));
        EXPECT_EQ(shape.kind, c.kind);
        EXPECT_EQ(shape.x, c.x);
        EXPECT_EQ(shape.y, c.y);
    }
}

TEST_F(ApertureShapesTest, EqualSidedAndRoundedRectangles) {
    struct Case {
        DC_SHAPE from;
        int kind;
        std::int32_t x;
        std::int32_t y;
    };
    // A radius of 20 is half of the 40 side, so the ends are full half circles: 100 by 40 becomes
    // an obround and 40 by 40 a round. A zero x turns the shape into a polygon with x -1, but a
    // zero y is filled from x.
    const Case cases[] = {
        {Shape(kShapeRoundRect, 100, 40, 20), kShapeObround, 100, 40},
        {Shape(kShapeRoundRect, 40, 40, 20), kShapeRound, 40, 0},
        {Shape(kShapeRoundRect, 0, 40, 5), kShapePolygon, -1, 0},
        {Shape(kShapeRoundRect, 100, 0, 10), kShapeRoundRect, 100, 100},
    };
    for (const Case& c : cases) {
        DC_SHAPE shape = c.from;
        NormalizeRdRect(shape);
        EXPECT_EQ(shape.kind, c.kind);
        EXPECT_EQ(shape.x, c.x);
        EXPECT_EQ(shape.y, c.y);
    }
    // The missing x is taken from y, which makes the sides equal. A square stores its one size in
    // x and has y 0.
    DC_SHAPE square = Shape(kShapeRect, 0, 50);
    SetSquareOrRectangle(square);
    EXPECT_EQ(square.kind, kShapeSquare);
    EXPECT_EQ(square.x, 50);
    EXPECT_EQ(square.y, 0);
    // The sides are made very large so that the default radius of 8 mils is not limited by them.
    DC_SHAPE defaultRadius = Shape(kShapeRoundRect, 1000000, 1000000);
    NormalizeRdRect(defaultRadius);
    EXPECT_EQ(defaultRadius.data, static_cast<std::uint32_t>(MilsToDbUnits(8)));
}

TEST_F(ApertureShapesTest, EqualityAndIdentity) {
    EXPECT_FALSE(ShapesEqual(Shape(kShapeRound, 100, 0), Shape(kShapeRound, 101, 0), 0));
    // The tolerance is inclusive: a difference of 1 passes with tolerance 1. It applies to sizes
    // only, as the kinds must still match.
    EXPECT_TRUE(ShapesEqual(Shape(kShapeRound, 100, 0), Shape(kShapeRound, 101, 0), 1));
    EXPECT_FALSE(ShapesEqual(Shape(kShapeRound, 100, 0), Shape(kShapeSquare, 100, 0), 1));
    // For these polygons x plays no part in the comparison; the equal y decides.
    EXPECT_TRUE(ShapesEqual(Shape(kShapePolygon, -1, 2), Shape(kShapePolygon, 7, 2), 0));
    // The result is not a plain boolean: 1 means the same, 2 means the same with the sides
    // swapped, 0 means different. A raw thermal gives 0 even against an equal one.
    EXPECT_EQ(ShapesIdentical(Shape(kShapeRect, 10, 20), Shape(kShapeRect, 20, 10)), 2);
    EXPECT_EQ(ShapesIdentical(Shape(kShapeRect, 10, 20), Shape(kShapeRect, 10, 20)), 1);
    EXPECT_EQ(ShapesIdentical(Shape(kShapeRound, 10, 0), Shape(kShapeRound, 11, 0)), 0);
    EXPECT_EQ(ShapesIdentical(Shape(kShapeRawThermal, 10, 1), Shape(kShapeRawThermal, 10, 1)), 0);
}

// The second argument asks for the strict check. Rounds whose y equals x, rectangles without a y
// and tool shapes fail only when it is set, whereas a negative size, a bullet with x below y and
// an undefined kind fail either way.
TEST_F(ApertureShapesTest, ValidationOfDimensions) {
    EXPECT_FALSE(ValidateShapeDims(Shape(kShapeRound, 100, 100), true));
    EXPECT_TRUE(ValidateShapeDims(Shape(kShapeRound, 100, 100), false));
    EXPECT_FALSE(ValidateShapeDims(Shape(kShapeRect, 100, 0), true));
    EXPECT_TRUE(ValidateShapeDims(Shape(kShapeRect, 100, 0), false));
    EXPECT_FALSE(ValidateShapeDims(Shape(kShapeRound, -5, 0), false));
    EXPECT_FALSE(ValidateShapeDims(Shape(kShapeTool, 100, 0), true));
    EXPECT_TRUE(ValidateShapeDims(Shape(kShapeTool, 100, 0), false));
    EXPECT_FALSE(ValidateShapeDims(Shape(kShapeBullet, 10, 20), false));
    EXPECT_FALSE(ValidateShapeDims(Shape(kShapeUndefined, 10, 0), false));
}

TEST_F(ApertureShapesTest, ExtentAndBox) {
    const SHAPE_EXTENT rect = GetShapeExtent(Shape(kShapeRect, 30, 20), true);
    EXPECT_EQ(rect.width, 30);
    EXPECT_EQ(rect.height, 20);
    const SHAPE_EXTENT round = GetShapeExtent(Shape(kShapeRound, 30, 10), true);
    // The y of a round is not its height, so 30 with y 10 still measures 30 by 30.
    EXPECT_EQ(round.height, 30);
    EXPECT_EQ(GetShapeExtent(Shape(kShapePolygon, 30, 0), true).width, 0);
    // An odd width cannot be halved evenly; the extra unit goes to the low side, and -16 to 15
    // still spans 31.
    EXPECT_EQ(GetShapeBox(Shape(kShapeRect, 31, 20), false), (lRECT{-16, -10, 15, 10}));
}

TEST_F(ApertureShapesTest, ThermalsAreValidatedAndCopied) {
    DC_SHAPE thermal;
    THERMAL_PARAMS params{1000, 0, 100, 100, 4};
    MakeThermalShape(thermal, params);
    // The kind is asserted, not just expected, because the next lines follow the thermal pointer.
    ASSERT_EQ(thermal.kind, kShapeThermal);
    EXPECT_DOUBLE_EQ(thermal.thermal->angle, 10);
    // The inner size is 1000 less 100 on both sides, which is 800.
    EXPECT_EQ(thermal.thermal->inner, 800);
    EXPECT_EQ(thermal.thermal->cutRecords.size(), 2u);
    // Nine cuts are refused, and the shape is then left empty and not half filled.
    params.cutCount = 9;
    DC_SHAPE invalid;
    MakeThermalShape(invalid, params);
    EXPECT_EQ(invalid.kind, kShapeEmpty);

    DC_SHAPE copy;
    CopyShape(copy, thermal, false, 12);
    EXPECT_TRUE(ShapesEqual(copy, thermal, 0));
    // The copy must own a thermal record of its own, or editing one shape would change the other.
    EXPECT_NE(copy.thermal.get(), thermal.thermal.get());
    EXPECT_EQ(ShapeDataSize(copy, false), 240u);

    DC_SHAPE broken = thermal;
    broken.thermal->cutCount = 0;
    // A thermal with no cuts is rejected while copying, and the failure is reported through the
    // last error number.
    CopyShape(copy, broken, false, 12);
    EXPECT_EQ(LastErrorNumber(), kErrInvalidShapeOfDCode);
}

TEST_F(ApertureShapesTest, BlankHidesAndRestores) {
    DC_SHAPE shape = Shape(kShapeRect, 30, 20);
    shape.rotation = 45;
    // Blanking parks the real kind in the secondary field and sets the rotation to 0. The second
    // call takes the kind back from there and resets the secondary to empty.
    ToggleShapeBlank(shape);
    EXPECT_EQ(shape.kind, kShapeBlank);
    EXPECT_EQ(shape.secondary, kShapeRect);
    EXPECT_EQ(shape.rotation, 0);
    ToggleShapeBlank(shape);
    EXPECT_EQ(shape.kind, kShapeRect);
    EXPECT_EQ(shape.secondary, kShapeEmpty);
}

TEST_F(ApertureShapesTest, KindsConvertToCustomUnderTheirNames) {
    struct Case {
        DC_SHAPE from;
        const char* name;
    };
    DC_SHAPE thermal;
    MakeThermalShape(thermal, ThermalParamsDefault(1000, 500));
    DC_SHAPE rounded = Shape(kShapeRoundRect, 100, 60, 10);
    // Several kinds share a name: square and rectangle, or the two obrounds. Polygon and empty
    // have no outline to build from and become the undefined custom shape.
    const Case cases[] = {
        {Shape(kShapeRound, 100, 40), "<Round>"},
        {Shape(kShapeSquare, 100, 0), "<Rectangle>"},
        {Shape(kShapeRect, 100, 40), "<Rectangle>"},
        {Shape(kShapeObround, 100, 40), "<Obround>"},
        {Shape(kShapeObroundX, 40, 100), "<Obround>"},
        {thermal, "<Thermal>"},
        {Shape(kShapeTarget, 1000, 1), "<Target>"},
        {Shape(kShapeDiamond, 100, 0), "<Diamond>"},
        {Shape(kShapeCross, 100, 10), "<Cross>"},
        {Shape(kShapeOctagon, 100, 0), "<Octagon>"},
        {rounded, "<RdRect>"},
        {Shape(kShapeBullet, 100, 40), "<Bullet>"},
        {Shape(kShapePolygon, 100, 0), "<Undefined>"},
        {Shape(kShapeEmpty, 10000, 0), "<Undefined>"},
    };
    for (const Case& c : cases) {
        DC_SHAPE shape = c.from;
        // Only kinds that can rotate get an angle. The converted shape must report 0, whatever the
        // angle was before.
        shape.rotation = KindCanRotate(shape.kind) ? 30 : 0;
        EXPECT_TRUE(ConvertShapeKind(shape, kShapeCustom, false)) << c.name;
        ASSERT_EQ(shape.kind, kShapeCustom) << c.name;
        EXPECT_EQ(shape.custom->name, c.name);
        EXPECT_EQ(shape.rotation, 0) << c.name;
        EXPECT_GT(shape.x, 0) << c.name;
    }
}

TEST_F(ApertureShapesTest, CustomShapesCompareByTheirPrimitives) {
    DC_SHAPE a = Shape(kShapeRect, 100, 40);
    DC_SHAPE b = Shape(kShapeRect, 100, 40);
    ASSERT_TRUE(ConvertShapeToCustom(a));
    ASSERT_TRUE(ConvertShapeToCustom(b));
    // Name and size are made to differ on purpose: ShapesEqual looks past them to the primitives,
    // while ShapesIdentical still returns 0.
    b.custom->name = "OTHER";
    b.custom->size = 7;
    EXPECT_TRUE(ShapesEqual(a, b, 0));
    EXPECT_EQ(ShapesIdentical(a, b), 0);
    DC_SHAPE c = Shape(kShapeRect, 100, 42);
    ASSERT_TRUE(ConvertShapeToCustom(c));
    // A height of 42 against 40 lies within the tolerance of 5, yet the custom shapes count as
    // different.
    EXPECT_FALSE(ShapesEqual(a, c, 5));
}

TEST_F(ApertureShapesTest, CopiedNamedReferenceBecomesUndefinedCustomShape) {
    DC_SHAPE reference = Shape(kShapeNamedCustom, 5000, 0);
    reference.customName = "MACRO1";
    DC_SHAPE copy = Shape(kShapeRound, 10, 0);
    // A reference holds just a name. The copy replaces the round that was there with a custom
    // shape of that name, made of five primitives and with the reference's size.
    CopyShape(copy, reference, false, 0);
    ASSERT_EQ(copy.kind, kShapeCustom);
    EXPECT_EQ(copy.custom->name, "MACRO1");
    EXPECT_EQ(copy.custom->primitiveCount, 5u);
    EXPECT_EQ(copy.x, 5000);
}

TEST_F(ApertureShapesTest, MakeShapeOfKindApproximatesTheSource) {
    DIX_DESC source;
    source.number = 10;
    source.shape = Shape(kShapeRect, 100, 40);
    // The same shape object is reused for each target kind, so every call also has to replace what
    // the previous one left in it.
    DC_SHAPE shape;
    MakeShapeOfKind(shape, kShapeRound, source);
    EXPECT_EQ(shape.kind, kShapeRound);
    EXPECT_EQ(shape.x, 100);
    EXPECT_EQ(shape.y, 0);
    MakeShapeOfKind(shape, kShapeThermal, source);
    ASSERT_EQ(shape.kind, kShapeThermal);
    EXPECT_EQ(shape.x, 100);
    EXPECT_EQ(shape.thermal->cutCount, 4);
    MakeShapeOfKind(shape, kShapeCustom, source);
    ASSERT_EQ(shape.kind, kShapeCustom);
    EXPECT_EQ(shape.custom->name, "<Rectangle>");
    EXPECT_EQ(shape.x, 100);
    EXPECT_EQ(shape.y, 40);
    MakeShapeOfKind(shape, kShapeTool, source);
    EXPECT_EQ(shape.kind, kShapeTool);
    EXPECT_EQ(shape.x, 100);
    // A tool shape gets y 1, and its data is then a tag instead of a size.
    EXPECT_EQ(shape.y, 1);
    EXPECT_TRUE(ShapeDataIsTag(shape));

    // This polygon has no saved size in its data, so its x of 70 is used for the new shape.
    source.shape = Shape(kShapePolygon, 70, 0);
    MakeShapeOfKind(shape, kShapeSquare, source);
    EXPECT_EQ(shape.kind, kShapeSquare);
    EXPECT_EQ(shape.x, 70);
    MakeShapeOfKind(shape, kShapeRoundRect, source);
    EXPECT_EQ(shape.kind, kShapeRoundRect);
    EXPECT_EQ(shape.y, 70);
    // The radius is a quarter of the side, rounded down to 17, or 8 mils if that is smaller.
    EXPECT_EQ(shape.data, static_cast<std::uint32_t>(std::min(70 / 4, MilsToDbUnits(8))));
}

} // namespace

} // namespace kv
