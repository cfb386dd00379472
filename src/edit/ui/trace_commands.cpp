/*
 * Hooks four trace commands into the command table and supplies the searches for duplicate and
 * covered elements. The commands call their functions directly, while the two searches run inside
 * an edit command scope and return their count to the caller.
 */
#include "edit/ui/trace_commands.hpp"

#include "app/document/selection_commands.hpp"
#include "app/frame/selection_all.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/view_commands.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "edit/traces/dangling_traces.hpp"
#include "edit/traces/redundant_search.hpp"
#include "edit/traces/trace_repair.hpp"
#include "edit/ui/trim_traces_dialog.hpp"

namespace kv {

namespace {

void AddTraceCommands(CommandTable& commands, QWidget* parent) {
    // The first two commands change selected traces and are paired with SelectionShown; the other
    // two build a selection and need only elements on some layer.
    commands.SetHooks(kCmdTrimSelectedTraces,
                      {[parent] { TrimSelectedTracesByDialog(parent); }, SelectionShown, {}});
    commands.SetHooks(kCmdBreakIntersectingTraces,
                      {[] { BreakSelectedTraces(); }, SelectionShown, {}});
    commands.SetHooks(kCmdSelectIntersectingTraces,
                      {[] { SelectIntersectingTraces(); }, AnyLayerHoldsElements, {}});
    commands.SetHooks(kCmdSelectDanglingTraces,
                      {[] { SelectDanglingTraces(); }, AnyLayerHoldsElements, {}});
}

} // namespace

void InstallTraceCommands() {
    AddCommandExtension(AddTraceCommands);
    // Each search is one step: an aborted one leaves the selection as it was.
    const auto asStep = [](const std::function<int()>& search) {
        // A negative count means aborted, and the start value makes it so even if the search never
        // ran. Zero is a normal result: the step succeeds with nothing found.
        int found = -1;
        EditCommandScope step;
        step.Run([&] {
            found = search();
            return found >= 0;
        });
        return found;
    };
    // asStep is captured by copy because the stored function outlives this one. The inner lambda
    // may use references, as it runs before the call returns.
    SelectionSearchSeams().selectDuplicates = [asStep](const SET_OF_SMALL_INTS& layers,
                                                       std::int32_t tolerance) {
        return asStep([&] { return SelectDuplicateElements(layers, tolerance); });
    };
    SelectionSearchSeams().selectCovered = [asStep](const SET_OF_SMALL_INTS& layers) {
        return asStep([&] { return SelectCoveredElements(layers, true); });
    };
}

} // namespace kv
