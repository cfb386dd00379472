/*
 * Keeps one snapshot of the job in a temporary file and brings it back on request. The file name
 * is the only state: empty means no milestone, and saving, restoring and deleting all go by it.
 * The active document deletes the milestone when it ends.
 */
#include "app/document/milestones.hpp"

#include "app/document/job_change.hpp"
#include "app/document/job_clear.hpp"
#include "app/document/job_document.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/file/job_commands.hpp"

namespace kv {

namespace {

std::string gMilestone;

} // namespace

const std::string& MilestoneFileName() {
    return gMilestone;
}

void DeleteMilestone() {
    if (!gMilestone.empty()) {
        DeleteFileAndClear(gMilestone);
    }
}

bool SaveMilestone() {
    FileService().RecordMacroStatementCode(kMacroMilestone, {true});
    const CBusyScope busy(1);
    // The name is made once and then reused, so a later milestone overwrites the earlier one.
    if (gMilestone.empty()) {
        gMilestone = MakeTempFileName("bin");
    }
    if (gMilestone.empty() || !SaveJobFileAll(DocumentJob(), gMilestone)) {
        return false;
    }
    StatusMessage("Milestone saved to %s", gMilestone);
    return true;
}

bool RestoreMilestone() {
    // Without a milestone the job is left untouched and no macro statement is recorded.
    if (gMilestone.empty()) {
        return false;
    }
    FileService().RecordMacroStatementCode(kMacroMilestone, {false});
    WorkingStatus("Restoring");
    const CBusyScope busy(1);
    Job& job = DocumentJob();
    // The job is emptied before the file is read, so a failed load does not bring the old contents
    // back.
    ClearJob(job, true);
    const bool ok = LoadJobFile(job, gMilestone, false);
    RefreshLayerBars();
    // ClearJob reset the extents for the empty board; they are reset again now that the layers are
    // loaded.
    ResetJobExtents();
    if (JobDocument* document = ActiveDocument()) {
        document->modified = false;
    }
    if (ok) {
        StatusMessage("Milestone restored");
    }
    return ok;
}

} // namespace kv
