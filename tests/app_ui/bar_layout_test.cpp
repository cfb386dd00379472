/*
 * Checks how the main frame arranges its bars: the default layout, the commands that show and hide
 * bars, what survives a restart, and the actions behind the buttons. The fixture's constructor
 * starts the program, so a test body begins with a shown, active window. A restart is Exit()
 * followed by StartShown() in the same process, so a test that wants to prove something came from
 * the store must first clear what memory still holds. Tests that expect messages call
 * SetMessageLevel(1) and then compare the texts collected in boxes.
 */
#include "app/frame/bar_layout_keys.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_identity.hpp"
#include "app/shell/program_objects.hpp"
#include "app/ui/bars/bar_buttons.hpp"
#include "app/ui/bars/bar_commands.hpp"
#include "app/ui/bars/bar_layout.hpp"
#include "foundation/files/registry.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/format.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/ui/navigation_window.hpp"

#include <QDockWidget>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace kv {

namespace {

// The test screen's size (the offscreen configuration of these tests).
constexpr int kScreenWidth = 1600;
// The two sizes form the store sections looked up for the current screen, so they have to match
// it; with a wrong size, the check that a section is absent would pass without proving anything.
constexpr int kScreenHeight = 1000;

// Both the arrangement of a first start and the result of the Common command, so the two are
// compared with the same set.
const std::set<BarId> kCommonSeven{BarId::kMain,     BarId::kAddOns, BarId::kCurrent,
                                   BarId::kPosition, BarId::kScreen, BarId::kLayers,
                                   BarId::kEditing};

class BarLayoutTest : public ShellTest {
protected:
    // Uses EXPECT because the fatal ASSERT macros return from the function and cannot be used in a
    // constructor.
    BarLayoutTest() { EXPECT_TRUE(StartShown()); }

    // False when the program does not start or its window does not become active in time.
    bool StartShown() {
        if (!Start()) {
            return false;
        }
        Frame().activateWindow();
        return RunEventsUntil([this] { return Frame().isActiveWindow(); });
    }
    void Restart() {
        Exit();
        EXPECT_TRUE(StartShown());
    }

    // Serves the bars that are tool bars; the Layers bar is a dock widget and its area is asked
    // through Dock().
    QToolBar& ToolBar(BarId id) { return *Frame().Bars().ToolBar(id); }
    QWidget& Bar(BarId id) { return *Frame().Bars().Bar(id); }
    std::set<BarId> Shown() {
        std::set<BarId> shown;
        for (const BarDescription& bar : MainFrameBarTable()) {
            // A widget counts as visible only while its window is shown too, so this set means
            // nothing before StartShown() has succeeded.
            if (Bar(bar.id).isVisible()) {
                shown.insert(bar.id);
            }
        }
        return shown;
    }
    // The bar's top edge in the frame: bars of one row share it.
    int Row(BarId id) { return Bar(id).geometry().top(); }

    static std::string Root() { return GetRegistryRootPath(RunningAppIdentity()); }
    // The section with the screen size an arrangement was saved for; the arrangement itself lies
    // in the separate section named by BarLayoutSection.
    static std::string Summary(int width, int height) {
        return Root() + "/" + BarLayoutSummarySection(width, height);
    }

    // Top: Main, Current and Add-ons in one row, with Main left of Current. Bottom: Position and
    // Screen in one row. Layers is docked at the left, Editing stands at the right, and the
    // navigation window is closed. The order of the bars is checked for Main and Current alone.
    void ExpectDefaultLayout() {
        EXPECT_EQ(Shown(), kCommonSeven);
        EXPECT_EQ(Frame().toolBarArea(&ToolBar(BarId::kMain)), Qt::TopToolBarArea);
        EXPECT_EQ(Frame().toolBarArea(&ToolBar(BarId::kCurrent)), Qt::TopToolBarArea);
        EXPECT_EQ(Frame().toolBarArea(&ToolBar(BarId::kAddOns)), Qt::TopToolBarArea);
        EXPECT_EQ(Row(BarId::kCurrent), Row(BarId::kMain));
        EXPECT_EQ(Row(BarId::kAddOns), Row(BarId::kMain));
        EXPECT_LT(Bar(BarId::kMain).x(), Bar(BarId::kCurrent).x());
        EXPECT_EQ(Frame().toolBarArea(&ToolBar(BarId::kPosition)), Qt::BottomToolBarArea);
        EXPECT_EQ(Frame().toolBarArea(&ToolBar(BarId::kScreen)), Qt::BottomToolBarArea);
        EXPECT_EQ(Row(BarId::kScreen), Row(BarId::kPosition));
        EXPECT_EQ(Frame().dockWidgetArea(Frame().Bars().Dock(BarId::kLayers)),
                  Qt::LeftDockWidgetArea);
        EXPECT_EQ(Frame().toolBarArea(&ToolBar(BarId::kEditing)), Qt::RightToolBarArea);
        EXPECT_EQ(view::NavigationWindow(), nullptr);
    }
};

TEST_F(BarLayoutTest, AFirstStartShowsTheDefaultArrangement) {
    ExpectDefaultLayout();
    EXPECT_EQ(Frame().State(), kFrameLayoutRestored);
}

TEST_F(BarLayoutTest, TheGroupCommandsShowAllNoneOrTheCommonBars) {
    Choose(kCmdBarsAllOff);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(view::NavigationWindow(), nullptr);
    Choose(kCmdBarsAllOn);
    EXPECT_EQ(Shown().size(), MainFrameBarTable().size());
    // The literal count is checked beside the table's size, because a bar dropped from the table
    // would shrink both sides of the comparison above.
    EXPECT_EQ(Shown().size(), 16U);
    EXPECT_NE(view::NavigationWindow(), nullptr);
    Choose(kCmdBarsCommon);
    EXPECT_EQ(Shown(), kCommonSeven);
    EXPECT_EQ(view::NavigationWindow(), nullptr);
}

// Each bar's menu item hides and shows it, checked while it shows.
TEST_F(BarLayoutTest, ABarsToggleFollowsItsBar) {
    // A bar's id is also the id of the menu command that toggles it, hence the casts. Routing is
    // not among the common bars, so the first choice shows it and the second hides it.
    QAction* toggle = Frame().Commands().Find(static_cast<int>(BarId::kRouting));
    EXPECT_EQ(toggle->text(), "Routing");
    Choose(static_cast<int>(BarId::kRouting));
    EXPECT_TRUE(Bar(BarId::kRouting).isVisible());
    EXPECT_TRUE(toggle->isChecked());
    Choose(static_cast<int>(BarId::kRouting));
    EXPECT_FALSE(Bar(BarId::kRouting).isVisible());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(Frame().Commands().Find(static_cast<int>(BarId::kAddOns))->text(),
              "Additiona; Tools");
    EXPECT_EQ(Frame().Commands().Find(static_cast<int>(BarId::kFavorites))->text(),
              "Favorite Comman&ds");
}

TEST_F(BarLayoutTest, AMovedBarKeepsItsPlaceOnlyOnTheSameScreenSize) {
    // Adding a tool bar the frame already has moves it, here from the bottom area to the top.
    // Position is shown by default, so choosing it hides it, which makes two changes to look for
    // after the restart.
    Frame().addToolBar(Qt::TopToolBarArea, &ToolBar(BarId::kScreen));
    Choose(static_cast<int>(BarId::kPosition));
    Choose(kCmdToggleNavigation);
    ASSERT_NE(view::NavigationWindow(), nullptr);
    view::NavigationWindow()->setGeometry(300, 240, 230, 170);
    Exit();
    // Only the store knows where the window was.
    view::SetNavigationWindowPlacement({});
    ASSERT_TRUE(StartShown());
    EXPECT_EQ(Frame().toolBarArea(&ToolBar(BarId::kScreen)), Qt::TopToolBarArea);
    EXPECT_FALSE(Bar(BarId::kPosition).isVisible());
    EXPECT_TRUE(Bar(BarId::kMain).isVisible());
    ASSERT_NE(view::NavigationWindow(), nullptr);
    EXPECT_EQ(view::NavigationWindow()->geometry(), QRect(300, 240, 230, 170));

    // The same arrangement kept under another screen size only.
    Exit();
    // Read after Exit(), by which time the arrangement has been saved. The same bytes are then
    // stored for 1280 x 1024 with a matching summary, and every other saved layout is deleted, so
    // the screen size is all that can keep the next start from using them.
    const std::string saved = Root() + "/" + BarLayoutSection(kScreenWidth, kScreenHeight);
    REG_VALUE_BUFFER state;
    ASSERT_TRUE(ReadValue(saved, std::string(kBarLayoutStateValue), state, HKEY_CURRENT_USER));
    ASSERT_TRUE(DeleteSavedBarLayouts(Root()));
    ASSERT_TRUE(WriteValue(Root() + "/" + BarLayoutSection(1280, 1024),
                           std::string(kBarLayoutStateValue), state, HKEY_CURRENT_USER));
    ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, Summary(1280, 1024),
                              std::string(kBarLayoutScreenCXValue), 1280));
    ASSERT_TRUE(StartShown());
    // The default places are back: the saved state of the other size was not applied to this 1600
    // x 1000 screen.
    EXPECT_EQ(Frame().toolBarArea(&ToolBar(BarId::kScreen)), Qt::BottomToolBarArea);
    EXPECT_TRUE(Bar(BarId::kPosition).isVisible());
    EXPECT_EQ(view::NavigationWindow(), nullptr);
}

TEST_F(BarLayoutTest, DefaultAsksForARestartAndTheNextStartHasTheDefaultLayout) {
    Frame().addToolBar(Qt::TopToolBarArea, &ToolBar(BarId::kScreen));
    Choose(kCmdBarsAllOn);
    // This restart proves that the changed arrangement had really been stored; otherwise the
    // default layout at the end could simply mean that nothing was ever saved.
    Restart();
    ASSERT_EQ(Frame().toolBarArea(&ToolBar(BarId::kScreen)), Qt::TopToolBarArea);
    ASSERT_NE(view::NavigationWindow(), nullptr);
    SetMessageLevel(1);
    Choose(kCmdBarsDefault);
    EXPECT_EQ(boxes,
              std::vector<std::string>{FormatString(kBarsDefaultRestartText, ProductName())});
    Restart();
    ExpectDefaultLayout();
    // The summary for this screen is gone as well, and the start that showed the default layout
    // did not write it again.
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, Summary(kScreenWidth, kScreenHeight)));
}

TEST_F(BarLayoutTest, TheIconSizeSpeaksOnlyWhenItChangesAndTakesEffectAtTheNextStart) {
    SetMessageLevel(1);
    EXPECT_EQ(ToolBar(BarId::kMain).iconSize(), QSize(24, 24));
    // 24 is already the size in use, so choosing it must stay silent; the change to 32 brings the
    // one message.
    Choose(kCmdIconSize24);
    EXPECT_TRUE(boxes.empty());
    Choose(kCmdIconSize32);
    EXPECT_EQ(boxes, std::vector<std::string>{FormatString(kIconSizeRestartText, ProductName())});
    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(Frame().Commands().Find(kCmdIconSize32)->isChecked());
    EXPECT_FALSE(Frame().Commands().Find(kCmdIconSize24)->isChecked());
    // The command is checked at 32 while the bars on screen keep 24 until the restart.
    EXPECT_EQ(ToolBar(BarId::kMain).iconSize(), QSize(24, 24));
    Restart();
    EXPECT_EQ(ToolBar(BarId::kMain).iconSize(), QSize(32, 32));
    EXPECT_EQ(ToolBar(BarId::kEditing).iconSize(), QSize(32, 32));
    // Puts the setting back to the 24 the test began with.
    CamSettings().Set(settings::kToolbarIconSize, std::int32_t{24});
}

TEST_F(BarLayoutTest, AStoreThatCannotBeWrittenIsReportedOnceAndTheLayoutStillLoads) {
    Frame().addToolBar(Qt::TopToolBarArea, &ToolBar(BarId::kScreen));
    // Boxes from the start on: the settings file keeps the message level.
    SetMessageLevel(1);
    // Exits while writing still works, so the moved Screen bar reaches the store; only then are
    // writes made to fail for the next start.
    Exit();
    system.fileWriter.failWrites = true;
    ASSERT_TRUE(StartShown());
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes.front(), FormatString(kRegistryAccessProblemText,
                                          "The key could not be written.", UserStoreFile()));
    // Reading is not affected by the failing writes, so the stored place of the bar is still
    // applied.
    EXPECT_EQ(Frame().toolBarArea(&ToolBar(BarId::kScreen)), Qt::TopToolBarArea);
    Exit();
    // Set back before the fixture is torn down, so that writes work again from there on.
    system.fileWriter.failWrites = false;
}

TEST_F(BarLayoutTest, ButtonsAreTheirCommandsActions) {
    const QList<QAction*> main = ToolBar(BarId::kMain).actions();
    ASSERT_EQ(main.size(), 12);
    // Compares pointers: the button is the very action the menus use, so its enabled and checked
    // state cannot drift from the command's.
    EXPECT_EQ(main.front(), Frame().Commands().Find(kCmdFileNew));
    EXPECT_TRUE(main.front()->isEnabled());
    EXPECT_TRUE(Frame().Commands().Find(kCmdFilePrint)->isEnabled());
    EXPECT_EQ(ToolBar(BarId::kEditing).actions().size(), 15);
    EXPECT_EQ(ToolBar(BarId::kInsert).actions().size(), 19);
    EXPECT_EQ(ToolBar(BarId::kRouting).actions().size(), 15);
    EXPECT_EQ(ToolBar(BarId::kMacro).actions().size(), 8);
    EXPECT_EQ(ToolBar(BarId::kVisibility).actions().size(), 16);
    EXPECT_EQ(ToolBar(BarId::kScreen).actions().size(), 15);
    const QList<QAction*> addOns = ToolBar(BarId::kAddOns).actions();
    ASSERT_EQ(addOns.size(), 3);
    EXPECT_EQ(addOns[0], Frame().Commands().Find(kCmdAddOnCorvalent));
    EXPECT_EQ(addOns[1], Frame().Commands().Find(kCmdAddOnQuintaroof));
    EXPECT_EQ(addOns[2], Frame().Commands().Find(kCmdAddOnMistrabel));
    // The user's own bars start with their default button.
    for (const BarId own : {BarId::kFavorites, BarId::kCustomScripts}) {
        EXPECT_EQ(ToolBar(own).actions().size(), 1);
    }
    // The script list's four buttons, its list and its run button.
    EXPECT_EQ(ToolBar(BarId::kScripts).actions().size(), 6);
    // Alt+1..9 run the Favorites bar's buttons that exist.
    Frame().Commands().UpdateEnablers();
    for (int id = kCmdFavoriteFirst; id <= kCmdFavoriteLast; ++id) {
        ASSERT_NE(Frame().Commands().Find(id), nullptr);
        // The Favorites bar holds just its one default button, so the first of these commands is
        // enabled and the others exist but stay disabled.
        EXPECT_EQ(Frame().Commands().Find(id)->isEnabled(), id == kCmdFavoriteFirst);
    }

    // The Main bar's Selection button shows the Selection bar, clicked.
    QWidget* selection =
        ToolBar(BarId::kMain)
            .widgetForAction(Frame().Commands().Find(static_cast<int>(BarId::kSelection)));
    ASSERT_NE(selection, nullptr);
    ClickOn(*selection);
    EXPECT_TRUE(Bar(BarId::kSelection).isVisible());
    EXPECT_TRUE(qobject_cast<QToolButton*>(selection)->isChecked());
}

TEST_F(BarLayoutTest, TheGridButtonShowsTheSpacing) {
    // The button is found by its object name, which is its numeric id written as decimal text.
    auto* grid =
        ToolBar(BarId::kScreen).findChild<QToolButton*>(QString::number(kGridSpacingButton));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->text().toStdString(), view::FormatGridSpacing(false));
    // Guards the comparison above, which would also hold if both texts were empty.
    EXPECT_FALSE(grid->text().isEmpty());
}

} // namespace

} // namespace kv
