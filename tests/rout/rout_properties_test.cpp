/*
 * Checks how the properties of the selected routing paths are summarised, edited as text and
 * written back. A summary is taken from the selection, a text such as a tool number is accepted
 * into it and marks what changed, and applying it alters the paths in one undo step and records a
 * macro statement. A script text goes through the same properties in a single call. The fixture's
 * two paths differ in all but precedence, so a summary has to cope with mixed values.
 */
#include "../board/command_board.hpp"
#include "board/edit/undo.hpp"
#include "board/routing/routing_path.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "recorded_statements.hpp"
#include "rout/commands/rout_properties.hpp"
#include "routing_path_maker.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// A selected closed square on tool 1 (clockwise, tool on the left, connector
// arcs removed) and a selected open path on tool 2, both on layer 1.
class RoutPropertiesTest : public CommandBoardTest {
protected:
    RoutPropertiesTest() {
        SetFileServices(&macros);
        SetLayerFlags(1, kLayerVisible, 0);
        for (const std::uint32_t tool : {1U, 2U}) {
            // The tools are defined before the paths that refer to them.
            DefineNCTool(tools(), dcodes(), NC_TOOL_DEF{tool, 100, kToolRout, {}});
        }
        REGION* square = OpenRegion({kSelectedBank, 1, 1}, kRoutingPath, 1);
        ROUTING_PATH_RECORD* record =
            NewPathRecord({{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}}, 1, false);
        SetCompensation(record->path, kCompensationLeft);
        SetConnectorArcsRemoved(record->path, true);
        AddRecordToRegion(square, record);
        REGION* open = OpenRegion({kSelectedBank, 1, 1}, kRoutingPath, 2);
        AddRecordToRegion(open, NewPathRecord({{0, 20000}, {10000, 20000}}, 2));
        // Done once both paths are in place, so that the computed range covers them.
        ComputeActiveLayerRange();
    }
    ~RoutPropertiesTest() override { SetFileServices(nullptr); }

    // Per path "tool:precedence:orientation:compensation:flags".
    static std::vector<std::string> Paths() {
        std::vector<std::string> lines;
        for (const STORED_PATH& stored : StoredPaths()) {
            const ROUTING_PATH& p = *stored.path;
            lines.push_back(FormatString("%u:%d:%s:%s:%d", p.tool, p.precedence,
                                         std::string(OrientationName(p)),
                                         std::string(CompensationName(p)), p.flags));
        }
        // Sorting makes the comparison independent of the order in which the paths are stored.
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    RecordedMacroStatements macros;
};

TEST_F(RoutPropertiesTest, TheSummaryTextNamesEveryChoice) {
    const ROUT_PROPERTIES summary = SummariseSelectedPaths();
    EXPECT_EQ(summary.count, 2);
    // One open path is not enough: the square is closed, so allOpen is false.
    EXPECT_FALSE(summary.allOpen);
    const std::string text = FormatRoutProperties(summary, ", ");
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test;
    // the length after it is left unchecked. Tools are listed as a range, whereas other mixed
    // choices read <Several>.
    EXPECT_EQ(text.rfind("Tool=1-2, Precedence=0, Orientation=<Several>, Compensation=<Several>, "
                         "ConnectorArcs=<Several>, Count=2, Length=",
                         0),
              0U)
        << text;
    EXPECT_EQ(FormatRoutProperties(ROUT_PROPERTIES{}, ", "), "");
}

TEST_F(RoutPropertiesTest, ToolAndPrecedenceTextsTakeOneNumberInRange) {
    struct CASE {
        const char* text;
        bool tool;
        bool accepted;
        std::uint32_t changes;
    };
    // The selection has tools 1 and 2, so "1-2" and "1, 2" merely repeat what is there: accepted,
    // with no change marked. "3-4" is refused because it is neither that set nor a single tool.
    // Likewise precedence "0" equals the present value and marks nothing, while "7" does.
    const CASE cases[] = {
        {"2", true, true, kChangeTool},
        {"1-2", true, true, 0},
        {"1, 2", true, true, 0},
        {"0", true, false, 0},
        {"3-4", true, false, 0},
        {"256", true, false, 0},
        {"x", true, false, 0},
        {"", true, false, 0},
        {"7", false, true, kChangePrecedence},
        {"0", false, true, 0},
        {"-1", false, false, 0},
        {"", false, false, 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.tool ? "tool " : "precedence ") + c.text);
        // A fresh summary per case keeps the change bits of an earlier text out of this one.
        ROUT_PROPERTIES summary = SummariseSelectedPaths();
        EXPECT_EQ(c.tool ? TakeToolText(summary, c.text) : TakePrecedenceText(summary, c.text),
                  c.accepted);
        EXPECT_EQ(summary.changes, c.changes);
    }
}

// Both paths end on tool 2; the one that had it counts as unchanged.
TEST_F(RoutPropertiesTest, ASingleToolGoesToEveryPathInOneUndoStep) {
    const std::vector<std::string> before = Paths();
    ROUT_PROPERTIES summary = SummariseSelectedPaths();
    ASSERT_TRUE(TakeToolText(summary, "2"));
    EXPECT_EQ(ApplyRoutProperties(summary, "Tool=2"), 1);
    EXPECT_EQ(platform.StatusText(), "One path changed");
    const std::vector<std::string> after = Paths();
    for (const std::string& line : after) {
        EXPECT_EQ(line.substr(0, 2), "2:");
    }
    // The statement carries the text passed as the second argument of ApplyRoutProperties.
    EXPECT_EQ(macros.statements.back(),
              (RecordedMacroStatements::Statement{kMacroSelectedRoutingPaths, {"Tool=2"}}));
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Paths(), before);
}

TEST_F(RoutPropertiesTest, ScriptTextsChangeOnlyWhenWhollyAccepted) {
    const std::vector<std::string> before = Paths();
    // In the last text the tool is valid but the precedence is not. The paths must still be as
    // before, so the whole text is checked before a part of it is applied.
    for (const char* bad : {"Orientation=Open", "Compensation=Middle", "Tool=0", "Colour=Red",
                            "Tool=2, Precedence=-1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SetSelectedRoutingPaths(",", bad));
        EXPECT_EQ(Paths(), before);
    }
    // None also clears the connector-arcs flag; an open path keeps its sense.
    ASSERT_TRUE(SetSelectedRoutingPaths(",", "Compensation=None, Orientation=CounterClockWise"))
        << (platform.BoxTexts().empty() ? "" : platform.BoxTexts().back());
    // The square turns counter-clockwise, loses its compensation and ends with flags 0. The open
    // path still reads Open, although an orientation was given for the whole selection.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"1:0:CCW:None:0", "2:0:Open:None:0"}));
}

} // namespace

} // namespace kv
