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
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "rout/tabs/tab_layout.hpp"
#include "rout/ui/routing_commands.hpp"
#include "routing_path_maker.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_table.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/view_window.hpp"

#include <QDir>
#include <QLineEdit>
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

    // A closed square path of the side on rout tool 5 (500 wide), on layer 1
    // in the bank, counter-clockwise from the origin.
    static void AddSquare(std::uint32_t bank, std::int32_t side, int compensation) {
        BoardTools().diameter[5] = 500;
        BoardTools().type[5] = kToolRout;
        REGION* region = OpenRegion({bank, 1, 1}, kRoutingPath, 5);
        ROUTING_PATH_RECORD* record =
            NewPathRecord({{0, 0}, {side, 0}, {side, side}, {0, side}}, 5, false);
        SetCompensation(record->path, compensation);
        AddRecordToRegion(region, record);
    }
    // A selected square of 10000, the tool on its left.
    static void SelectCompensatedSquare() { AddSquare(kSelectedBank, 10000, kCompensationLeft); }
    // A selected compensated square of 1,000,000: long enough for four
    // corner tabs of the default length.
    static void SelectLargeSquare() { AddSquare(kSelectedBank, 1000000, kCompensationLeft); }
    // An unselected square of 100000 with the view around it, for the tools.
    void SquareInView(int compensation) {
        AddSquare(kUnselectedBank, 100000, compensation);
        view::ZoomToRect(view::TheView(), {-20000, -20000, 120000, 120000}, 0, false);
        Frame().View().viewport()->repaint();
    }

    static bool TabsDialogOpen() {
        return TopWindow() != nullptr && TopWindow()->windowTitle() == "Rout Tabs (Break Tabs)";
    }
    static QLineEdit& DialogField(const char* name) {
        return *TopWindow()->findChild<QLineEdit*>(QString::fromLatin1(name));
    }

    // A click on the view at the board point with the window active and
    // the crosshair on the pointer, where the tool takes its point.
    void ClickPathAt(lPOINT at) {
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        view::SetCrosshairFollowsMouseOption(true);
        ClickViewAt(at);
        // Within a pixel.
        EXPECT_NEAR(view::TheView().crosshair.x, at.x, 300);
        EXPECT_NEAR(view::TheView().crosshair.y, at.y, 300);
    }

    CAM_SETTINGS savedSettings_ = CamSettings();
    ~RoutingMenuTest() override { CamSettings() = savedSettings_; }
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

// The corner dialog keeps the type, number, distance and placement out of
// reach; its OK cuts the selected board outline at its four corners in one
// undo step.
TEST_F(RoutingMenuTest, BreakTabsAtCornersCutsTheSelectedPathInOneUndoStep) {
    SelectLargeSquare();
    const std::vector<std::string> before = DumpBoard();
    const std::string failed = ChooseCommand(kCmdBreakTabsAtCorners, [](UserSteps& steps) {
        steps.Then("the corner dialog", TabsDialogOpen, [] {
            EXPECT_FALSE(DialogField("count").isEnabled());
            EXPECT_FALSE(DialogField("distance").isEnabled());
            EXPECT_TRUE(DialogField("length").isEnabled());
            PressKey(Qt::Key_Return);
        });
        steps.Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
    });
    ASSERT_EQ(failed, "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Pane(1), "One path changed");
    const std::vector<STORED_PATH> pieces = StoredPaths();
    EXPECT_EQ(pieces.size(), 4U);
    for (const STORED_PATH& piece : pieces) {
        EXPECT_EQ(OrientationName(*piece.path), "Open");
        EXPECT_EQ(CompensationName(*piece.path), "Left");
    }
    PressUndo();
    EXPECT_EQ(DumpBoard(), before);
}

// A distributed type with a distance no longer than the tab is refused on
// OK, also in corner mode; Esc then leaves board and settings alone.
TEST_F(RoutingMenuTest, TheTabsDialogRefusesADistanceNotLongerThanTheTab) {
    SelectLargeSquare();
    CamSettings().Set(settings::kRoutTabType, std::int32_t{kTabsByNumber});
    const std::vector<std::string> before = DumpBoard();
    const CAM_SETTINGS settings = CamSettings();
    const std::string failed = ChooseCommand(kCmdBreakTabsAtCorners, [this](UserSteps& steps) {
        steps.Then("the corner dialog", TabsDialogOpen, [] {
            const QString distance = DialogField("distance").text();
            ClickOn(DialogField("length"));
            PressKey(Qt::Key_A, Qt::ControlModifier);
            Type(distance);
            PressKey(Qt::Key_Return);
        });
        steps.Then(
            "the refusal", [this] { return !boxes.empty(); },
            [] {
                EXPECT_TRUE(TabsDialogOpen());
                PressKey(Qt::Key_Escape);
            });
        steps.Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
    });
    ASSERT_EQ(failed, "");
    EXPECT_EQ(boxes, (std::vector<std::string>{"Distance must be larger than Tab Length"}));
    EXPECT_EQ(DumpBoard(), before);
    EXPECT_TRUE(std::equal(settings.Image().begin(), settings.Image().end(),
                           CamSettings().Image().begin()));
}

// The Routing bar's Tabs Backwards button turns a forward series backward
// and back, and any other type backward; it shows checked while backward.
TEST_F(RoutingMenuTest, TabsBackwardsTogglesTheSeriesDirection) {
    CamSettings().Set(settings::kRoutTabType, std::int32_t{kTabsByDistance});
    QWidget* button = ToolBarButton(BarId::kRouting, kCmdTabsBackwards);
    ASSERT_NE(button, nullptr);
    for (const std::int32_t expected :
         {kTabSeriesBackward, kTabSeriesForward, kTabSeriesBackward}) {
        ClickOn(*button);
        RunQueuedEvents();
        EXPECT_EQ(CamSettings().Get(settings::kRoutTabType), expected);
        EXPECT_EQ(Frame().Commands().Find(kCmdTabsBackwards)->isChecked(),
                  expected == kTabSeriesBackward);
    }
}

// Selection Properties: Alt+C and "Left" choose the compensation, Enter
// applies it to the selected path in one undo step.
TEST_F(RoutingMenuTest, SelectionPropertiesChangesTheCompensationInOneUndoStep) {
    AddSquare(kSelectedBank, 10000, kCompensationNone);
    const std::vector<std::string> before = DumpBoard();
    const std::string failed = ChooseCommand(kCmdRoutingSelectionProperties, [](UserSteps& steps) {
        steps.Then(
            "the properties dialog",
            [] {
                return TopWindow() != nullptr &&
                       TopWindow()->windowTitle() == "Routing Path Properties (one path selected)";
            },
            [] {
                EXPECT_EQ(DialogField("tool").text(), "5");
                EXPECT_EQ(DialogField("precedence").text(), "0");
                PressKey(Qt::Key_C, Qt::AltModifier);
                Type(QStringLiteral("Left"));
                PressKey(Qt::Key_Return);
            });
        steps.Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
    });
    ASSERT_EQ(failed, "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Pane(1), "One path changed");
    ASSERT_EQ(StoredPaths().size(), 1U);
    EXPECT_EQ(CompensationName(*StoredPaths()[0].path), "Left");
    PressUndo();
    ASSERT_EQ(StoredPaths().size(), 1U);
    EXPECT_EQ(CompensationName(*StoredPaths()[0].path), "None");
    EXPECT_EQ(DumpBoard(), before);
}

// A tool number outside 1..255 keeps the dialog open on the tool field; a
// selection without paths only says so.
TEST_F(RoutingMenuTest, SelectionPropertiesRefusesABadToolAndNeedsPaths) {
    SelectCompensatedSquare();
    const std::vector<std::string> before = DumpBoard();
    const std::string failed =
        ChooseCommand(kCmdRoutingSelectionProperties, [this](UserSteps& steps) {
            steps.Then(
                "the properties dialog", [] { return TopWindow() != nullptr; },
                [] {
                    ClickOn(DialogField("tool"));
                    PressKey(Qt::Key_A, Qt::ControlModifier);
                    Type(QStringLiteral("256"));
                    PressKey(Qt::Key_Return);
                });
            steps.Then(
                "the refusal", [this] { return !boxes.empty(); },
                [] {
                    EXPECT_EQ(TopWindow()->focusWidget(), &DialogField("tool"));
                    PressKey(Qt::Key_Escape);
                });
            steps.Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
        });
    ASSERT_EQ(failed, "");
    EXPECT_EQ(boxes, (std::vector<std::string>{"You need to enter a valid tool number"}));
    EXPECT_EQ(DumpBoard(), before);

    boxes.clear();
    ClearAllBanks();
    Board().dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 200, 0));
    OpenRegion({kSelectedBank, 1, 1}, kFlash, Board().dcodes->GetDCodeIndex(10));
    AddFlashElement({0, 0});
    Choose(kCmdRoutingSelectionProperties);
    EXPECT_EQ(boxes, (std::vector<std::string>{"There are no routing paths in selection"}));
}

// Curved Lead Segment is checked in fresh settings; chosen, it makes leads
// straight, which Auto Lead-In then gives the selected path.
TEST_F(RoutingMenuTest, AutoLeadInFollowsTheCurvedLeadChoice) {
    SelectCompensatedSquare();
    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(Frame().Commands().Find(kCmdCurvedLeadSegment)->isChecked());
    Choose(kCmdCurvedLeadSegment);
    EXPECT_FALSE(Frame().Commands().Find(kCmdCurvedLeadSegment)->isChecked());
    const std::vector<std::string> before = DumpBoard();
    Choose(kCmdAutoLeadIn);
    EXPECT_EQ(Pane(1), "One path changed");
    ASSERT_EQ(StoredPaths().size(), 1U);
    EXPECT_EQ(StoredPaths()[0].path->lead.kind, kStraightLead);
    PressUndo();
    EXPECT_EQ(StoredPaths()[0].path->lead.kind, kNoLead);
    EXPECT_EQ(DumpBoard(), before);
}

// Set Plunge chosen from the menu, a click on the square's far side moves
// its join point there in one undo step; Set Plunge At Mid Edge takes the
// middle of the clicked edge.
TEST_F(RoutingMenuTest, ThePlungeToolsMoveTheJoinPointOfTheClickedPath) {
    SquareInView(kCompensationNone);
    const std::vector<std::string> before = DumpBoard();
    const lPOINT joinBefore = StoredPaths()[0].path->leadIn.EndPoint();

    Choose(kCmdSetPlunge);
    ClickPathAt({100000, 30000});
    EXPECT_EQ(Pane(1).rfind("New plunge point: ", 0), 0U) << Pane(1);
    ASSERT_EQ(StoredPaths().size(), 1U);
    const lPOINT moved = StoredPaths()[0].path->leadIn.EndPoint();
    EXPECT_EQ(moved.x, 100000);
    EXPECT_NEAR(moved.y, 30000, 2000);

    Choose(kCmdSetPlungeAtMidEdge);
    ClickPathAt({30000, 100000});
    ASSERT_EQ(StoredPaths().size(), 1U);
    EXPECT_EQ(StoredPaths()[0].path->leadIn.EndPoint(), (lPOINT{50000, 100000}));

    PressUndo();
    PressUndo();
    EXPECT_EQ(StoredPaths()[0].path->leadIn.EndPoint(), joinBefore);
    EXPECT_EQ(DumpBoard(), before);
}

// Set Lead-In: the first click picks the join point on the tool-centre
// path, the second the lead's start; one undo step.
TEST_F(RoutingMenuTest, SetLeadInTakesTheJoinPointThenTheStart) {
    SquareInView(kCompensationLeft);
    const std::vector<std::string> before = DumpBoard();

    Choose(kCmdSetLeadIn);
    ClickPathAt({50000, 250});
    ClickPathAt({40000, 10000});
    EXPECT_EQ(Pane(1).rfind("New lead in: ", 0), 0U) << Pane(1);
    ASSERT_EQ(StoredPaths().size(), 1U);
    const ROUTING_PATH& path = *StoredPaths()[0].path;
    EXPECT_EQ(path.lead.kind, kArcLead);
    EXPECT_NEAR(path.leadIn.EndPoint().x, 50000, 300);
    EXPECT_EQ(path.leadIn.EndPoint().y, 250);
    PressUndo();
    EXPECT_EQ(StoredPaths()[0].path->lead.kind, kNoLead);
    EXPECT_EQ(DumpBoard(), before);
}

// The Properties Tool: Shift and a click only describe the path; a click
// opens the dialog for that one path, whose OK changes it in one undo step.
TEST_F(RoutingMenuTest, ThePropertiesToolChangesTheClickedPath) {
    SquareInView(kCompensationNone);
    const std::vector<std::string> before = DumpBoard();

    Choose(kCmdRoutPropertiesTool);
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    view::SetCrosshairFollowsMouseOption(true);
    ClickViewAt({100000, 50000}, Qt::ShiftModifier);
    EXPECT_FALSE(Pane(1).empty());
    EXPECT_EQ(DumpBoard(), before);

    UserSteps steps;
    steps.Then(
        "the click", [] { return true; },
        [this] {
            ClickViewAt({100000, 50000});
        });
    steps.Then(
        "the properties dialog",
        [] {
            return TopWindow() != nullptr &&
                   TopWindow()->windowTitle() == "Routing Path Properties";
        },
        [] {
            PressKey(Qt::Key_C, Qt::AltModifier);
            Type(QStringLiteral("Right"));
            PressKey(Qt::Key_Return);
        });
    steps.Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    RunQueuedEvents();
    ASSERT_EQ(StoredPaths().size(), 1U);
    EXPECT_EQ(CompensationName(*StoredPaths()[0].path), "Right");
    PressUndo();
    EXPECT_EQ(CompensationName(*StoredPaths()[0].path), "None");
    EXPECT_EQ(DumpBoard(), before);
}

// Insert Break Tabs asks for its settings as it starts; a click on the
// path then cuts it at one tab, in one undo step.
TEST_F(RoutingMenuTest, InsertBreakTabsCutsTheClickedPath) {
    SquareInView(kCompensationNone);
    const std::vector<std::string> before = DumpBoard();
    const std::string failed = ChooseCommand(kCmdInsertBreakTabs, [](UserSteps& steps) {
        steps.Then("the tabs dialog", TabsDialogOpen, [] {
            EXPECT_TRUE(DialogField("count").isEnabled());
            PressKey(Qt::Key_Return);
        });
        steps.Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
    });
    ASSERT_EQ(failed, "");
    ClickPathAt({100000, 50000});
    EXPECT_EQ(Pane(1), "One tab inserted");
    ASSERT_EQ(StoredPaths().size(), 1U);
    EXPECT_EQ(OrientationName(*StoredPaths()[0].path), "Open");
    PressUndo();
    EXPECT_EQ(DumpBoard(), before);
    ASSERT_EQ(StoredPaths().size(), 1U);
    EXPECT_NE(OrientationName(*StoredPaths()[0].path), "Open");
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

// SetRoutPlungeClosestToPoint moves the nearest path's join point, in user
// units; with no path anywhere it says so and answers false.
TEST_F(RoutingMenuTest, SetRoutPlungeClosestToPointMovesTheNearestPathsJoinPoint) {
    SelectCompensatedSquare();
    DispatchTable& table = ScriptServerTable();
    ScriptObjectFields object;
    const int id = *table.IdOfName("SetRoutPlungeClosestToPoint");
    const double unit = UnitsPerDisplayUnit();
    const auto call = [&](double x, double y) {
        return table.Invoke(object, id, 1, std::vector<ScriptVariant>{x / unit, y / unit}).ToBool();
    };
    EXPECT_TRUE(call(5000, -3000));
    ASSERT_EQ(StoredPaths().size(), 1U);
    // On the tool-centre path, half the tool inside the square.
    EXPECT_EQ(StoredPaths()[0].path->leadIn.EndPoint(), (lPOINT{5000, 250}));
    ClearAllBanks();
    EXPECT_FALSE(call(5000, -3000));
    EXPECT_EQ(boxes, (std::vector<std::string>{"Can't pick a path"}));
}

// The routing members that read the selection and the settings.
TEST_F(RoutingMenuTest, RoutingScriptMembersReadTheSelectionAndSettings) {
    SelectCompensatedSquare();
    DispatchTable& table = ScriptServerTable();
    ScriptObjectFields object;
    const auto get = [&](const char* name) {
        return table.Invoke(object, *table.IdOfName(name), 2, {});
    };
    const auto put = [&](const char* name, ScriptVariant value) {
        table.Invoke(object, *table.IdOfName(name), 4, std::vector<ScriptVariant>{value});
    };
    // Along the tool centre, half the tool inside the square.
    EXPECT_DOUBLE_EQ(get("SelectedRoutPathLength").ToDouble(), 38000 / UnitsPerDisplayUnit());
    put("RoutingConnectorArcs", ScriptVariant(false));
    EXPECT_TRUE(get("RoutingConnectorArcs").ToBool());
    put("RoutingChamferRadius", ScriptVariant(2.5));
    EXPECT_EQ(CamSettings().Get(settings::kRoutingChamferRadius),
              RoundToInt(2.5 * UnitsPerDisplayUnit()));
    EXPECT_DOUBLE_EQ(get("RoutingChamferRadius").ToDouble(),
                     RoundToInt(2.5 * UnitsPerDisplayUnit()) / UnitsPerDisplayUnit());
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
