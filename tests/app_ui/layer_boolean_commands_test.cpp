#include "../board/board_dump.hpp"
#include "app/document/open_document.hpp"
#include "app/document/open_files.hpp"
#include "app/menus/command_ids.hpp"
#include "app/menus/main_menu_layout.hpp"
#include "app/ui/dialogs/layer_pickers.hpp"
#include "board/store/board_database.hpp"
#include "progress_window.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/ui/view_window.hpp"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

using LayerBooleanCommandsTest = ShellTest;

// The union of a real board's two copper layers runs for minutes: it shows
// the progress window, and Escape pressed on the main window meanwhile ends
// it soon with the board as it was.
TEST_F(LayerBooleanCommandsTest, EscapeCancelsAUnionOfTwoCopperLayers) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(Start());
    const std::string lime = SampleBoardPath("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.");
    ASSERT_TRUE(OpenChosenFiles({lime + "GBL", lime + "GTL"}));
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    const std::vector<std::string> before = DumpBoard();

    EscapeOnProgress user(Frame().windowHandle(), 200, [] {
        auto* picker = dynamic_cast<CPickTwoLayersDlg*>(QApplication::activeModalWidget());
        if (picker != nullptr) {
            QTest::keyClick(picker->windowHandle(), Qt::Key_Return);
        }
        return picker != nullptr;
    });
    const std::vector<QAction*> path =
        MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdLayersOr));
    ASSERT_FALSE(path.empty());
    UserSteps steps;
    AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    EXPECT_EQ(steps.Run(), "");
    user.Stop();

    ASSERT_TRUE(user.Pressed());
    EXPECT_LT(user.MillisecondsSinceEscape(), 2000);
    EXPECT_EQ(ShownProgressWindow(), nullptr);
    EXPECT_EQ(Pane(1), "Aborted");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(DumpBoard(), before);
}

// On the demo board layer 4 is negative and layer 1 is paint, scratch and
// paint. Escape pressed while the refused intersection's progress window
// shows is never read by it: it must not stop the next command, nor cut short
// the render of the view after that.
TEST_F(LayerBooleanCommandsTest, AnEscapeTheRefusedIntersectionNeverReadStopsNothingLater) {
    ASSERT_TRUE(Start());
    std::filesystem::copy(KV_TEST_DATA_DIR "/../../samples/demo", root + "/demo");
    ASSERT_TRUE(OpenDocumentFile(root + "/demo"));
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));

    EscapeOnProgress user(Frame().windowHandle(), 0, [] {
        auto* picker = dynamic_cast<CPickTwoLayersDlg*>(QApplication::activeModalWidget());
        if (picker != nullptr) {
            picker->FirstCombo().setCurrentIndex(picker->FirstCombo().findData(4));
            picker->SecondCombo().setCurrentIndex(picker->SecondCombo().findData(1));
            QTest::keyClick(picker->windowHandle(), Qt::Key_Return);
        }
        return picker != nullptr;
    });
    EXPECT_EQ(ChooseCommand(kCmdLayersAnd), "");
    user.Stop();
    ASSERT_TRUE(user.Pressed());
    EXPECT_EQ(boxes, std::vector<std::string>{"Can't intersect negative layer 4"});

    SetCurrentLayer(1);
    EXPECT_EQ(ChooseCommand(kCmdOptimizeLayer), "");
    EXPECT_EQ(Pane(1), "2 polarity switches eliminated");
    RunEventsUntil([] { return false; }, 200);
    const QImage shown = Frame().View().Surface().copy();
    ViewService().RedrawView();
    ASSERT_TRUE(Frame().View().RenderNow());
    EXPECT_EQ(shown, Frame().View().Surface());
}

} // namespace

} // namespace kv
