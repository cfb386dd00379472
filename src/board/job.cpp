/*
 * Keeps track of which Job is current through one global pointer that scopes set and restore.
 * Scopes must close in the reverse order of their opening, since each puts back the pointer it
 * found.
 */
#include "board/job.hpp"

#include "board/store/board_read_scope.hpp"

namespace kv {

namespace {

Job* g_currentJob = nullptr;

Job& StandbyJob() {
    // The constructor makes the job current while it runs, so calls to CurrentJob() from there do
    // not re-enter this unfinished static.
    static Job job;
    return job;
}

} // namespace

Job::Job() {
    // The table's clear reaches the board through the accessor.
    const CurrentJobScope jobScope(*this);
    board.dcodes->ClearDCodeTable();
}

Job::~Job() = default;

Job& CurrentJob() {
    return g_currentJob != nullptr ? *g_currentJob : StandbyJob();
}

CurrentJobScope::CurrentJobScope(Job& job) : previous_(g_currentJob) {
    AssertBoardWritable();
    g_currentJob = &job;
}

CurrentJobScope::~CurrentJobScope() {
    g_currentJob = previous_;
}

// Relies on job_ being declared before current_: the job exists before it is made current, and the
// old pointer is back before the job is deleted.
JobScope::JobScope() : job_(std::make_unique<Job>()), current_(*job_) {}

JobScope::~JobScope() = default;

const SR_PTR* GetStepRepeatLevels(const Job& job) {
    return job.stepRepeat.levels.empty() ? nullptr : job.stepRepeat.levels.data();
}

} // namespace kv
