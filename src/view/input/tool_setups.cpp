#include "view/input/tool_setups.hpp"

#include "edit/edit_overlay.hpp"
#include "view/input/screen_calibration.hpp"
#include "view/input/tool_control.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/crosshair_cursor.hpp"
#include "view/overlays/view_frame.hpp"

namespace kv::view {

void RunToolSetUp(Job& job, std::uint32_t command, std::int32_t /*argument*/) {
    if (command != kToolCalibrate) {
        return;
    }
    if (!CalibrateScreen(CalibrationStep::kStart)) {
        StartTool(job, kNoTool, 0);
        return;
    }
    // The square's upper-right corner follows the crosshair until Enter.
    BeginFrameCornerDrag(TheView(), TheCrosshairCursor(), TheFrame(), FrameCornerMode::UpperRight);
}

bool LeaveToolWork(std::uint32_t command) {
    if (command == kToolCalibrate) {
        EndFrameCornerDrag(TheView(), TheCrosshairCursor(), TheFrame());
    } else if (command == kToolMeasure) {
        TheEditOverlay().End();
    }
    return false;
}

} // namespace kv::view
