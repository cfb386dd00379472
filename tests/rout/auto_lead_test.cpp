/*
 * Adds lead-ins to compensated routing paths and checks where they start, which paths are refused,
 * and how the command is recorded and undone. The first tests call AutoLeadIn directly on a path
 * value, with a trapezoid cut by a tool of 500. The last one stores paths in a region and runs
 * RoutingAutoLead over the board, with file services that collect the macro statements.
 */
#include "../board/command_board.hpp"
#include "board/edit/undo.hpp"
#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_path.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "recorded_statements.hpp"
#include "rout/commands/auto_lead.hpp"
#include "routing_path_maker.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

// A counter-clockwise trapezoid whose bottom edge, y = 0, is the longest, on
// a tool of 500.
class AutoLeadTest : public CommandBoardTest {
protected:
    AutoLeadTest() { DefineNCTool(tools(), dcodes(), NC_TOOL_DEF{1, 500, kToolRout, {}}); }

    static ROUTING_PATH Trapezoid(int compensation) {
        // The closing false makes the path closed; the open path in a later test leaves it out.
        // The bottom edge of 30000 beats the top's 20000 and the slanted side's 14142, so the lead
        // joins there.
        ROUTING_PATH path = PathThrough({{0, 0}, {30000, 0}, {20000, 10000}, {0, 10000}}, 1, false);
        SetCompensation(path, compensation);
        return path;
    }
};

TEST_F(AutoLeadTest, TheLeadStartsOnTheToolsSideBackAlongTheLongestEdge) {
    const std::int32_t leastOffset = RoundToInt(0.1 * UnitsPerMil());
    struct CASE {
        const char* name;
        int compensation;
        std::int32_t offset;
        // The tool-centre edge's y and the start's distance from it, to the
        // tool's side.
        std::int32_t edgeY;
        std::int32_t across;
        std::int32_t back;
    };
    // across is the offset less half the tool, 1000 - 250 = 750, negative on the right. back is
    // 1.5 tools, 750, until across is larger, as with 2250 - 250 = 2000.
    const CASE cases[] = {
        // Half the tool eats the whole offset: 0.1 mil off the edge.
        {"left, offset under half the tool", kCompensationLeft, 200, 250, leastOffset, 750},
        {"right, offset of 1000", kCompensationRight, 1000, -250, -750, 750},
        {"left, offset beyond 1.5 tools", kCompensationLeft, 2250, 250, 2000, 2000},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        ROUTING_PATH path = Trapezoid(c.compensation);
        ASSERT_TRUE(AutoLeadIn(path, {true, 0, c.offset}));
        const lPOINT join = path.leadIn.EndPoint();
        const lPOINT start = path.leadIn.StartPoint();
        EXPECT_FALSE(path.leadIn.IsArc());
        EXPECT_EQ(join.y, c.edgeY);
        EXPECT_EQ(start.y, c.edgeY + c.across);
        // The longest edge runs towards +x, so starting back along it means a smaller x than the
        // join.
        EXPECT_EQ(start.x, join.x - c.back);
    }
}

TEST_F(AutoLeadTest, OpenUncompensatedAndLeadedPathsAreLeftAlone) {
    ROUTING_PATH open = PathThrough({{0, 0}, {30000, 0}}, 1);
    SetCompensation(open, kCompensationLeft);
    ROUTING_PATH uncompensated = Trapezoid(kCompensationNone);
    ROUTING_PATH leaded = Trapezoid(kCompensationLeft);
    // The first call adds the lead, so the call in the loop meets a path that already has one.
    ASSERT_TRUE(AutoLeadIn(leaded, {}));
    for (ROUTING_PATH* path : {&open, &uncompensated, &leaded}) {
        const ROUTING_PATH before = *path;
        EXPECT_FALSE(AutoLeadIn(*path, {}));
        EXPECT_TRUE(RoutingPathsEqual(*path, before));
    }
}

TEST_F(AutoLeadTest, AutoLeadInRecordsItsStatementAndIsOneUndoStep) {
    RecordedMacroStatements macros;
    SetFileServices(&macros);
    SetLayerFlags(1, kLayerVisible, 0);
    REGION* region = OpenRegion({kSelectedBank, 1, 1}, kRoutingPath, 1);
    auto* record = new ROUTING_PATH_RECORD;
    record->path = Trapezoid(kCompensationLeft);
    AddRecordToRegion(region, record);
    // This two-point open path gets no lead, which is why one path is reported as changed although
    // the region holds two.
    AddRecordToRegion(region, NewPathRecord({{0, 20000}, {9000, 20000}}, 1));
    ComputeActiveLayerRange();

    EXPECT_EQ(RoutingAutoLead({}), 1);
    EXPECT_EQ(platform.StatusText(), "One path changed");
    ASSERT_EQ(macros.statements.size(), 1U);
    EXPECT_EQ(macros.statements[0].code, kMacroRoutingAutoLead);
    int leads = 0;
    for (const STORED_PATH& stored : StoredPaths()) {
        leads += stored.path->lead.kind == kArcLead ? 1 : 0;
    }
    EXPECT_EQ(leads, 1);
    EXPECT_TRUE(UndoLastStep());
    for (const STORED_PATH& stored : StoredPaths()) {
        EXPECT_EQ(stored.path->lead.kind, kNoLead);
    }
    // macros is a local, so the global pointer to it has to be dropped before the test returns.
    SetFileServices(nullptr);
}

} // namespace

} // namespace kv
