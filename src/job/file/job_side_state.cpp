/*
 * Reaches the current job's side state and sets or clears its REF start record, where layer 0
 * stands for none.
 */
#include "job/file/job_side_state.hpp"

#include "board/job.hpp"
#include "foundation/files/paths.hpp"

namespace kv {

JOB_SIDE_STATE& JobSideState() {
    return CurrentJob().sideState.Get();
}

void SetREFStart(int layer, std::optional<std::string_view> path) {
    if (layer <= 1) {
        return;
    }
    JOB_SIDE_STATE& side = JobSideState();
    side.referenceJobLayer = static_cast<std::uint32_t>(layer);
    // Without a path the name is emptied, so an earlier file's name can't stay beside the new
    // layer.
    side.referenceJobName = path ? std::string(GetFileNamePart(*path)) : std::string();
}

void ClearREFStart() {
    JOB_SIDE_STATE& side = JobSideState();
    side.referenceJobLayer = 0;
    side.referenceJobName.clear();
}

} // namespace kv
