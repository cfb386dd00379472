/*
 * Steps the View menu's next and previous board layer commands over a real board, then checks
 * which layers stay visible, which layer becomes current and what the status line or an error box
 * says. Load() opens the board, deals its layers out to board layers 0, 1 and 2 and makes the
 * first layer of board layer 1 current, so the steps start from there. The option for board layer
 * 0 decides whether 0 is a stop in the cycle, so each test sets it after Load(). The layer
 * attributes and that option are program-wide, so the fixture saves both and puts them back.
 */
#include "app/document/open_document.hpp"
#include "app/menus/command_ids.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/reporting/messages.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/navigation/view_options.hpp"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// A real board whose F.* layers are given board layer 1, its B.* layers
// board layer 2 and the others none, stepped through the View menu.
class BoardLayerStepsTest : public ShellTest {
protected:
    // Taken before Load() opens the board, so the destructor puts back the attributes as they
    // stood before the test touched them.
    BoardLayerStepsTest() { SaveLayerAttributes(savedLayers_); }
    ~BoardLayerStepsTest() override {
        RestoreLayerAttributes(savedLayers_);
        view::SetViewOption(view::kBoardLayerZeroOn, savedZeroOn_);
    }

    void Load() {
        ASSERT_TRUE(Start());
        ASSERT_TRUE(OpenDocumentFile(SampleBoardPath("kicad-older")));
        // Going up by layer number keeps each list in used_ ascending. Its front() is then the
        // board layer's lowest layer, and the list can be compared directly with
        // ShownUsedLayers().
        for (int layer = 1; layer <= 255; ++layer) {
            if (!LayerHasData(layer)) {
                continue;
            }
            const std::string& name = LayerDesc(layer).name;
            // The layers are named after their files, "<board>-F.Cu.gbr".
            const int boardLayer = name.find("-F.") != std::string::npos   ? 1
                                   : name.find("-B.") != std::string::npos ? 2
                                                                           : 0;
            // Set on each layer that holds data, 0 included, so a number left by the load can't
            // add a layer to a step.
            WritableLayerDesc(layer).cfg.bnum = static_cast<std::uint8_t>(boardLayer);
            used_[boardLayer].push_back(layer);
        }
        // front() on an empty list is undefined, and the tests call it for all three board layers.
        ASSERT_FALSE(used_[0].empty());
        ASSERT_FALSE(used_[1].empty());
        ASSERT_FALSE(used_[2].empty());
        CurrentJob().board.currentLayer = used_[1].front();
    }

    // Ascending like the lists in used_, so == compares the two. Layers without data are left out
    // whatever their visible flag says.
    static std::vector<int> ShownUsedLayers() {
        std::vector<int> shown;
        for (int layer = 1; layer <= 255; ++layer) {
            if (LayerHasData(layer) && (LayerDesc(layer).cfg.state & kLayerVisible) != 0) {
                shown.push_back(layer);
            }
        }
        return shown;
    }

    static std::string Status(int boardLayer, int layer) {
        return "Board layer " + std::to_string(boardLayer) + " (" +
               LayerTypeAbbreviation(LayerDesc(layer).cfg.type) + ": " + GetLayerName(layer) + ")";
    }

    // Indexed by board layer number: 0 for the rest, 1 for F.*, 2 for B.*.
    std::vector<int> used_[3];

private:
    LAYER_SNAPSHOT savedLayers_{};
    bool savedZeroOn_ = view::ViewOption(view::kBoardLayerZeroOn);
};

// With the option off the cycle runs 1, 2, 0 and back to 1, and the steps show the used layers of
// one board layer at a time. With it on, the step from 2 must land on 1 directly.
TEST_F(BoardLayerStepsTest, NextBoardLayerShowsItsLayersAndWraps) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    view::SetViewOption(view::kBoardLayerZeroOn, false);
    ASSERT_EQ(ChooseCommand(kCmdNextBoardLayerOnly), "");
    EXPECT_EQ(ShownUsedLayers(), used_[2]);
    EXPECT_EQ(CurrentJob().board.currentLayer, used_[2].front());
    EXPECT_EQ(StatusText(), Status(2, used_[2].front()));

    ASSERT_EQ(ChooseCommand(kCmdNextBoardLayerOnly), "");
    EXPECT_EQ(ShownUsedLayers(), used_[0]) << "Edge.Cuts and the drill layer";
    EXPECT_EQ(StatusText(), "Board layer 0 (" +
                                LayerTypeAbbreviation(LayerDesc(used_[0].front()).cfg.type) + ": " +
                                GetLayerName(used_[0].front()) + ")");

    // Board layer 0 always on: the step from 2 skips it, and its layers stay.
    ASSERT_EQ(ChooseCommand(kCmdNextBoardLayerOnly), "");
    // The two steps go from 0 through 1 to 2, the place from which the next step would reach 0.
    ASSERT_EQ(ChooseCommand(kCmdNextBoardLayerOnly), "");
    ASSERT_EQ(CurrentJob().board.currentLayer, used_[2].front());
    ASSERT_EQ(ChooseCommand(kCmdBoardLayerZeroAlwaysOn), "");
    ASSERT_TRUE(view::ViewOption(view::kBoardLayerZeroOn));
    ASSERT_EQ(ChooseCommand(kCmdNextBoardLayerOnly), "");
    EXPECT_EQ(CurrentJob().board.currentLayer, used_[1].front());
    EXPECT_EQ(StatusText(), Status(1, used_[1].front()));
    for (int layer : used_[1]) {
        EXPECT_NE(LayerDesc(layer).cfg.state & kLayerVisible, 0) << layer;
    }
    for (int layer : used_[2]) {
        EXPECT_EQ(LayerDesc(layer).cfg.state & kLayerVisible, 0) << layer;
    }
    // Looks only at how a box begins, so a box that is no error report does not fail the test.
    EXPECT_TRUE(std::none_of(boxes.begin(), boxes.end(),
                             [](const std::string& box) { return box.rfind("Error", 0) == 0; }));
}

// The report comes on arriving at a board layer whose first layer is flagged, so the test must
// leave board layer 1 and step back onto it. With board layer 0 always on only 1 and 2 are left:
// previous goes from 1 to 2, next returns to 1.
TEST_F(BoardLayerStepsTest, AScratchFirstLayerIsReportedWithItsNumbers) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    view::SetViewOption(view::kBoardLayerZeroOn, true);
    const int first = used_[1].front();
    const std::string numbers =
        "Layer " + std::to_string(first) + " is the first layer in board layer 1 and is ";
    SetLayerFlagBits(first, true, kLayerScratch);
    ASSERT_EQ(ChooseCommand(kCmdPreviousBoardLayerOnly), "");
    ASSERT_EQ(CurrentJob().board.currentLayer, used_[2].front());
    ASSERT_EQ(ChooseCommand(kCmdNextBoardLayerOnly), "");
    EXPECT_EQ(boxes.back(), "Error 111:\n" + numbers + "scratch");

    // The scratch flag is still set from above, so the layer now carries both. Two steps, 1 to 2
    // to 1, arrive at it again.
    SetLayerFlagBits(first, true, kLayerNegative);
    ASSERT_EQ(ChooseCommand(kCmdNextBoardLayerOnly), "");
    ASSERT_EQ(ChooseCommand(kCmdNextBoardLayerOnly), "");
    EXPECT_EQ(boxes.back(), "Error 112:\n" + numbers +
                                "both\nscratch and negative. If you meant to make it paint, "
                                "please\nremove both the scratch and negative settings.");
}

} // namespace
} // namespace kv
