// Tools ▸ Stencil Apertures ▸ Check Plot of the real main window: the options,
// an area picked on the view and named, the file named as the tool ends.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "generate/ui/stencil_check_plot.hpp"
#include "job/settings/cam_settings.hpp"
#include "test_fonts.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"

#include <QDir>
#include <QFileDialog>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace kv {
namespace {

// Openings 100000 x 400000 on layer 1 (STU) over equal paste pads on layer 2
// (SPU), three of them 200000 apart; no copper layer.
class StencilCheckPlotToolTest : public ShellTest {
protected:
    StencilCheckPlotToolTest() {
        static const bool installed = (InstallStencilCheckPlotTool(), true);
        (void)installed;
        fonts_.Write("dmpl", StandardFont(EveryCharacterGlyphs()));
        EXPECT_TRUE(Start());
        // The picks are mouse clicks on the view, so the window has to be on screen before the
        // steps begin.
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        BoardDCodes().SetDCodeShape(20, MakeShape(kShapeRect, 100'000, 400'000));
        for (const int layer : {1, 2}) {
            for (const std::int32_t x : {0, 200'000, 400'000}) {
                OpenRegion({kUnselectedBank, layer, 1}, kFlash, BoardDCodes().GetDCodeIndex(20));
                AddFlashElement({x, 0});
            }
            // The tool finds its layers by type and visibility, so both must be typed and shown
            // before the command is chosen.
            SetLayerType(layer, layer == 1 ? 146 : 11);
            SetLayerFlagBits(layer, true, kLayerVisible);
        }
    }
    ~StencilCheckPlotToolTest() override {
        CamSettings() = saved_;
        // The destructor also runs when an ASSERT ends the test early, so the folder does not stay
        // behind.
        QDir(folder_).removeRecursively();
    }

    static bool Titled(const char* title) {
        return TopWindow() != nullptr && TopWindow()->windowTitle() == QString::fromUtf8(title);
    }

    TEST_FONT_FOLDER fonts_;
    CAM_SETTINGS saved_ = CamSettings();
    // The process id keeps test processes that run at the same time out of each other's folder.
    QString folder_ =
        QDir::tempPath() + "/kv_checkplot_" + QString::number(QCoreApplication::applicationPid());
};

} // namespace

TEST_F(StencilCheckPlotToolTest, AnAreaPickedAndNamedEndsInTheFile) {
    ASSERT_TRUE(QDir().mkpath(folder_));
    const std::string path = (folder_ + "/plot.csv").toStdString();
    // The steps run in the order given, each waiting for its condition: accept the options, pick
    // the area, name it, end the tool, name the file.
    const std::string result = ChooseCommand(kCmdStencilCheckPlot, [&](UserSteps& steps) {
        steps
            .Then(
                "the options", [] { return Titled("Stencil Checkplot Options"); },
                [] { PressKey(Qt::Key_Return); })
            .Then(
                "the tool",
                [] {
                    // Both conditions are needed: the tool must be current, and the options dialog
                    // must be gone so that the clicks reach the view.
                    return TopWindow() == nullptr &&
                           view::Tools().current.command == kCmdStencilCheckPlot;
                },
                [this] {
                    // Clicks pick where the mouse is.
                    view::SetCrosshairFollowsMouseOption(true);
                    // The zoomed area is wider than the box picked below, so both corners can be
                    // clicked.
                    view::ZoomToRect(view::TheView(), {-400'000, -600'000, 800'000, 600'000}, 0,
                                     false);
                    // Paints at once instead of at the next turn of the event loop, so the new
                    // zoom is drawn before the clicks.
                    Frame().View().viewport()->repaint();
                    // The clicks are opposite corners of the area. The openings span -50000 to
                    // 450000 in x and -200000 to 200000 in y, so the box clears them by 50000 at
                    // the sides and 100000 above and below.
                    ClickViewAt({-100'000, -300'000});
                    ClickViewAt({500'000, 300'000});
                })
            .Then(
                "the text for the box", [] { return Titled("Text for box"); },
                [] {
                    Type(QStringLiteral("U1"));
                    PressKey(Qt::Key_Return);
                })
            .Then(
                "the label", [] { return TopWindow() == nullptr; },
                [this] { PressKey(Frame(), Qt::Key_Escape); })
            .Then(
                "the file", [] { return ShownFileDialog() != nullptr; },
                [&] {
                    // An open completer list could take the keys meant for the dialog, so it is
                    // closed before typing.
                    CloseCompleterPopup();
                    Type(QString::fromStdString(path));
                    PressKey(Qt::Key_Return);
                });
    });
    ASSERT_EQ(result, "");
    EXPECT_EQ(view::Tools().current.command, view::kNoTool);
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // Only the start of the row is checked: the name given to the box, then the separator. A file
    // that could not be opened leaves the text empty and fails here.
    EXPECT_EQ(text.str().substr(0, 4), "U1, ");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Checkplot data saved to " + path);
}

} // namespace kv
