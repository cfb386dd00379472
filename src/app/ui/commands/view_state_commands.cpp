/*
 * Runs the zoom and units dialogs and the commands that act on the whole selection. The handlers
 * end by giving the view the focus, after a cancelled dialog too. The selection commands change
 * the current job, show the text they get back as status and then redraw. Unit changes pass
 * through SwitchUnitsAsking, which other code can call for the same status message.
 */
#include "app/ui/commands/view_state_commands.hpp"

#include "app/frame/nanometer_resolution.hpp"
#include "app/frame/selection_all.hpp"
#include "app/frame/zoom_level.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/units_resolution_dialog.hpp"
#include "board/job.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "job/settings/units_member.hpp"
#include "view/navigation/view_state.hpp"

#include <QWidget>
#include <utility>

namespace kv {

namespace {

constexpr int kNanometerResolutionIndex = 1;

void AskZoomLevel(QWidget* parent) {
    view::VIEW_STATE& state = view::TheView();
    // The dialog edits this copy, so a cancel leaves the view's zoom alone and OK hands the new
    // value to ApplyZoomLevel.
    double zoom = state.zoom;
    CDialogDouble dialog("Zoom level", &zoom, {}, {}, parent);
    if (dialog.exec() == QDialog::Accepted) {
        ApplyZoomLevel(state, zoom);
    }
}

void AskUnitsAndResolution(QWidget* parent) {
    CUnitsAndResolutionDialog dialog(DisplayUnits(), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Units come before resolution. Unchanged units skip the switch and go straight on, while a
    // switch that returns false ends the handler, so the resolution chosen in the same dialog is
    // not applied either.
    if (dialog.UnitsIndex() != DisplayUnits() && !SwitchUnitsAsking(dialog.UnitsIndex())) {
        return;
    }
    SetNanometerResolution(dialog.ResolutionIndex() == kNanometerResolutionIndex);
}

} // namespace

bool SwitchUnitsAsking(int code) {
    const int before = DisplayUnits();
    const bool switched = SwitchDisplayUnits(code, true);
    // The message follows from comparing the units before and after, not from the return value, so
    // asking for the units already in use shows none even if the call reports success.
    if (DisplayUnits() != before) {
        SetStatusText("Units changed");
    }
    return switched;
}

void AddViewStateCommands(CommandTable& commands, QWidget* parent, QWidget& view) {
    // Takes a plain function pointer, which is copied along with the owner; a lambda with captures
    // would not convert to it.
    const auto focusing = [&view](void (*command)(QWidget*), QWidget* owner) {
        return [&view, command, owner] {
            command(owner);
            view.setFocus();
        };
    };
    commands.SetHooks(kCmdZoomLevel, {focusing(AskZoomLevel, parent), {}, {}});
    commands.SetHooks(kCmdUnitsAndResolution, {focusing(AskUnitsAndResolution, parent), {}, {}});
    for (const auto& [id, select] :
         {std::pair{kCmdSelectAll, true}, std::pair{kCmdClearSelection, false}}) {
        commands.SetHooks(id, {[&view, select = select] {
                                   SetStatusText(SelectAllOrNone(CurrentJob(), select));
                                   ViewService().RedrawView();
                                   view.setFocus();
                               },
                               AnyLayerHoldsElements,
                               {}});
    }
    commands.SetHooks(kCmdInvertSelection, {[&view] {
                                                SetStatusText(InvertSelection(CurrentJob()));
                                                ViewService().RedrawView();
                                                view.setFocus();
                                            },
                                            AnyLayerHoldsElements,
                                            {}});
}

} // namespace kv
