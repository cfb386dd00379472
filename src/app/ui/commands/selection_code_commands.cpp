/*
 * Registers two commands that open the same codes dialog on the current job, one in tool mode and
 * one not. Both are enabled while a selection exists, and the job is fetched when the command
 * runs.
 */
#include "app/ui/commands/selection_code_commands.hpp"

#include "app/document/selection_commands.hpp"
#include "app/frame/clipboard_text.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/job.hpp"
#include "view/ui/selection_codes_dialog.hpp"

namespace kv {

void AddSelectionCodeCommands(CommandTable& commands, QWidget* parent) {
    for (const bool toolMode : {false, true}) {
        commands.SetHooks(toolMode ? kCmdSelectionToolCodes : kCmdSelectionDCodes,
                          {[parent, toolMode] {
                               // The dialog is handed the clipboard function, so the view code
                               // need not depend on the frame's.
                               view::CSelDCodesDlg dialog(CurrentJob(), toolMode,
                                                          CopyTextToClipboard, parent);
                               dialog.exec();
                           },
                           SelectionExists,
                           {}});
    }
}

} // namespace kv
