/*
 * Prepares a tool once it is current and clears up after it when it stops or an Esc takes it back.
 * RunToolSetUp picks the preparation by command and asks the user through the dialogs passed in; a
 * declined question calls StartTool with kNoTool, so the current tool may have changed by the time
 * it returns. LeaveToolWork ends what the tool left in the edit overlay, the frame drag or the
 * layer set. CancelToolWork drops only the half-done work of a tool that stays current.
 */
#include "view/input/tool_setups.hpp"

#include "edit/edit_overlay.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "view/input/align_tool.hpp"
#include "view/input/check_point_tool.hpp"
#include "view/input/installed_tools.hpp"
#include "view/input/layer_set_move.hpp"
#include "view/input/screen_calibration.hpp"
#include "view/input/tool_clicks.hpp"
#include "view/input/tool_control.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/crosshair_cursor.hpp"
#include "view/overlays/rubber_frame.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/overlays/view_mark.hpp"

namespace kv::view {

namespace {

void StartCalibration(Job& job) {
    if (!CalibrateScreen(CalibrationStep::kStart)) {
        StartTool(job, kNoTool, 0);
        return;
    }
    // The square's upper-right corner follows the crosshair until Enter.
    BeginFrameCornerDrag(TheView(), TheCrosshairCursor(), TheFrame(), FrameCornerMode::UpperRight);
}

// The layers picked from those switched on that hold data.
void ChooseLayersToMove(Job& job, const TOOL_SETUP_DIALOGS& dialogs) {
    const SET_OF_SMALL_INTS offered = MovableLayers();
    std::optional<SET_OF_SMALL_INTS> chosen;
    if (dialogs.chooseLayers) {
        chosen = dialogs.chooseLayers(offered);
    }
    // Cancelled, or no dialog supplied: the tool ends without a message.
    if (!chosen) {
        StartTool(job, kNoTool, 0);
        return;
    }
    // Layers outside the offer are dropped. With 2 and 5 offered, an answer of 5 and 9 leaves 5,
    // while 9 alone leaves nothing and ends the tool with a message.
    chosen->Intersect(offered);
    if (!chosen->HasAny()) {
        ErrorBoxText("You did not choose any layers");
        StartTool(job, kNoTool, 0);
        return;
    }
    SetMoveLayerSet(*chosen);
}

// The radius kept in the settings, asked again each time the tool starts.
void AskChamferRadius(Job& job, const TOOL_SETUP_DIALOGS& dialogs) {
    // The dialog edits this local copy, so a cancel leaves the stored radius as it was and records
    // no macro statement.
    std::int32_t radius = CamSettings().Get(settings::kRoutingChamferRadius);
    if (!dialogs.askChamferRadius || !dialogs.askChamferRadius(radius)) {
        StartTool(job, kNoTool, 0);
        return;
    }
    CamSettings().Set(settings::kRoutingChamferRadius, radius);
    FileService().RecordMacroStatementCode(kMacroRoutingChamferRadius, {});
}

// Layers run from 1 to kHighestLayer, both included, so an argument of 0 beeps and ends the tool.
// A valid layer becomes a set of one, kept the same way as the layers chosen by dialog.
void MoveOneLayer(Job& job, std::int32_t layer) {
    if (layer < 1 || layer > kHighestLayer) {
        BeepWarning();
        StartTool(job, kNoTool, 0);
        return;
    }
    SET_OF_SMALL_INTS one;
    one.Set(layer, true);
    SetMoveLayerSet(one);
}

} // namespace

void RunToolSetUp(Job& job, std::uint32_t command, std::int32_t argument,
                  const TOOL_SETUP_DIALOGS& dialogs) {
    // These tools return early, so a case for one of them in the switch below would never run.
    if (IsOverlayInsertionTool(command)) {
        TheEditOverlay().SetReady();
        if (command == kToolCheckPointLayer) {
            StartCheckPoints(job);
        }
        return;
    }
    switch (command) {
    case kToolCalibrate:
        StartCalibration(job);
        break;
    case kToolMoveLayerSet:
        ChooseLayersToMove(job, dialogs);
        break;
    case kToolMoveOneLayer:
        MoveOneLayer(job, argument);
        break;
    case kToolRadiusChamfer:
        AskChamferRadius(job, dialogs);
        break;
    case kToolRotate:
    case kToolMirrorX:
    case kToolMirrorY:
        StartRotateOrMirrorTool(job, command, dialogs.aroundSelection);
        break;
    case kToolAlignSelection:
        // The argument is a mode here, while MoveOneLayer takes it as a layer number.
        SetAlignToolMode(argument);
        break;
    case kToolAddText:
        if (!dialogs.addText || !dialogs.addText()) {
            StartTool(job, kNoTool, 0);
        }
        break;
    case kToolMeasure:
        // From edges the selection, when there is one, is the reference.
        if (TheEditOverlay().MeasureFromEdges()) {
            TheEditOverlay().SetMeasureReference(true, TheView().crosshair);
        }
        break;
    default:
        if (const INSTALLED_TOOL* installed = FindInstalledTool(command);
            installed != nullptr && installed->setUp) {
            installed->setUp(job, argument);
        }
        break;
    }
}

// Returns true only when an installed tool's own leave does; the branches handled here end with
// false.
bool LeaveToolWork(std::uint32_t command) {
    if (IsOverlayInsertionTool(command)) {
        TheEditOverlay().End();
        if (command == kToolCheckPointLayer) {
            FinishCheckPoints();
        }
        return false;
    }
    switch (command) {
    case kToolCalibrate:
    case kToolNewFrame:
        EndFrameCornerDrag(TheView(), TheCrosshairCursor(), TheFrame());
        break;
    case kToolMeasure:
    case kToolMidpoint:
    case kToolMoveLayerByPick:
    case kToolDraggedOutline:
        TheEditOverlay().End();
        break;
    case kToolMoveLayerSet:
        MoveLayerSet().reset();
        break;
    default:
        if (const INSTALLED_TOOL* installed = FindInstalledTool(command);
            installed != nullptr && installed->leave) {
            return installed->leave();
        }
        break;
    }
    return false;
}

// At step 0 nothing is dropped. Step 1 ends the picked trace and makes the overlay ready for
// another pick; from step 2 the rubber frame goes, and at step 3 the mark too.
void CancelToolWork(const TOOL_STATE& state) {
    if (!IsEndpointDragTool(state.command)) {
        return;
    }
    if (state.step == 1) {
        TheEditOverlay().End();
        TheEditOverlay().SetReady();
    } else if (state.step >= 2) {
        EndRubberFrame(TheView());
        if (state.step == 3) {
            ClearMark();
        }
    }
}

void StartDraggedOutline(Job& job, bool round, std::int32_t width) {
    StartTool(job, kToolDraggedOutline, 0);
    // A set-up that throws ends the tool, so StartTool may return with another one current; the
    // outline must not appear then.
    if (Tools().current.command == kToolDraggedOutline) {
        TheEditOverlay().ShowDraggedOutline(round, width, TheView().crosshair);
    }
}

void EndDraggedOutline(Job& job) {
    if (Tools().current.command == kToolDraggedOutline) {
        EndCurrentTool(job, false, kNoTool);
    }
}

} // namespace kv::view
