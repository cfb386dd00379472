#include "selection_board_fixture.hpp"
#include "view/input/tool_clicks.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/rubber_frame.hpp"
#include "view/overlays/view_frame.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace kv::view {

namespace {

class FrameToolTest : public SelectionBoardTest {
protected:
    ~FrameToolTest() override {
        TheView() = saved_;
        TheFrame() = VIEW_FRAME{};
        TheRubberFrame() = RUBBER_FRAME{};
    }
    void ClickAt(lPOINT at) {
        TheView().crosshair = at;
        RunToolClick(scope.job(), TheView(), tool, {});
    }

    TOOL_STATE tool{kToolNewFrame, 0, 1};

private:
    VIEW_STATE saved_ = TheView();
};

// The first click puts both corners on the crosshair and the second follows
// it; a second click at the same place makes the frame 20 pixels wide.
TEST_F(FrameToolTest, TwoClicksAtOnePlaceMakeAFrameTwentyPixelsWide) {
    TheView().scale = {0.5, 0.25};
    ClickAt({100, 200});
    EXPECT_EQ(tool.step, 1);
    EXPECT_EQ(TheFrame().mode, FrameCornerMode::Span);
    EXPECT_EQ(TheFrame().rect, (lRECT{100, 200, 100, 200}));
    ClickAt({100, 200});
    EXPECT_EQ(tool.step, 0);
    EXPECT_EQ(TheFrame().mode, FrameCornerMode::None);
    EXPECT_EQ(TheFrame().rect, (lRECT{100, 200, 140, 280}));
}

// A dragged box becomes the frame, recorded, and the tool starts over.
TEST_F(FrameToolTest, ADraggedBoxBecomesTheFrame) {
    TheView().scale = {1, 1};
    TheView().pixelsPerMm = {4, 4};
    tool.step = 1;
    TheRubberFrame() = {true, false, {-50, 300}, {40, 100}};
    ClickAt({0, 0});
    EXPECT_EQ(TheFrame().rect, (lRECT{-50, 100, 40, 300}));
    EXPECT_EQ(tool.step, 0);
    EXPECT_EQ(statements.codes, (std::vector<int>{45}));
}

} // namespace
} // namespace kv::view
