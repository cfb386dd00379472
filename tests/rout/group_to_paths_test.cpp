/*
 * Tests the conversion of selected draws and polygons into routing paths, and the way back to
 * draws. Elements are placed straight into layer 1 of the selected bank, the command runs on them,
 * and the result is read from the stored paths, the tool table, the status text and snapshots of
 * the board. Snapshots taken around a command show that one undo step reverses it, or that a
 * refusal changed nothing. After elements are added by hand, ComputeActiveLayerRange is called
 * before the selection is used.
 */
#include "../board/command_board.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/routing/routing_path.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/units.hpp"
#include "recorded_statements.hpp"
#include "rout/group/group_to_paths.hpp"
#include "rout/group/paths_to_draws.hpp"
#include "routing_path_maker.hpp"
#include "units_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Holds copies of a stored path's values, so the checks don't depend on records that a later
// command or undo may replace.
struct MADE_PATH {
    std::vector<lPOINT> points;
    std::uint32_t tool;
    std::string orientation;
    double length;
};

class GroupToPathsTest : public CommandBoardTest {
protected:
    GroupToPathsTest() { SetLayerFlags(1, kLayerVisible, 0); }

    void Draws(const std::vector<END_PTS>& segments, std::uint32_t dcode) {
        for (const END_PTS& segment : segments) {
            // The region is opened anew for each segment, with the same layer, kind and D-code.
            OpenRegion({kSelectedBank, 1, 1}, kStraight, dcode);
            AddStraightElement(segment);
        }
        ComputeActiveLayerRange();
    }

    static std::vector<MADE_PATH> Paths() {
        std::vector<MADE_PATH> paths;
        for (const STORED_PATH& stored : StoredPaths()) {
            const ROUTING_PATH& path = *stored.path;
            paths.push_back({PathPoints(path), path.tool, std::string(OrientationName(path)),
                             GetRoutingPathLength(path)});
        }
        return paths;
    }

    // In one edit step, as the command runs it.
    static PATHS_TO_TRACES Ungroup(bool displaced) {
        PATHS_TO_TRACES result;
        EditCommandScope command;
        command.Run([&] {
            result = UngroupSelectedPaths(displaced);
            return result.traces >= 0;
        });
        return result;
    }

    // Micrometre units.
    DisplayUnitsScope units{kUnitsMm, 1};
};

TEST_F(GroupToPathsTest, RoutToolsGoToFreeToolsInWidthOrderAndRunningOutIsRefused) {
    NC_TOOL_TABLE& table = tools();
    // Leaves tools 3 and 7 as the ones with a use count of 0.
    for (std::uint32_t tool = 1; tool <= 255; ++tool) {
        table.useCount[tool] = tool == 3 || tool == 7 ? 0 : 1;
    }
    const std::int32_t mil8 = MilsToDbUnits(8);
    const std::int32_t mil10 = MilsToDbUnits(10);
    const auto two = AssignRoutTools(table, dcodes(), {mil10, mil8});
    ASSERT_TRUE(two.has_value());
    // The widths are passed widest first, yet the narrower one gets the lower tool: assignment
    // follows width and not the order of the argument.
    EXPECT_EQ(*two, (std::map<std::int32_t, std::uint32_t>{{mil8, 3}, {mil10, 7}}));
    // A third width would have had to share a tool with another width.
    EXPECT_FALSE(AssignRoutTools(table, dcodes(), {mil8, mil10, MilsToDbUnits(12)}).has_value());
    // Tool 7 still has a use count of 0, but with this type it is no longer available. That leaves
    // tool 3 for two widths, so the assignment is refused.
    table.type[7] = kToolPlated;
    EXPECT_FALSE(AssignRoutTools(table, dcodes(), {mil8, mil10}).has_value());
}

TEST_F(GroupToPathsTest, FourDrawsOfARectangleBecomeOneClosedPathInOneUndoStep) {
    const std::vector<std::string> before = Snapshot();
    Draws({{{0, 0}, {100000, 0}},
           {{100000, 0}, {100000, 78000}},
           {{100000, 78000}, {0, 78000}},
           {{0, 78000}, {0, 0}}},
          d10);
    const std::vector<std::string> drawn = Snapshot();
    EXPECT_EQ(GroupToPaths(kNoPathLimit, false), 1);
    EXPECT_EQ(platform.StatusText(), "4 elements converted to one path");
    const std::vector<MADE_PATH> paths = Paths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_NE(paths[0].orientation, "Open");
    // The length includes the closing side: 2 * (100000 + 78000) = 356000.
    EXPECT_NEAR(paths[0].length, 2 * (100000 + 78000), 1);
    const NC_TOOL_DEF tool = GetNCTool(tools(), paths[0].tool);
    // The tool takes its diameter from the draws, unlike the polygon test, where there is no draw
    // width and it is 2500.
    EXPECT_EQ(tool.diameter, 100);
    EXPECT_EQ(tool.type, kToolRout);
    EXPECT_EQ(CountLines("k1 "), 0);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), drawn);
    // Shows that the draws did change the board, so the comparison after the undo is not one of
    // two empty boards.
    EXPECT_NE(Snapshot(), before);
}

TEST_F(GroupToPathsTest, AnOpenChainStartsWhereItsDrawsWereDrawnFrom) {
    struct Case {
        std::vector<END_PTS> draws;
        lPOINT start;
    };
    // The same corner drawn from either end. The start must follow the drawing direction and not,
    // say, the lowest coordinate.
    const Case cases[] = {
        {{{{0, 0}, {5000, 0}}, {{5000, 0}, {5000, 5000}}}, {0, 0}},
        {{{{5000, 5000}, {5000, 0}}, {{5000, 0}, {0, 0}}}, {5000, 5000}},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        Draws(c.draws, d10);
        EXPECT_EQ(GroupToPaths(kNoPathLimit, false), 1);
        const std::vector<MADE_PATH> paths = Paths();
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ(paths[0].orientation, "Open");
        EXPECT_EQ(paths[0].points.front(), c.start);
    }
}

TEST_F(GroupToPathsTest, APolygonWithTwoHolesGivesThreeClosedPathsOnTheDefaultRoutTool) {
    lPOLYGROUP* group = NewSquareGroup({0, 0}, 30000);
    for (const std::int32_t x : {5000, 20000}) {
        lPOLYGROUP* hole = NewSquareGroup({x, 5000}, 5000);
        group->AddHole(hole->polys);
        // The outer group now holds this contour, so the pointer is cleared before the emptied
        // group is deleted; otherwise both would refer to the same contour.
        hole->polys = nullptr;
        delete hole;
    }
    OpenRegion({kSelectedBank, 1, 1}, kRegionKind, 0);
    AddRegionElement(group);
    ComputeActiveLayerRange();
    EXPECT_EQ(GroupToPaths(kNoPathLimit, false), 3);
    EXPECT_EQ(platform.StatusText(), "One element converted to 3 paths");
    std::vector<std::string> orientations;
    for (const MADE_PATH& path : Paths()) {
        orientations.push_back(path.orientation);
        EXPECT_EQ(GetNCTool(tools(), path.tool).diameter, 2500);
    }
    // Sorted because the order of the paths is not part of the check. One of the three must run
    // against the other two.
    std::sort(orientations.begin(), orientations.end());
    EXPECT_EQ(orientations, (std::vector<std::string>{"CCW", "CW", "CW"}));
    EXPECT_EQ(CountLines("k3 "), 0);
}

TEST_F(GroupToPathsTest, CrossingTracesAreChainedThroughTheirCrossing) {
    Draws({{{0, 0}, {10000, 10000}}, {{0, 10000}, {10000, 0}}}, d10);
    EXPECT_GT(GroupToPaths(kNoPathLimit, false), 0);
    double total = 0;
    for (const MADE_PATH& path : Paths()) {
        total += path.length;
    }
    // Each diagonal is 14142.1 long, together 28284.3. The number of paths is left open; only the
    // total counts.
    EXPECT_NEAR(total, 2 * 10000 * std::sqrt(2.0), 4);
    EXPECT_EQ(CountLines("k1 "), 0);
}

TEST_F(GroupToPathsTest, RefusalsLeaveTheBoardAsItWas) {
    // Nothing that forms a path.
    Pad({kSelectedBank, 1, 1}, {0, 0}, d10);
    ComputeActiveLayerRange();
    std::vector<std::string> before = Snapshot();
    // A result of 0 means that nothing was found to convert, while the refusal further down
    // returns -1 and shows a box.
    EXPECT_EQ(GroupToPaths(kNoPathLimit, false), 0);
    EXPECT_EQ(platform.StatusText(), "No new routing paths found in selection");
    EXPECT_EQ(Snapshot(), before);
    // Two widths and one free tool.
    Draws({{{0, 0}, {5000, 0}}}, d10);
    Draws({{{0, 9000}, {5000, 9000}}}, RoundDCode(11, 200));
    // Starts at 2, so tool 1 is the one this loop leaves free for the two widths.
    for (std::uint32_t tool = 2; tool <= 255; ++tool) {
        tools().useCount[tool] = 1;
    }
    // Taken again because the two draws were added after the first snapshot.
    before = Snapshot();
    EXPECT_EQ(GroupToPaths(kNoPathLimit, false), -1);
    EXPECT_EQ(platform.BoxTexts().back(), "Not enough free tools for 2 widths");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(Paths().empty());
}

TEST_F(GroupToPathsTest, UngroupGivesTheDrawsBackOnTheProgrammedOrTheToolCentrePath) {
    tools().diameter[5] = 500;
    tools().type[5] = kToolRout;
    const std::vector<lPOINT> square{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
    REGION* region = OpenRegion({kSelectedBank, 1, 1}, kRoutingPath, 5);
    ROUTING_PATH_RECORD* record = NewPathRecord(square, 5, false);
    AddRecordToRegion(region, record);
    ComputeActiveLayerRange();
    EXPECT_FALSE(AnySelectedPathCompensated());
    ASSERT_TRUE(SetCompensation(record->path, kCompensationLeft));
    EXPECT_TRUE(AnySelectedPathCompensated());
    // The box is copied while the record is on the board; the pointer is not used once the path
    // has been ungrouped.
    const lRECT centre = GetCompensatedPath(record->path).box;
    const std::vector<std::string> before = Snapshot();

    const PATHS_TO_TRACES plain = Ungroup(false);
    EXPECT_EQ(plain.paths, 1);
    // Four points give four traces because the path is closed: the side from 0,10000 back to 0,0
    // is one of them.
    EXPECT_EQ(plain.traces, 4);
    EXPECT_TRUE(Paths().empty());
    EXPECT_EQ(StraightDrawLines(kSelectedBank, 1),
              (std::vector<std::string>{"0,0 10000,0", "0,10000 0,0", "10000,0 10000,10000",
                                        "10000,10000 0,10000"}));
    // The draws get a D-code that refers to the routing tool: its shape is the tool kind and its y
    // holds the tool number, 5.
    const DIX_DESC& dcode = BoardDCodes().Record(BoardDCodes().currentIndex);
    EXPECT_EQ(dcode.shape.kind, kShapeTool);
    EXPECT_EQ(dcode.shape.y, 5);
    // Brings the compensated path back for the second half of the test.
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);

    const PATHS_TO_TRACES displaced = Ungroup(true);
    EXPECT_EQ(displaced.paths, 1);
    // At least four, since going round the corners may add traces.
    EXPECT_GE(displaced.traces, 4);
    // Starts inside out, so the first line read sets all four sides.
    lRECT drawn{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const std::string& line : StraightDrawLines(kSelectedBank, 1)) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d %d,%d", &x1, &y1, &x2, &y2), 4);
        drawn = {std::min({drawn.minx, x1, x2}), std::min({drawn.miny, y1, y2}),
                 std::max({drawn.maxx, x1, x2}), std::max({drawn.maxy, y1, y2})};
    }
    EXPECT_EQ(drawn, centre);
    // The programmed square starts at x = 0, so another value proves that the draws moved to the
    // tool centre.
    EXPECT_NE(centre.minx, 0);
}

TEST_F(GroupToPathsTest, OnlyTheLooseGroupingRecordsItsStatement) {
    RecordedMacroStatements macros;
    // The services keep pointing at this local object until they are reset below. The checks in
    // between are EXPECTs, which don't leave the test early, so the reset is reached.
    SetFileServices(&macros);
    for (const bool strict : {true, false}) {
        Draws({{{0, 0}, {5000, 0}}}, d10);
        EXPECT_EQ(GroupToPathsCommand(strict), 1) << strict;
    }
    SetFileServices(nullptr);
    // Both passes convert a draw, but just one statement is recorded, with no arguments, for the
    // pass with strict false.
    EXPECT_EQ(macros.statements,
              (std::vector<RecordedMacroStatements::Statement>{{kMacroRoutingGroupToPaths, {}}}));
}

} // namespace

} // namespace kv
