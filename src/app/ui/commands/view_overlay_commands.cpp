/*
 * Puts grid, mark, frame, crosshair and blankout commands on top of options kept by the view and
 * the job. A pair of radio items shares one stored option, and each item toggles it only when its
 * own state is not the current one. What is drawn over the picture depends on these options, so
 * the crosshair and the grid are taken off before their settings change here and put back
 * afterwards. The grid commands end by recording a macro statement.
 */
#include "app/ui/commands/view_overlay_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/layers/blankouts.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/ui/two_value_dialogs.hpp"
#include "geometry/primitives/point.hpp"
#include "job/file/job_side_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/crosshair_cursor.hpp"
#include "view/overlays/frame_overlay.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/overlays/view_mark.hpp"

#include <QWidget>
#include <algorithm>
#include <functional>
#include <utility>

namespace kv {

namespace {

using view::GridOption;

// One code without arguments serves for each grid change, so the call does not say which option
// changed.
void RecordGrid() {
    FileService().RecordMacroStatementCode(kMacroGrid, {});
}

void ToggleGrid(GridOption which) {
    view::ToggleGridOption(which);
    RecordGrid();
}

// The choice of a pair of radio items: a toggle only when the state differs.
void ChooseGrid(GridOption which, bool wanted, bool current) {
    // Choosing Anchored on an anchored grid compares true with true and toggles nothing; choosing
    // Draggable there passes false and toggles once. The statement is recorded in both cases.
    if (wanted != current) {
        view::ToggleGridOption(which);
    }
    RecordGrid();
}

// Hides the crosshair around the change of how it is drawn.
void RedrawCrosshairAround(const std::function<void()>& change) {
    view::VIEW_STATE& state = view::TheView();
    view::CROSSHAIR_CURSOR& cursor = view::TheCrosshairCursor();
    // Copied before the hiding call works on the same cursor object, so that the last call can
    // restore the earlier state: a crosshair that was hidden stays hidden. The change has to sit
    // between the two calls, because the old drawing must be removed under the option it was drawn
    // with.
    const bool shown = cursor.shown;
    view::DrawCrosshairCursor(state, cursor, view::TheFrame(), false);
    change();
    view::DrawCrosshairCursor(state, cursor, view::TheFrame(), shown);
}

void ToggleCrosshairFollowsMouse() {
    RedrawCrosshairAround(
        [] { view::SetCrosshairFollowsMouseOption(!view::CrosshairFollowsMouseOption()); });
    FileService().RecordMacroStatementCode(kMacroCrosshairDragged, {});
}

bool HasBlankouts() {
    return !Blankouts().rects.empty();
}

} // namespace

bool AskGridUnits(QWidget* parent) {
    // A reference into the job's side state, so the assignment further down stores the new
    // spacing. The dialog edits the lengths x and y instead, and a cancel leaves the job as it
    // was.
    lPOINT& step = JobSideState().gridStep;
    const auto shown = [](std::int32_t v) {
        DIM_UNITS length;
        length.SetFromDatabase(v);
        return length;
    };
    DIM_UNITS x = shown(step.x);
    DIM_UNITS y = shown(step.y);
    CDialogTwoDims dialog("Grid units", "X:", &x, "Y:", &y);
    // Qt's setParent without flags would turn the dialog into a plain child widget inside the
    // parent; passing its present flags keeps it a window of its own.
    dialog.setParent(parent, dialog.windowFlags());
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // The grid drawn is erased with its old spacing before the new one is taken.
    view::DrawGridIfShown(false);
    // Each axis is raised to at least 1 database unit on its own, so 0 by 25 becomes 1 by 25 and a
    // negative entry becomes 1 too. The grid's step is then never zero or negative after this
    // dialog.
    step = {std::max(x.ToDatabase(), 1), std::max(y.ToDatabase(), 1)};
    RecordGrid();
    // The view has to take up the stored step before the grid is drawn again, or the lines would
    // come back at the old distance.
    view::UpdateGridSpacing(view::TheView());
    view::DrawGridIfShown(true);
    return true;
}

void AddOverlayCommands(CommandTable& commands, QWidget* parent, QWidget& view) {
    // The grid is drawn on the view, which then takes the keys.
    const auto onView = [&view](std::function<void()> command) {
        // The handler owns its command by move, since the hook outlives this call, but only refers
        // to the view.
        return [&view, command = std::move(command)] {
            command();
            view.setFocus();
        };
    };
    commands.SetHooks(kCmdDisplayGrid,
                      {onView([] { ToggleGrid(GridOption::Shown); }), {}, view::IsGridShown});
    // The result is dropped, as a cancelled dialog leaves nothing more to do.
    commands.SetHooks(kCmdGridUnits, {[parent] { AskGridUnits(parent); }, {}, {}});
    commands.SetHooks(
        kCmdGridAnchored,
        {onView([] { ChooseGrid(GridOption::Anchoring, true, view::IsGridAnchored()); }),
         {},
         view::IsGridAnchored});
    // Anchored and Draggable pass opposite wishes for the same option and have opposite checked
    // tests, so exactly one of the two is marked. The fixed and zoom intervals below work the same
    // way.
    commands.SetHooks(
        kCmdGridDraggable,
        {onView([] { ChooseGrid(GridOption::Anchoring, false, view::IsGridAnchored()); }), {}, [] {
             return !view::IsGridAnchored();
         }});
    commands.SetHooks(kCmdGridFixedInterval,
                      {onView([] { ChooseGrid(GridOption::Interval, true, view::IsGridFixed()); }),
                       {},
                       view::IsGridFixed});
    commands.SetHooks(kCmdGridZoomInterval,
                      {onView([] { ChooseGrid(GridOption::Interval, false, view::IsGridFixed()); }),
                       {},
                       [] { return !view::IsGridFixed(); }});
    // These two flip the options that the radio pairs set, but are enabled only while the grid is
    // shown.
    commands.SetHooks(kCmdToggleGridAnchoring, {onView([] { ToggleGrid(GridOption::Anchoring); }),
                                                view::IsGridShown, view::IsGridAnchored});
    commands.SetHooks(kCmdToggleGridInterval, {onView([] { ToggleGrid(GridOption::Interval); }),
                                               view::IsGridShown, view::IsGridFixed});
    commands.SetHooks(kCmdMarkPosition, {view::ToggleMarkAtCrosshair, {}, {}});
    commands.SetHooks(kCmdGoToMark, {[] {
                                         const lPOINT mark = view::TheMark().position;
                                         view::ShowPointInView(view::TheView(), mark.x, mark.y,
                                                               true);
                                     },
                                     {},
                                     {}});
    commands.SetHooks(kCmdToggleFrameVisible, {view::ToggleFrameVisible, {}, [] {
                                                   return view::ViewOption(view::kFrameVisible);
                                               }});
    commands.SetHooks(kCmdCrosshairFollowsMouse,
                      {ToggleCrosshairFollowsMouse, {}, view::CrosshairFollowsMouseOption});
    commands.SetHooks(
        kCmdFullScreenCursor,
        {[] { RedrawCrosshairAround([] { view::FlipViewOption(view::kFullScreenCursor); }); },
         {},
         [] { return view::ViewOption(view::kFullScreenCursor); }});
    commands.SetHooks(kCmdShowBlankouts,
                      {[] {
                           // The mask picks out the one bit, whatever other flags are set: a clear
                           // bit compares equal to 0 and gives true, which shows the blankouts.
                           // The view is invalidated after the change, so it repaints from the new
                           // state.
                           SetBlankoutsShown((Blankouts().flags & kBlankoutsShown) == 0);
                           BlankoutViewService().InvalidateBlankouts();
                       },
                       HasBlankouts, [] { return (Blankouts().flags & kBlankoutsShown) != 0; }});
    commands.SetHooks(kCmdDeleteAllBlankouts, {[] {
                                                   DeleteAllBlankouts();
                                                   BlankoutViewService().InvalidateBlankouts();
                                               },
                                               HasBlankouts,
                                               {}});
}

} // namespace kv
