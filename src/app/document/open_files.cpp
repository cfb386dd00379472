/*
 * Opens a single chosen file as the document, or imports several into the current job without
 * clearing it. Each file is guessed, then passed over or read, and the target layer moves on
 * before the next.
 */
#include "app/document/open_files.hpp"

#include "app/document/job_document.hpp"
#include "app/document/open_document.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "io/import/import_request.hpp"
#include "io/open/file_list_import.hpp"
#include "io/open/open_file.hpp"
#include "io/open/skipped_files.hpp"

namespace kv {

bool OpenChosenFiles(const std::vector<std::string>& paths) {
    if (paths.size() == 1) {
        return OpenDocumentFile(paths.front());
    }
    Job& job = DocumentJob();
    // The guess reads the job's units and resolution.
    const CurrentJobScope jobScope(job);
    SkippedFiles skipped;
    // An empty list skips the loop and answers false.
    bool ok = !paths.empty();
    for (std::size_t i = 0; i < paths.size() && ok; ++i) {
        ImportRequest request{.path = paths[i]};
        if (!GuessImportFile(request)) {
            ok = false;
        } else if (skipped.PassOver(paths[i], *request.guess)) {
            // A passed-over file leaves the target layer for the next one.
            continue;
        } else if (!OpenAnyFile(job, std::move(request))) {
            ok = false;
        } else if (i + 1 < paths.size() && !SetImportTargetLayer(HighestUsedLayer() + 1)) {
            // Reached only when more files follow, so a last file filling the last layer is no
            // failure. Stopping after index 1 of 5 names the files at 2 to 4.
            ReportFilesLeftOut({paths.begin() + static_cast<std::ptrdiff_t>(i) + 1, paths.end()});
            ok = false;
        }
    }
    skipped.Report();
    return ok;
}

} // namespace kv
