/*
 * Connects the conversion dialogs to the commands and to the engine hooks that other modules call.
 * Each dialog works on local copies of the stored settings, which are written back only on OK; the
 * returned bool tells the caller whether to go on. The converting commands then read the
 * parameters from the settings again, so the dialog and the conversion meet only through the
 * settings block. InstallConvertCommands does the wiring and converts nothing itself.
 */
#include "convert/ui/convert_commands.hpp"

#include "app/document/module_engines.hpp"
#include "app/document/polygon_conversions.hpp"
#include "app/document/selection_commands.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/job.hpp"
#include "convert/arc_draw_conversion.hpp"
#include "convert/ui/round_chamfers_dialog.hpp"
#include "convert/ui/skeleton_dialog.hpp"
#include "convert/ui/to_chords_dialog.hpp"
#include "foundation/files/file_services.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/run_options.hpp"
#include "view/overlays/view_frame.hpp"

#include <QDialog>
#include <cstddef>
#include <cstdint>

namespace kv {

namespace {

// The dialog on the settings block; true, the block updated, on OK.
bool AskChords(std::size_t block, bool selectionOnly, QWidget* parent) {
    // The block chooses which stored set is edited: element, polygon and rout arcs each have their
    // own, so a change for one does not alter the others.
    ARC_CHORD_PARAMS params = GetArcChordParams(block);
    CToChordsDlg dialog(params, selectionOnly, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    SetArcChordParams(block, params);
    return true;
}

// The two selection commands are hooked with SelectionExists and test for arcs again when run, as
// a selection may hold none. The two active-arc commands carry no such condition and work with the
// view's rectangle instead.
void AddArcDrawCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdSelectedArcsToChords,
                      {[parent] {
                           // The order matters: without arcs in the selection the dialog is never
                           // opened.
                           if (SelectionHoldsArcs() &&
                               AskChords(kElementArcChordsBlock, true, parent)) {
                               // Fetched after AskChords has stored the accepted values, so the
                               // conversion uses what was just entered.
                               ConvertSelectedArcs(ArcDrawSplit::Chords,
                                                   GetArcChordParams(kElementArcChordsBlock));
                           }
                       },
                       SelectionExists,
                       {}});
    commands.SetHooks(kCmdSelectedArcsToQuadrants,
                      {[] {
                           if (SelectionHoldsArcs()) {
                               // Splitting at quadrants asks nothing, so it passes empty chord
                               // parameters.
                               ConvertSelectedArcs(ArcDrawSplit::Quadrants, {});
                           }
                       },
                       SelectionExists,
                       {}});
    commands.SetHooks(kCmdActiveArcsToChords,
                      {[parent] {
                           // With false for selectionOnly the dialog is told that the run is not
                           // limited to the selection.
                           if (AskChords(kElementArcChordsBlock, false, parent)) {
                               ConvertActiveArcs(ArcDrawSplit::Chords,
                                                 GetArcChordParams(kElementArcChordsBlock),
                                                 view::TheFrame().rect);
                           }
                       },
                       {},
                       {}});
    // The rectangle is read inside the lambda, so it is the one in view when the command runs, not
    // when it was installed.
    commands.SetHooks(
        kCmdActiveArcsToQuadrants,
        {[] { ConvertActiveArcs(ArcDrawSplit::Quadrants, {}, view::TheFrame().rect); }, {}, {}});
}

bool AskRoundChamfers() {
    CAM_SETTINGS& settings = CamSettings();
    // Any stored number other than 0 becomes method 1, so a setting of 5 still gives one of two
    // methods; OK then writes the method back as a plain number.
    ROUND_CHAMFER_VALUES values{static_cast<ChamferMethod>(settings.Get(kRoundChamferMethod) != 0),
                                settings.Get(kRoundChamferRadius),
                                settings.Get(kRoundChamferOffset)};
    CRoundChamfersDlg dialog(values, nullptr);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    settings.Set(kRoundChamferMethod, static_cast<std::int32_t>(values.method));
    settings.Set(kRoundChamferRadius, values.radius);
    settings.Set(kRoundChamferOffset, values.offset);
    return true;
}

// The skeletons' D-code is the number the tools give new elements.
bool RunSkeletonDialog() {
    SKELETON_OPTIONS options = SkeletonOptions();
    // This is the setting shared with the drawing tools, so a D-code accepted here also becomes
    // the one for new elements.
    std::int32_t dcode = CamSettings().Get(settings::kToolsNewDCode);
    CSkeletonDlg dialog(*CurrentJob().board.dcodes, dcode, options, nullptr);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    SkeletonOptions() = options;
    CamSettings().Set(settings::kToolsNewDCode, dcode);
    // Recorded only after OK, so a cancelled dialog leaves no statements in a macro. The method
    // goes first, then the brush width, written in units.
    FileService().RecordMacroStatementCode(kMacroPolySkeletonMethod,
                                           {static_cast<std::int32_t>(options.method)});
    FileService().RecordMacroStatementCode(kMacroPolySkeletonBrushWidth,
                                           {options.brushWidth.InUnits()});
    return true;
}

} // namespace

void InstallConvertCommands() {
    // Handed over as a function because the hooks need the command table and the parent window,
    // which are not at hand here; the engine dialogs below go without a parent.
    AddCommandExtension(AddArcDrawCommands);
    MODULE_ENGINES& engines = ModuleEngines();
    engines.askArcsToChords = [] { return AskChords(kPolygonArcChordsBlock, false, nullptr); };
    // The selected paths are converted wherever they lie: no note about
    // active layers.
    engines.askRoutArcsToChords = [] { return AskChords(kRoutArcChordsBlock, true, nullptr); };
    // These two fit the hooks directly, as they take no arguments and return the OK flag.
    engines.askRoundChamfers = AskRoundChamfers;
    engines.runSkeletonDialog = RunSkeletonDialog;
}

} // namespace kv
