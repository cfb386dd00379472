/*
 * Hooks the two commands that replace M pads into the command table, each tied to the existence of
 * a selection.
 */
#include "layers/ui/custom_pad_commands.hpp"

#include "app/document/selection_commands.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/job.hpp"
#include "layers/dcodes/custom_pad_explode.hpp"
#include "layers/dcodes/dcode_editor_state.hpp"
#include "layers/dcodes/mpad_to_round.hpp"

namespace kv {

void AddCustomPadCommands(CommandTable& commands) {
    commands.SetHooks(kCmdReplaceMPadsWithPrimitives,
                      {[] {
                           // The job and the rounded-ends setting are looked up at each run, not
                           // captured on installation, so the command follows whichever job is
                           // current.
                           ReplaceMPadsWithPrimitives(*CurrentJob().board.dcodes,
                                                      DCodeEditorState().roundedEndsOk);
                       },
                       SelectionExists,
                       {}});
    commands.SetHooks(kCmdReplaceMPadsWithRoundPads,
                      {[] { MToCSelected(*CurrentJob().board.dcodes); }, SelectionExists, {}});
}

} // namespace kv
