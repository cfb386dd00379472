/*
 * Sets up two keyboard commands that move the view to a point of the last inspected element, from
 * one table of id, flag, text and key. The arcCentre flag goes to both the handler and the state
 * callback, so what is enabled matches what is run. Job, view and pick state are fetched when a
 * command runs.
 */
#include "app/ui/commands/picked_point_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/paint_scratch_commands.hpp"
#include "board/job.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/pick_state.hpp"
#include "view/selection/picked_point_steps.hpp"
#include "view/selection/selection_job_state.hpp"

#include <QAction>
#include <QKeySequence>
#include <QWidget>
#include <tuple>

namespace kv {

void AddInspectCommands(CommandTable& commands, QWidget& window) {
    for (const auto& [id, arcCentre, text, key] :
         {std::tuple{kCmdInspectedOtherEnd, false, "Go to other endpoint of last inspected", "E"},
          std::tuple{kCmdInspectedArcCentre, true, "Go to arc center of last inspected",
                     "Shift+E"}}) {
        QAction* action = commands.Action(id, QString::fromUtf8(text));
        action->setShortcut(QKeySequence(QString::fromUtf8(key)));
        // A shortcut works only while its action belongs to a widget; with no menu item to hold
        // it, the window does.
        window.addAction(action);
        // The flag is copied under its own name because a structured binding cannot be captured
        // plainly before C++20.
        commands.SetHooks(id, {[arcCentre = arcCentre] {
                                   view::GoToLastInspectedPoint(CurrentJob(), view::TheView(),
                                                                view::ThePickState(), arcCentre);
                               },
                               MenuStateEnabler(commands, id,
                                                [arcCentre = arcCentre] {
                                                    return view::InspectedPointCommandState(
                                                        view::PickedElement(CurrentJob()),
                                                        arcCentre);
                                                }),
                               {}});
    }
}

} // namespace kv
