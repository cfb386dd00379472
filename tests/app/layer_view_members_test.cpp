#include "app/document/module_engines.hpp"
#include "app/frame/layer_view_members.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "app/shell/application_members.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "commands_sent.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "layers/ui/dcode_editor_ids.hpp"
#include "script_run_fixture.hpp"
#include "view/colours/layer_colors.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kv {
namespace {

class LayerViewMembersTest : public ScriptRunTest {
protected:
    LayerViewMembersTest() : dispatcher_(frame_, frame_) {
        BindLayerViewMembers(table_);
        BindApplicationMembers(table_);
        SetAppMessageDispatcher(&dispatcher_);
    }
    ~LayerViewMembersTest() override {
        SetAppMessageDispatcher(nullptr);
        ModuleEngines().showDraggedOutline = {};
    }

    // A pad on the layer, which gets the board number and visibility.
    static void LayerWithData(int layer, int boardNumber, bool visible) {
        Board().currentElement.dcode = BoardDCodes().GetOrAddDCodeIndex(10);
        OpenRegion({kUnselectedBank, layer, 1}, kFlash,
                   Board().currentElement.dcode);
        AddFlashElement({100 * layer, 0});
        WritableLayerDesc(layer).cfg.bnum = static_cast<std::uint8_t>(boardNumber);
        SetLayerFlagBits(layer, visible, kLayerVisible);
    }

    CommandsSent frame_;
    AppMessageDispatcher dispatcher_;
};

TEST_F(LayerViewMembersTest, CommandMembersSendTheUsersCommands) {
    Run("CAM.About\nCAM.SetupDCodesDialog\nCAM.ZoomOnFrame\nCAM.CompactLayers\n"
        "CAM.ReorderLayers 7\nCAM.SortByProximity 1\nCAM.SortByProximity 0\n"
        "CAM.ShowBoardLayer 1\nCAM.ShowBoardLayer 0\n"
        "CAM.GoToActive 0\nCAM.GoToActive 1\nCAM.GoToActive 5\nCAM.GoToActive -1\n");
    EXPECT_EQ(frame_.ids,
              (std::vector<int>{kCmdAppAbout, kCmdSetupDCodes, kCmdZoomOnFrame, kCmdCompactLayers,
                                kCmdReorderLayers, kCmdSortByDistance, kCmdSortByLargestXY,
                                kCmdNextBoardLayerOnly, kCmdPreviousBoardLayerOnly, kCmdFirstActive,
                                kCmdNextActive, kCmdPreviousActive, kCmdPreviousActive}));
}

// The mode and width are checked before the engine; without one the member
// says it is not available, with one it runs it.
TEST_F(LayerViewMembersTest, DraggedOutlineChecksThenRunsItsEngine) {
    EXPECT_EQ(Run("CAM.LastErrorNumber = 0\nCAM.ShowDraggedOutline 3, 0.01\n"
                  "Debug.Print CAM.LastErrorNumber\n"
                  "CAM.LastErrorNumber = 0\nCAM.ShowDraggedOutline 1, 0.01\n"
                  "Debug.Print CAM.LastErrorNumber\n"),
              "136\n142\n");
    std::vector<std::pair<int, std::int32_t>> calls;
    ModuleEngines().showDraggedOutline = [&calls](int mode, std::int32_t width) {
        calls.emplace_back(mode, width);
    };
    EXPECT_EQ(Run("CAM.LastErrorNumber = 0\nCAM.ShowDraggedOutline 3, 0.01\n"
                  "Debug.Print CAM.LastErrorNumber\n"
                  "CAM.LastErrorNumber = 0\nCAM.ShowDraggedOutline 2, -1\n"
                  "Debug.Print CAM.LastErrorNumber\n"
                  "CAM.ShowDraggedOutline 1, 0.01\nCAM.ShowDraggedOutline 0, 0\n"),
              "136\n136\n");
    const auto width = static_cast<std::int32_t>(std::lround(0.01 * UnitsPerDisplayUnit()));
    EXPECT_EQ(calls, (std::vector<std::pair<int, std::int32_t>>{{1, width}, {0, 0}}));
}

TEST_F(LayerViewMembersTest, PaletteEntriesAreCheckedReadAndWritten) {
    const PALETTE saved = view::CurrentPalette();
    EXPECT_EQ(Run("CAM.LastErrorNumber = 0\nDebug.Print CAM.Color(16)\n"
                  "Debug.Print CAM.LastErrorNumber\n"
                  "CAM.Color(3) = 1193046\nDebug.Print CAM.Color(3)\n"),
              "0\n136\n1193046\n");
    EXPECT_EQ(LastErrorText(), "Error 136:\nActiveX arguments are out of range or invalid:\n"
                               "\"16 (should be between 1 and 15)\"");
    view::CurrentPalette() = saved;
}

// Shown layers are visible and hold data; board numbers 1, 1 and 2 are shown,
// 5 is hidden.
TEST_F(LayerViewMembersTest, LayerQuestionsFollowDataAndVisibility) {
    LayerWithData(2, 1, true);
    LayerWithData(4, 1, true);
    LayerWithData(6, 2, true);
    LayerWithData(8, 5, false);
    EXPECT_EQ(Run("Debug.Print CAM.NextBoardNum(-1)\nDebug.Print CAM.NextBoardNum(1)\n"
                  "Debug.Print CAM.NextBoardNum(2)\nDebug.Print CAM.GetHighestLoadedLayer\n"
                  "Debug.Print CAM.GetLayersWithData(False)\n"
                  "Debug.Print CAM.GetLayersWithData(True)\n"),
              "1\n2\n-1\n8\n2, 4, 6, 8\n2, 4, 6\n");
}

TEST_F(LayerViewMembersTest, IdentityOfTheRunningProgram) {
    EXPECT_EQ(Run("Debug.Print CAM.GetProcessID\nDebug.Print CAM.Version\n"
                  "Debug.Print CAM.ExePathName\nDebug.Print CAM.GetProductInfo\n"),
              std::to_string(getpid()) + "\n" + GetModuleFileVersion() + "\n" +
                  GetModuleFilePath() + "\n" + GetModuleProductName() + " V" +
                  GetModuleFileVersion() + "\n");
}

} // namespace
} // namespace kv
