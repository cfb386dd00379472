/*
 * Applies an action to the selected routing paths, either as a complete edit command or as a bare
 * walk. Both ways use a table with an entry for routing paths alone, and the action reaches its
 * path through the board's current element.
 */
#include "rout/frame/path_command.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "platform/wait_cursor.hpp"

namespace kv {

namespace {

// Only routing paths reach the action.
KIND_ACTION_TABLE PathsOnly(const ElementAction& action) {
    KIND_ACTION_TABLE table{};
    table[kRoutingPath] = action;
    return table;
}

} // namespace

ROUTING_PATH& CurrentRoutingPath() {
    // The cast relies on the current element being a routing path, so this belongs inside an
    // action run through the table above.
    return static_cast<ROUTING_PATH_RECORD*>(Board().currentDbp.element)->path;
}

int RunPathCommand(const ElementAction& action, const char* verb) {
    if (!CheckSelectionStepRepeat()) {
        return -1;
    }
    const WaitCursorScope cursor;
    const CBusyScope busy(1);
    EditCommandScope command;
    // Stays -1 unless the walk completes, since a failed walk returns before the commit.
    int committed = -1;
    command.Run([&] {
        if (!ForEachLayerOfUsedRange(PathsOnly(action))) {
            return false;
        }
        committed = CommitNewElements(true, false);
        if (verb != nullptr) {
            ShowCountMessage(Board().changeCount, "path", verb, false);
        }
        return true;
    });
    return committed;
}

bool VisitSelectedPaths(const ElementAction& action) {
    return ForEachLayerOfUsedRange(PathsOnly(action));
}

} // namespace kv
