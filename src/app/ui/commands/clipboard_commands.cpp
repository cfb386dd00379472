/*
 * Offers Copy, Cut and Paste of elements, with the crosshair's position at the time of the command
 * as reference point. Cut is a copy followed by the asking delete, so both share one copy routine.
 */
#include "app/ui/commands/clipboard_commands.hpp"

#include "app/document/selection_commands.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/element_clipboard.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/selection_document_commands.hpp"
#include "board/job.hpp"
#include "view/navigation/view_state.hpp"

namespace kv {

namespace {

bool CopyAtCrosshair() {
    return CopyElementsToClipboard(CurrentJob(), view::TheView().crosshair);
}

void CutAtCrosshair(QWidget* parent) {
    // The order matters: the delete is reached when the copy has succeeded, so a failed copy
    // leaves the selection in place.
    if (CopyAtCrosshair() && SelectionExists()) {
        DeleteSelectionAsking(parent);
    }
}

} // namespace

void AddClipboardCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdEditCopy, {[] { CopyAtCrosshair(); }, SelectionExists, {}});
    commands.SetHooks(kCmdEditCut, {[parent] { CutAtCrosshair(parent); }, SelectionExists, {}});
    commands.SetHooks(kCmdEditPaste,
                      {[] { PasteElementsFromClipboard(CurrentJob(), view::TheView().crosshair); },
                       IsElementClipboardDataAvailable,
                       {}});
}

} // namespace kv
