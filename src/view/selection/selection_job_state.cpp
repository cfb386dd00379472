/*
 * Hands out the selection state a job keeps, and clears it on the current job: the current state
 * is reset first, then the picked record destroyed.
 */
#include "view/selection/selection_job_state.hpp"

#include "board/elements/element_descriptor.hpp"
#include "board/job.hpp"

namespace kv::view {

SELECTION_JOB_STATE& SelectionJobState(Job& job) {
    return job.selection.Get();
}

void ForgetClearedSelectionData() {
    Job& job = CurrentJob();
    ResetCurrentState(job);
    ClearPickedElement(job);
}

ELEMENT_REC& PickedElement(Job& job) {
    return SelectionJobState(job).picked;
}

void ClearPickedElement(Job& job) {
    DestroyElementRecord(PickedElement(job));
}

} // namespace kv::view
