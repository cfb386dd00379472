#include "job/file/job_side_state.hpp"

#include "board/job.hpp"

namespace kv {

JOB_SIDE_STATE& JobSideState() {
    return CurrentJob().sideState.Get();
}

} // namespace kv
