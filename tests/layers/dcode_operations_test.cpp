/*
 * Runs the bulk operations on D-codes against a small table and compares the returned count, the
 * changed shapes, the message shown and the recorded macro statement. A test typically defines its
 * D-codes as used or unused, parses a list text and hands the list to the operation. Resolution
 * and unit system are global state that rounding steps depend on, so the fixture sets them before
 * a test and puts them back afterwards.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_ranges.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/edit/undo.hpp"
#include "dcode_ops_fixture.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "layers/dcodes/dcode_operations.hpp"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kv {

namespace {

class DCodeOperationsTest : public DCodeOpsTest {
protected:
    DCodeOperationsTest() {
        SetResolutionFactor(100);
        SetMetricDatabase(false);
    }
    ~DCodeOperationsTest() override {
        SetResolutionFactor(savedResolution_);
        SetMetricDatabase(savedMetric_);
    }

    DCODES_LIST List(const char* text) {
        DCODES_LIST list;
        EXPECT_TRUE(ParseDCodesList(dcodes(), list, text)) << text;
        return list;
    }
    // Dereferences the lookup directly, so the number must be one that has a shape in the table.
    const DC_SHAPE& Shape(std::int32_t number) { return *dcodes().GetDCodeShape(number); }

private:
    // These initialisers run before the constructor body, so they hold the values from before it
    // sets its own.
    int savedResolution_ = ResolutionFactor();
    bool savedMetric_ = MetricDatabase();
};

// One mil is 1000 units in the coarse inch database.
constexpr std::int32_t kMil = 1000;

TEST_F(DCodeOperationsTest, ShapeOperationsChangeTheListedDCodesAndSayHowMany) {
    struct Case {
        const char* what;
        DCodeOperation op;
        DCODE_OPERATION_OPTIONS options;
        int kind;
        std::int32_t x;
        std::int32_t y;
        std::function<void(const DC_SHAPE&)> check;
        const char* text;
    };
    const Case cases[] = {
        {"rotate 90",
         kDCodeRotate,
         {},
         kShapeRect,
         10 * kMil,
         20 * kMil,
         [](const DC_SHAPE& s) {
             EXPECT_EQ(s.kind, kShapeRect);
             EXPECT_EQ(s.x, 20 * kMil);
             EXPECT_EQ(s.y, 10 * kMil);
         },
         "One D Code rotated"},
        {"scale dim 2",
         kDCodeScaleDim,
         {.factor = 2.0},
         kShapeRect,
         10 * kMil,
         20 * kMil,
         [](const DC_SHAPE& s) {
             EXPECT_EQ(s.x, 20 * kMil);
             EXPECT_EQ(s.y, 40 * kMil);
         },
         "One D Code scaled"},
        {"scale area 4",
         kDCodeScaleArea,
         {.factor = 4.0},
         kShapeRect,
         10 * kMil,
         20 * kMil,
         [](const DC_SHAPE& s) {
             // An area factor of 4 scales each side by its square root, 2, so 10 by 20 mils
             // becomes 20 by 40, the same as a dimension factor of 2.
             EXPECT_EQ(s.x, 20 * kMil);
             EXPECT_EQ(s.y, 40 * kMil);
         },
         "One D Code scaled"},
        {"to custom",
         kDCodeConvertToCustom,
         {},
         kShapeRound,
         10 * kMil,
         0,
         [](const DC_SHAPE& s) { EXPECT_EQ(s.kind, kShapeCustom); },
         "One D Code converted"},
    };
    for (const Case& c : cases) {
        // Defining D10 again gives each case a fresh shape, so an earlier rotation or scaling
        // doesn't carry over.
        Define(10, c.kind, c.x, c.y, false);
        const DCODE_OPERATION_RESULT result =
            ApplyDCodeOperation(dcodes(), tools(), c.op, List("10"), c.options);
        EXPECT_EQ(result.count, 1) << c.what;
        EXPECT_EQ(result.text, c.text) << c.what;
        c.check(Shape(10));
        EXPECT_EQ(platform.BoxTexts().back(), c.text) << c.what;
    }
}

TEST_F(DCodeOperationsTest, AScaleByOneIsANullOperation) {
    Define(10, kShapeRound, 10 * kMil, 0, false);
    for (const DCodeOperation op : {kDCodeScaleDim, kDCodeScaleArea}) {
        const DCODE_OPERATION_RESULT result =
            ApplyDCodeOperation(dcodes(), tools(), op, List("10"), {});
        EXPECT_EQ(result.count, 0);
        EXPECT_EQ(LastErrorNumber(), kErrNullOperation);
        EXPECT_EQ(Shape(10).x, 10 * kMil);
    }
}

// Only shapes that had a hole to lose count; a custom shape of two outlines
// is left as it was.
TEST_F(DCodeOperationsTest, RemoveHolesCountsOnlyTheShapesItChanged) {
    // For a round shape the second size is the hole, here 4 mils in a 10 mil circle; D11 has 0 and
    // so no hole to remove.
    Define(10, kShapeRound, 10 * kMil, 4 * kMil, false);
    Define(11, kShapeRound, 10 * kMil, 0, false);
    DIX_DESC& twoRings = Define(12, kShapeCustom, 0, 0, false);
    twoRings.shape.custom = std::make_unique<CUSTOM_SHAPE_DATA>();
    AppendRing(twoRings.shape.custom->primitives, 10 * kMil, 4 * kMil, {0, 0});
    AppendRing(twoRings.shape.custom->primitives, 10 * kMil, 4 * kMil, {50 * kMil, 0});
    // The rings were appended straight to the byte buffer, so the primitive count and then the
    // extent have to be brought in line by hand.
    twoRings.shape.custom->primitiveCount = 2;
    UpdateCustomShapeExtent(twoRings.shape);
    const std::vector<std::uint8_t> ringBytes = twoRings.shape.custom->primitives;

    const DCODE_OPERATION_RESULT result =
        ApplyDCodeOperation(dcodes(), tools(), kDCodeRemoveHoles, List("10-12"), {});
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(result.text, "One D Code changed");
    EXPECT_EQ(platform.BoxTexts().back(), "One D Code changed");
    EXPECT_EQ(Shape(10).kind, kShapeRound);
    EXPECT_EQ(Shape(10).x, 10 * kMil);
    EXPECT_EQ(Shape(10).y, 0);
    EXPECT_EQ(Shape(11).y, 0);
    ASSERT_EQ(Shape(12).kind, kShapeCustom);
    EXPECT_EQ(Shape(12).custom->primitives, ringBytes);
}

// Only D-codes off the grid count; the statement carries the step in inches.
TEST_F(DCodeOperationsTest, RoundingCountsOnlyTheDCodesItChanged) {
    Define(10, kShapeRound, 10 * kMil, 0, false);
    // 300 units past 10 mils lies off the 1000-unit grid, so 10300 rounds down to 10000, while D10
    // is already on it.
    Define(11, kShapeRound, 10 * kMil + 300, 0, false);
    EXPECT_EQ(DCodeRoundingStep(kDCodeRoundCoarse), kMil);
    EXPECT_EQ(RoundDCodes(dcodes(), kMil, List("10")), 0);
    EXPECT_EQ(platform.BoxTexts().back(), "No D Codes rounded");
    EXPECT_EQ(RoundDCodes(dcodes(), kMil, List("All")), 1);
    EXPECT_EQ(platform.BoxTexts().back(), "One D Code rounded");
    EXPECT_EQ(Shape(11).x, 10 * kMil);
    // Both calls leave a statement, also the one that rounded nothing, so the second call's is at
    // index 1. Its 0.001 is the step of 1000 units, one mil, in inches, and the list goes out as
    // text.
    ASSERT_EQ(recorded.statements.size(), 2U);
    EXPECT_EQ(recorded.statements[1].arguments, (MacroArguments{0.001, std::string("All")}));
}

TEST_F(DCodeOperationsTest, RoundingStepsFollowTheUnitSystem) {
    struct Case {
        bool metric;
        DCodeOperation op;
        std::int32_t step;
    };
    // In the inch system the steps fall by tens from coarse to fine, but in the metric one the
    // middle step, 10000, is larger than the coarse one, 1000. The operations therefore can't be
    // taken as ordered by step size.
    const Case cases[] = {{false, kDCodeRoundCoarse, 1000}, {false, kDCodeRoundMiddle, 100},
                          {false, kDCodeRoundFine, 10},     {true, kDCodeRoundCoarse, 1000},
                          {true, kDCodeRoundMiddle, 10000}, {true, kDCodeRoundFine, 100}};
    for (const Case& c : cases) {
        SetMetricDatabase(c.metric);
        EXPECT_EQ(DCodeRoundingStep(c.op), c.step) << c.metric << " " << c.op;
    }
}

TEST_F(DCodeOperationsTest, DeletingEmptyTextDeletesEveryUnusedOneButNeverTheLast) {
    Define(10, kShapeRound, kMil, 0, true);
    Define(11, kShapeRound, kMil, 0, false);
    Define(12, kShapeRound, kMil, 0, false);
    EXPECT_EQ(AutomationDeleteDCodesIfUnused(dcodes(), ""), 2);
    EXPECT_EQ(Numbers(), std::vector<std::int32_t>{10});
    EXPECT_EQ(platform.StatusText(), "2 D Codes deleted");
    // Without its flash D10 is unused too, yet it stays because it is the only one left in the
    // table.
    dcodes().FindDCode(10)->flashCount = 0;
    EXPECT_EQ(AutomationDeleteDCodesIfUnused(dcodes(), "All"), 0);
    EXPECT_EQ(Numbers(), std::vector<std::int32_t>{10});
}

// Nothing goes, so the undo history stays.
TEST_F(DCodeOperationsTest, ADeleteThatDeletesNothingKeepsTheUndoHistory) {
    Define(10, kShapeRound, kMil, 0, true);
    Define(11, kShapeRound, kMil, 0, true);
    // Undo data is recorded inside an open step, which gives the history something that a deletion
    // could discard.
    SetUndoStepOpen(true);
    RecordUndoData(4, UndoOriginShift{{1, 0}});
    SetUndoStepOpen(false);
    ASSERT_TRUE(HasUndo());
    EXPECT_EQ(DeleteDCodes(dcodes(), List("10-11")), 0);
    // For a cross the second size is the number of the D-code it draws with, here D30, which isn't
    // defined. The search for unused D-codes has to cope with that reference.
    Define(20, kShapeCross, 50 * kMil, 30, true);
    EXPECT_EQ(DeleteUnusedDCodes(dcodes()), 0);
    EXPECT_TRUE(HasUndo());
    // The cross names an undefined D-code; the unused D12 still goes.
    Define(12, kShapeRound, kMil, 0, false);
    EXPECT_EQ(DeleteUnusedDCodes(dcodes()), 1);
    EXPECT_FALSE(HasUndo());
    SetUndoStepOpen(true);
    RecordUndoData(4, UndoOriginShift{{1, 0}});
    SetUndoStepOpen(false);
    Define(12, kShapeRound, kMil, 0, false);
    // D10 and D11 are used and skipped, so D12 alone is deleted, and that one deletion is enough
    // to drop the history.
    EXPECT_EQ(DeleteDCodes(dcodes(), List("10-12")), 1);
    EXPECT_FALSE(HasUndo());
}

TEST_F(DCodeOperationsTest, DeleteUnusedKeepsTheDCodeAUsedCrossDrawsWith) {
    Define(10, kShapeRound, kMil, 0, false);
    Define(11, kShapeRound, kMil, 0, false);
    // The cross draws with D10, so D10 is kept though its own counts are zero; D11 has no such
    // user and goes.
    Define(20, kShapeCross, 50 * kMil, 10, true);
    EXPECT_EQ(DeleteUnusedDCodes(dcodes()), 1);
    EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{10, 20}));
    ASSERT_FALSE(recorded.statements.empty());
    EXPECT_EQ(recorded.statements[0].code, kMacroDeleteUnusedDCodes);
}

} // namespace

} // namespace kv

namespace kv {

namespace {

// A custom square and a custom ring with three spokes at 120 degrees become
// the built-in shapes they draw; a custom triangle stays.
TEST_F(DCodeOperationsTest, ConvertToBuiltInReplacesCustomShapesThatDrawBuiltInOnes) {
    SetDisplayUnits(kUnitsMil);
    const std::int32_t mil = MilsToDbUnits(1);
    DC_SHAPE square = MakeShape(kShapeSquare, 40 * mil, 0);
    ASSERT_TRUE(ConvertShapeToCustom(square));
    ASSERT_TRUE(dcodes().SetDCodeShape(20, square));

    CUSTOM_SHAPE_BUILDER ring("ring");
    // Order matters: the 60 mil circle is scratched out of the 80 mil one painted before it, which
    // leaves a band between radius 30 and 40 mils.
    ring.AddShapePrimitive(CirclePrimitive(80 * mil, {0, 0}), kPrimPaint);
    ring.AddShapePrimitive(CirclePrimitive(60 * mil, {0, 0}), kPrimScratch);
    for (const double degrees : {30.0, 150.0, 270.0}) {
        const double a = degrees * 0.017453292519943295;
        const auto at = [a](double r) {
            return lPOINT{RoundToInt(std::cos(a) * r), RoundToInt(std::sin(a) * r)};
        };
        // Running from radius 25 to 45, each line overshoots the band by 5 mils on both sides, so
        // that it cuts right through.
        ring.AddShapePrimitive(LinePrimitive(kPrimFlatLine, 8 * mil, at(25 * mil), at(45 * mil)),
                               kPrimScratch);
    }
    DC_SHAPE thermal;
    ASSERT_TRUE(FinishCustomShape(ring, thermal));
    ASSERT_TRUE(dcodes().SetDCodeShape(21, thermal));

    CUSTOM_SHAPE_BUILDER triangle("triangle");
    const lPOINT corners[] = {{-20 * mil, -20 * mil}, {20 * mil, -20 * mil}, {0, 20 * mil}};
    triangle.AddShapePrimitive(VertexPrimitive(corners), kPrimPaint);
    DC_SHAPE drawn;
    ASSERT_TRUE(FinishCustomShape(triangle, drawn));
    ASSERT_TRUE(dcodes().SetDCodeShape(22, drawn));

    // Each conversion adds a line that begins with a newline, and D22 adds none. The second run
    // below returns empty text, because D20 and D21 are built-in by then and the triangle still
    // has no match.
    EXPECT_EQ(ConvertListToBuiltIn(dcodes(), List("20-22")),
              "\nD20 converted to S\nD21 converted to H");
    EXPECT_EQ(Shape(20).x, 40 * mil);
    EXPECT_EQ(Shape(22).kind, kShapeCustom);
    EXPECT_EQ(ConvertListToBuiltIn(dcodes(), List("20-22")), "");
}

} // namespace

} // namespace kv
