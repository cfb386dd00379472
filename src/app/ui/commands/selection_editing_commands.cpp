/*
 * Offers the commands that reshape the selected elements, to the menus and to scripts. A menu
 * handler asks for its value, keeps it for the rest of the run and passes it to the document's
 * command. Several operations depend on engines held in function slots: the menu commands are
 * disabled while a slot is empty, whereas the script members bypass the enablers and test the
 * slots themselves. Scripts also bypass the dialogs and supply their choices as arguments.
 */
#include "app/ui/commands/selection_editing_commands.hpp"

#include "app/document/one_pad_conversion.hpp"
#include "app/document/pad_shave_commands.hpp"
#include "app/document/selection_edit_commands.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/view_commands.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "edit/flash/pad_conversions.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/navigate/covering_rectangle.hpp"
#include "view/navigate/crosshair_info.hpp"
#include "view/navigation/view_state.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace kv {

namespace {

// What the dialogs offer next time, for the run only.
struct SELECTION_EDIT_VALUES {
    // Shared by both shave commands, so a gap typed for one is offered by the other.
    std::int32_t gap = 0;
    std::int32_t extension = 0;
    // Kept as the typed text and not as a number, so that a percentage stays a percentage and a
    // dimension keeps its unit when offered again.
    std::string expandContract = "1%";
    bool displaced = false;
};

SELECTION_EDIT_VALUES& RememberedEditValues() {
    static SELECTION_EDIT_VALUES values;
    return values;
}

bool AskEditLength(const char* title, std::int32_t& value, QWidget* parent) {
    // The dialog edits a copy, so Cancel cannot disturb the remembered value.
    std::int32_t asked = value;
    CDialogDim dialog(title, &asked, false, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    value = asked;
    return true;
}

void ShaveToGap(QWidget* parent) {
    // A posted command reaches here with any selection.
    if (!CanShavePadsToGap()) {
        BeepWarning();
        return;
    }
    // An accepted length is already stored when this returns true, so the shave reads it back from
    // the remembered values.
    if (AskEditLength("Gap", RememberedEditValues().gap, parent)) {
        ShavePadsToGap(RememberedEditValues().gap);
    }
}

void ShaveAgainstTrace(QWidget* parent) {
    // The selection is classified once, before the gap is asked for, and the result is handed on
    // to the shave. A non-empty refusal is the text shown to the user and ends the command without
    // a dialog.
    const PADS_AND_TRACE selection = ClassifyPadsAndTrace();
    if (!selection.refusal.empty()) {
        ErrorBoxText(selection.refusal);
        return;
    }
    if (AskEditLength("Gap", RememberedEditValues().gap, parent)) {
        ShavePadsFromTrace(selection, RememberedEditValues().gap);
    }
}

void ExtendTraces(QWidget* parent) {
    if (AskEditLength("Extend By", RememberedEditValues().extension, parent)) {
        ExtendSelectedTraces(RememberedEditValues().extension);
    }
}

void ExpandOrContract(QWidget* parent) {
    std::string text = RememberedEditValues().expandContract;
    // The check accepts only text that the parser understands, and works on a local string, so
    // Cancel leaves the remembered text alone.
    CTextDialog dialog(
        "Expand/Contract By", &text, "Dimension or percent",
        [](const std::string& typed) { return ParseDimOrPercent(typed).has_value(); }, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    RememberedEditValues().expandContract = text;
    // The parse result is dereferenced directly because the dialog's check applied the same parser
    // to the text before accepting it.
    ExpandContractLoops(*ParseDimOrPercent(text));
}

void UngroupToTraces() {
    bool displaced = false;
    // The question is asked only if some selected path is compensated; otherwise there is no
    // displaced position to choose and the paths are ungrouped with false.
    if (SelectionEditEngines().anySelectedPathCompensated()) {
        const int answer = AskYesNo("In displaced (compensated) position?", false, true);
        // Three answers are told apart: negative is cancelled and changes nothing, 1 is yes, and 0
        // is no, which still ungroups, but not in the displaced position.
        if (answer < 0) {
            ShowAborted();
            return;
        }
        displaced = answer == 1;
    }
    RememberedEditValues().displaced = displaced;
    UngroupPathsToTraces(displaced);
}

// The selection-exists rule, and the engine must be there.
std::function<bool()> WithEngine(bool (*present)()) {
    // The engine is tested first, so the selection is looked at only when the command could run.
    // Taking a plain function pointer means the tests passed in must be lambdas without captures.
    return [present] { return present() && SelectionShown(); };
}

} // namespace

void AddSelectionEditingCommands(CommandTable& commands, QWidget* parent) {
    // The same test serves as enabler here and as guard inside the handler, so the menu state and
    // the command's own refusal cannot disagree.
    commands.SetHooks(kCmdShavePadsToGap,
                      {[parent] { ShaveToGap(parent); }, CanShavePadsToGap, {}});
    commands.SetHooks(kCmdShavePadsFromTrace,
                      {[parent] { ShaveAgainstTrace(parent); }, SelectionShown, {}});
    commands.SetHooks(kCmdConvertSelectionToOnePad,
                      {[] { ConvertSelectionToOnePad(); }, SelectionShown, {}});
    commands.SetHooks(kCmdConvertFullCirclesToPads,
                      {[] { ConvertFullCirclesToPads(); }, SelectionShown, {}});
    commands.SetHooks(kCmdObroundPadsToTraces,
                      {[] { ConvertObroundPadsToTraces(); }, SelectionShown, {}});
    commands.SetHooks(kCmdExtendTraces, {[parent] { ExtendTraces(parent); }, SelectionShown, {}});
    commands.SetHooks(
        kCmdMoveMacroCenter,
        {[] { MoveMacroCenterToCursor(view::TheView().crosshair); }, CanMoveMacroCenter, {}});
    commands.SetHooks(kCmdListElementsAtCrosshair,
                      {[] {
                           ShowTextModeless("Overlapping",
                                            view::ListElementsAtCrosshair(
                                                CurrentJob(), view::TheView().crosshair));
                       },
                       [] { return HighestUsedLayer() != 0; },
                       {}});
    commands.SetHooks(kCmdExpandContractLoops,
                      {[parent] { ExpandOrContract(parent); },
                       WithEngine([] { return bool(SelectionEditEngines().expandContractLoops); }),
                       {}});
    commands.SetHooks(kCmdMergeColinearTraces,
                      {[] { MergeColinearTraces(); },
                       WithEngine([] { return bool(SelectionEditEngines().mergeColinearTraces); }),
                       {}});
    // The D-code setting is read when the command runs, so a change made after registration takes
    // effect.
    commands.SetHooks(
        kCmdFlashContoursInSelection,
        {[] { ConvertContoursToPads(CamSettings().Get(settings::kToolsNewDCode)); },
         WithEngine([] { return bool(SelectionEditEngines().convertContoursToPads); }),
         {}});
    commands.SetHooks(kCmdUngroupToTraces, {UngroupToTraces,
                                            WithEngine([] {
                                                // Both slots are required, because the handler calls
                                                // the compensation test before it ever reaches the
                                                // ungrouping.
                                                const SELECTION_EDIT_ENGINES& engines =
                                                    SelectionEditEngines();
                                                return engines.ungroupPathsToTraces &&
                                                       engines.anySelectedPathCompensated;
                                            }),
                                            {}});
}

void BindSelectionEditingMembers(DispatchTable& table) {
    table.BindMember("MergeColinearTraces",
                     [](ScriptObjectFields&, std::span<const ScriptVariant>) {
                         // A script call does not pass through the menu enabler, so the slot is
                         // tested here. Without the engine the member does nothing and still
                         // returns an empty variant.
                         if (SelectionEditEngines().mergeColinearTraces) {
                             MergeColinearTraces();
                         }
                         return ScriptVariant();
                     });
    // Shared by both routing members. A missing engine gives 0, and the displaced choice comes
    // from the caller, so a script is never stopped by the question and the remembered choice is
    // not touched.
    const auto ungroup = [](bool displaced) {
        const SELECTION_EDIT_ENGINES& engines = SelectionEditEngines();
        return ScriptVariant(
            std::int32_t{engines.ungroupPathsToTraces ? UngroupPathsToTraces(displaced) : 0});
    };
    // The plain member always ungroups with displaced false; the Ex member below lets the script
    // choose through its first argument.
    table.BindMember(
        "RoutingUngroupToTraces",
        [ungroup](ScriptObjectFields&, std::span<const ScriptVariant>) { return ungroup(false); });
    table.BindMember("RoutingUngroupToTracesEx",
                     [ungroup](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                         return ungroup(arguments[0].ToBool());
                     });
    table.BindMember("SmallestCoveringRectangle", [](ScriptObjectFields&,
                                                     std::span<const ScriptVariant> arguments) {
        return ScriptVariant(view::SmallestCoveringRectangleText(arguments[0].ToLong()));
    });
}

} // namespace kv
