/*
 * Checks that D-code shapes can be written as text and read back, and that coordinate lists,
 * points, boxes and lengths obey their counts and limits. The fixture owns a job whose D-code
 * table the tests fill through Define, then change through the text functions and inspect through
 * ShapeOf. Sizes are given in the display unit and converted by Db, so a test chooses its unit
 * with Use before it makes any shape. Refused input is judged by the last error number and by what
 * stayed unchanged.
 */
#include "automation/coordinate_texts.hpp"
#include "automation/dcode_shape_texts.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/job.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/format.hpp"
#include "reporting_fixture.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kv {

namespace {

// A job of its own in the display unit the test chooses.
class DCodeShapeTextsTest : public ReportingTest {
protected:
    // The binding keeps the address of a member, so the destructor takes it back before the member
    // is gone.
    DCodeShapeTextsTest() { BindDisplayUnits(&units_); }
    ~DCodeShapeTextsTest() override {
        BindDisplayUnits(nullptr);
        SetDisplayUnits(kUnitsInch);
    }

    // Updates both the bound byte and the unit setting so that they agree. Values made by Db
    // before a change of unit keep the old scale.
    void Use(int code) {
        units_ = static_cast<std::int8_t>(code);
        SetDisplayUnits(code);
    }
    static std::int32_t Db(double value) { return RoundToInt(value * UnitsPerDisplayUnit()); }
    // Ten significant digits without trailing zeros, so 0.05 is written as "0.05", as in the
    // expected texts.
    static std::string Text(double value) { return FormatString("%.10g", value); }

    DCODE_TABLE& table() { return *job.board.dcodes; }
    const DC_SHAPE& ShapeOf(std::int32_t number) { return *table().GetDCodeShape(number); }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void Define(std::int32_t number, const DC_SHAPE& shape) {
        ASSERT_TRUE(table().SetDCodeShape(number, shape));
    }

    // Every shape letter that carries fields.
    std::vector<DC_SHAPE> ShapesWithFields() {
        // The order matters: the entries at 5, 10 and 13 (thermal, custom and rounded rectangle)
        // are completed by index below, so a shape inserted before them would shift those indices.
        std::vector<DC_SHAPE> shapes{
            MakeShape(kShapeRound, Db(0.05), 0),
            MakeShape(kShapeSquare, Db(0.06), Db(0.02)),
            MakeShape(kShapeRect, Db(0.1), Db(0.2), 30),
            MakeShape(kShapeObround, Db(0.1), Db(0.04)),
            MakeShape(kShapeObroundX, Db(0.1), Db(0.04), 90),
            MakeShape(kShapeThermal, 0, 0),
            MakeShape(kShapeTarget, Db(0.2), 2),
            MakeShape(kShapeDiamond, Db(0.07), 0),
            MakeShape(kShapePolygon, 3, 1),
            MakeShape(kShapeCross, Db(0.05), 10),
            MakeShape(kShapeCustom, Db(0.1), Db(0.1)),
            MakeShape(kShapeTool, Db(0.03), 3),
            MakeShape(kShapeOctagon, Db(0.08), 0),
            MakeShape(kShapeRoundRect, Db(0.1), Db(0.05)),
            MakeShape(kShapeBullet, Db(0.1), Db(0.05)),
        };
        MakeThermalShape(shapes[5], {Db(0.1), Db(0.06), Db(0.01), 45, 4});
        shapes[10].custom = std::make_unique<CUSTOM_SHAPE_DATA>();
        shapes[10].custom->name = "PadA";
        shapes[13].data = static_cast<std::uint32_t>(Db(0.01));
        return shapes;
    }

    Job job;

private:
    std::int8_t units_ = kUnitsInch;
};

// Each of the 15 shapes is stored, written, read back over itself and written again, in inches and
// in millimetres. Both the text and the stored fields must come out the same.
TEST_F(DCodeShapeTextsTest, EveryShapeReadsBackIntoTheSameDCode) {
    for (const int units : {kUnitsInch, kUnitsMm}) {
        Use(units);
        for (const DC_SHAPE& shape : ShapesWithFields()) {
            Define(10, shape);
            // Taken from the table and not from the shape passed in, so stored values are compared
            // with stored values.
            const DC_SHAPE before = ShapeOf(10);
            // With true the text keeps the angle of a rotated shape, which the way back needs;
            // with false a rotated rectangle is written as its extent.
            const std::string text = DCodeShapeText(table(), 10, true);
            EXPECT_TRUE(SetDCodeShapeFromText(table(), text, 10)) << text;
            EXPECT_EQ(DCodeShapeText(table(), 10, true), text);
            EXPECT_EQ(ShapeOf(10).kind, before.kind) << text;
            EXPECT_EQ(ShapeOf(10).x, before.x) << text;
            EXPECT_EQ(ShapeOf(10).y, before.y) << text;
            EXPECT_EQ(ShapeOf(10).data, before.data) << text;
            EXPECT_EQ(ShapeOf(10).rotation, before.rotation) << text;
            EXPECT_EQ(LastErrorNumber(), kErrNone) << text;
        }
    }
}

TEST_F(DCodeShapeTextsTest, TextsOfShapes) {
    Use(kUnitsInch);
    Define(10, MakeShape(kShapeRound, Db(0.05), 0));
    EXPECT_EQ(DCodeShapeText(table(), 10, false), "C, Diameter=0.05, Hole=0");
    EXPECT_EQ(DCodeShapeText(table(), 99, false), "Unmapped");

    // Abbreviated keys in any case; a rotated shape written without its angle
    // is its rotated extent.
    const std::int32_t round = DCodeOfShapeText(table(), "c, dia=0.05", 10);
    // The hole is left out of the text, yet the shape stored with Hole=0 is found.
    EXPECT_EQ(round, 10);
    EXPECT_EQ(DCodeOfShapeText(table(), "C, Diameter=0.05", 10), 10);
    ASSERT_TRUE(SetDCodeShapeFromText(table(), "R, X=0.1, Y=0.2, Angle=45", 10));
    EXPECT_EQ(ShapeOf(10).kind, kShapeRect);
    EXPECT_EQ(ShapeOf(10).rotation, 45);
    // The extent is computed here with the same function instead of being spelled out, since a
    // rectangle turned by 45 degrees has no short decimal size.
    const SHAPE_EXTENT extent = GetShapeExtent(ShapeOf(10), true);
    EXPECT_EQ(DCodeShapeText(table(), 10, false),
              "M, X=" + Text(extent.width / UnitsPerDisplayUnit()) +
                  ", Y=" + Text(extent.height / UnitsPerDisplayUnit()));

    // A thermal is stored as its drawn shape.
    ASSERT_TRUE(SetDCodeShapeFromText(
        table(), "H, Outer=0.1, Inner=0.06, NumCuts=4, CutWidth=0.01, Angle=45", 10));
    DC_SHAPE drawn;
    MakeThermalShape(drawn, {Db(0.1), Db(0.06), Db(0.01), 45, 4});
    // Checked first because the next lines dereference it. The thermal data is then compared by
    // value, as the two shapes own separate objects.
    ASSERT_NE(ShapeOf(10).thermal, nullptr);
    EXPECT_EQ(ShapeOf(10).kind, drawn.kind);
    EXPECT_EQ(*ShapeOf(10).thermal, *drawn.thermal);
}

// Covers an unknown letter, a zero tool, texts without any content and a bad keyword value. Each
// must fail in both the setter and the finder and leave D-code 10 as defined.
TEST_F(DCodeShapeTextsTest, BadTextsAndShapesLeaveTheDCodeAsItWas) {
    Use(kUnitsMm);
    Define(10, MakeShape(kShapeRound, Db(0.5), 0));
    for (const std::string text : {"Z, X=1", "N, Tool=0", "", ", ,", "C, Polarity=Up"}) {
        // The last error outlives the call, so without a reset the previous case's 45 would let
        // this one pass.
        SetLastErrorNumber(kErrNone);
        EXPECT_FALSE(SetDCodeShapeFromText(table(), text, 10)) << text;
        EXPECT_EQ(LastErrorNumber(), 45) << text;
        EXPECT_EQ(LastErrorText(), "Error 45:\nSyntax error:\n" + text) << text;
        EXPECT_EQ(DCodeShapeText(table(), 10, true), "C, Diameter=0.5, Hole=0") << text;
        // The finder reports failure as D-code 0 where the setter answers false.
        EXPECT_EQ(DCodeOfShapeText(table(), text, 10), 0) << text;
    }
    EXPECT_FALSE(SetDCodeShapeFromText(table(), "C, Diameter=1", 77)) << "undefined D-code";

    SetLastErrorNumber(kErrNone);
    // The text is well formed but the shape is not valid. The setter and the finder refuse it with
    // different error numbers, hence the reset between them.
    EXPECT_FALSE(SetDCodeShapeFromText(table(), "L, X=0.1, Y=0.5", 10));
    EXPECT_EQ(LastErrorNumber(), kErrInvalidShapeOfDCode);
    EXPECT_EQ(DCodeShapeText(table(), 10, true), "C, Diameter=0.5, Hole=0");
    SetLastErrorNumber(kErrNone);
    EXPECT_EQ(DCodeOfShapeText(table(), "L, X=0.1, Y=0.5", 10), 0);
    EXPECT_EQ(LastErrorNumber(), kErrInvalidShape);

    // Sizes beyond the limits are not stored; a hole that does not fit goes.
    ASSERT_TRUE(SetDCodeShapeFromText(table(), "C, Diameter=2000000", 10));
    EXPECT_EQ(ShapeOf(10).x, Db(0.5));
    ASSERT_TRUE(SetDCodeShapeFromText(table(), "C, Hole=0.7", 10));
    EXPECT_EQ(ShapeOf(10).y, 0);
}

TEST_F(DCodeShapeTextsTest, ACustomShapeNamedInOtherCaseIsKept) {
    Use(kUnitsInch);
    DC_SHAPE custom = MakeShape(kShapeCustom, Db(0.1), Db(0.2));
    custom.custom = std::make_unique<CUSTOM_SHAPE_DATA>();
    custom.custom->name = "PadA";
    // An arbitrary mark: finding 7 again afterwards shows that the shape's data was kept when only
    // the case of its name differed.
    custom.custom->primitiveCount = 7;
    Define(12, custom);
    ASSERT_TRUE(SetDCodeShapeFromText(table(), "m, File=PADA", 12));
    ASSERT_NE(ShapeOf(12).custom, nullptr);
    EXPECT_EQ(ShapeOf(12).kind, kShapeCustom);
    EXPECT_EQ(ShapeOf(12).custom->primitiveCount, 7u);
}

TEST_F(DCodeShapeTextsTest, FindingAShapeReusesAnEqualDCodeOrMakesOne) {
    Use(kUnitsInch);
    Define(10, MakeShape(kShapeRect, Db(0.1), Db(0.2)));
    EXPECT_EQ(DCodeOfShapeText(table(), "R, X=0.1, Y=0.2", 10), 10);
    const std::int32_t made = DCodeOfShapeText(table(), "R, X=0.3, Y=0.2", 10);
    // D-code 10 has another width, so a new D-code is made above it. The same text asked again
    // finds that one and adds no duplicate.
    EXPECT_GT(made, 10);
    EXPECT_EQ(ShapeOf(made).x, Db(0.3));
    EXPECT_EQ(DCodeOfShapeText(table(), "R, X=0.3, Y=0.2", 10), made);
}

TEST_F(DCodeShapeTextsTest, CoordinateListsNeedTheirCountAndTheLimits) {
    Use(kUnitsMm);
    // Filled with recognisable values, so that a refused list can be seen to have written nothing.
    std::int32_t four[4] = {1, 2, 3, 4};
    EXPECT_FALSE(ParseFourCoords("1, 2, 3", four));
    EXPECT_FALSE(ParseFourCoords("1, 2, 3, 4, 5", four));
    EXPECT_FALSE(ParseFourCoords(", , ,", four));
    EXPECT_EQ(four[0], 1);
    ASSERT_TRUE(ParseFourCoords("1, -2.5, 0, 10", four));
    EXPECT_EQ(four[1], Db(-2.5));
    EXPECT_EQ(four[3], Db(10));

    std::int32_t two[2] = {7, 8};
    // One database unit past the limit. Text must keep enough digits to tell this value from the
    // limit itself, which is accepted below.
    const double past = (kMaxCoordinate + 1.0) / UnitsPerDisplayUnit();
    EXPECT_FALSE(ParseTwoCoords("0, " + Text(past), two));
    EXPECT_FALSE(ParseTwoCoords("", two));
    // The first number of the refused list was valid, yet it was not stored: the list counts as a
    // whole or not at all.
    EXPECT_EQ(two[0], 7);
    ASSERT_TRUE(ParseTwoCoords("0, " + Text(kMaxCoordinate / UnitsPerDisplayUnit()), two));
    EXPECT_EQ(two[1], kMaxCoordinate);

    lPOINT point{5, 6};
    // An unknown key is ignored and a missing one keeps its coordinate, so only x changes and y
    // stays 6.
    ASSERT_TRUE(ParseNamedPoint("x=1, Other=3", point));
    EXPECT_EQ(point, (lPOINT{Db(1), 6}));
    EXPECT_FALSE(ParseNamedPoint("Y=" + Text(past), point));
    EXPECT_EQ(point, (lPOINT{Db(1), 6}));

    EXPECT_EQ(FormatBoxText({0, Db(-2.5), Db(10), Db(1)}), "0, -2.5, 10, 1");
    // The first value, 10, is greater than the third, 0, and such a box is written as all zeros.
    EXPECT_EQ(FormatBoxText({Db(10), 0, 0, Db(1)}), "0, 0, 0, 0");

    std::int32_t length = 9;
    EXPECT_FALSE(ParseLengthChecked("", length));
    EXPECT_FALSE(ParseLengthChecked("abc", length));
    EXPECT_TRUE(ParseLengthChecked("0.25", length));
    EXPECT_EQ(length, Db(0.25));
    // Without a check function a negative length is accepted. With IsValidSizeValue, -1 is refused
    // and the output keeps -0.25.
    EXPECT_TRUE(ConvertLengthChecked(-0.25, length));
    EXPECT_EQ(length, Db(-0.25));
    EXPECT_FALSE(ConvertLengthChecked(-1, length, IsValidSizeValue));
    EXPECT_EQ(length, Db(-0.25));
}

} // namespace

} // namespace kv
