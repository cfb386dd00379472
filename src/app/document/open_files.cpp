#include "app/document/open_files.hpp"

#include "app/document/job_document.hpp"
#include "app/document/open_document.hpp"
#include "board/layers/layer_sets.hpp"
#include "io/import/import_request.hpp"
#include "io/open/file_list_import.hpp"
#include "io/open/open_file.hpp"

namespace kv {

bool OpenChosenFiles(const std::vector<std::string>& paths) {
    if (paths.size() == 1) {
        return OpenDocumentFile(paths.front());
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!OpenAnyFile(DocumentJob(), ImportRequest{.path = paths[i]})) {
            return false;
        }
        if (i + 1 < paths.size() && !SetImportTargetLayer(HighestUsedLayer() + 1)) {
            ReportFilesLeftOut({paths.begin() + static_cast<std::ptrdiff_t>(i) + 1, paths.end()});
            return false;
        }
    }
    return !paths.empty();
}

} // namespace kv
