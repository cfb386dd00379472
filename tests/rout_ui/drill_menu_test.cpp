// The Drill menu in the real main window, driven by keys and mouse clicks
// sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/dialogs/drill_layer_picker.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/markers.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/search/point_ordering.hpp"
#include "macro/macro_recorder.hpp"
#include "rout/drill_order.hpp"
#include "rout/ui/drill_commands.hpp"
#include "sample_skip.hpp"
#include "view/navigate/navigator_state.hpp"

#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Drives the Drill menu's commands through real menu clicks and compares the holes of layer 1
// before and after. DrillGroups takes the snapshots, and TotalLength and StepCount derive from
// them the lengths and marker count the commands should report. The fixture installs the commands
// and starts the window, then AddDrillCommandSteps queues the menu clicks and the chooser's
// answer, which happen only when the test calls Run. What the chooser showed comes back in
// `chosen`, and message boxes collect in `boxes`, so a test clears `boxes` before the run it wants
// to judge.
const QString kBoardFolder =
    QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-older")));

// The holes of every drill-hole group of layer 1, group by group.
std::vector<std::vector<lPOINT>> DrillGroups() {
    SET_OF_SMALL_INTS layer;
    layer.Set(1, true);
    std::vector<std::vector<lPOINT>> groups;
    // The points are copied out in list order, so a snapshot outlives a later sort, and comparing
    // two snapshots checks the sequence of the holes as well as their positions.
    ForEachDrillHoleGroup(layer, {kUnselectedBank}, [&](REGION& group) {
        groups.emplace_back();
        // The cast below relies on each record of a drill-hole group being a FLASH_RECORD.
        for (ELEMENT_RECORD* r = group.records; r != nullptr; r = r->next) {
            groups.back().push_back(static_cast<FLASH_RECORD*>(r)->point);
        }
    });
    return groups;
}

// One step from each hole to the next of its group.
std::size_t StepCount(const std::vector<std::vector<lPOINT>>& groups) {
    std::size_t steps = 0;
    for (const std::vector<lPOINT>& holes : groups) {
        // size() is unsigned, so an empty group must be caught before subtracting 1 or the count
        // would wrap. Groups of 4, 0 and 3 holes give 3 + 0 + 2 = 5 steps.
        steps += holes.empty() ? 0 : holes.size() - 1;
    }
    return steps;
}

// Measures each group by itself, so the move from the last hole of one group to the first of the
// next is not counted, just as StepCount leaves it out.
double TotalLength(const std::vector<std::vector<lPOINT>>& groups) {
    double total = 0;
    for (const std::vector<lPOINT>& holes : groups) {
        total += PointListLength(holes);
    }
    return total;
}

// The boxes are recorded and answered by the shell fixture.
class DrillMenuTest : public ShellTest {
protected:
    DrillMenuTest() {
        // GoogleTest builds a new fixture for each test, while the static initializer runs once
        // per process, so the commands are installed a single time.
        static const bool installed = (InstallDrillCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        // Mouse and key input goes through the window system, so the window has to be on screen
        // before a test sends it.
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }

    // The command from the menus with the mouse, then `key` (Enter by
    // default) in the drill layer chooser, whose only layer is picked first.
    void AddDrillCommandSteps(UserSteps& steps, int id, const QString& title,
                              Qt::Key key = Qt::Key_Return) {
        const std::vector<QAction*> path =
            MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(id));
        // The last entry of the path is the command and the one before it is its menu, so the
        // index below needs this length check first. ASSERT_GE also requires the helper to return
        // void.
        ASSERT_GE(path.size(), 3U);
        EXPECT_EQ(path[path.size() - 2]->text(), QStringLiteral("Drill"));
        AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
        steps.Then(
            "the chooser " + title.toStdString(),
            [title] {
                // The cast gives null for another kind of window, so the step goes on only once
                // the right chooser is on top.
                auto* chooser = dynamic_cast<CPickDrillLayerDlg*>(TopWindow());
                return chooser != nullptr && chooser->windowTitle() == title;
            },
            [this, key] {
                auto& chooser = dynamic_cast<CPickDrillLayerDlg&>(*TopWindow());
                // The list is examined before the key is pressed, because the key closes the
                // dialog. The result goes into a member since this lambda runs after the helper
                // has returned.
                chosen = chooser.List().count() == 1 && chooser.List().item(0)->isSelected() &&
                         chooser.List().item(0)->data(Qt::UserRole).toInt() == 1;
                PressKey(key);
            });
    }

    bool chosen = false;
};

TEST_F(DrillMenuTest, TheDrillItemsCarryTheirTextsAndPromptsAndWaitForElements) {
    struct Item {
        int id;
        const char* text;
        const char* prompt;
    };
    const Item items[] = {
        {kCmdShowDrillPath, "Sho&w Path...",
         "Show the path given by the current order of the holes"},
        {kCmdProximitySortLowerLeft, "&Proximity Sort LL...",
         "Sort the holes by proximity (from each hole to closest) starting from lower-left"},
        {kCmdProximitySortUpperLeft, "Proximity Sort &UL...",
         "Sort the holes by proximity (from each hole to closest) starting from upper-left"},
        {kCmdSerpentineSort, "&Serpentine Sort...", "Sort the holes using a serpentine path"},
        {kCmdSerpentineSortX, "Serpentine Sort &X...", "Seprentine X first"},
        {kCmdSerpentineSortY, "Serpentine Sort &Y...", "Serpentine Y first"},
    };
    Frame().Commands().UpdateEnablers();
    for (const Item& item : items) {
        const QAction* action = Frame().Commands().Find(item.id);
        ASSERT_NE(action, nullptr) << item.id;
        EXPECT_EQ(action->text().toStdString(), item.text);
        EXPECT_EQ(action->statusTip().toStdString(), item.prompt);
        EXPECT_FALSE(action->isEnabled()) << item.text << " on an empty job";
    }
}

TEST_F(DrillMenuTest, ProximitySortLowerLeftShortensThePathAndShowPathShowsItsLength) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_EQ(OpenFromMenu(kBoardFolder, R"("chibi_2024.drl")", 1), "");

    const std::vector<std::vector<lPOINT>> before = DrillGroups();
    // With two groups or more, the test also shows that each group is sorted by itself.
    ASSERT_GE(before.size(), 2U);
    std::vector<std::vector<lPOINT>> expected = before;
    for (std::vector<lPOINT>& holes : expected) {
        // The expected order comes from calling the ordering function directly on the copies, so
        // the test ties the command to that function and does not judge the ordering
        // independently.
        OrderPointsNearest(holes);
    }
    const double oldLength = TotalLength(before);
    const double newLength = TotalLength(expected);
    // The result box can only say "shorter" if the sort gains something, and a strictly greater
    // old length also keeps the division below from having a zero divisor.
    ASSERT_LT(newLength, oldLength);

    boxes.clear();
    UserSteps sort;
    AddDrillCommandSteps(sort, kCmdProximitySortLowerLeft, QStringLiteral("Sort Drill Holes"));
    sort.Then("the result box", [this] { return !boxes.empty() && TopWindow() == nullptr; }, {});
    ASSERT_EQ(sort.Run(), "");
    EXPECT_TRUE(chosen);
    // A path going from 200 to 150 gives (1 - 0.75) * 100, reported as 25% shorter.
    const int percent = RoundToInt((1 - newLength / oldLength) * 100);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0], "New path is " + std::to_string(percent) + "% shorter.\nPath length = " +
                            FormatLengthDouble(newLength) + " " + std::string(CurrentUnitsName()));
    EXPECT_EQ(DrillGroups(), expected);

    // The sort showed the path in the drill-path navigator; Show Path, checked
    // while it shows, closes it.
    QAction& showPath = *Frame().Commands().Find(kCmdShowDrillPath);
    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(showPath.isChecked());
    EXPECT_EQ(view::TheNavigator().kind, view::kNavigatorDrillPath);
    EXPECT_EQ(Markers().items.size(), StepCount(expected));
    UserSteps close;
    // Closing opens no chooser, so only the menu clicks are queued here.
    AddMenuChoiceSteps(close, *Frame().menuBar(), MenuPathTo(*Frame().menuBar(), &showPath));
    close.Then("the navigator closed",
               [] { return view::TheNavigator().kind == view::kNavigatorNone; }, {});
    ASSERT_EQ(close.Run(), "");
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(showPath.isChecked());

    // The wait below ends when pane 1 has text, so old text must go first or it could end too
    // early. `chosen` is reset for the same reason: the first run left it true.
    ClearStatusText();
    chosen = false;
    UserSteps show;
    AddDrillCommandSteps(show, kCmdShowDrillPath, QStringLiteral("Display Drill Path"));
    show.Then("the status text", [this] { return TopWindow() == nullptr && !Pane(1).empty(); }, {});
    ASSERT_EQ(show.Run(), "");
    EXPECT_TRUE(chosen);
    EXPECT_EQ(Pane(1), "Path length = " + FormatLengthDouble(newLength));
    // Still the sort's single box: Show Path reports its length in the status pane instead.
    EXPECT_EQ(boxes.size(), 1U);
    EXPECT_EQ(view::TheNavigator().kind, view::kNavigatorDrillPath);
    view::ClearMarkers(view::TheNavigator(), Markers(), CurrentJob().violations);
}

// A script replays the command as the user ended it, so the statement is
// recorded with the empty layer set even when the chooser is cancelled.
TEST_F(DrillMenuTest, CancellingTheChooserStillRecordsTheSortAndSortsNothing) {
    ASSERT_EQ(OpenFromMenu(QStringLiteral(KV_TEST_DATA_DIR "/nc"), R"("two_rout_tools.rou")", 1),
              "");
    const std::vector<std::vector<lPOINT>> before = DrillGroups();

    TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId);
    boxes.clear();
    UserSteps sort;
    AddDrillCommandSteps(sort, kCmdSerpentineSortX, QStringLiteral("Sort Drill Holes"),
                         Qt::Key_Escape);
    sort.Then("the chooser closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(sort.Run(), "");
    // The text is copied out before the recorder is reset.
    const std::string recorded = TheMacroRecorder().text;
    TheMacroRecorder().Reset();
    // The layer was listed and selected when Esc was pressed, so the empty layer set in the
    // statement comes from the cancel.
    EXPECT_TRUE(chosen);
    EXPECT_EQ(recorded, "\tCAM.SortDrillHoles( \"\", 2, True )\r\n");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(DrillGroups(), before);
}

} // namespace

} // namespace kv
