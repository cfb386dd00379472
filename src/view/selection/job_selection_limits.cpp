/*
 * Copies the selection limits between one value and the places that hold them, the job's board and
 * its current state.
 */
#include "view/selection/job_selection_limits.hpp"

#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "view/selection/current_state.hpp"

namespace kv::view {

SELECTION_LIMITS JobSelectionLimits::Read() {
    const CURRENT_STATE& state = CurrentState(job_);
    // The job stores "any" where the limits say "only current", so the flags are inverted here and
    // back in Write.
    return {!job_.board.allLayersMode, !state.anyNet, !state.anyCustomProperty, !state.anyDCode,
            state.criterion};
}

void JobSelectionLimits::Write(const SELECTION_LIMITS& limits) {
    CURRENT_STATE& state = CurrentState(job_);
    job_.board.allLayersMode = !limits.onlyCurrentLayer;
    state.anyNet = !limits.onlyCurrentNet;
    state.anyCustomProperty = !limits.onlyCurrentCustomProperty;
    state.anyDCode = !limits.onlyCurrentDCode;
    state.criterion = limits.criterion;
}

} // namespace kv::view
