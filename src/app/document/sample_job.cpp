/*
 * Opens the sample job that ships beside the executable, asking first when that would lose
 * changes.
 */
#include "app/document/sample_job.hpp"

#include "app/document/job_document.hpp"
#include "app/document/open_document.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/messages.hpp"

namespace kv {

std::string SampleJobPath() {
    return JoinPath({GetExeFolder(), "Samples/Sample1Up.bin"});
}

bool OpenSampleJob() {
    const JobDocument* document = ActiveDocument();
    // With no document or an unmodified one no question appears; the null test must stay first,
    // since the flag is read through the pointer.
    if (document != nullptr && document->modified && !AskYesNoFormatted("Discard all changes")) {
        return false;
    }
    return OpenDocumentFile(SampleJobPath(), false);
}

} // namespace kv
