/*
 * Tests how tabs cut routing paths into pieces and where perforation holes go beside them. CutTabs
 * works on a single path and returns the pieces, the holes and the tab count, or -1 with a message
 * box when it refuses. InsertTabsAtSelectedCorners works on the selected paths of the board and
 * puts the pieces in their place within one undo step. Tool 1 is set up by the fixture; tests that
 * drill perforations set up tool 2 first.
 */
#include "../board/command_board.hpp"
#include "board/edit/undo.hpp"
#include "board/routing/routing_path.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "rout/tabs/insert_tabs.hpp"
#include "routing_path_maker.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

using Points = std::vector<lPOINT>;

// Paths on rout tool 1 of 2000 units: with tabs 8000 long a tab leaves a gap
// of 10000 along the path.
class InsertTabsTest : public CommandBoardTest {
protected:
    InsertTabsTest() {
        DefineNCTool(tools(), dcodes(), NC_TOOL_DEF{1, 2000, kToolRout, {}});
        tabs.length = 8000;
    }

    static std::vector<Points> PieceVertices(const TAB_CUT& cut) {
        std::vector<Points> pieces;
        for (const lPOLY& piece : cut.pieces) {
            Points points;
            piece.ForEachVertex([&points](lPOINT p) { points.push_back(p); });
            pieces.push_back(points);
        }
        return pieces;
    }

    TAB_SETTINGS tabs;
    PERFORATION_SETTINGS perf;
};

// Clockwise, up the left side first.
const Points kSquare{{0, 0}, {0, 25000}, {25000, 25000}, {25000, 0}};
const Points kLine{{0, 0}, {90000, 0}};

TEST_F(InsertTabsTest, TabsCutThePathIntoThePiecesBetweenThem) {
    // Round the square, 100000 / 4 puts the tabs 25000 apart; the first centre is at 0,12500, so
    // its gap runs from 7500 to 17500. On the open line three gaps leave (90000 - 30000) / 4 =
    // 15000 for each piece. The backward series has centres at 80000 and 80000 - 30000 = 50000,
    // and its pieces start from the far end. With the same Y, the click meets the left side and
    // the rest of the square stays one piece.
    struct CASE {
        const char* name;
        Points path;
        bool open;
        TAB_SETTINGS tabs;
        lPOINT click;
        std::vector<Points> pieces;
    };
    const CASE cases[] = {
        {"four by number round a square, from the click",
         kSquare,
         false,
         {kTabsByNumber, 4, 8000, 0, kTabNearest},
         {-300, 12500},
         {{{0, 17500}, {0, 25000}, {7500, 25000}},
          {{17500, 25000}, {25000, 25000}, {25000, 17500}},
          {{25000, 7500}, {25000, 0}, {17500, 0}},
          {{7500, 0}, {0, 0}, {0, 7500}}}},
        // N pieces of D - L: the first centre at D - L/2 from the start.
        {"four by number on an open line: three tabs",
         kLine,
         true,
         {kTabsByNumber, 4, 8000, 0, kTabNearest},
         {0, 0},
         {{{0, 0}, {15000, 0}},
          {{25000, 0}, {40000, 0}},
          {{50000, 0}, {65000, 0}},
          {{75000, 0}, {90000, 0}}}},
        {"backward series finishes from the far end",
         kLine,
         true,
         {kTabSeriesBackward, 2, 8000, 30000, kTabNearest},
         {80000, 700},
         {{{85000, 0}, {90000, 0}}, {{55000, 0}, {75000, 0}}, {{0, 0}, {45000, 0}}}},
        {"single tab at the same Y",
         kSquare,
         false,
         {kTabSingle, 1, 8000, 0, kTabSameY},
         {-9000, 12500},
         {{{0, 17500}, {0, 25000}, {25000, 25000}, {25000, 0}, {0, 0}, {0, 7500}}}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const ROUTING_PATH path = PathThrough(c.path, 1, c.open);
        const TAB_CUT cut = CutTabs(c.click, path, c.tabs, perf);
        // A closed path falls into as many pieces as it has tabs, an open one into one more.
        EXPECT_EQ(cut.count, static_cast<int>(c.pieces.size()) - (c.open ? 1 : 0));
        EXPECT_EQ(PieceVertices(cut), c.pieces);
        EXPECT_TRUE(cut.holes.empty());
    }
}

TEST_F(InsertTabsTest, RefusalsComeBeforeAnythingIsCut) {
    // Asks for perforations with tool 2, which the fixture does not define.
    PERFORATION_SETTINGS holes;
    holes.generate = 1;
    holes.tool = 2;
    struct CASE {
        const char* name;
        Points path;
        bool open;
        TAB_SETTINGS tabs;
        PERFORATION_SETTINGS perf;
        lPOINT click;
        std::string refusal;
    };
    // The limits in numbers: a tab of 23000 plus the tool's 2000 equals the spacing of 25000, and
    // equal is already refused. A click at x = 40000 misses a square that ends at 25000. A centre
    // at 2000 would need its gap to start at -3000. A series from 30000 in steps of 40000 has its
    // third centre at 110000, past the end at 90000.
    const CASE cases[] = {
        {"gap as long as the spacing",
         kSquare,
         false,
         {kTabsByNumber, 4, 23000, 0, kTabNearest},
         {},
         {0, 0},
         "Distance between tabs is smaller than tab length"},
        {"no vertical through the click",
         kSquare,
         false,
         {kTabSingle, 1, 8000, 0, kTabSameX},
         {},
         {40000, 0},
         "Can't insert tabs"},
        {"too near the end of an open path",
         kLine,
         true,
         {kTabSingle, 1, 8000, 0, kTabNearest},
         {},
         {2000, 0},
         "Can't insert tab"},
        {"a series running off the end",
         kLine,
         true,
         {kTabSeriesForward, 3, 8000, 40000, kTabNearest},
         {},
         {30000, 0},
         "Can't insert 3 tabs"},
        {"perforation tool not set up",
         kSquare,
         false,
         {kTabSingle, 1, 8000, 0, kTabNearest},
         holes,
         {0, 0},
         "Tool T2 to be used for perforations is not setup.\nPlease use \"Setup/Tool Codes\" to "
         "map it"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const ROUTING_PATH path = PathThrough(c.path, 1, c.open);
        const TAB_CUT cut = CutTabs(c.click, path, c.tabs, c.perf);
        EXPECT_EQ(cut.count, -1);
        EXPECT_TRUE(cut.pieces.empty());
        ASSERT_FALSE(platform.BoxTexts().empty());
        EXPECT_EQ(platform.BoxTexts().back(), c.refusal);
    }
    // With the tool set up, the next condition decides: the path has no compensation, so there is
    // no side to put the holes on.
    DefineNCTool(tools(), dcodes(), NC_TOOL_DEF{2, 500, kToolPlated, {}});
    const ROUTING_PATH uncompensated = PathThrough(kSquare, 1, false);
    EXPECT_EQ(CutTabs({0, 0}, uncompensated, tabs, holes).count, -1);
    EXPECT_EQ(platform.BoxTexts().back(), "Perforations can only be done on compensated paths");
}

TEST_F(InsertTabsTest, PerforationsRowBesideTheTabOutsideTheRoutersRoundEnds) {
    DefineNCTool(tools(), dcodes(), NC_TOOL_DEF{2, 500, kToolPlated, {}});
    ROUTING_PATH path = PathThrough({{0, 0}, {0, 100000}, {100000, 100000}, {100000, 0}}, 1, false);
    SetCompensation(path, kCompensationLeft);
    perf.generate = 1;
    perf.tool = 2;
    // A gap of 500 between drills of 500 makes the pitch 1000.
    perf.gap = 500;
    const TAB_CUT cut = CutTabs({-1000, 50000}, path, tabs, perf);
    ASSERT_EQ(cut.count, 1);
    // The row lies half a drill left of the path; the router's ends (radius
    // 1000) reach 661 units into it at each tab end, so 8677 of the 10000
    // between the tab's ends hold ten holes at a pitch of 1000.
    ASSERT_EQ(cut.holes.size(), 10U);
    for (const lPOINT hole : cut.holes) {
        EXPECT_EQ(hole.x, -250);
    }
    // The tool centre runs 1000 left of the path and the row 250, so they are 750 apart. The round
    // end reaches sqrt(1000 * 1000 - 750 * 750) = 661 along the row, which gives 45000 + 661 and
    // 55000 - 661.
    EXPECT_NEAR(cut.holes.front().y, 45661, 2);
    EXPECT_NEAR(cut.holes.back().y, 54339, 2);
    // Ten holes over 8678 units have nine steps, which can't all be 1000, so the pitch is checked
    // between two inner holes.
    EXPECT_NEAR(cut.holes[2].y - cut.holes[1].y, 1000, 2);
}

TEST_F(InsertTabsTest, CornerTabsReplaceEverySelectedPathInOneUndoStep) {
    DefineNCTool(tools(), dcodes(), NC_TOOL_DEF{2, 500, kToolPlated, {}});
    SetLayerFlags(1, kLayerVisible, 0);
    REGION* region = OpenRegion({kSelectedBank, 1, 1}, kRoutingPath, 1);
    ROUTING_PATH_RECORD* board =
        NewPathRecord({{0, 0}, {0, 100000}, {100000, 100000}, {100000, 0}}, 1, false);
    SetCompensation(board->path, kCompensationLeft);
    AddRecordToRegion(region, board);
    // Shorter than eight tab gaps: left alone without a word.
    AddRecordToRegion(region, NewPathRecord({{0, 0}, {0, 15000}, {15000, 15000}}, 1, false));
    ComputeActiveLayerRange();
    const std::vector<std::string> before = Snapshot();
    perf.generate = 1;
    perf.tool = 2;
    perf.byNumber = 1;
    perf.holes = 1;
    tabs.type = kTabSingle;

    EXPECT_GT(InsertTabsAtSelectedCorners(tabs, perf), 0);
    // The short path is not counted, although it was selected as well.
    EXPECT_EQ(platform.StatusText(), "One path changed");
    int pieces = 0;
    for (const STORED_PATH& stored : StoredPaths()) {
        // The cut pieces are open and the short path is still closed, so four open paths out of
        // five stored ones means one cut at each corner.
        pieces += stored.path->path.IsOpen() ? 1 : 0;
    }
    EXPECT_EQ(pieces, 4);
    EXPECT_EQ(StoredPaths().size(), 5U);
    // A hole count of 1 still drills two holes per tab.
    int holes = 0;
    for (const std::string& line : Snapshot()) {
        // Holes are the snapshot lines that begin with k0; rfind from position 0 matches at the
        // start of the line. Four tabs with two holes each make 8.
        holes += line.rfind("k0 ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(holes, 8);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);
}

} // namespace

} // namespace kv
