/*
 * Binds two commands to one element sort that differs only in the distance measure, records each
 * use as a macro statement and offers both only when the job has a used layer.
 */
#include "rout/ui/element_order_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "rout/element_order.hpp"

namespace kv {

void AddElementOrderCommands(CommandTable& commands, QWidget* /*parent*/) {
    for (const int id : {kCmdSortByDistance, kCmdSortByLargestXY}) {
        const bool chebyshev = id == kCmdSortByLargestXY;
        // The statement's flag is the opposite of the sort's: the larger-of-X-and-Y command
        // records false and passes true. It is recorded before the sort runs.
        commands.SetHooks(id, {[chebyshev] {
                                   FileService().RecordMacroStatementCode(kMacroSortByProximity,
                                                                          {!chebyshev});
                                   OptimizeElementOrder(CurrentJob(), chebyshev);
                               },
                               [] { return HighestUsedLayer() != 0; },
                               {}});
    }
}

void InstallElementOrderCommands() {
    AddCommandExtension(AddElementOrderCommands);
}

} // namespace kv
