/*
 * Registers the archive and Gerber job importers through lambdas that drop the layer.
 */
#include "io/install_file_importers.hpp"

#include "board/job.hpp"
#include "io/file_list_import.hpp"
#include "io/folder_import.hpp"
#include "io/import_readers.hpp"

namespace kv {

void InstallFileImporters() {
    RegisterFileImporter(FileImporter::kArchive, [](const std::string& path, int /*layer*/) {
        // Looked up at each import, not at registration.
        return ImportZipFile(CurrentJob(), true, path);
    });
    RegisterFileImporter(FileImporter::kGerberJob, [](const std::string& path, int /*layer*/) {
        return ImportGerberJobFile(path);
    });
}

} // namespace kv
