/*
 * Supplies the actions behind the commands that centre, align and snap layers or the selection.
 * InstallLayerAlignmentCommands registers one function, which later receives the command table and
 * gives each command an action and a condition. Commands that need input ask for it first and stop
 * on cancel, before anything is stored, recorded or moved. The board work itself is done by the
 * alignment and view functions called from here.
 */
#include "edit/ui/layer_alignment_commands.hpp"

#include "app/frame/selection_all.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/view_commands.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/ui/dialog_xy.hpp"
#include "edit/align/layer_alignment.hpp"
#include "edit/layer_moves.hpp"
#include "edit/remembered_options.hpp"
#include "edit/snap/grid_snap.hpp"
#include "edit/ui/align_layers_sheet.hpp"
#include "edit/ui/center_layers_dialog.hpp"
#include "edit/ui/move_commands.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/ui/named_widget.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "platform/wait_cursor.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/selection/selection_transfer.hpp"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kv {

namespace {

void CenterLayersCommand(QWidget* parent) {
    // Refreshes the first and last active layer in the board's action state, so it must come
    // before the two reads below.
    ComputeActiveLayerRange();
    const int first = Board().action.firstActiveLayer;
    const int last = Board().action.lastActiveLayer;
    bool together = true;
    // The question matters only for more than one layer. With first and last both 3 it is skipped
    // and together stays true.
    if (last > first && !AskCenterLayersTogether(together, parent)) {
        return;
    }
    // Recorded once the question is settled, with the range and the answer, so the macro statement
    // carries the user's choice and a cancelled command leaves none.
    FileService().RecordMacroStatementCode(kMacroCenterLayersToFrame,
                                           {MacroRange{first, last}, together});
    CenterLayers(BoardViewService().FrameRect(), first, last, together);
}

void AlignDrillLayersCommand() {
    DIM_UNITS tolerance = CamSettings().Get(settings::kAlignDrillTolerance);
    if (!AskLength(&tolerance, "Tolerance", false)) {
        return;
    }
    // Stored before the alignment runs, so the next use offers this tolerance even if the
    // alignment reports that it did not run.
    CamSettings().Set(settings::kAlignDrillTolerance, tolerance);
    DRILL_ALIGNMENT result;
    {
        const WaitCursorScope wait;
        result = AlignDrillLayersToComponentLayer(tolerance.ToDatabaseSize());
    }
    if (result.ran) {
        ShowTextModeless("Alignment Results", result.results);
    }
}

// The dialog edits the local tolerance through its address, so a cancel leaves the stored one as
// it was. The snap gets the grid as a function from a point to its grid point, along with the
// accepted tolerance.
void SnapSelectionToGridCommand(QWidget* parent) {
    std::int32_t tolerance = SnapTolerance(CamSettings());
    CDialogDim dialog("Tolerance", &tolerance, false, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    SetSnapTolerance(CamSettings(), tolerance);
    const WaitCursorScope wait;
    SnapSelectionToGrid({[](lPOINT p) { return view::SnapToGrid(p); }, tolerance},
                        view::FormatGridSpacing(false));
}

int CountShownLayers() {
    return CountLayersMatching([](int layer) { return IsLayerShown(layer); });
}

// The lambdas keep parent as a plain pointer, so that widget must outlive the hooks. Conditions
// are functions too, which lets them follow the board's state at each call instead of its state at
// installation.
void AddLayerAlignmentCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdCenterLayers,
                      {[parent] { CenterLayersCommand(parent); }, AnyLayerHoldsElements, {}});
    commands.SetHooks(kCmdCenterCurrentLayer, {[] {
                                                   const WaitCursorScope wait;
                                                   CentreCurrentLayer();
                                               },
                                               [] { return IsLayerShown(CurrentLayer()); },
                                               {}});
    // Aligning needs one layer to match against another, so a single shown layer is not enough.
    commands.SetHooks(
        kCmdAlignVisibleLayers,
        {[parent] { RunAlignLayersSheet(parent); }, [] { return CountShownLayers() >= 2; }, {}});
    commands.SetHooks(kCmdAlignDrillLayers,
                      {AlignDrillLayersCommand, [] { return CountShownLayers() >= 2; }, {}});
    commands.SetHooks(kCmdAlignNutToRef,
                      {[] {
                           const WaitCursorScope wait;
                           // Reads the reference layer when the command runs, so a change made
                           // after installation counts. The condition below rejects values under
                           // 2.
                           AlignNutToRef(static_cast<int>(JobSideState().referenceJobLayer));
                       },
                       [] { return JobSideState().referenceJobLayer >= 2; },
                       {}});
    commands.SetHooks(kCmdSnapSelectionToGrid,
                      {[parent] { SnapSelectionToGridCommand(parent); }, SelectionShown, {}});
    commands.SetHooks(
        kCmdCentreSelectionInFrame,
        {[] { view::TransferSelection(view::kTransferCentre, 0); }, SelectionShown, {}});
    AddMoveCommands(commands, parent);
}

} // namespace

void InstallLayerAlignmentCommands() {
    AddCommandExtension(AddLayerAlignmentCommands);
}

} // namespace kv
