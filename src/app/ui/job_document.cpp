/*
 * Resets the document to a new job, keeping any pendingName.
 */
#include "app/ui/job_document.hpp"

namespace kv {

void JobDocument::New() {
    title = kNewJobTitle;
    pathName.clear();
    modified = false;
}

} // namespace kv
