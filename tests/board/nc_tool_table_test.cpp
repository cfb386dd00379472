/*
 * Checks the table of drill tools and its ties to the D-codes whose shapes take their diameter
 * from a tool. Such shapes hang in a chain per tool, so that a new diameter reaches them and their
 * uses can be added up. The functions get the tool table and the D-codes as arguments, which one
 * test uses to change a job that is not the current one. The last test covers the text form and
 * the unit conversion of the tool parameters.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board_fixture.hpp"

namespace kv {

namespace {

using NCToolTableTest = BoardTest;

NC_TOOL_DEF Def(std::uint32_t tool, std::int32_t diameter, std::uint8_t type) {
    return NC_TOOL_DEF{tool, diameter, type, NC_TOOL_PARAMS{}};
}

TEST_F(NCToolTableTest, StartsUndefinedAtTheDefaultDiameter) {
    for (std::size_t tool = 1; tool < 256; ++tool) {
        ASSERT_EQ(tools().diameter[tool], DefaultToolDiameter());
        ASSERT_EQ(tools().type[tool], kToolUndefined);
    }
}

TEST_F(NCToolTableTest, KeepTypeDefinitions) {
    // Both keep-type forms leave a type that is already set, here via. They differ for an
    // undefined tool: kToolKeepTypeOrPlated makes tool 4 plated.
    tools().type[3] = kToolVia;
    NC_TOOL_DEF def = Def(3, 500, kToolKeepType);
    def.params.units = kToolUnitsMetric;
    EXPECT_TRUE(DefineNCTool(tools(), BoardDCodes(), def));
    EXPECT_EQ(tools().diameter[3], 500);
    EXPECT_EQ(tools().type[3], kToolVia);
    // The definition asked for metric units, but with kToolKeepType the parameters of the tool are
    // not taken over.
    EXPECT_EQ(tools().params[3].units, kToolUnitsUnknown);

    EXPECT_TRUE(DefineNCTool(tools(), BoardDCodes(), Def(4, 500, kToolKeepTypeOrPlated)));
    EXPECT_EQ(tools().type[4], kToolPlated);
    EXPECT_TRUE(DefineNCTool(tools(), BoardDCodes(), Def(3, 500, kToolKeepTypeOrPlated)));
    EXPECT_EQ(tools().type[3], kToolVia);
    // Tool numbers end at 255, and a negative diameter is refused.
    EXPECT_FALSE(DefineNCTool(tools(), BoardDCodes(), Def(256, 500, kToolPlated)));
    EXPECT_FALSE(DefineNCTool(tools(), BoardDCodes(), Def(5, -1, kToolPlated)));
}

TEST_F(NCToolTableTest, DiametersChangedOnlyForAToolInUse) {
    EXPECT_TRUE(SetNCToolDiameter(tools(), BoardDCodes(), 7, 123));
    EXPECT_EQ(tools().diametersChanged, 0);
    // The first change was not counted because tool 7 had no use. With one use, going from 123 to
    // 124 counts.
    AddToolUse(tools(), 7, 1);
    EXPECT_TRUE(SetNCToolDiameter(tools(), BoardDCodes(), 7, 124));
    EXPECT_EQ(tools().diametersChanged, 1);
}

TEST_F(NCToolTableTest, ChainedShapesFollowTheirTool) {
    DIX_DESC* d11 = dcodes().GetOrAddDCode(11);
    DIX_DESC* d12 = dcodes().GetOrAddDCode(12);
    for (DIX_DESC* record : {d11, d12}) {
        // For a tool shape y is the tool number and x the diameter. The 0 given here is replaced
        // by the tool's diameter when the shape is linked.
        record->shape = MakeShape(kShapeTool, 0, 9);
        SetShapeToolType7(record->shape);
    }
    EXPECT_EQ(d11->shape.x, DefaultToolDiameter());
    EXPECT_TRUE(SetNCToolDiameter(tools(), BoardDCodes(), 9, 777));
    EXPECT_EQ(d11->shape.x, 777);
    EXPECT_EQ(d12->shape.x, 777);
    d12->flashCount = 2;
    EXPECT_EQ(ToolDCodeUseTotal(BoardDCodes(), 9), 2u);
    EXPECT_FALSE(IsNCToolUnused(tools(), BoardDCodes(), 9));
    // Changing the kind takes the shape out of the chain along with its 2 flashes. d11 stays
    // linked but has no uses, so the total is 0 until it is unlinked and the chain head becomes 0
    // too.
    ChangeShapeKind(d12->shape, kShapeRound);
    EXPECT_EQ(ToolDCodeUseTotal(BoardDCodes(), 9), 0u);
    EXPECT_TRUE(UnlinkShapeFromTool(d11->shape));
    EXPECT_EQ(dcodes().toolChainHeads[9], 0u);
}

TEST_F(NCToolTableTest, FindToolByDiameterPrefersADefinedTool) {
    tools().diameter[5] = 300;
    tools().type[5] = kToolUndefined;
    tools().diameter[8] = 300;
    tools().type[8] = kToolPlated;
    // Tool 8 wins over the lower tool 5 because its type is defined. No tool has 999, so tool 1,
    // still undefined, is offered. FindToolWithDiameter ignores the type and returns 5.
    EXPECT_EQ(FindToolByDiameter(tools(), BoardDCodes(), 300), 8u);
    EXPECT_EQ(FindToolByDiameter(tools(), BoardDCodes(), 999), 1u);
    EXPECT_EQ(FindToolWithDiameter(tools(), 300), 5u);
}

TEST_F(NCToolTableTest, ConvertingToNBindsAToolOrFailsWith55) {
    DC_SHAPE shape = MakeShape(kShapeRound, 250, 0);
    DIX_DESC* record = dcodes().GetOrAddDCode(20);
    record->shape = shape;
    EXPECT_TRUE(ConvertShapeKind(record->shape, kShapeTool, false));
    // The converted shape got the first free tool, 1, which took over the diameter 250 and became
    // plated.
    EXPECT_EQ(record->shape.y, 1);
    EXPECT_EQ(tools().type[1], kToolPlated);
    EXPECT_EQ(tools().diameter[1], 250);
    // One flash on a linked D-code puts each of the tools 2 to 255 in use, so the next conversion
    // finds none to bind and leaves its shape empty.
    for (std::int32_t tool = 2; tool < 256; ++tool) {
        DIX_DESC* drill = dcodes().GetOrAddDCode(100 + tool);
        drill->shape = MakeShape(kShapeTool, 0, tool);
        SetShapeToolType7(drill->shape);
        drill->flashCount = 1;
    }
    DC_SHAPE other = MakeShape(kShapeRound, 999, 0);
    EXPECT_FALSE(ConvertShapeKind(other, kShapeTool, false));
    EXPECT_EQ(other.kind, kShapeEmpty);
    EXPECT_EQ(LastErrorNumber(), kErrTooManyToolCodes);
}

// A job that is not current: only the tables it is given change.
TEST_F(NCToolTableTest, TheGivenTablesChangeWithoutTheirJobBeingCurrent) {
    Job other;
    DIX_DESC* drill = other.board.dcodes->GetOrAddDCode(30);
    drill->shape = MakeShape(kShapeTool, 0, 4);
    drill->flashCount = 2;
    // The shape was written straight into the record, so it is in no chain yet. Relinking builds
    // the chains, without which the new diameter would not reach it.
    RelinkAllToolShapes(other.board.tools, *other.board.dcodes);
    EXPECT_TRUE(DefineNCTool(other.board.tools, *other.board.dcodes, Def(4, 700, kToolPlated)));
    EXPECT_EQ(drill->shape.x, 700);
    EXPECT_EQ(other.board.tools.type[4], kToolPlated);
    EXPECT_EQ(ToolDCodeUseTotal(*other.board.dcodes, 4), 2u);
    EXPECT_EQ(ToolDCodeUseTotal(BoardDCodes(), 4), 0u);
    EXPECT_EQ(tools().type[4], kToolUndefined);
    EXPECT_EQ(tools().diameter[4], DefaultToolDiameter());
}

TEST_F(NCToolTableTest, ToolNumberChecksReport157) {
    EXPECT_TRUE(IsValidToolNumber(255));
    EXPECT_FALSE(IsValidToolNumber(0));
    EXPECT_EQ(LastErrorNumber(), kErrInvalidToolNumber);
}

TEST(ToolParams, TextFormRoundTripsAndConverts) {
    NC_TOOL_PARAMS params;
    params.p = {30000, 60, 12.5, 40, 0.125};
    params.q = 3;
    params.units = kToolUnitsEnglish;
    NC_TOOL_PARAMS back;
    // Formatting and parsing must lose nothing, fractions such as 12.5 and 0.125 included, since
    // the whole structure is compared.
    ParseToolParams(back, FormatToolParams(params));
    EXPECT_EQ(back, params);

    NC_TOOL_PARAMS metric;
    metric.p[2] = 9;
    // Fields are separated by tabs and blanks around the text do no harm. The value set in p[2]
    // beforehand survives the parsing.
    ParseToolParams(metric, " Metric\t1\t3\t0\t4\t2 ");
    EXPECT_EQ(metric.units, kToolUnitsMetric);
    EXPECT_EQ(metric.p[1], 1);
    EXPECT_EQ(metric.p[3], 3);
    EXPECT_EQ(metric.p[4], 4);
    EXPECT_EQ(metric.q, 2);
    EXPECT_EQ(metric.p[2], 9);

    NC_TOOL_PARAMS other;
    other.units = kToolUnitsMetric;
    other.p[1] = 5;
    // An unknown unit word sets the units to unknown and the numbers after it are not read, so
    // p[1] stays 5.
    ParseToolParams(other, "Imperial\t1\t2");
    EXPECT_EQ(other.units, kToolUnitsUnknown);
    EXPECT_EQ(other.p[1], 5);

    NC_TOOL_PARAMS english;
    english.units = kToolUnitsEnglish;
    english.p[1] = 60;
    english.p[4] = 1;
    // The two values convert differently: p[1] goes from 60 to 25.4, a factor of 25.4 / 60, while
    // p[4] goes from 1 to 25.4.
    ConvertToolParamsUnits(english, true);
    EXPECT_NEAR(english.p[1], 25.4, 1e-12);
    EXPECT_DOUBLE_EQ(english.p[4], 25.4);
    EXPECT_EQ(english.units, kToolUnitsMetric);
}

} // namespace

} // namespace kv
