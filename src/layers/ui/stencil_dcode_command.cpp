/*
 * Connects a menu command to the stencil pair sheet with a D-code page in it. Installing registers
 * an extension, which sets the command's hooks once it is given a command table; the sheet itself
 * is built only when the command runs.
 */
#include "layers/ui/stencil_dcode_command.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/job.hpp"
#include "generate/stencil/pair_candidate.hpp"
#include "generate/ui/stencil_sheet_commands.hpp"
#include "layers/ui/dcode_choosers.hpp"
#include "view/selection/current_state.hpp"

#include <cstdint>

namespace kv {

namespace {

void RunDCodeShapeSheet() {
    Job& job = CurrentJob();
    // Seeds the page with the current D-code; the sheet gets the address of this same local.
    std::int32_t number = view::GetCurrentDCode(job);
    RunStencilSheet(kStencilCustomPair, new CDCodeTab(*job.board.dcodes, number, "Shape"), &number);
}

} // namespace

void AddStencilDCodeShapeCommand(CommandTable& commands) {
    commands.SetHooks(kCmdStencilDCodeShape, {RunDCodeShapeSheet, IsHomebasePairCandidate, {}});
}

void InstallStencilDCodeShapeCommand() {
    AddCommandExtension(
        [](CommandTable& commands, QWidget*) { AddStencilDCodeShapeCommand(commands); });
}

} // namespace kv
