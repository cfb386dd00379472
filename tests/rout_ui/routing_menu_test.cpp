// The routing items of the real main window, driven by keys and mouse clicks
// sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "../board/board_dump.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/routing/routing_path.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "rout/ui/routing_commands.hpp"
#include "routing_path_maker.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_table.hpp"

#include <QDir>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

class RoutingMenuTest : public ShellTest {
protected:
    RoutingMenuTest() {
        static const bool installed = (InstallRoutingCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }

    // A closed square path on tool 5, selected on layer 1, the tool on its
    // left.
    static void SelectCompensatedSquare() {
        BoardTools().diameter[5] = 500;
        BoardTools().type[5] = kToolRout;
        REGION* region = OpenRegion({kSelectedBank, 1, 1}, kRoutingPath, 5);
        ROUTING_PATH_RECORD* record =
            NewPathRecord({{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}}, 5, false);
        SetCompensation(record->path, kCompensationLeft);
        AddRecordToRegion(region, record);
    }
};

TEST_F(RoutingMenuTest, UngroupToTracesGivesTheDrawsBackInOneUndoStep) {
    SelectCompensatedSquare();
    const std::vector<std::string> before = DumpBoard();
    Frame().Commands().UpdateEnablers();
    ASSERT_TRUE(Frame().Commands().Find(kCmdUngroupToTraces)->isEnabled());
    const std::vector<QAction*> path =
        MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdUngroupToTraces));
    ASSERT_FALSE(path.empty());
    UserSteps steps;
    AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    EXPECT_EQ(steps.Run(), "");
    EXPECT_EQ(boxes, (std::vector<std::string>{"In displaced (compensated) position?"}));
    EXPECT_EQ(StraightDrawLines(kSelectedBank, 1),
              (std::vector<std::string>{"0,0 10000,0", "0,10000 0,0", "10000,0 10000,10000",
                                        "10000,10000 0,10000"}));
    for (const std::string& line : DumpBoard()) {
        EXPECT_NE(line.rfind("k4 ", 0), 0U) << line;
    }
    PressUndo();
    EXPECT_EQ(DumpBoard(), before);
}

// Chosen in Tools ▸ Routing, the four draws of a rectangle become one closed
// path on a rout tool of their width, with its statement recorded.
TEST_F(RoutingMenuTest, GroupToPathsFromTheMenuMakesOneClosedPath) {
    Board().dcodes->SetDCodeShape(12, MakeShape(kShapeRound, 200, 0));
    const std::vector<END_PTS> sides{{{0, 0}, {100000, 0}},
                                     {{100000, 0}, {100000, 78000}},
                                     {{100000, 78000}, {0, 78000}},
                                     {{0, 78000}, {0, 0}}};
    for (const END_PTS& side : sides) {
        OpenRegion({kSelectedBank, 1, 1}, kStraight, Board().dcodes->GetDCodeIndex(12));
        AddStraightElement(side);
    }
    const std::vector<std::string> before = DumpBoard();
    const std::vector<QAction*> path =
        MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdGroupToPaths));
    ASSERT_GE(path.size(), 3U);
    EXPECT_EQ(path[path.size() - 2]->text(), QStringLiteral("Routin&g"));
    UserSteps steps;
    AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    EXPECT_EQ(steps.Run(), "");
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes.front());
    EXPECT_EQ(Pane(1), "4 elements converted to one path");
    const std::vector<std::string> after = DumpBoard();
    ASSERT_EQ(after.size(), 1U);
    EXPECT_EQ(after.front().rfind("k4 ", 0), 0U) << after.front();
    PressUndo();
    EXPECT_EQ(DumpBoard(), before);
}

// Reset Precedences waits for an NC tool as well as a selection; chosen, it
// counts the selected path.
TEST_F(RoutingMenuTest, ResetPrecedencesNeedsAToolAndCountsThePath) {
    const auto enabled = [this](int id) {
        Frame().Commands().UpdateEnablers();
        return Frame().Commands().Find(id)->isEnabled();
    };
    EXPECT_FALSE(enabled(kCmdResetPrecedences));
    EXPECT_FALSE(enabled(kCmdRemoveLeadIn));
    REGION* region = OpenRegion({kSelectedBank, 1, 1}, kRoutingPath, 5);
    ROUTING_PATH_RECORD* record = NewPathRecord({{0, 0}, {10000, 0}}, 5);
    record->path.precedence = 5;
    AddRecordToRegion(region, record);
    EXPECT_FALSE(enabled(kCmdResetPrecedences));
    EXPECT_TRUE(enabled(kCmdRemoveLeadIn));
    BoardTools().type[5] = kToolRout;
    EXPECT_TRUE(enabled(kCmdResetPrecedences));
    UserSteps steps;
    AddMenuChoiceSteps(
        steps, *Frame().menuBar(),
        MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdResetPrecedences)));
    EXPECT_EQ(steps.Run(), "");
    EXPECT_EQ(Pane(1), "One path changed");
}

// The scripts read and set the selection's routing properties as a text.
TEST_F(RoutingMenuTest, SelectedRoutingPathsReadsAndSetsTheSelection) {
    SelectCompensatedSquare();
    DispatchTable& table = ScriptServerTable();
    ScriptObjectFields object;
    object.csvSeparator = ",";
    const int id = *table.IdOfName("SelectedRoutingPaths");
    const std::string before = table.Invoke(object, id, 2, {}).ToText();
    EXPECT_EQ(before.rfind("Tool=5,Precedence=0,Orientation=CounterClockWise,Compensation=Left,"
                           "ConnectorArcs=Keep,Count=1,Length=",
                           0),
              0U)
        << before;
    table.Invoke(object, id, 4, std::vector<ScriptVariant>{"Orientation=ClockWise"});
    const std::string after = table.Invoke(object, id, 2, {}).ToText();
    EXPECT_NE(after.find("Orientation=ClockWise,"), std::string::npos) << after;
}

// The board outline of a real job, opened by File ▸ Open and selected, is
// one closed path after Group To Paths.
TEST_F(RoutingMenuTest, TheEdgeCutsOfASampleBoardGroupIntoOnePath) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_EQ(OpenFromMenu(QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-older"))),
                           R"("chibi_2024-Edge.Cuts.gbr")", 1),
              "");
    SelectLayerElements(1, 1);
    UserSteps group;
    AddMenuChoiceSteps(group, *Frame().menuBar(),
                       MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdGroupToPaths)));
    ASSERT_EQ(group.Run(), "");
    EXPECT_EQ(Pane(1), "4 elements converted to one path");
    const std::vector<STORED_PATH> paths = StoredPaths();
    ASSERT_EQ(paths.size(), 1U);
    EXPECT_NE(OrientationName(*paths[0].path), "Open");
    EXPECT_EQ(CompensationName(*paths[0].path), "None");
}

} // namespace

} // namespace kv
