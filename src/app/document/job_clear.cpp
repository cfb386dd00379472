/*
 * Makes the given job current, then empties it through calls that take no job argument and so act
 * on the current one; when the program is closing, it stops after the database.
 */
#include "app/document/job_clear.hpp"

#include "app/document/job_change.hpp"
#include "app/document/job_document.hpp"
#include "app/shell/run_state.hpp"
#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"

namespace kv {

void ClearJob(Job& job, bool quiet) {
    const CurrentJobScope jobScope(job);
    const bool closing = GetRunState() == kRunClosing;
    ClearDatabase(quiet, closing);
    if (closing) {
        return;
    }
    InitLayerDescriptor(0);
    if (JobDocument* document = ActiveDocument()) {
        document->importedComponentText.clear();
        document->modified = false;
    }
    ResetJobExtents();
}

} // namespace kv
