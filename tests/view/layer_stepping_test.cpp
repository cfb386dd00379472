/*
 * Steps the current layer, and the layers shown, on a small board built inside the tests, then
 * checks the layer made current, the used layers still shown, and the beeps, status text or error
 * that came with it. UsedLayer gives a layer data so that stepping can land on it, and
 * VisibleUsedLayers and TakeBeeps read the outcome back. The case tables run in order on one
 * board, so what one step leaves shown or current is what the next step starts from. The option
 * for board layer 0 lives outside the job, so the fixture puts it back afterwards.
 */
#include "../board/board_fixture.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/navigate/layer_stepping.hpp"
#include "view/navigation/view_options.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv::view {
namespace {

// Layers with one flash each, on the board layers given; "Board layer number
// 0 is always on" off.
class LayerSteppingTest : public BoardTest {
protected:
    LayerSteppingTest() {
        // D-code 10 has to have its shape before UsedLayer looks up its index to open a region.
        dcodes().SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
        SetViewOption(kBoardLayerZeroOn, false);
    }
    ~LayerSteppingTest() override { SetViewOption(kBoardLayerZeroOn, savedZeroOn_); }

    // Puts a layer in use: a flash gives it data, so LayerHasData finds it, and the descriptor
    // then gets its board layer, name and visible flag. A layer set up this way starts out shown,
    // so a test sees hiding as well as showing.
    void UsedLayer(int layer, int boardLayer, const char* name = "") {
        // AddFlashElement takes no layer or D-code, so the region has to be opened first to carry
        // both. The x of 1000 times the layer keeps flashes of different layers apart.
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, dcodes().GetDCodeIndex(10));
        AddFlashElement({1000 * layer, 0});
        LYDESC& desc = WritableLayerDesc(layer);
        // The cast keeps eight bits, so boardLayer has to lie within 0 to 255; 256 would end up as
        // board layer 0.
        desc.cfg.bnum = static_cast<std::uint8_t>(boardLayer);
        SetLayerName(desc, name);
        SetLayerType(layer, 5);
        SetLayerFlagBits(layer, true, kLayerVisible);
    }

    // Lists, in ascending order, the layers that both hold data and are shown. Empty layers are
    // left out even when their visible flag is on, so the expected lists need name just the layers
    // a test has set up.
    std::vector<int> VisibleUsedLayers() {
        std::vector<int> visible;
        for (int layer = 1; layer <= 255; ++layer) {
            if (LayerHasData(layer) && IsLayerShown(layer)) {
                visible.push_back(layer);
            }
        }
        return visible;
    }

    // Returns the beeps recorded since the last call and moves the mark forward, as the recorded
    // list itself is not emptied. A step whose beeps are not taken adds them to the next check.
    std::size_t TakeBeeps() {
        const std::size_t count = platform.boxes.beeps.size() - seenBeeps_;
        seenBeeps_ = platform.boxes.beeps.size();
        return count;
    }

    Job& job() { return scope.job(); }

private:
    // Member initialisers run before the constructor's body, so this holds the option as it was
    // before the body turns it off.
    bool savedZeroOn_ = ViewOption(kBoardLayerZeroOn);
    std::size_t seenBeeps_ = 0;
};

// No layer is put in use here: the step counts through the numbers 1 to 255 themselves. 255 plus 1
// gives 1 and 1 minus 1 gives 255, with one beep each, while 5 to 6 or to 4 is silent.
TEST_F(LayerSteppingTest, RelativeLayerWrapsPastEitherEndWithABeep) {
    struct Case {
        int current;
        int delta;
        int expected;
        std::size_t beeps;
    };
    for (const Case& c :
         {Case{5, 1, 6, 0}, Case{5, -1, 4, 0}, Case{255, 1, 1, 1}, Case{1, -1, 255, 1}}) {
        job().board.currentLayer = c.current;
        SelectRelativeLayer(job(), c.delta);
        EXPECT_EQ(job().board.currentLayer, c.expected) << c.current << " " << c.delta;
        EXPECT_EQ(TakeBeeps(), c.beeps) << c.current << " " << c.delta;
    }
}

// The search starts at the layer passed in, not at the current one, and passes over layers without
// data. From 7 a step of 1 finds nothing up to 255, so it comes round to 2 and beeps once. In the
// last case the layer after 2 is 4, but it lies on board layer 0, which the option keeps on; the
// step goes on to 7 and 4 is shown beside it.
TEST_F(LayerSteppingTest, VisibleLayerStepsShowOneUsedLayerAndWrap) {
    UsedLayer(2, 1);
    UsedLayer(4, 0);
    UsedLayer(7, 2);
    struct Case {
        const char* name;
        bool keepZero;
        int from;
        int step;
        int current;
        std::vector<int> visible;
        std::size_t beeps;
    };
    for (const Case& c : {
             Case{"next in use", false, 2, 1, 4, {4}, 0},
             Case{"previous", false, 7, -1, 4, {4}, 0},
             Case{"wraps past the end", false, 7, 1, 2, {2}, 1},
             Case{"wraps past the start", false, 2, -1, 7, {7}, 1},
             Case{"a step of 0 takes the layer", false, 7, 0, 7, {7}, 0},
             Case{"board layer 0 skipped and kept", true, 2, 1, 7, {4, 7}, 0},
         }) {
        SetViewOption(kBoardLayerZeroOn, c.keepZero);
        StepVisibleLayer(job(), c.from, c.step);
        EXPECT_EQ(job().board.currentLayer, c.current) << c.name;
        EXPECT_EQ(VisibleUsedLayers(), c.visible) << c.name;
        EXPECT_EQ(TakeBeeps(), c.beeps) << c.name;
    }
}

// With layer 3 alone in use, a search in either direction finds no other layer, and a step of 0
// onto the empty layer 5 has nothing to take. Each of these beeps once and leaves the current
// layer and the visibility untouched.
TEST_F(LayerSteppingTest, VisibleLayerStepsWithNothingToShowOnlyBeep) {
    UsedLayer(3, 1);
    job().board.currentLayer = 3;
    for (const int step : {1, -1}) {
        StepVisibleLayer(job(), 3, step);
        EXPECT_EQ(TakeBeeps(), 1u) << "one layer in use, step " << step;
    }
    StepVisibleLayer(job(), 5, 0);
    EXPECT_EQ(TakeBeeps(), 1u) << "a step of 0 on an unused layer";
    EXPECT_EQ(job().board.currentLayer, 3);
    EXPECT_EQ(VisibleUsedLayers(), (std::vector<int>{3}));
}

// A step starts from the board layer of the current layer, shows the layers of the next or
// previous board layer, and makes the lowest of them current. The status names that first layer
// alone: board layer 2 holds layers 3 and 4, and since 3 has no name the text has none, although 4
// is called B.Cu.
TEST_F(LayerSteppingTest, BoardLayerStepsShowOneBoardLayerAndWrap) {
    UsedLayer(1, 1, "F.Cu");
    UsedLayer(2, 1, "F.Mask");
    UsedLayer(3, 2);
    UsedLayer(4, 2, "B.Cu");
    UsedLayer(5, 0, "Edge.Cuts");
    // Layer 2 lies on board layer 1, so the first step goes to board layer 2. Later cases start
    // where the one before ended, so their order can't be changed without new expected values.
    job().board.currentLayer = 2;
    struct Case {
        const char* name;
        bool keepZero;
        bool next;
        int current;
        std::vector<int> visible;
        std::string status;
    };
    for (const Case& c : {
             Case{"next, its first layer unnamed", false, true, 3, {3, 4}, "Board layer 2 (CPU)"},
             Case{"wraps to board layer 0", false, true, 5, {5}, "Board layer 0 (CPU: Edge.Cuts)"},
             Case{"next from 0", false, true, 1, {1, 2}, "Board layer 1 (CPU: F.Cu)"},
             Case{"previous", false, false, 5, {5}, "Board layer 0 (CPU: Edge.Cuts)"},
             Case{"previous wraps to the highest", false, false, 3, {3, 4}, "Board layer 2 (CPU)"},
             Case{"with board layer 0 kept, wraps to 1",
                  true,
                  true,
                  1,
                  {1, 2, 5},
                  "Board layer 1 (CPU: F.Cu)"},
             Case{"previous skips 0 and wraps", true, false, 3, {3, 4, 5}, "Board layer 2 (CPU)"},
         }) {
        SetViewOption(kBoardLayerZeroOn, c.keepZero);
        StepBoardLayer(job(), c.next);
        EXPECT_EQ(job().board.currentLayer, c.current) << c.name;
        EXPECT_EQ(VisibleUsedLayers(), c.visible) << c.name;
        EXPECT_EQ(StatusText(), c.status) << c.name;
    }
    EXPECT_EQ(TakeErrorCount(), 0);
}

// Layer 3 is on board layer 2 and nothing is on board layer 0, so the next step wraps to board
// layer 1, whose first layer is the scratch layer 1.
TEST_F(LayerSteppingTest, AScratchFirstLayerOfTheBoardLayerIsReported) {
    UsedLayer(1, 1);
    UsedLayer(3, 2);
    job().board.currentLayer = 3;
    SetLayerFlagBits(1, true, kLayerScratch);
    StepBoardLayer(job(), true);
    EXPECT_EQ(LastErrorNumber(), kErrFirstLayerScratch);
    EXPECT_NE(LastErrorText().find("Layer 1 is the first layer in board layer 1 and is scratch"),
              std::string::npos)
        << LastErrorText();
    // The error number is cleared so that the second check sees a fresh report. The scratch flag
    // stays set, so adding the negative flag makes the layer both, which has an error of its own.
    SetLastErrorNumber(kErrNone);
    SetLayerFlagBits(1, true, kLayerNegative);
    // Set back so that the second step again goes from board layer 2 to 1, wherever the first one
    // ended.
    job().board.currentLayer = 3;
    StepBoardLayer(job(), true);
    EXPECT_EQ(LastErrorNumber(), kErrFirstLayerScratchNegative);
    EXPECT_NE(LastErrorText().find("Layer 1 is the first layer in board layer 1 and is both\n"
                                   "scratch and negative."),
              std::string::npos)
        << LastErrorText();
}

// The five commands have separate bits, so several can be combined in one mask. A command outside
// the five gives 0, which touches no bit.
TEST_F(LayerSteppingTest, VisibilityCommandsMapToTheirDisplayBits) {
    EXPECT_EQ(VisibilityCommandBit(kCmdPadsVisible), 0x01);
    EXPECT_EQ(VisibilityCommandBit(kCmdTracesVisible), 0x02);
    EXPECT_EQ(VisibilityCommandBit(kCmdUnselectedVisible), 0x04);
    EXPECT_EQ(VisibilityCommandBit(kCmdSelectedVisible), 0x08);
    EXPECT_EQ(VisibilityCommandBit(kCmdPolygonsVisible), 0x10);
    EXPECT_EQ(VisibilityCommandBit(32806), 0);
}

} // namespace
} // namespace kv::view
