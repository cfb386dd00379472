#include "job/file/job_side_state.hpp"

namespace kv {

JOB_SIDE_STATE& JobSideState() {
    static JOB_SIDE_STATE state;
    return state;
}

} // namespace kv
