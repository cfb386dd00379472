/*
 * Checks the commands that switch what the view displays, and undo started from the view. A toggle
 * changes the global render settings and also records a macro statement, so tests compare both the
 * resulting bits and the statement list. Since settings, message level and file services are
 * global, the fixture saves or detaches them around each test.
 */
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "platform/recording/recording_platform.hpp"
#include "recorded_statements.hpp"
#include "view/colours/render_colours.hpp"
#include "view/navigate/display_toggles.hpp"
#include "view/navigate/layer_stepping.hpp"
#include "view/navigation/view_state.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv::view {
namespace {

using Statement = RecordedMacroStatements::Statement;

// The render settings as the test found them, statements recorded.
class DisplayTogglesTest : public ::testing::Test {
protected:
    DisplayTogglesTest() {
        SetFileServices(&recorder);
        SetMessageLevel(1);
    }
    ~DisplayTogglesTest() override {
        // The recorder is a member and dies with the fixture, so the global pointer to it is taken
        // away first.
        SetFileServices(nullptr);
        SetMessageLevel(savedLevel_);
        RenderSettings() = saved_;
    }

    platform::RecordingPlatform platform;
    RecordedMacroStatements recorder;

private:
    // Members are initialised before the constructor body runs, so these two hold the settings and
    // the level from before SetMessageLevel(1).
    RENDER_SETTINGS saved_ = RenderSettings();
    signed char savedLevel_ = MessageLevel();
};

TEST_F(DisplayTogglesTest, EachToggleFlipsItsOwnBitAndRecordsItsStatement) {
    // All five bits start on. Clearing 0x01, 0x02 and 0x10 leaves 0x0C, the bits of selected and
    // unselected elements.
    RenderSettings().elementKinds = 0x1F;
    ToggleElementKindDisplay(kCmdPadsVisible);
    ToggleElementKindDisplay(kCmdTracesVisible);
    ToggleElementKindDisplay(kCmdPolygonsVisible);
    EXPECT_EQ(RenderSettings().elementKinds, 0x0C) << "only the three kinds hidden";
    EXPECT_FALSE(IsElementKindDisplayed(kCmdTracesVisible));
    EXPECT_TRUE(IsElementKindDisplayed(kCmdSelectedVisible));
    ToggleElementKindDisplay(kCmdTracesVisible);
    ToggleElementKindDisplay(kCmdSelectedVisible);
    ToggleElementKindDisplay(kCmdUnselectedVisible);
    // From 0x0C, traces come back on for 0x0E, then selected and unselected go off, leaving 0x02.
    EXPECT_EQ(RenderSettings().elementKinds, 0x02);
    // A kind's statement holds its bit and the whole mask after the toggle, such as 0x01 with
    // 0x1E. Selected and unselected record just their new state.
    const std::vector<Statement> expected = {
        {kMacroElementKindVisible, {std::int32_t{0x01}, std::int32_t{0x1E}}},
        {kMacroElementKindVisible, {std::int32_t{0x02}, std::int32_t{0x1C}}},
        {kMacroElementKindVisible, {std::int32_t{0x10}, std::int32_t{0x0C}}},
        {kMacroElementKindVisible, {std::int32_t{0x02}, std::int32_t{0x0E}}},
        {kMacroSelectedVisible, {false}},
        {kMacroUnselectedVisible, {false}},
    };
    EXPECT_EQ(recorder.statements, expected);
}

TEST_F(DisplayTogglesTest, TheColourModeIsRecordedByItsNumber) {
    SetSelectionDisplayMode(ColourMode::kDim);
    EXPECT_EQ(RenderSettings().colourMode, ColourMode::kDim);
    EXPECT_EQ(recorder.statements,
              (std::vector<Statement>{{kMacroSelectionDisplayMode, {std::int32_t{2}}}}));
}

TEST_F(DisplayTogglesTest, UndoIsRefusedWithABeepWhileDrawingIsSuspended) {
    VIEW_STATE view;
    view.drawSuspend = 1;
    // The refusal comes before recording, so the beep is its one trace.
    EXPECT_FALSE(UndoFromView(view));
    EXPECT_EQ(platform.boxes.beeps.size(), 1u);
    EXPECT_TRUE(recorder.statements.empty());
    view.drawSuspend = 0;
    EXPECT_FALSE(UndoFromView(view)) << "nothing to undo";
    // Once drawing is allowed the undo is recorded, even though it finds nothing to undo and
    // returns false.
    EXPECT_EQ(recorder.statements, (std::vector<Statement>{{kMacroUndo, {}}}));
}

} // namespace
} // namespace kv::view
