/*
 * Holds the program-wide run state in one atomic, so its readers and writers need no lock.
 */
#include "app/shell/run_state.hpp"

#include <atomic>

namespace kv {

namespace {

std::atomic<int> gRunState{kRunStarting};

} // namespace

RunState GetRunState() {
    return static_cast<RunState>(gRunState.load());
}

void SetRunState(RunState state) {
    gRunState.store(state);
}

} // namespace kv
