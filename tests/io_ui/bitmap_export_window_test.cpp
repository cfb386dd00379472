// View ▸ Save As Bitmap in the real main window, driven by keys and mouse
// clicks sent through the window system.
#include "../app_ui/cam_script_run.hpp"
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/dialogs/board_layers_dialog.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/walks/board_extents.hpp"
#include "foundation/files/bmp_files.hpp"
#include "foundation/reporting/messages.hpp"
#include "io/open/open_file.hpp"
#include "io/ui/export_commands.hpp"
#include "io/ui/import_commands.hpp"
#include "io/ui/import_option_commands.hpp"
#include "sample_skip.hpp"
#include "view/overlays/view_frame.hpp"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

// Null unless the active modal widget is this dialog and is exposed, so the steps below can use it
// as their condition for going on.
CBoardLayersDialog* ShownBoardLayersDialog() {
    auto* dialog = dynamic_cast<CBoardLayersDialog*>(QApplication::activeModalWidget());
    return IsExposed(dialog) ? dialog : nullptr;
}

// Restores the global view frame that both tests overwrite, so that their frame does not carry
// over into later tests of the same process.
class BitmapExportWindowTest : public ShellTest {
protected:
    BitmapExportWindowTest() {
        // The three sets of commands are registered once per process, however many fixtures are
        // built.
        static const bool installed =
            (InstallExportCommands(), InstallImportOptionCommands(), InstallImportCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }
    ~BitmapExportWindowTest() override { view::TheFrame() = savedFrame_; }

private:
    // Initialised before the constructor body runs, so it holds the frame as it was before the
    // test set its own.
    view::VIEW_FRAME savedFrame_ = view::TheFrame();
};

// kicad-older's two copper layers opened, the frame around them: 33279
// from the View menu, both board layers kept in "Board Layers", a base name
// given through "&File", then OK writes one file per board layer.
TEST_F(BitmapExportWindowTest, FramePerBoardLayerFromTheViewMenuWritesTwoFiles) {
    KV_SKIP_WITHOUT_SAMPLES();
    const QString boardFolder =
        QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-older")));
    ASSERT_EQ(OpenFromMenu(boardFolder,
                           QStringLiteral("\"chibi_2024-F.Cu.gbr\" \"chibi_2024-B.Cu.gbr\""), 2),
              "");
    // The frame is the joint extent of layers 1 and 2, the two just opened, so both board layers
    // have something inside it.
    view::TheFrame().rect =
        GetLayerSetExtent(SET_OF_SMALL_INTS({[](int l) { return l <= 2; }}), true, true);

    const QString folder = QDir::cleanPath(QString::fromStdString(root));
    UserSteps steps;
    AddMenuChoiceSteps(
        steps, *Frame().menuBar(),
        MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdBitmapOfFrameByBoardLayer)));
    // Each step waits for its condition and then acts. The order follows the dialogs: Board
    // Layers, the file dialog on top of it, then Board Layers again.
    steps.Then(
        "&File clicked", [] { return ShownBoardLayersDialog() != nullptr; },
        [] {
            for (QPushButton* button : ShownBoardLayersDialog()->findChildren<QPushButton*>()) {
                // The text of a Qt button keeps its mnemonic ampersand, so the label has to be
                // compared with it.
                if (button->text() == QLatin1String("&File")) {
                    ClickOn(*button);
                }
            }
        });
    steps.Then(
        "the base name typed",
        [] {
            // The dialog being shown is not enough: typing starts once the focus is inside it, or
            // the first keys could go elsewhere.
            QWidget* focus = QApplication::focusWidget();
            return ShownFileDialog() != nullptr && focus != nullptr &&
                   ShownFileDialog()->isAncestorOf(focus);
        },
        [folder] {
            QFileDialog& dialog = *ShownFileDialog();
            // Empties the name field first, so that the typed path does not get appended to a
            // suggested name.
            PressKey(dialog, Qt::Key_A, Qt::ControlModifier);
            PressKey(dialog, Qt::Key_Delete);
            // An absolute path without an extension: the export adds "(L1).bmp" and "(L2).bmp" to
            // this base itself.
            TypeText(dialog, (folder + QStringLiteral("/panel")).toStdString());
            PressKey(dialog, Qt::Key_Return);
        });
    // Waits until the file dialog has gone and Board Layers is back, so that this Return presses
    // OK there and does not land in the file dialog.
    steps.Then(
        "OK in Board Layers",
        [] { return ShownFileDialog() == nullptr && ShownBoardLayersDialog() != nullptr; },
        [] { PressKey(Qt::Key_Return); });
    steps.Then("the export done", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    const std::string base = folder.toStdString() + "/panel";
    // The three dots are part of the message and stand for the differing middle of the names; the
    // files themselves are checked below.
    EXPECT_EQ(StatusText(), "2 file(s) generated: " + base + "...bmp");
    for (const char* file : {"(L1).bmp", "(L2).bmp"}) {
        const std::optional<BMP_IMAGE> image = LoadBitmapFile(base + file);
        ASSERT_TRUE(image) << file;
        EXPECT_GT(image->info.xPelsPerMeter, 0) << file;
        EXPECT_EQ(image->info.xPelsPerMeter, image->info.yPelsPerMeter) << file;
        // Fails if every pixel byte is zero, which is how a picture with nothing drawn in a single
        // colour of zeros would look.
        EXPECT_NE(std::count(image->pixels.begin(), image->pixels.end(), 0),
                  static_cast<std::ptrdiff_t>(image->pixels.size()))
            << file;
    }
}

// A BASIC script on the running program: the frame exported black on white
// at 1000 dpi, then a kind no keyword starts with, which the script sees as
// error 136 with no file written.
TEST_F(BitmapExportWindowTest, AScriptExportsTheFrameAndSeesBadArguments) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(
        OpenAnyFile(CurrentJob(), {.path = SampleBoardPath("kicad-older/chibi_2024-F.Cu.gbr")}));
    // Just layer 1 is open here, so the frame is its extent alone.
    view::TheFrame().rect =
        GetLayerSetExtent(SET_OF_SMALL_INTS({[](int l) { return l == 1; }}), true, true);
    const std::string good = root + "/frame.bmp";
    const std::string bad = root + "/bad.bmp";
    // The error number is zeroed first, so the printed 0 speaks for the first export. "Frames" is
    // one letter longer than the accepted "frame" and so cannot be an abbreviation of it.
    EXPECT_EQ(RunCamScript("CAM.LastErrorNumber = 0\n"
                           "CAM.PrintToBMPFile \"" +
                           good +
                           "\", \"frame\", \"\", \"Black on White\", 1000\n"
                           "Debug.Print CAM.LastErrorNumber\n"
                           "CAM.PrintToBMPFile \"" +
                           bad +
                           "\", \"Frames\", \"\", \"White\", 1000\n"
                           "Debug.Print CAM.LastErrorNumber\n"),
              "0\n136\n");
    const std::optional<BMP_IMAGE> image = LoadBitmapFile(good);
    ASSERT_TRUE(image);
    // 1000 dots per inch are 1000 / 0.0254 = 39370.08 dots per metre, stored as the whole number
    // 39370.
    EXPECT_EQ(image->info.xPelsPerMeter, 39370);
    EXPECT_EQ(image->info.yPelsPerMeter, 39370);
    EXPECT_FALSE(std::filesystem::exists(bad));
}

} // namespace

} // namespace kv
