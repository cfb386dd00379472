/*
 * Keeps one shared state for the job read in progress, known by the file's address and the last
 * stream position seen, so that successive record readers find what earlier ones learnt.
 */
#include "job/file/job_table_state.hpp"

#include "job/file/job_file.hpp"

namespace kv {
namespace {

struct STATE_OWNER {
    const JOB_FILE* job = nullptr;
    std::uint64_t position = 0;
    JOB_TABLE_STATE state;
};

STATE_OWNER& Owner() {
    static STATE_OWNER owner;
    return owner;
}

} // namespace

JOB_IMPORT_PARAMETERS& JobImportParameters() {
    static JOB_IMPORT_PARAMETERS parameters;
    return parameters;
}

JOB_TABLE_STATE& JobTableState(const JOB_FILE& job) {
    STATE_OWNER& owner = Owner();
    const std::uint64_t position = job.stream.Position();
    // Within one read the position only grows.
    if (owner.job != &job || position < owner.position) {
        owner.state = JOB_TABLE_STATE{};
        owner.job = &job;
    }
    owner.position = position;
    return owner.state;
}

void EndJobTableState() {
    // Clearing the job pointer too makes a later file at the same address start fresh.
    Owner() = STATE_OWNER{};
}

} // namespace kv
