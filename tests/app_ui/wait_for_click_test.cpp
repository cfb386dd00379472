/*
 * Runs a script macro inside the started program and plays the user who answers its two waits,
 * once with a click and once with Escape. The macro stays suspended in WaitForClick while the test
 * pumps events, so each step waits for an effect it can see before giving the next input. The
 * macro's answers travel back as layer names, which the test compares with the crosshair. A second
 * test only looks up members in the script server table.
 */
#include "app/menus/command_ids.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/text/macro_args.hpp"
#include "macro/macro_recorder.hpp"
#include "script/automation/dispatch_object.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_table.hpp"
#include "script/ui/basic_host.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/input/tool_control.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/view_window.hpp"

#include <QTest>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// A macro that waits for two clicks and names layers 5 and 6 after what
// each wait answered.
class WaitForClickTest : public ShellTest {
protected:
    // The window has to be active before input is sent, as the Escape key goes through its window
    // handle. The crosshair option is switched on because the test later reads the clicked point
    // from the crosshair.
    WaitForClickTest() {
        EXPECT_TRUE(Start());
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        view::SetCrosshairFollowsMouseOption(true);
    }
    // The option and the recorder are shared by the whole process, so a test that left them
    // changed would affect the next one.
    ~WaitForClickTest() override {
        view::SetCrosshairFollowsMouseOption(false);
        TheMacroRecorder().Reset();
    }

    // Another client's call, made while the macro waits.
    static ScriptVariant Call(const char* name, int kind, std::vector<ScriptVariant> arguments) {
        // The id is dereferenced unchecked, so the name must be one the table knows.
        DispatchTable& table = ScriptServerTable();
        ScriptObjectFields fields;
        return table.Invoke(fields, *table.IdOfName(name), kind, arguments);
    }
};

TEST_F(WaitForClickTest, TheMacroGetsTheClickedPointThenNothingAfterEscape) {
    const std::string path = root + "/wait.bas";
    // The stream is a temporary that closes at the end of the statement, so the macro is complete
    // on disk before it is run.
    std::ofstream(path)
        << "Sub Main\r\n\tDim CAM As New Kelvarine.Tool\r\n"
           "\tCAM.LayerName(5) = \"[\" & CAM.WaitForClick(\"Pick a point\") & \"]\"\r\n"
           "\tCAM.LayerName(6) = \"[\" & CAM.WaitForClick(\"Again\") & \"]\"\r\n"
           "End Sub\r\n";
    TheMacroRecorder().SetMacroFile(path);
    Choose(kCmdMacroRun);
    ASSERT_TRUE(RunEventsUntil([] { return view::IsWaitingForPoint(); }));
    EXPECT_EQ(view::Tools().current.command, view::kToolWaitForPoint);
    EXPECT_TRUE(RunEventsUntil([&] { return Pane(0) == "Pick a point"; })) << Pane(0);

    // Served meanwhile: a second wait answers nothing at once.
    EXPECT_EQ(Call("WaitForClick", kDispatchMethod, {std::string("other")}).ToText(), "");
    EXPECT_EQ(Call("LayerName", kDispatchGet, {5}).ToText(), LayerDesc(5).name);

    const lPOINT target = view::TheView().centre;
    ClickViewAt(target);
    // The macro puts brackets around the answer, so the name becomes non-empty even if the wait
    // answered nothing.
    ASSERT_TRUE(RunEventsUntil([] { return !LayerDesc(5).name.empty(); }));
    MACRO_ARGS clicked;
    clicked.AddPoint(view::TheView().crosshair.x, view::TheView().crosshair.y);
    EXPECT_EQ(LayerDesc(5).name, "[" + clicked.text + "]");
    // A click lands on a whole pixel, so the points are compared in pixels, with the two offsets
    // together at most 2.
    const lPOINT pixel = view::UnitsToPixel(view::TheView(), target.x, target.y);
    const lPOINT got = view::UnitsToPixel(view::TheView(), view::TheView().crosshair.x,
                                          view::TheView().crosshair.y);
    EXPECT_LE(std::abs(got.x - pixel.x) + std::abs(got.y - pixel.y), 2);

    // Escape must not be sent before the second wait has begun, or it would not be that wait it
    // ends.
    ASSERT_TRUE(RunEventsUntil([] { return view::IsWaitingForPoint(); }));
    QTest::keyClick(Frame().windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(RunEventsUntil([] { return !LayerDesc(6).name.empty(); }));
    EXPECT_EQ(LayerDesc(6).name, "[]");
    ASSERT_TRUE(RunEventsUntil([] { return !TheBasicHost()->IsMacroActive(); }));
    EXPECT_EQ(view::Tools().current.command, view::kNoTool);
    EXPECT_NE(Pane(0), "Again");
}

// The members the main window binds for scripts.
TEST_F(WaitForClickTest, TheMainWindowBindsItsMembers) {
    const DispatchTable& table = ScriptServerTable();
    for (const char* name :
         {"GetWindowHandle", "SetFocus", "ViewSelectionProperties", "SmallestCoveringRectangle"}) {
        EXPECT_TRUE(table.IsBound(*table.IdOfName(name))) << name;
    }
}

} // namespace
} // namespace kv
