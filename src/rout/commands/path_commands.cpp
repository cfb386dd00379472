#include "rout/commands/path_commands.hpp"

#include "board/edit/undo.hpp"
#include "board/routing/routing_leads.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "rout/frame/path_command.hpp"

namespace kv {

namespace {

ACT_V RemoveLeadIn() {
    if (CurrentRoutingPath().lead.kind == kNoLead) {
        return ACT_KEEP;
    }
    RecordUndoCurrentElement(1);
    ClearLead(CurrentRoutingPath());
    return ACT_CHANGED;
}

ACT_V ResetPrecedence() {
    RecordUndoCurrentElement(1);
    CurrentRoutingPath().precedence = 0;
    return ACT_CHANGED;
}

} // namespace

int RemoveLeadIns() {
    return RunPathCommand(RemoveLeadIn, "changed");
}

int ResetPrecedences() {
    return RunPathCommand(ResetPrecedence, "changed");
}

} // namespace kv
