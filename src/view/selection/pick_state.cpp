/*
 * Keeps the one pick state and answers which D-code inserted elements take: the override while one
 * is set, else the job's current D-code.
 */
#include "view/selection/pick_state.hpp"

#include "board/job.hpp"
#include "view/selection/current_state.hpp"

namespace kv::view {

VIEW_PICK_STATE& ThePickState() {
    static VIEW_PICK_STATE pick;
    return pick;
}

void ResetPickState(VIEW_PICK_STATE& pick) {
    pick = VIEW_PICK_STATE{};
}

// The number is stored even when it is 0, but then the flag keeps the getters from reading it.
void SetInsertDCodeOverride(VIEW_PICK_STATE& pick, std::int32_t number) {
    pick.insertDCodeOverride = number != 0;
    pick.insertDCode = number;
}

std::int32_t GetInsertDCodeNumber(Job& job, const VIEW_PICK_STATE& pick) {
    return pick.insertDCodeOverride ? pick.insertDCode : GetCurrentDCode(job);
}

std::uint32_t GetInsertDCodeIndex(Job& job, const VIEW_PICK_STATE& pick) {
    if (!pick.insertDCodeOverride) {
        return ResolveCurrentDCode(job);
    }
    const DCODE_TABLE& table = *job.board.dcodes;
    const std::uint32_t index = table.GetDCodeIndex(pick.insertDCode);
    // An empty table returns kNoDCode at once, as it has no lowest number to fall back on.
    return index != kNoDCode || table.Count() == 0
               ? index
               : table.GetDCodeIndex(table.GetLowestDCodeNumber());
}

} // namespace kv::view
