#include "app/document/job_clear.hpp"

#include "app/document/job_change.hpp"
#include "app/document/job_document.hpp"
#include "app/run_state.hpp"
#include "board/job.hpp"
#include "board/layer_descriptors.hpp"
#include "board/work_banks.hpp"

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
