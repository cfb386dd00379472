#include "edit/ui/trace_commands.hpp"

#include "app/frame/selection_all.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/view_commands.hpp"
#include "edit/traces/dangling_traces.hpp"
#include "edit/traces/trace_repair.hpp"
#include "edit/ui/trim_traces_dialog.hpp"

namespace kv {

namespace {

void AddTraceCommands(CommandTable& commands, QWidget* parent) {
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
}

} // namespace kv
