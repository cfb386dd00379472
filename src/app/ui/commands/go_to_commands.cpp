/*
 * Moves the view's cursor to a point the user enters or to a fixed place: a frame corner, the
 * centre of the framed data or the absolute origin. RunGoToDialog handles the entered points: it
 * derives a start point from the crosshair and the relative origin, shows the plain or polar
 * dialog, and turns the answer into a target for MoveCursorTo. AddGoToCommands puts these actions
 * into the command table, with GoToFromPositionBar as the shared entry for the X and Y commands.
 */
#include "app/ui/commands/go_to_commands.hpp"

#include "app/frame/frame_corners.hpp"
#include "app/frame/frame_data.hpp"
#include "app/frame/frame_macro_codes.hpp"
#include "app/frame/go_to_points.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/go_to_dialogs.hpp"
#include "board/job.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/current_state.hpp"
#include "view/ui/view_window.hpp"

#include <QDialog>
#include <memory>
#include <optional>

namespace kv {

namespace {

bool PolarDisplay() {
    return (TheEditOverlay().Flags() & kOverlayPolar) != 0;
}

void RunGoToDialog(bool focusX, bool polar) {
    view::VIEW_STATE& view = view::TheView();
    const EDIT_OVERLAY& overlay = TheEditOverlay();
    // The same pair of points serves the start value and the final target, so both are measured
    // from the same crosshair and origin.
    const CURSOR_POINTS points{view.crosshair, overlay.RelativeOrigin()};
    lPOINT point =
        GoToStartPoint(FrameCommandSettings().OriginKindFor(overlay.RelativeOriginInUse()), points);
    std::unique_ptr<CMoveToDlgBase> dialog;
    if (polar) {
        dialog = std::make_unique<CMoveToPolarDlg>(focusX, point);
    } else {
        dialog = std::make_unique<CMoveToDlg>(focusX, point);
    }
    if (dialog->exec() != QDialog::Accepted) {
        return;
    }
    const std::optional<lPOINT> target = GoToTargetPoint(dialog->Kind(), point, points);
    // An entry that gives no target beeps and leaves the cursor where it was.
    if (!target) {
        BeepWarning();
        return;
    }
    MoveCursorTo(view, *target);
}

} // namespace

void GoToFromPositionBar(bool yField) {
    RunGoToDialog(!yField, PolarDisplay());
}

void AddGoToCommands(CommandTable& commands, view::CZorb7View& view) {
    // Takes a plain function pointer, so the actions passed in capture nothing and fetch the view
    // state themselves. The focus is set after the action returns, which includes a cancelled
    // dialog.
    const auto focused = [&view](void (*run)()) {
        return CommandHooks{[&view, run] {
                                run();
                                view.setFocus();
                            },
                            {},
                            {}};
    };
    commands.SetHooks(kCmdGoToCoordinates, focused([] { RunGoToDialog(true, PolarDisplay()); }));
    commands.SetHooks(kCmdGoToPolar, focused([] { RunGoToDialog(true, true); }));
    commands.SetHooks(kCmdGoToX, focused([] { GoToFromPositionBar(false); }));
    commands.SetHooks(kCmdGoToY, focused([] { GoToFromPositionBar(true); }));
    commands.SetHooks(kCmdPositionBarGoToX, focused([] { GoToFromPositionBar(false); }));
    commands.SetHooks(kCmdPositionBarGoToY, focused([] { GoToFromPositionBar(true); }));
    commands.SetHooks(kCmdGoToFrameCorner, focused([] { GoToNextFrameCorner(view::TheView()); }));
    commands.SetHooks(kCmdGoToCentreOfData, focused([] {
                          // Recorded here because this action has no dialog or helper of its own;
                          // the statement takes no arguments.
                          FileService().RecordMacroStatementCode(
                              kMacroMoveCursorToCenterOfFramedData, {});
                          CenterOnFramedData(view::TheView(), view::GetActiveLayers(CurrentJob()));
                      }));
    commands.SetHooks(kCmdGoToAbsoluteOrigin, focused([] {
                          MoveCursorTo(view::TheView(), {0, 0});
                      }));
}

} // namespace kv
