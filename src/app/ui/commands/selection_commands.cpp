/*
 * Ties the crosshair to the board's active elements through hooks in the command table. Each
 * search works from the pick state shared across the view: the handler stores the crosshair as the
 * search point, runs the closest-element search and, if it succeeds, reads the element it left
 * picked. Aligning and stepping are also recorded as macro statements, while showing properties
 * and going to a centre are not.
 */
#include "app/ui/commands/selection_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/messages.hpp"
#include "platform/wait_cursor.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/selection/active_elements.hpp"
#include "view/selection/element_picking.hpp"
#include "view/selection/pick_state.hpp"
#include "view/selection/selection_job_state.hpp"
#include "view/texts/element_texts.hpp"

#include <utility>

namespace kv {

namespace {

bool BoardHasElements() {
    return HighestUsedLayer() > 0;
}

void ShowClosestProperties() {
    const WaitCursorScope wait;
    Job& job = CurrentJob();
    // The search point must be set before the search runs, because the search takes only the job
    // and a flag and would otherwise work from whatever point was stored last.
    view::ThePickState().search.clickPoint = view::TheView().crosshair;
    if (view::FindClosestActiveElement(job, true)) {
        InfoBoxText(view::DescribeElement(view::PickedElement(job), false));
    }
}

void GoToClosestCentre() {
    const WaitCursorScope wait;
    Job& job = CurrentJob();
    view::ThePickState().search.clickPoint = view::TheView().crosshair;
    if (view::FindClosestActiveElement(job, false)) {
        const lPOINT centre = ElementRecordCenter(view::PickedElement(job));
        view::ShowPointInView(view::TheView(), centre.x, centre.y, true);
    }
}

} // namespace

void AlignToClosest() {
    // Recorded before the attempt, so the statement is in the macro even when no element is found
    // and the command only beeps.
    FileService().RecordMacroStatementCode(kMacroAlignToActiveElement, {});
    if (!view::AlignCrosshairToClosest(view::TheView(), -1)) {
        BeepWarning();
    }
}

void AddSelectionCommands(CommandTable& commands) {
    commands.SetHooks(kCmdAlignToClosest, {AlignToClosest, BoardHasElements, {}});
    commands.SetHooks(kCmdAlignShowProperties, {ShowClosestProperties, BoardHasElements, {}});
    commands.SetHooks(kCmdAlignToCentre, {GoToClosestCentre, BoardHasElements, {}});
    for (const auto& [id, direction] : {std::pair{kCmdFirstActive, 0}, std::pair{kCmdNextActive, 1},
                                        std::pair{kCmdPreviousActive, -1}}) {
        // The direction is copied into the handler, which runs long after this loop has ended: 0
        // goes to the first active element, 1 to the next and -1 to the previous.
        commands.SetHooks(id, {[direction = direction] {
                                   FileService().RecordMacroStatementCode(kMacroGoToActive,
                                                                          {direction});
                                   view::StepActiveElement(CurrentJob(), direction);
                               },
                               BoardHasElements,
                               {}});
    }
    commands.SetHooks(kCmdInfoToClipboard,
                      {[] { view::SetInfoToClipboardOption(!view::InfoToClipboardOption()); },
                       {},
                       view::InfoToClipboardOption});
}

} // namespace kv
