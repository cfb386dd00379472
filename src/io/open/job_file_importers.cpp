/*
 * Registers two handlers for job files, one that loads and one that merges into a layer; both look
 * up the current job when they are called, not when they are registered.
 */
#include "io/open/job_file_importers.hpp"

#include "board/job.hpp"
#include "io/import/import_readers.hpp"
#include "job/file/job_commands.hpp"

namespace kv {

void InstallJobFileImporters() {
    RegisterFileImporter(FileImporter::kJobLoad, [](const std::string& path, int /*layer*/) {
        return LoadJobFile(CurrentJob(), path, true);
    });
    RegisterFileImporter(FileImporter::kJobImport, [](const std::string& path, int layer) {
        return ImportJobFile(CurrentJob(), path, layer, 0, 0, false, false, true);
    });
}

} // namespace kv
